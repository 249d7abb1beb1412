/*
 * Lets the user choose how "Save As" treats plain text and stores the choice in two fields of the
 * load/save options. The encoding field carries both the mode and the choice: an index from 0 to
 * 11 means that this encoding is used without asking, and -1 means that the conversion dialog is
 * shown. The constructor turns the fields into control values, places the controls and enables
 * them to suit the radio buttons; a click on either radio button repeats the last step. The
 * options are written only after OK.
 */
#include "ui/dialogs/options/PlainTextSettingsDialog.h"

#include "foundation/settings/OptionRecords.h"
#include "foundation/units/Scaling.h"
#include "platform/FormControls.h"
#include "ui/dialogs/layout/MeasuredLayout.h"

#include <algorithm>

namespace qlx {

namespace {

using platform::TControlKind;

// The encoding a dialog that opens on "show the dialog" offers first: UTF-8 with its mark.
constexpr int32_t kOfferedEncoding = 1;
// The last indexes of the two lists in PlainTextSettingsSpec, which have 12 encodings and 4 line
// ends. A change to either list needs a change here, or valid choices are rejected or clamped.
constexpr int32_t kLastEncoding = 11, kLastLineEnd = 3;

platform::TFormSpec PlainTextSettingsSpec() {
  platform::TFormSpec spec;
  spec.Name = "PlainTextSettingsForm";
  spec.Caption = "Plain Text Files";
  spec.HelpContext = 24003;  // the page of the Options dialog it opens from
  platform::TControlSpec encodings = platform::FormControl("EncodingCmbBx", TControlKind::ComboBox, "", {});
  encodings.Items = {"UTF-8 (without BOM)", "UTF-8 (with BOM)", "Unicode", "Unicode (Big-Endian)",
                     "Windows-1250 (Central European)", "Windows-1251 (Cyrillic)", "Windows-1252 (Western European)",
                     "Windows-1253 (Greek)", "Windows-1254 (Turkish)", "Windows-1255 (Hebrew)", "Windows-1256 (Arabic)",
                     "Windows-1257 (Baltic)"};
  platform::TControlSpec lineEnds = platform::FormControl("LineEndCmbBx", TControlKind::ComboBox, "", {});
  lineEnds.Items = {"CR / LF", "CR only", "LF only", "LF / CR"};
  spec.Controls = {
      platform::FormControl("SaveAsLbl", TControlKind::Label, "On \"Save As\",", {}),
      platform::FormControl("ShowDlgRadBtn", TControlKind::RadioButton, "&show the \"File Conversion\" dialog", {}),
      platform::FormControl("AlwaysRadBtn", TControlKind::RadioButton, "&always use the following options:", {}),
      platform::FormControl("EncodingLbl", TControlKind::Label, "En&coding:", {}),
      encodings,
      platform::FormControl("LineEndLbl", TControlKind::Label, "&End lines with:", {}),
      lineEnds,
  };
  return spec;
}

}  // namespace

TPlainTextSettingsForm::TPlainTextSettingsForm(int32_t encoding, int32_t lineEnd) : TStdDlgForm(PlainTextSettingsSpec()) {
  platform::TForm& f = Form();
  // A value outside 0 to 11 selects the "show" mode. An encoding of -1 with line end 2 opens with
  // ShowDlgRadBtn on, "UTF-8 (with BOM)" offered and "LF only" selected.
  const bool always = encoding >= 0 && encoding <= kLastEncoding;
  f.SetValue("ShowDlgRadBtn", always ? 0 : 1);
  f.SetValue("AlwaysRadBtn", always ? 1 : 0);
  f.SetValue("EncodingCmbBx", always ? encoding : kOfferedEncoding);
  f.SetValue("LineEndCmbBx", std::clamp(lineEnd, 0, kLastLineEnd));
  Arrange();
  // Reads AlwaysRadBtn, so it has to come after the values are set.
  UpdateEnabling();
}

void TPlainTextSettingsForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap(), indent = ScaleDesignPixels(18);
  const int32_t labels = std::max(layout.Width("EncodingLbl"), layout.Width("LineEndLbl")) + gap;
  const int32_t combos = std::max(layout.Width("EncodingCmbBx"), ScaleDesignPixels(220));
  const int32_t width = std::max({layout.Width("ShowDlgRadBtn"), layout.Width("AlwaysRadBtn"), indent + labels + combos});
  int32_t y = layout.Place("SaveAsLbl", m, m, layout.Width("SaveAsLbl")).Bottom + gap;
  y = layout.Place("ShowDlgRadBtn", m, y, layout.Width("ShowDlgRadBtn")).Bottom + gap;
  y = layout.Place("AlwaysRadBtn", m, y, layout.Width("AlwaysRadBtn")).Bottom + gap;
  for (const auto& [label, combo] : {std::pair{"EncodingLbl", "EncodingCmbBx"}, std::pair{"LineEndLbl", "LineEndCmbBx"}}) {
    // The taller of label and edit sets the row height, and the label is centered in it: a label
    // 14 high beside an edit 22 high starts 4 lower than the combo box.
    const int32_t row = std::max(layout.Height(label), layout.EditHeight());
    layout.Place(label, m + indent, y + (row - layout.Height(label)) / 2, labels);
    layout.Place(combo, m + indent + labels, y, combos, layout.EditHeight());
    y += row + gap;
  }
  // The loop leaves y one gap below the last row, so the added gap puts two between that row and
  // the space for the buttons.
  f.SetClientSize({width + 2 * m, y + gap + layout.ButtonHeight() + m});
  DlgButtons().CreateButtons();
}

void TPlainTextSettingsForm::ControlClick(const std::string& name) {
  if (name == "ShowDlgRadBtn" || name == "AlwaysRadBtn") UpdateEnabling();
}

void TPlainTextSettingsForm::UpdateEnabling() {
  const bool always = Form().Value("AlwaysRadBtn") == 1;
  // Only the enabled state changes. Encoding ignores the disabled list in "show" mode because it
  // checks the radio button itself.
  for (const char* name : {"EncodingLbl", "EncodingCmbBx", "LineEndLbl", "LineEndCmbBx"}) Form().SetEnabled(name, always);
}

int32_t TPlainTextSettingsForm::Encoding() const {
  // A negative list value, as with no selection, becomes the first encoding, so that -1 comes from
  // the mode alone.
  return Form().Value("AlwaysRadBtn") == 1 ? std::max(0, Form().Value("EncodingCmbBx")) : -1;
}

int32_t TPlainTextSettingsForm::LineEnd() const { return std::max(0, Form().Value("LineEndCmbBx")); }

bool ExecutePlainTextSettingsDialog(TLoadSaveOptions& options) {
  TPlainTextSettingsForm form(options.TxtEncoding, options.TxtLineEnd);
  if (form.ShowModal() != platform::FormResult::OK) return false;
  // Stored first, because the new encoding, not the old one, decides below whether the line end is
  // replaced.
  options.TxtEncoding = form.Encoding();
  // Showing the dialog each time keeps the line ends it last stored.
  if (options.TxtEncoding >= 0) options.TxtLineEnd = static_cast<uint8_t>(form.LineEnd());
  return true;
}

}  // namespace qlx
