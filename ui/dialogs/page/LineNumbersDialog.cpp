/*
 * Edits the line numbering of one or more sections through a modal form. EditLineNumbering gathers
 * the sections, merges their settings into one block, runs the form on a copy and performs an
 * operation only if the copy came back different. Inside the form, Working is the single state:
 * Clicked and Typed write to it, and Refresh copies it back to the controls. Updating is set while
 * Refresh runs, so its own changes to the controls are not taken for user input. An undefined
 * value passes through all of this as "leave each section alone".
 */
#include "ui/dialogs/page/LineNumbersDialog.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/sections/Section.h"
#include "engine/operations/formatting/SectionOperations.h"
#include "foundation/units/MeasurementUnits.h"
#include "platform/FormControls.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace qlx {
namespace {

using platform::TControlKind;

constexpr const char* kLineNumEnable = "EnableChkBx";
constexpr const char* kLineNumStart = "StartEdt";
constexpr const char* kLineNumDistance = "DistEdt";
constexpr const char* kLineNumCountBy = "ModEdt";
constexpr const char* kLineNumRestartButtons[] = {"PageBtn", "SectBtn", "ContBtn"};
constexpr int32_t kMaxLineNumberDistance = 31680;  // 22 inches

void SetupWholeNumberEdit(TValEdit& edit, int32_t min, int32_t max) {
  edit.SetSepDigits(0);
  edit.Min = min;
  edit.Max = max;
}

// A block where each value the sections do not share is undefined.
TLineNumbering CommonLineNumbering(const std::vector<TSection*>& sections) {
  // Needs at least one section, because front() is read unconditionally; EditLineNumbering returns
  // before this when it found none.
  TPageFormat common = sections.front()->PageFormat;
  for (const TSection* s : sections) MergePageFormat(common, s->PageFormat);
  return {common.LineNumberingCountBy, common.LineNumberingDistance, common.LineNumberingStart,
          common.LineNumberingRestart};
}

}  // namespace

platform::TFormSpec TLineNumForm::Spec() {
  platform::TFormSpec spec;
  spec.Name = "LineNumForm";
  spec.Caption = "Line Numbers";
  spec.ClientSize = {197, 297};
  spec.HelpContext = 207100;
  spec.Controls = {
      platform::FormControl(kLineNumEnable, TControlKind::CheckBox, "&Enable line numbering", {12, 10, 185, 28}),
      platform::FormControl("StartLbl", TControlKind::Label, "Start &at:", {28, 44, 104, 60}),
      platform::FormControl(kLineNumStart, TControlKind::Edit, "", {108, 40, 185, 61}),
      platform::FormControl("DistLbl", TControlKind::Label, "From &text:", {28, 76, 104, 92}),
      platform::FormControl(kLineNumDistance, TControlKind::Edit, "", {108, 72, 185, 93}),
      platform::FormControl("ModLbl", TControlKind::Label, "Count &by:", {28, 108, 104, 124}),
      platform::FormControl(kLineNumCountBy, TControlKind::Edit, "", {108, 104, 185, 125}),
      platform::FormControl("NumGrpBx", TControlKind::GroupBox, "Numbering:", {12, 138, 185, 250}),
      platform::FormControl(kLineNumRestartButtons[0], TControlKind::RadioButton, "Restart each &page",
                            {12, 22, 165, 40}, "NumGrpBx"),
      platform::FormControl(kLineNumRestartButtons[1], TControlKind::RadioButton, "Restart each &section",
                            {12, 50, 165, 68}, "NumGrpBx"),
      platform::FormControl(kLineNumRestartButtons[2], TControlKind::RadioButton, "&Continuous", {12, 78, 165, 96},
                            "NumGrpBx"),
  };
  return spec;
}

// Bound takes a reference to the form, so Form_ must stay declared before it in the class: members
// are built in declaration order.
TLineNumForm::TLineNumForm(const TLineNumbering& block)
    : Form_(std::make_unique<platform::TForm>(Spec())), Bound(*Form_), Working(block) {
  SetupWholeNumberEdit(StartEdit, 1, 32767);
  SetupWholeNumberEdit(ModEdit, 1, 100);
  DistEdit.UseMeasurementUnitTail();
  DistEdit.Min = TwipsToUnitHundredths(0);
  // The limits are in hundredths of the current unit, not twips: with inches, 31680 twips become
  // 2200.
  DistEdit.Max = TwipsToUnitHundredths(kMaxLineNumberDistance);
  // Text that IsAutoText accepts is read as 0, the automatic distance; returning false declines
  // any other text.
  DistEdit.OnParseText = [](const std::string& text, int32_t& value) {
    if (!IsAutoText(text)) return false;
    value = 0;
    return true;
  };
  for (TValEdit* e : {&StartEdit, &DistEdit, &ModEdit}) e->SetBlank(true);
  Bound.Bind(kLineNumStart, StartEdit);
  Bound.Bind(kLineNumDistance, DistEdit);
  Bound.Bind(kLineNumCountBy, ModEdit);
  // Grey ("as each section has it") is offered only when the sections differ at opening.
  Form_->SetAllowGrey(kLineNumEnable, Working.CountBy == kUndefined32);
  // Filling the controls before the handlers are attached keeps the opening values from arriving
  // as clicks or typing.
  Refresh();
  Form_->OnClick = [this](const std::string& name) { Clicked(name); };
  Form_->OnChange = [this](const std::string& name) {
    if (!Updating && Bound.Changed(name)) Typed(name);
  };
  Form_->OnValidate = [this] { return EditsValid(); };
}

void TLineNumForm::Clicked(const std::string& name) {
  if (Updating) return;
  if (name == kLineNumEnable) {
    const int32_t state = Form_->Value(kLineNumEnable);
    // Ticking the box always gives 1: a count of 5 that is unticked and ticked again comes back as
    // 1. The grey state maps to undefined, which keeps each section's own count.
    Working.CountBy = state == 1 ? 1 : state == 0 ? 0 : kUndefined32;
  } else {
    // Only the restart buttons remain; other clicks (OK among them) must not rewrite what
    // is typed in the edits.
    const auto* button = std::find(std::begin(kLineNumRestartButtons), std::end(kLineNumRestartButtons), name);
    if (button == std::end(kLineNumRestartButtons)) return;
    // The position in kLineNumRestartButtons is the stored restart kind, so the array's order must
    // not change: "ContBtn" at index 2 gives 2, continuous.
    Working.Restart = static_cast<int8_t>(button - std::begin(kLineNumRestartButtons));
  }
  Refresh();
}

void TLineNumForm::Typed(const std::string& name) {
  // A number that cannot be read yet is ignored until it is corrected.
  if (name == kLineNumStart && StartEdit.IsValid()) Working.Start = StartEdit.Value();
  if (name == kLineNumDistance && DistEdit.IsValid()) Working.Distance = DistEdit.GetValueTwips();
  // Typing 5 where the sections differ turns CountBy from undefined into 5, and the Refresh below
  // then changes the check box from grey to ticked.
  if (name == kLineNumCountBy && ModEdit.IsValid()) Working.CountBy = ModEdit.Value();
  // Passing the name makes Refresh leave this edit alone, so the text is not rewritten under the
  // user's typing.
  Refresh(name);
}

void TLineNumForm::Refresh(const std::string& typing) {
  Updating = true;
  const bool undefined = Working.CountBy == kUndefined32;
  Form_->SetValue(kLineNumEnable, undefined ? 2 : Working.CountBy != 0 ? 1 : 0);
  // Undefined counts as enabled, so sections that differ can still be given common values.
  const bool enabled = Working.CountBy != 0;
  for (const char* name : {kLineNumStart, kLineNumDistance, kLineNumCountBy, "StartLbl", "DistLbl", "ModLbl",
                           "NumGrpBx", kLineNumRestartButtons[0], kLineNumRestartButtons[1], kLineNumRestartButtons[2]})
    Form_->SetEnabled(name, enabled);
  if (typing != kLineNumStart) {
    if (Working.Start == kUndefined32) StartEdit.SetBlank(true);
    else StartEdit.SetValue(Working.Start);
  }
  if (typing != kLineNumDistance) {
    if (Working.Distance == kUndefined32) {
      DistEdit.SetBlank(true);
    } else if (Working.Distance == 0) {
      // Automatic distance reads "Auto", which the edit takes back as 0.
      DistEdit.SetText("Auto");
      Form_->SetText(kLineNumDistance, "Auto");
    } else {
      DistEdit.SetValueTwips(Working.Distance);
    }
  }
  if (typing != kLineNumCountBy) {
    // While numbering is off the edit shows 1, since 0 lies below its minimum; Working.CountBy
    // itself stays 0.
    if (undefined) ModEdit.SetBlank(true);
    else ModEdit.SetValue(Working.CountBy == 0 ? 1 : Working.CountBy);
  }
  // An undefined Restart matches none of the three kinds, so no button is marked.
  for (int8_t kind = 0; kind < 3; ++kind) Form_->SetValue(kLineNumRestartButtons[kind], Working.Restart == kind ? 1 : 0);
  Updating = false;
}

bool TLineNumForm::EditsValid() {
  // With numbering off the edits are disabled, so leftover text in them must not keep the dialog
  // from closing.
  if (Working.CountBy == 0) return true;
  // A blank edit keeps each section's own value; anything typed must be a valid number.
  for (auto [name, edit] : {std::pair{kLineNumStart, &StartEdit}, std::pair{kLineNumDistance, &DistEdit},
                            std::pair{kLineNumCountBy, &ModEdit}})
    if (!Form_->Text(name).empty() && !edit->ValidateAndFocus()) return false;
  return true;
}

bool ExecuteLineNumbersDialog(TLineNumbering& block) {
  TLineNumForm form(block);
  if (form.Form().ShowModal() != platform::FormResult::OK) return false;
  // Reached only on OK, so a cancelled dialog leaves the caller's block as it was.
  block = form.Block();
  return true;
}

bool EditLineNumbering(TDoc& doc) {
  std::vector<TSection*> sections;
  if (doc.Selection().GetCount() > 0) sections = doc.GetSectionsInFragment(doc.Selection());
  // Without a selection, or when it yields no sections, the caret's section is used.
  if (sections.empty())
    if (TSection* s = doc.GetSectionOfParagraph(doc.Caret.Par)) sections.push_back(s);
  if (sections.empty()) return false;
  const TLineNumbering before = CommonLineNumbering(sections);
  TLineNumbering block = before;
  // OK with nothing changed ends here, so no operation is performed and no undo step arises.
  if (!ExecuteLineNumbersDialog(block) || block == before) return false;
  // Undefined values keep what each section has.
  TPageSettingsArgs args;
  // Starts from a request that keeps everything, then fills in the four line-numbering fields. If
  // two sections start at 1 and 10 and only the count is changed to 5, Start is still undefined
  // and they keep 1 and 10.
  args.Request = KeepAllPageRequest();
  args.Request.LineNumberingCountBy = block.CountBy;
  args.Request.LineNumberingDistance = block.Distance;
  args.Request.LineNumberingStart = block.Start;
  args.Request.LineNumberingRestart = block.Restart;
  // The range runs from the first section's first paragraph to the last section's last one, so
  // whole sections are covered even if only part of them was selected. This relies on the list
  // being in document order.
  args.Range = {TDocPos{sections.front()->FirstPar, 0, 0, 0}, TDocPos{sections.back()->LastPar, 0, 0, 0}};
  return PerformOperation(doc, OpCode::ChangePageSettings, args);
}

}  // namespace qlx
