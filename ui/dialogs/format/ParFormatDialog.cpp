/*
 * Runs the modal paragraph format dialog on a working copy of the format, which goes back to the
 * caller only on OK. ControlChange and ControlClick turn input into properties of FWorking, and
 * UpdateControls then refills the controls from it, so FWorking is the one source of what is
 * shown. FUpdating is raised during that refill to keep the controls' own change events from
 * writing back. Indents and spacing are stored in twips but edited in hundredths of a unit, and an
 * outdent shifts the shown left indent; both conversions must stay exact inverses in the reading
 * and writing methods.
 */
#include "ui/dialogs/format/ParFormatDialog.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "foundation/units/MeasurementUnits.h"
#include "platform/PopupMenu.h"
#include "ui/dialogs/format/BorderDialog.h"
#include "ui/dialogs/format/TabsDialog.h"
#include "ui/dialogs/format/TemplateDefaults.h"
#include "ui/commands/CommandManager.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace qlx {

namespace {

using platform::TControlKind;
using platform::TControlSpec;

// A property without a single known value; it shows as a blank edit, no selected row or a grey
// check box.
constexpr int32_t kParDlgUndef = kUndefined32;
// Stands for automatic spacing in SpaceBefore and SpaceAfter. In the edits it is -100 hundredths
// of a point, which divided by 5 gives -20.
constexpr int32_t kParDlgAutoSpacing = -20;
// 22 inches in twips, the same length as the 158400 hundredths of a point that limit the spacing
// edits.
constexpr int32_t kParDlgMaxIndent = 31680;

namespace MoreMenu {
inline constexpr int32_t Tabs = 1, Borders = 2;
}

// One check box: its control name, its caption, the property it edits and the page it stands on.
struct TParDlgCheck {
  const char* Name;
  const char* Caption;
  TParProp Prop;
  const char* Page;
};
// The form layout, the grey state, the refill and the click handling all loop over this table, so
// a new check box needs only a row here. The exception is IndentsPage, where the layout has a
// single fixed place for one.
constexpr std::array<TParDlgCheck, 7> kParDlgChecks = {{
    {"ContextBx", "Don't add space between paragraphs of the same st&yle", TParProp::NoSpaceBetweenSameStyle, "IndentsPage"},
    {"KWNChkBx", "Keep with &next paragraph", TParProp::KeepWithNext, "BreaksPage"},
    {"IntactBx", "Keep lines &together", TParProp::KeepTogether, "BreaksPage"},
    {"BreakBx", "Page &break before", TParProp::PageBreakBefore, "BreaksPage"},
    {"WOBx", "&Widow/Orphan control", TParProp::WidowControl, "BreaksPage"},
    {"HyphBx", "Do not &hyphenate", TParProp::NoHyphenation, "BreaksPage"},
    {"NumBx", "&Suppress line numbers", TParProp::SuppressLineNumbers, "BreaksPage"},
}};

// The property "Clear" undefines for each value control.
TParProp ParDlgControlProp(const std::string& name) {
  if (name == "AlignBx") return TParProp::Alignment;
  if (name == "OutlineBx") return TParProp::OutlineLevel;
  if (name == "LIEdt") return TParProp::LeftIndent;
  if (name == "RIEdt") return TParProp::RightIndent;
  if (name == "SBEdt") return TParProp::SpaceBefore;
  if (name == "SAEdt") return TParProp::SpaceAfter;
  // ClearProperty takes this result as the sign to undefine LineSpacing as well, since the box
  // shows both properties together.
  if (name == "LSpBx") return TParProp::LineSpacingMultiple;
  if (name == "LSpEdt") return TParProp::LineSpacing;
  return TParProp::FirstIndent;  // FIBx, FIEdt
}

platform::TFormSpec ParFormatFormSpec() {
  platform::TFormSpec spec;
  spec.Name = "ParFormatForm";
  spec.Caption = "Paragraph Format";
  spec.ClientSize = {420, 300};
  auto add = [&spec](TControlSpec c) { spec.Controls.push_back(std::move(c)); };
  add({.Name = "Pages", .Kind = TControlKind::PageControl, .Bounds = {8, 8, 412, 258}});
  add({.Name = "IndentsPage", .Kind = TControlKind::Page, .Caption = "  Indents && Intervals  ", .Parent = "Pages"});
  auto label = [&](const char* name, const char* caption, TRect r) {
    add({.Name = name, .Kind = TControlKind::Label, .Caption = caption, .Parent = "IndentsPage", .Bounds = r});
  };
  label("AlignLbl", "&Alignment:", {8, 12, 90, 26});
  // The row number is stored directly as the Alignment value, so the order of these items is
  // fixed.
  add({.Name = "AlignBx", .Kind = TControlKind::ComboBox, .Items = {"Left", "Centered", "Right", "Justified"},
       .Parent = "IndentsPage", .Bounds = {92, 8, 196, 29}});
  label("OutlineLbl", "&Outline level:", {204, 12, 290, 26});
  // Row 0 is stored as level 9 and rows 1 to 9 as levels 0 to 8; UpdateControls and ControlChange
  // convert between the two.
  std::vector<std::string> levels = {"Body text"};
  for (int i = 1; i <= 9; ++i) levels.push_back("Level " + std::to_string(i));
  add({.Name = "OutlineBx", .Kind = TControlKind::ComboBox, .Items = levels, .Parent = "IndentsPage", .Bounds = {292, 8, 396, 29}});
  label("LILbl", "&Left:", {8, 46, 90, 60});
  add({.Name = "LIEdt", .Kind = TControlKind::Edit, .Parent = "IndentsPage", .Bounds = {92, 42, 196, 63}});
  label("FILbl", "&First line:", {204, 46, 290, 60});
  // The code tests these rows by number: 0 for none, 1 for indent, 2 for outdent.
  add({.Name = "FIBx", .Kind = TControlKind::ComboBox, .Items = {"(none)", "Indent", "Outdent"}, .Parent = "IndentsPage",
       .Bounds = {292, 42, 396, 63}});
  label("RILbl", "&Right:", {8, 74, 90, 88});
  add({.Name = "RIEdt", .Kind = TControlKind::Edit, .Parent = "IndentsPage", .Bounds = {92, 70, 196, 91}});
  label("FIAtLbl", "a&t:", {204, 74, 290, 88});
  add({.Name = "FIEdt", .Kind = TControlKind::Edit, .Parent = "IndentsPage", .Bounds = {292, 70, 396, 91}});
  label("SBLbl", "&Before:", {8, 110, 90, 124});
  add({.Name = "SBEdt", .Kind = TControlKind::Edit, .Parent = "IndentsPage", .Bounds = {92, 106, 196, 127}});
  label("LSpLbl", "Line &spacing:", {204, 110, 290, 124});
  // The row order is tied to kChoices in ControlChange and to the row numbers in UpdateControls.
  add({.Name = "LSpBx", .Kind = TControlKind::ComboBox,
       .Items = {"Single", "1.5 lines", "Double", "At least", "Exactly", "Multiple"}, .Parent = "IndentsPage",
       .Bounds = {292, 106, 396, 127}});
  label("SALbl", "Aft&er:", {8, 138, 90, 152});
  add({.Name = "SAEdt", .Kind = TControlKind::Edit, .Parent = "IndentsPage", .Bounds = {92, 134, 196, 155}});
  add({.Name = "LSpEdt", .Kind = TControlKind::Edit, .Parent = "IndentsPage", .Bounds = {292, 134, 396, 155}});
  add({.Name = "BreaksPage", .Kind = TControlKind::Page, .Caption = "  Line && Page Breaks  ", .Parent = "Pages"});
  int32_t breakRow = 0;
  for (const TParDlgCheck& c : kParDlgChecks) {
    const bool first = std::string(c.Page) == "IndentsPage";
    // breakRow advances only for the breaks page, whose boxes stand at 10, 34, 58 and so on down
    // to 130.
    const int32_t top = first ? 172 : 10 + 24 * breakRow++;
    add({.Name = c.Name, .Kind = TControlKind::CheckBox, .Caption = c.Caption, .Parent = c.Page,
         .Bounds = {8, top, 396, top + 20}});
  }
  add({.Name = "DefBtn", .Kind = TControlKind::Button, .Caption = "&Default...", .Bounds = {8, 270, 76, 292}});
  add({.Name = "MoreBtn", .Kind = TControlKind::Button, .Caption = "More", .Bounds = {80, 270, 130, 292}});
  add({.Name = "CopyBtn", .Kind = TControlKind::Button, .Caption = "Copy", .Bounds = {134, 270, 184, 292}});
  add({.Name = "PasteBtn", .Kind = TControlKind::Button, .Caption = "Paste", .Bounds = {188, 270, 238, 292}});
  return spec;
}

// Limits are given in twips, but the edit compares hundredths of the current measurement unit, so
// they are converted once here.
void SetParDlgTwipsRange(TValEdit& edit, int32_t minTwips, int32_t maxTwips) {
  edit.Min = TwipsToUnitHundredths(minTwips);
  edit.Max = TwipsToUnitHundredths(maxTwips);
}

// Rounds to the nearest whole number, halves away from zero, where integer division would cut off.
// One twip is 5 hundredths of a point, so 1203 / 5 gives 241, not 240.
int32_t ParDlgRoundedDivide(int32_t value, int32_t divisor) { return int32_t(std::lround(double(value) / divisor)); }

}  // namespace

// Lasts as long as the program runs, so the dialog reopens on the page that was showing when it
// was last confirmed with OK.
int32_t& TParFormatForm::RememberedPage() {
  static int32_t page = 0;
  return page;
}

// Returns false and leaves the format and the remembered page untouched unless the dialog ends
// with OK.
bool ExecuteParFormatDialog(TParFormat& format, int32_t flags, uint32_t helpContext) {
  TParFormatForm form(format, flags, helpContext);
  if (form.ShowModal() != platform::FormResult::OK) return false;
  format = form.Working();
  TParFormatForm::RememberedPage() = form.Form().Value("Pages");
  return true;
}

// Sets limits, units and parsers on the edits before binding them to their controls, hooks up
// OnChange, and fills the controls last.
TParFormatForm::TParFormatForm(const TParFormat& format, int32_t flags, uint32_t helpContext)
    : TStdDlgForm(ParFormatFormSpec()), FWorking(format), FFlags(flags), FBound(Form()) {
  SetHelpTopic(helpContext);
  // Room for the extra buttons: OK and Cancel are three quarters of their usual width.
  DlgButtons().ButtonWidth = DlgButtons().ButtonWidth * 3 / 4;
  DlgButtons().CreateButtons();
  platform::TForm& form = Form();
  for (TValEdit* e : {&FLeftEdt, &FRightEdt, &FFirstEdt}) e->UseMeasurementUnitTail();
  SetParDlgTwipsRange(FLeftEdt, -kParDlgMaxIndent, kParDlgMaxIndent);
  SetParDlgTwipsRange(FRightEdt, -kParDlgMaxIndent, kParDlgMaxIndent);
  // Never negative: the sign of a first line indent comes from the FIBx row, and the edit holds
  // only the distance.
  SetParDlgTwipsRange(FFirstEdt, 0, kParDlgMaxIndent);
  for (TValEdit* e : {&FBeforeEdt, &FAfterEdt}) {
    e->SetTailString(" pt");
    // In hundredths of a point. The minimum lies below zero only to admit the value that stands
    // for automatic spacing.
    e->Min = -100, e->Max = 158400;
    // Turns the word for automatic into -100, which ControlChange stores as -20 twips. Returning
    // false marks other text as not handled here.
    e->OnParseText = [](const std::string& text, int32_t& value) {
      if (!IsAutoText(text)) return false;
      value = -100;
      return true;
    };
  }
  for (TValEdit* e : {&FLeftEdt, &FRightEdt, &FFirstEdt, &FBeforeEdt, &FAfterEdt, &FLineEdt}) e->SetBlank(true);
  SetLineSpacingMode(true);
  FBound.Bind("LIEdt", FLeftEdt);
  FBound.Bind("RIEdt", FRightEdt);
  FBound.Bind("FIEdt", FFirstEdt);
  FBound.Bind("SBEdt", FBeforeEdt);
  FBound.Bind("SAEdt", FAfterEdt);
  FBound.Bind("LSpEdt", FLineEdt);
  // The third state is offered for a pattern, and also where the property starts out undefined, so
  // that the user can return to that state after clicking through the others.
  for (const TParDlgCheck& c : kParDlgChecks)
    form.SetAllowGrey(c.Name, AllowsUndefined() || Field(c.Prop) == kParDlgUndef);
  form.SetEnabled("OutlineBx", (flags & ParDialogFlag::NoOutlineLevel) == 0);
  if (AllowsUndefined()) {
    // A pattern's value controls offer "Clear": the property becomes undefined again.
    for (const char* name : {"AlignBx", "OutlineBx", "LIEdt", "RIEdt", "FIBx", "FIEdt", "SBEdt", "SAEdt", "LSpBx", "LSpEdt"})
      form.SetContextMenu(name, true);
    form.OnContextMenu = [this](const std::string& name, TPoint point) {
      if (platform::TrackPopupMenu({{1, "&Clear"}}, point) == 1) ClearProperty(name);
    };
  }
  // Setting the page below may already raise this event; that is harmless because ControlChange
  // ignores names it has no branch for.
  form.OnChange = [this](const std::string& name) { ControlChange(name); };
  form.SetValue("Pages", RememberedPage());
  // An empty source matches no edit, so none is skipped and all get their first values.
  UpdateControls({});
}

// Switches LSpEdt between two units. As a multiple its hundredths are lines, from 0.1 to 20;
// otherwise they are points, from 0.05 (one twip) to 1584. It changes limits and tail only, so
// callers set the value afterwards.
void TParFormatForm::SetLineSpacingMode(bool multiple) {
  FMultipleMode = multiple;
  FLineEdt.Min = multiple ? 10 : 5;
  FLineEdt.Max = multiple ? 2000 : 158400;
  FLineEdt.SetTailString(multiple ? "" : " pt");
}

void TParFormatForm::ShowSpacing(TValEdit& edit, const std::string& control, int32_t twips) {
  if (twips == kParDlgUndef) {
    edit.SetBlank(true);
  } else if (twips == kParDlgAutoSpacing) {
    edit.SetText("Auto");
    Form().SetText(control, "Auto");
  } else {
    // Twips to hundredths of a point: 240 becomes 1200, shown as 12 points.
    edit.SetValue(twips * 5);
  }
}

// Refills the controls from FWorking. The edit named by source is left out, because rewriting the
// text while the user types in it would disturb the typing.
void TParFormatForm::UpdateControls(const std::string& source) {
  platform::TForm& form = Form();
  FUpdating = true;
  form.SetValue("AlignBx", Field(TParProp::Alignment) == kParDlgUndef ? -1 : Field(TParProp::Alignment));
  const int32_t level = Field(TParProp::OutlineLevel);
  // Level 9 and above is body text in row 0, while level 0 is row 1, "Level 1".
  form.SetValue("OutlineBx", level == kParDlgUndef ? -1 : level >= 9 ? 0 : level + 1);

  const int32_t left = Field(TParProp::LeftIndent), first = Field(TParProp::FirstIndent);
  if (source != "LIEdt") {
    // With an outdent the edit shows where the first line starts, not the stored indent: left 720
    // and first line -360 show as 360.
    if (left == kParDlgUndef) FLeftEdt.SetBlank(true);
    else FLeftEdt.SetValueTwips(first != kParDlgUndef && first < 0 ? left + first : left);
  }
  const int32_t right = Field(TParProp::RightIndent);
  if (source != "RIEdt") {
    if (right == kParDlgUndef) FRightEdt.SetBlank(true);
    else FRightEdt.SetValueTwips(right);
  }
  form.SetValue("FIBx", first == kParDlgUndef ? -1 : first == 0 ? 0 : first > 0 ? 1 : 2);
  if (source != "FIEdt") {
    // A first line of 0 leaves the distance blank, as the row already says "(none)".
    if (first == kParDlgUndef || first == 0) FFirstEdt.SetBlank(true);
    else FFirstEdt.SetValueTwips(std::abs(first));
  }
  if (source != "SBEdt") ShowSpacing(FBeforeEdt, "SBEdt", Field(TParProp::SpaceBefore));
  if (source != "SAEdt") ShowSpacing(FAfterEdt, "SAEdt", Field(TParProp::SpaceAfter));

  const int32_t line = Field(TParProp::LineSpacing), multiple = Field(TParProp::LineSpacingMultiple);
  if (line == kParDlgUndef || multiple == kParDlgUndef) {
    form.SetValue("LSpBx", -1);
    SetLineSpacingMode(true);
    if (source != "LSpEdt") FLineEdt.SetBlank(true);
  } else if (multiple != 0) {
    SetLineSpacingMode(true);
    int32_t choice = 5;
    // Once the box says "Multiple" it stays there, otherwise typing 1 or 1.5 into the edit would
    // flip it to "Single" or "1.5 lines" and blank the edit on the next refill.
    if (form.Value("LSpBx") != 5) choice = line == 240 ? 0 : line == 360 ? 1 : line == 480 ? 2 : 5;
    form.SetValue("LSpBx", choice);
    if (source != "LSpEdt") {
      // 240 twips count as one line, so 276 becomes 115 and shows as 1.15.
      if (choice == 5) FLineEdt.SetValue(ParDlgRoundedDivide(line * 100, 240));
      else FLineEdt.SetBlank(true);
    }
  } else {
    SetLineSpacingMode(false);
    // With the multiple flag at 0 the sign tells the kind: positive is "At least", while zero or
    // negative is "Exactly". The edit shows the size without the sign.
    form.SetValue("LSpBx", line <= 0 ? 4 : 3);
    if (source != "LSpEdt") FLineEdt.SetValue(std::abs(line) * 5);
  }
  for (const TParDlgCheck& c : kParDlgChecks) {
    const int32_t v = Field(c.Prop);
    // Anything but 0 or 1, the undefined value included, shows as grey.
    form.SetValue(c.Name, v == 0 ? 0 : v == 1 ? 1 : 2);
  }
  // Runs after a copy too, so Paste becomes available as soon as the clipboard is filled.
  form.SetEnabled("PasteBtn", ParFormatClipboard().Filled);
  FUpdating = false;
}

// A shown outdent places the "Left" edit at the first line; before the first line changes,
// the stored left indent goes back to that shown place.
void TParFormatForm::UndoOutdentShift() {
  // Must run before FirstIndent is overwritten, since it needs the old outdent. Left 720 with
  // first line -360 goes back to 360; with no outdent, or with either value undefined, nothing
  // changes.
  const int32_t left = Field(TParProp::LeftIndent), first = Field(TParProp::FirstIndent);
  if (left != kParDlgUndef && first != kParDlgUndef && first < 0) Set(TParProp::LeftIndent, left + first);
}

// Writes one changed control into FWorking. Input that is unfinished or out of range returns
// early, so the last good value stays and the user's text is not touched.
void TParFormatForm::ControlChange(const std::string& name) {
  if (FUpdating) return;
  platform::TForm& form = Form();
  // Comes before the branches because they read the TValEdit objects rather than the controls.
  const bool isEdit = FBound.Changed(name);
  auto editHolds = [](const TValEdit& e) { return !e.Text().empty() && e.IsValid(); };
  // An emptied edit clears its property only where undefined values are allowed. Elsewhere this
  // returns false, and editHolds then rejects the empty text.
  auto emptied = [this](TValEdit& e) {
    if (!e.Text().empty() || !AllowsUndefined()) return false;
    e.SetBlank(true);
    return true;
  };
  if (name == "AlignBx") {
    if (form.Value(name) < 0) return;
    Set(TParProp::Alignment, form.Value(name));
  } else if (name == "OutlineBx") {
    const int32_t row = form.Value(name);
    if (row < 0) return;
    Set(TParProp::OutlineLevel, row == 0 ? 9 : row - 1);
  } else if (name == "LIEdt") {
    if (emptied(FLeftEdt)) Set(TParProp::LeftIndent, kParDlgUndef);
    else if (!editHolds(FLeftEdt)) return;
    else {
      const int32_t v = FLeftEdt.GetValueTwips(), first = Field(TParProp::FirstIndent);
      // The inverse of what UpdateControls shows: typing 360 with an outdent of -360 stores 360 +
      // 360 = 720.
      Set(TParProp::LeftIndent, first == kParDlgUndef || first >= 0 ? v : v - first);
    }
  } else if (name == "RIEdt") {
    if (emptied(FRightEdt)) Set(TParProp::RightIndent, kParDlgUndef);
    else if (!editHolds(FRightEdt)) return;
    else Set(TParProp::RightIndent, FRightEdt.GetValueTwips());
  } else if (name == "FIBx") {
    const int32_t choice = form.Value(name);
    if (choice < 0) return;
    // Takes the old outdent out of the left indent first, so that switching rows repeatedly does
    // not push the paragraph further each time.
    UndoOutdentShift();
    // With no usable distance in the edit, as after "(none)", half an inch is taken.
    const int32_t typed = editHolds(FFirstEdt) ? std::abs(FFirstEdt.GetValueTwips()) : 720;
    if (choice == 0) {
      Set(TParProp::FirstIndent, 0);
    } else if (choice == 1) {
      Set(TParProp::FirstIndent, editHolds(FFirstEdt) && typed != 0 ? typed : 720);
    } else {
      const int32_t first = -(editHolds(FFirstEdt) && typed != 0 ? typed : 720);
      Set(TParProp::FirstIndent, first);
      // The body moves right by the outdent and the first line stays put: left 0 with 360 typed
      // stores first line -360 and left 360, and the "Left" edit still shows 0.
      if (Field(TParProp::LeftIndent) != kParDlgUndef) Set(TParProp::LeftIndent, Field(TParProp::LeftIndent) - first);
    }
  } else if (name == "FIEdt") {
    if (emptied(FFirstEdt)) {
      Set(TParProp::FirstIndent, kParDlgUndef);
    } else if (!editHolds(FFirstEdt)) {
      return;
    } else {
      // The typed distance has no sign, so the row decides whether it is an outdent.
      const int32_t shown = form.Value("FIBx");
      UndoOutdentShift();
      const int32_t v = FFirstEdt.GetValueTwips();
      if (shown == 2) {
        Set(TParProp::FirstIndent, -v);
        // Adds the new outdent to the restored left indent. Going from 720 and -360 to a distance
        // of 200 gives 360 + 200 = 560, so the shown left stays 360.
        if (Field(TParProp::LeftIndent) != kParDlgUndef) Set(TParProp::LeftIndent, Field(TParProp::LeftIndent) + v);
      } else {
        Set(TParProp::FirstIndent, v);
      }
    }
  } else if (name == "SBEdt" || name == "SAEdt") {
    TValEdit& e = name == "SBEdt" ? FBeforeEdt : FAfterEdt;
    const TParProp p = name == "SBEdt" ? TParProp::SpaceBefore : TParProp::SpaceAfter;
    if (emptied(e)) Set(p, kParDlgUndef);
    else if (!editHolds(e)) return;
    else {
      // Hundredths of a point to twips. Values from -19 to -1, such as -50 / 5 = -10, become the
      // one automatic value.
      int32_t twips = ParDlgRoundedDivide(e.Value(), 5);
      if (twips >= -19 && twips <= -1) twips = kParDlgAutoSpacing;  // below zero means automatic spacing
      Set(p, twips);
    }
  } else if (name == "LSpBx") {
    // Spacing in twips and multiple flag for each row of LSpBx. The negative 240 makes "Exactly"
    // differ from "At least", and "Multiple" starts at 720, three lines.
    static constexpr std::array<std::pair<int32_t, int32_t>, 6> kChoices = {
        {{240, 1}, {360, 1}, {480, 1}, {240, 0}, {-240, 0}, {720, 1}}};
    const int32_t choice = form.Value(name);
    if (choice < 0 || choice >= 6) return;
    Set(TParProp::LineSpacing, kChoices[size_t(choice)].first);
    Set(TParProp::LineSpacingMultiple, kChoices[size_t(choice)].second);
  } else if (name == "LSpEdt") {
    if (emptied(FLineEdt)) {
      Set(TParProp::LineSpacing, kParDlgUndef);
    } else if (!editHolds(FLineEdt)) {
      return;
    } else if (FMultipleMode) {
      // The inverse of the refill: 1.15 lines is 115, and 115 * 240 / 100 gives 276. The flag is
      // written as well, since it may have been undefined until now.
      Set(TParProp::LineSpacing, ParDlgRoundedDivide(FLineEdt.Value() * 240, 100));
      Set(TParProp::LineSpacingMultiple, 1);
    } else {
      const int32_t twips = ParDlgRoundedDivide(FLineEdt.Value(), 5);
      // Only "At least" stores a positive height; "Exactly" needs the minus sign to be recognised
      // again.
      Set(TParProp::LineSpacing, form.Value("LSpBx") == 3 ? twips : -twips);
      Set(TParProp::LineSpacingMultiple, 0);
    }
  } else {
    (void)isEdit;
    return;
  }
  UpdateControls(name);
  // After typing "at": a first line of 0 shows "(none)", any other value "Indent" unless
  // the box already said "Outdent".
  if (name == "FIEdt") {
    const int32_t first = Field(TParProp::FirstIndent);
    FUpdating = true;
    if (first == 0) form.SetValue("FIBx", 0);
    FUpdating = false;
  }
}

// Handles the check boxes first, then the buttons. Copy and Paste go on to the refill at the end,
// while Default and More leave before it.
void TParFormatForm::ControlClick(const std::string& name) {
  if (FUpdating) return;
  for (const TParDlgCheck& c : kParDlgChecks) {
    if (name != c.Name) continue;
    const int state = Form().Value(name);
    // The grey state is written back as undefined, matching how UpdateControls shows it.
    Set(c.Prop, state == 0 ? 0 : state == 1 ? 1 : kParDlgUndef);
    UpdateControls(name);
    return;
  }
  if (name == "CopyBtn") {
    // Nothing is copied while an edit holds invalid text, because FWorking would then differ from
    // what the dialog shows.
    if (ValidateValEdits()) CopyToParFormatClipboard(FWorking, {});
  } else if (name == "PasteBtn") {
    if (!ParFormatClipboard().Filled) return;
    // A pasted format never changes what ties the paragraph to its style, outline, list or table.
    const TParFormat& pasted = ParFormatClipboard().Format;
    for (int p = 0; p < kParPropCount; ++p) {
      // These are property positions, so they must be adapted if the order of the properties
      // changes.
      if (p == 15 || p == 16 || p == 18 || p == 19 || p == 20 || p == 21) continue;
      CopyParFormatField(FWorking, p, pasted);
    }
  } else if (name == "DefBtn") {
    if (!ValidateValEdits()) return;
    // Style, table nesting and collapsing belong to each paragraph, not to a default.
    TParFormat format = FWorking;
    for (const TParProp p : {TParProp::Style, TParProp::TableLevel, TParProp::Collapsed})
      SetParFormatFieldUndefined(format, static_cast<int>(p));
    // The callback holds the local format by reference, so it may run only during this call. It
    // applies the format to the whole main text of the template document.
    ConfirmTemplateDefault("Do you want the current paragraph settings to become the default paragraph settings?",
                           [&format](TDoc& templateDoc) {
                             TFormatParagraphsArgs args;
                             args.Target = TFormatTarget::OfRange(WholeMainStoryRange(templateDoc));
                             args.Format = format;
                             PerformOperation(templateDoc, OpCode::FormatParagraphs, args);
                           });
    return;
  } else if (name == "MoreBtn") {
    const TRect button = Form().ControlScreenBounds("MoreBtn");
    // Opens under the button's lower left corner. A result that is neither command does nothing in
    // MoreCommand.
    MoreCommand(platform::TrackPopupMenu({{MoreMenu::Tabs, "&Tabs..."}, {MoreMenu::Borders, "&Borders && Shading..."}},
                                         {button.Left, button.Bottom}));
    // No refill is needed: tabs, borders and shading have no controls on this form.
    return;
  } else {
    return;
  }
  UpdateControls(name);
}

void TParFormatForm::MoreCommand(int32_t command) {
  if (command == MoreMenu::Tabs) {
    TTabSettings settings;
    // Without a target document the settings keep their own initial tab width.
    if (TDoc* doc = GetCommandTargetDoc()) settings.DefaultTabWidth = doc->DefaultTabInterval;
    const int32_t index = Field(TParProp::TabTable);
    // An undefined tab table opens the dialog with table 0; FWorking stays undefined unless that
    // dialog is confirmed.
    settings.TabTable = index == kParDlgUndef ? 0 : index;
    if (ExecuteTabsDialog(settings, -1, true)) Set(TParProp::TabTable, settings.TabTable);
  } else if (command == MoreMenu::Borders) {
    // The border dialog works on these copies, so cancelling it leaves FWorking unchanged.
    int32_t borders = Field(TParProp::Borders);
    int32_t shading = Field(TParProp::Shading);
    if (ExecuteBorderDialog(borders, shading, AllowsUndefined())) {
      Set(TParProp::Borders, borders);
      Set(TParProp::Shading, shading);
    }
  }
}

void TParFormatForm::ClearProperty(const std::string& control) {
  if (!AllowsUndefined()) return;
  const TParProp p = ParDlgControlProp(control);
  // The box can show a blank only if both spacing properties lose their values, so neither may
  // keep an old one.
  if (p == TParProp::LineSpacingMultiple) Set(TParProp::LineSpacing, kParDlgUndef);
  // Once the first line is undefined the stored left indent is shown as it is. Without this step,
  // left 720 with an outdent of 360 would jump from 360 to 720 in the edit.
  if (p == TParProp::FirstIndent && Form().Value("FIBx") == 2) UndoOutdentShift();
  Set(p, kParDlgUndef);
  UpdateControls({});
}

bool TParFormatForm::ValidateValEdits() { return FBound.ValidateValEdits(); }

// The base class sets the modal result first, and an OK is then taken back if an edit fails
// validation. The dialog stays open, so ExecuteParFormatDialog does not hand out a format that
// disagrees with the edits.
void TParFormatForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  TStdDlgForm::ButtonClick(button, kind);
  if (ModalResult() == platform::FormResult::OK && !ValidateValEdits()) SetModalResult(platform::FormResult::None);
}

}  // namespace qlx
