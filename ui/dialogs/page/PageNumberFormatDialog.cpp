/*
 * Lets the user choose the page number style of a section and whether its numbering continues or
 * restarts. RunPageNumberFormatDialog picks the section, runs the form on a copy of its values and
 * performs an operation only if they changed. In the form, Working.Start holds both the radio
 * choice and the number, with kPageNumberingContinues standing for "continue". The style instead
 * lives in the combo box after opening and is read back by Values. Updating keeps changes made by
 * UpdateControls from being handled as user input.
 */
#include "ui/dialogs/page/PageNumberFormatDialog.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/FieldResults.h"
#include "engine/model/sections/Section.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/text/SymbolOperations.h"
#include "platform/FormControls.h"
#include "platform/Unicode.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/mouse/HeaderFooterEditing.h"

#include <algorithm>

namespace qlx {
namespace {

using platform::TControlKind;

constexpr const char* kPgnFormatBox = "CmbBx";
constexpr const char* kPgnContinue = "ContBtn";
constexpr const char* kPgnRestart = "RestartBtn";
constexpr const char* kPgnStartEdit = "InitNumUpDnEdt";
// Bounds the sample list, the check on opening and the clamp in Values, so all three agree on the
// last style.
constexpr uint8_t kLastPageNumberStyle = PageNumberStyle::UpperRoman;

// "1, 2, 3, 4, 5, 6, 7, ..." written in each style, the list's items in style order.
std::vector<std::string> PageNumberStyleSamples() {
  std::vector<std::string> items;
  // Going through the styles from 0 makes each list index equal its style value, which lets the
  // combo box value be used as the style directly.
  for (int style = 0; style <= kLastPageNumberStyle; ++style) {
    String sample;
    for (int32_t n = 1; n <= 7; ++n) sample += FormatNumber(n, style) + u", ";
    items.push_back(platform::Utf16ToUtf8(sample + u"..."));
  }
  return items;
}

}  // namespace

platform::TFormSpec TPgnFmtForm::Spec() {
  platform::TFormSpec spec;
  spec.Name = "PgnFmtForm";
  spec.Caption = "Page Numbering Format";
  spec.HelpContext = 21000;  // the page on page numbering, which tells of this dialog too
  spec.ClientSize = {266, 158};
  platform::TControlSpec styles = platform::FormControl(kPgnFormatBox, TControlKind::ComboBox, "", {12, 28, 254, 49});
  styles.Items = PageNumberStyleSamples();
  spec.Controls = {
      platform::FormControl("FmtLbl", TControlKind::Label, "Default &format:", {12, 10, 254, 26}),
      styles,
      platform::FormControl("NumGrpBx", TControlKind::GroupBox, "Numbering", {12, 56, 254, 120}),
      platform::FormControl(kPgnContinue, TControlKind::RadioButton, "&Continue from previous section",
                            {12, 18, 236, 36}, "NumGrpBx"),
      platform::FormControl(kPgnRestart, TControlKind::RadioButton, "Start &at:", {12, 40, 100, 58}, "NumGrpBx"),
      platform::FormControl(kPgnStartEdit, TControlKind::Edit, "", {104, 38, 180, 59}, "NumGrpBx"),
  };
  return spec;
}

TPgnFmtForm::TPgnFmtForm(const TPageNumbering& values)
    : Form_(std::make_unique<platform::TForm>(Spec())), Bound(*Form_), Working(values) {
  // Values out of range are corrected in the form's copy: an unknown style becomes Decimal, a
  // start of 0 becomes 1 and 40000 becomes 32766. The "continue" value of -1 is exempt, as
  // clamping would turn it into 1.
  if (Working.Format > kLastPageNumberStyle) Working.Format = PageNumberStyle::Decimal;
  if (Working.Start != kPageNumberingContinues)
    Working.Start = std::clamp(Working.Start, 1, kMaxPageNumberingStart);
  StartEdit.SetSepDigits(0);
  StartEdit.Min = 1;
  StartEdit.Max = kMaxPageNumberingStart;
  StartEdit.SetValue(1);
  Bound.Bind(kPgnStartEdit, StartEdit);
  Form_->SetValue(kPgnFormatBox, Working.Format);
  // Runs before the handlers are attached, and blanks the 1 set above if the numbering continues.
  UpdateControls();
  Form_->OnClick = [this](const std::string& name) { Clicked(name); };
  Form_->OnChange = [this](const std::string& name) {
    if (name == kPgnStartEdit && !Updating && Bound.Changed(name)) StartTyped();
  };
  // A start number is checked only when numbering restarts.
  Form_->OnValidate = [this] { return Working.Start == kPageNumberingContinues || Bound.ValidateValEdits(); };
}

void TPgnFmtForm::Clicked(const std::string& name) {
  if (Updating) return;
  if (name == kPgnContinue) {
    Working.Start = kPageNumberingContinues;
  } else if (name == kPgnRestart) {
    // A number already chosen stays; coming from "continue" the numbering starts at 1.
    if (Working.Start == kPageNumberingContinues) Working.Start = 1;
    Form_->FocusControl(kPgnStartEdit);
  } else {
    // Clicks on other controls change nothing here; the chosen style is picked up later by Values.
    return;
  }
  UpdateControls();
}

void TPgnFmtForm::StartTyped() {
  // Typing a number means "start at" it, even while "continue" was chosen.
  if (Form_->FocusedControl() == kPgnContinue) Form_->FocusControl(kPgnRestart);
  // A valid number is taken over. Unreadable text keeps an earlier start such as 5, but coming
  // from "continue" it sets 1, so that "Start at" becomes the marked choice.
  if (StartEdit.IsValid()) Working.Start = StartEdit.Value();
  else if (Working.Start == kPageNumberingContinues) Working.Start = 1;
  // Updates the radio buttons without replacing what is being typed.
  UpdateControls(true);
}

void TPgnFmtForm::UpdateControls(bool typing) {
  Updating = true;
  const bool continues = Working.Start == kPageNumberingContinues;
  Form_->SetValue(kPgnContinue, continues ? 1 : 0);
  Form_->SetValue(kPgnRestart, continues ? 0 : 1);
  // A blank edit goes with "continue", so no unused number is shown.
  if (continues) StartEdit.SetBlank(true);
  else if (!typing && (StartEdit.Blank() || StartEdit.Value() != Working.Start)) StartEdit.SetValue(Working.Start);
  Updating = false;
}

TPageNumbering TPgnFmtForm::Values() const {
  TPageNumbering values = Working;
  // The clamp keeps the result a valid style whatever the combo box reports: a value below 0 gives
  // style 0.
  values.Format = static_cast<uint8_t>(std::clamp(Form_->Value(kPgnFormatBox), 0, int32_t(kLastPageNumberStyle)));
  return values;
}

bool ExecutePageNumberFormatDialog(TPageNumbering& values) {
  TPgnFmtForm form(values);
  if (form.Form().ShowModal() != platform::FormResult::OK) return false;
  if (form.Values() != values) values = form.Values();
  return true;
}

bool RunPageNumberFormatDialog(TDoc& doc) {
  TSection* edited = nullptr;
  // A section is found this way only if the document has a form and a header or footer is being
  // edited in it; otherwise edited stays null and the selection start or caret decides.
  if (TDocDispatcher* dispatcher = GetDocDispatcher())
    if (TDocForm* form = dispatcher->FormOf(doc)) edited = EditedPageSection(*form);
  TSection* section = edited ? edited : doc.GetSectionOfParagraph(GetSelectionStartOrCaret(doc).Par);
  if (!section) return false;
  const TPageNumbering before{section->PageNumberFormat, section->PageNumberStart};
  TPageNumbering values = before;
  // Both cancelling and confirming unchanged values end here, without an undo step.
  if (!ExecutePageNumberFormatDialog(values) || values == before) return false;
  TPageNumbersArgs args;
  args.Format = values.Format;
  args.Start = values.Start;
  // The handle names the section only in the header or footer case; 0 is passed when it came from
  // the selection or caret.
  args.Section = edited ? doc.HandleOf(edited) : 0;
  return PerformOperation(doc, OpCode::SetPageNumbers, args);
}

}  // namespace qlx
