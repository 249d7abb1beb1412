/*
 * Lets the user edit a document's hyphenation settings and hands the result back through the
 * caller's options. ExecuteHyphenationOptionsDialog first copies the language's custom patterns,
 * then shows the form; OK and Manual write the controls into the options, while a cancelled dialog
 * puts the patterns back instead. The zone and limit fields are value edits bound to controls by
 * name, and a change goes through Bound before the limit's text is adjusted. Both ways of
 * confirming need those two fields to validate first.
 */
#include "ui/dialogs/proofing/HyphenationOptionsDialog.h"

#include "foundation/forms/MessageDialogs.h"
#include "foundation/text/LangManager.h"
#include "foundation/units/MeasurementUnits.h"
#include "foundation/units/Scaling.h"
#include "platform/FormControls.h"
#include "platform/Unicode.h"
#include "proofing/hyphenation/HyphManager.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/dialogs/proofing/CustomizeHyphenationDialog.h"

#include <algorithm>
#include <cctype>

namespace qlx {

namespace {

using platform::TControlKind;

constexpr int32_t kHyphenationOptionsHelp = 37510;
constexpr uint8_t kSwitchOffAutomaticHyphenationMessage = 22;
// Both limits are in twips, 1440 to the inch: 144 is a tenth of an inch, 31680 is 22 inches.
constexpr int32_t kSmallestZone = 144;
constexpr int32_t kLargestZone = 31680;
constexpr const char* kNoLimitText = "No limit";

platform::TFormSpec HyphenationOptionsSpec(int32_t language) {
  platform::TFormSpec spec;
  spec.Name = "HyphOptForm";
  spec.Caption = "Hyphenation: " + platform::Utf16ToUtf8(GetLanguageName(language));
  spec.HelpContext = kHyphenationOptionsHelp;
  spec.Controls = {
      platform::FormControl("AutoBx", TControlKind::CheckBox, "&Automatically hyphenate document", {}),
      platform::FormControl("CapsBx", TControlKind::CheckBox, "Hyphenate words in &CAPS", {}),
      platform::FormControl("ZoneLbl", TControlKind::Label, "Hyphenation &zone:", {}),
      platform::FormControl("HyphZoneEdt", TControlKind::Edit, "", {}),
      platform::FormControl("LimitLbl", TControlKind::Label, "&Limit consecutive hyphens to:", {}),
      platform::FormControl("HyphLimitEdt", TControlKind::Edit, "", {}),
      platform::FormControl("CustomizeBtn", TControlKind::Button, "C&ustomize...", {}),
      platform::FormControl("ManBtn", TControlKind::Button, "&Manual...", {}),
  };
  return spec;
}

// The copy Cancel restores: the custom patterns dialog changes the language's data at once.
struct TUserPatternsBackup {
  int32_t Language;
  std::vector<TUserPattern> Patterns;
};

}  // namespace

THyphOptForm::THyphOptForm(const THyphenationArgs& options, int32_t language)
    : TStdDlgForm(HyphenationOptionsSpec(language)), Language(language), Bound(Form()), Initial(options) {
  platform::TForm& f = Form();
  f.SetValue("AutoBx", options.Auto ? 1 : 0);
  f.SetValue("CapsBx", options.Capitals ? 1 : 0);
  ZoneEdit.UseMeasurementUnitTail();
  // Min and Max count hundredths of the unit on display, while the value below is given in twips.
  // Clamping it first keeps a stored zone from starting outside the range: 100 twips shows as 144.
  ZoneEdit.Min = TwipsToUnitHundredths(kSmallestZone);
  ZoneEdit.Max = TwipsToUnitHundredths(kLargestZone);
  ZoneEdit.SetValueTwips(std::clamp(options.Zone, kSmallestZone, kLargestZone));
  LimitEdit.SetSepDigits(0);
  LimitEdit.Min = 0;
  LimitEdit.Max = 32767;
  LimitEdit.OnParseText = [](const std::string& text, int32_t& value) {
    std::string lower = text;
    // std::tolower is undefined for negative values, which the bytes of non-ASCII text can be
    // where char is signed, hence the cast.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Must stay the lower-case form of kNoLimitText, because the text that ShowNoLimitForZero puts
    // into the field is read back here as 0. For other text the parser returns false and leaves
    // the value alone.
    if (lower != "no limit") return false;
    value = 0;
    return true;
  };
  LimitEdit.SetValue(std::clamp(options.Limit, 0, 32767));
  Bound.Bind("HyphZoneEdt", ZoneEdit);
  Bound.Bind("HyphLimitEdt", LimitEdit);
  ShowNoLimitForZero();
  f.OnChange = [this](const std::string& name) {
    if (!Bound.Changed(name)) return;
    if (name == "HyphLimitEdt") ShowNoLimitForZero();
  };
  AddValEdit([this] { return ZoneEdit.ValidateAndFocus(); });
  AddValEdit([this] { return LimitEdit.ValidateAndFocus(); });
  Arrange();
  f.FocusControl("AutoBx");
}

THyphOptForm::~THyphOptForm() = default;

void THyphOptForm::ShowNoLimitForZero() {
  // An empty field is filled in only while the edit's value is 0. Once the field reads "No limit"
  // neither test holds, so a change event raised by SetText would stop here and not loop.
  if (Form().Text("HyphLimitEdt") == "0" || (LimitEdit.Value() == 0 && Form().Text("HyphLimitEdt").empty()))
    Form().SetText("HyphLimitEdt", kNoLimitText);
}

void THyphOptForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap();
  const int32_t labelWidth = layout.WidestOf({"ZoneLbl", "LimitLbl"});
  const int32_t editWidth = std::max(ScaleDesignPixels(90), layout.Width("HyphLimitEdt"));
  const int32_t buttonWidth = layout.ButtonWidth({"CustomizeBtn", "ManBtn"});
  const int32_t width = std::max({layout.WidestOf({"AutoBx", "CapsBx"}), labelWidth + gap + editWidth, 2 * buttonWidth + gap});
  int32_t y = m;
  y = layout.Place("AutoBx", m, y, width).Bottom + gap;
  y = layout.Place("CapsBx", m, y, width).Bottom + 2 * gap;
  for (const auto& [label, edit] : {std::pair{"ZoneLbl", "HyphZoneEdt"}, std::pair{"LimitLbl", "HyphLimitEdt"}}) {
    // Centres the label on its taller edit: a label 16 high beside an edit 24 high moves down by
    // 4. The edits themselves line up at the right.
    layout.Place(label, m, y + (layout.EditHeight() - layout.Height(label)) / 2, labelWidth);
    y = layout.Place(edit, m + width - editWidth, y, editWidth, layout.EditHeight()).Bottom + gap;
  }
  y += gap;
  layout.Place("CustomizeBtn", m, y, buttonWidth, layout.ButtonHeight());
  y = layout.Place("ManBtn", m + buttonWidth + gap, y, buttonWidth, layout.ButtonHeight()).Bottom + 3 * gap;
  // The height leaves one more button row and a margin under "Manual..." for the standard buttons
  // created next, and the width has room for two buttons of 74 design pixels with three margins.
  f.SetClientSize({std::max(width + 2 * m, 2 * ScaleDesignPixels(74) + 3 * m), y + layout.ButtonHeight() + m});
  DlgButtons().CreateButtons();
}

THyphenationArgs THyphOptForm::Options() const {
  // Starting from the options passed in keeps the values of fields that have no control here.
  THyphenationArgs out = Initial;
  out.Auto = Form().Value("AutoBx") == 1 ? 1 : 0;
  out.Capitals = Form().Value("CapsBx") == 1 ? 1 : 0;
  out.Zone = ZoneEdit.GetValueTwips();
  out.Limit = LimitEdit.Value();
  return out;
}

void THyphOptForm::ControlClick(const std::string& name) {
  if (name == "CustomizeBtn") {
    ExecuteCustomizeHyphenationDialog(GetHyphManager().GetLangData(Language));
    return;
  }
  // The fields are checked before the question is asked, and a failed check leaves the dialog
  // open.
  if (name != "ManBtn" || !ValidateValEdits()) return;
  if (Form().Value("AutoBx") == 1) {
    if (OptionalMessageDlg("Do you want to switch off automatic hyphenation for this document, and proceed with "
                           "manual hyphenation?",
                           TMsgDlgType::Confirm, kSwitchOffAutomaticHyphenationMessage) != ModalResult::Yes)
      return;
    // Clearing the box makes Options() return Auto as 0 along with the manual result; an answer
    // other than Yes leaves both the box and the dialog as they were.
    Form().SetValue("AutoBx", 0);
  }
  SetModalResult(kManualResult);
}

void THyphOptForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  // The base class goes first because the next line reads the modal result it sets. Taking OK back
  // keeps the dialog open on an invalid field, and Cancel needs no valid fields.
  TStdDlgForm::ButtonClick(button, kind);
  if (ModalResult() == platform::FormResult::OK && !ValidateValEdits()) SetModalResult(platform::FormResult::None);
}

THyphenationDialogResult ExecuteHyphenationOptionsDialog(THyphenationArgs& options, int32_t language) {
  TLangHyphData& data = GetHyphManager().GetLangData(language);
  // Copied before the form runs, since "Customize..." edits this same data through GetLangData.
  const TUserPatternsBackup backup{data.Language, data.UserPatterns};
  THyphOptForm form(options, language);
  const int result = form.ShowModal();
  if (result == platform::FormResult::OK || result == THyphOptForm::kManualResult) {
    options = form.Options();
    return result == platform::FormResult::OK ? THyphenationDialogResult::OK : THyphenationDialogResult::Manual;
  }
  // Reached for results other than OK and Manual: the options stay untouched and the patterns
  // return to their state before the dialog. After Manual, pattern changes are kept.
  data.UserPatterns = backup.Patterns;
  return THyphenationDialogResult::Cancelled;
}

}  // namespace qlx
