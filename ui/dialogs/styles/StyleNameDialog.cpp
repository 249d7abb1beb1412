/*
 * Lets a style be typed or picked by name in a modal form whose edit box, list and description are
 * kept in step. The constructor reads the styles once, filling the list and Indices, which leads
 * from a list item back to its style. Typing goes through NameTyped and picking through the
 * OnChange handler; both end in ShowDescription, and Updating keeps text set by code from being
 * taken for user input. ButtonClick checks the name on OK, and ExecuteStyleNameDialog copies it
 * out only then.
 */
#include "ui/dialogs/styles/StyleNameDialog.h"

#include "engine/model/document/Doc.h"
#include "engine/model/formats/Style.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/units/Scaling.h"
#include "platform/FormControls.h"
#include "platform/Unicode.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/dialogs/styles/StyleEditor.h"
#include "ui/dialogs/styles/StyleTree.h"
#include "ui/document/files/DocDispatcher.h"

#include <algorithm>

namespace qlx {

namespace {

using platform::TControlKind;

// The controls get empty bounds here; Arrange places them once the form exists and its labels can
// be measured.
platform::TFormSpec StyleNameSpec() {
  platform::TFormSpec spec;
  spec.Name = "StyleNameForm";
  spec.Caption = "Style";
  spec.HelpContext = 6000;  // the page on Find and Replace
  spec.ClientSize = {300, 300};
  auto control = [](const char* name, TControlKind kind, const char* caption) {
    return platform::FormControl(name, kind, caption, {});
  };
  spec.Controls = {
      control("EdtLbl", TControlKind::Label, "&Style:"),
      control("Edt", TControlKind::Edit, ""),
      control("LstBx", TControlKind::ListBox, ""),
      control("MemoLbl", TControlKind::Label, "&Description:"),
      control("Memo", TControlKind::Edit, ""),
  };
  for (platform::TControlSpec& c : spec.Controls)
    if (c.Name == "Memo") c.MultiLine = c.ReadOnly = true;
  return spec;
}

}  // namespace

TStyleNameForm::TStyleNameForm(const TDoc* doc, const String& name) : TStdDlgForm(StyleNameSpec()), Doc(doc) {
  platform::TForm& f = Form();
  std::vector<std::string> names;
  // Without a document the list and Indices stay empty, so NameTyped and ShowDescription also test
  // Doc before they use it.
  if (doc)
    for (const TStyleRow& row : StyleRows(doc->Styles, false)) {
      Indices.push_back(row.Index);
      names.push_back(StyleRowName(doc->Styles[row.Index]));
    }
  Updating = true;
  f.SetItems("LstBx", names);
  f.SetText("Edt", platform::Utf16ToUtf8(name));
  Updating = false;
  f.OnChange = [this](const std::string& control) {
    if (Updating) return;
    if (control == "Edt") NameTyped();
    if (control == "LstBx") {
      const int32_t item = Form().Value("LstBx");
      // A list without a selection leaves the typed text as it is.
      if (item < 0) return;
      // The guard keeps this SetText from running NameTyped, which would look the name up and
      // select an item again.
      Updating = true;
      Form().SetText("Edt", Form().Text("LstBx"));
      Updating = false;
      ShowDescription(item);
    }
  };
  f.OnDoubleClick = [this](const std::string& control) {
    if (control == "LstBx") Confirm();
  };
  Arrange();
  // Selects and describes the style named by the caller, as if the user had just typed it.
  NameTyped();
  f.FocusControl("Edt");
}

void TStyleNameForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap(), h = layout.ButtonHeight();
  const int32_t width = std::max({ScaleDesignPixels(260), layout.Width("EdtLbl"), layout.Width("MemoLbl")});
  int32_t y = layout.PlaceLabel("EdtLbl", m, m, width);
  y = layout.Place("Edt", m, y, width, layout.EditHeight()).Bottom;
  y = layout.Place("LstBx", m, y + 1, width, ScaleDesignPixels(150)).Bottom + gap;
  y = layout.PlaceLabel("MemoLbl", m, y, width);
  y = layout.Place("Memo", m, y, width, 3 * layout.EditHeight()).Bottom + 2 * gap;
  // y already includes two gaps below the description, so h and m add one row of buttons and the
  // bottom margin.
  f.SetClientSize({width + 2 * m, y + h + m});
  DlgButtons().CreateButtons();
}

String TStyleNameForm::Name() const { return platform::Utf8ToUtf16(Form().Text("Edt")); }

// The typed name selects its style in the list (none when no name matches).
void TStyleNameForm::NameTyped() {
  const int32_t index = Doc ? Doc->Styles.IndexOfName(Name()) : -1;
  const auto at = std::find(Indices.begin(), Indices.end(), index);
  // The list is sorted, so an item differs from a style index: with Normal as style 0 and Body as
  // style 1, Indices is {1, 0} and typing Normal selects item 1.
  const int32_t item = index < 0 || at == Indices.end() ? -1 : int32_t(at - Indices.begin());
  Updating = true;
  Form().SetValue("LstBx", item);
  Updating = false;
  ShowDescription(item);
}

void TStyleNameForm::ShowDescription(int32_t item) {
  const TStyle* style = Doc && item >= 0 && std::size_t(item) < Indices.size() ? Doc->Styles.At(Indices[std::size_t(item)]) : nullptr;
  Form().SetText("Memo", style ? platform::Utf16ToUtf8(StyleDescription(*style)) : std::string());
}

// The base class sets the modal result first, and only an OK is checked here. An empty name
// passes, as does any name when there is no document.
void TStyleNameForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  TStdDlgForm::ButtonClick(button, kind);
  if (ModalResult() != platform::FormResult::OK) return;
  const String name = Name();
  if (name.empty() || (Doc && Doc->Styles.IndexOfName(name) >= 0)) return;
  ShowWarning(FillStyleMessage(
      "The \"%s\" style is not present in the active document.\r\rPlease choose a style from the list, or clear the "
      "\"Style\" box.",
      {platform::Utf16ToUtf8(name)}));
  Form().FocusControl("Edt");
  // Takes back the OK, so the dialog stays open with the cursor in the edit box.
  SetModalResult(platform::FormResult::None);
}

// The caller's name is left untouched unless the dialog ends with OK.
bool ExecuteStyleNameDialog(String& name) {
  TStyleNameForm form(GetActiveDoc(), name);
  if (form.ShowModal() != platform::FormResult::OK) return false;
  name = form.Name();
  return true;
}

}  // namespace qlx
