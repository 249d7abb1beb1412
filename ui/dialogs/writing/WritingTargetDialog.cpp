/*
 * Keeps one writing target per document and measures how far the text has grown towards it. The
 * target's three numbers live in the document itself, while progress lives in a static map keyed
 * by the document's address. ApplyWritingTarget notes the document's current count as the start
 * when OK is pressed. MeasureWritingTarget later subtracts that start from fresh totals and stores
 * the difference, which WritingTargetPanelText turns into words.
 */
#include "ui/dialogs/writing/WritingTargetDialog.h"

#include "engine/model/document/Doc.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/text/NumberTexts.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/FormControls.h"

#include <algorithm>
#include <limits>
#include <map>

namespace qlx {
namespace {

using platform::TControlKind;

// The file keeps {kind, amount, start}.
constexpr size_t kTargetKindSlot = 0, kTargetAmountSlot = 1, kTargetStartSlot = 2;

// The key is the bare address, so an entry has to be dropped with ForgetWritingTargetProgress
// before its document goes; otherwise a new document at the same address would inherit it.
std::map<const TDoc*, int32_t>& Progresses() {
  static std::map<const TDoc*, int32_t> progress;
  return progress;
}

// An empty function, the initial state, means the dialog is really shown.
TTargetFormRunner& TargetRunner() {
  static TTargetFormRunner runner;
  return runner;
}

std::string FormatRangeMessage() {
  return "Please enter a value between " + IntToGroupedStr(kWritingTargetMin) + " and " +
         IntToGroupedStr(kWritingTargetMax) + ".";
}

}  // namespace

// The stored numbers are brought into range here: the kind because WritingTargetPanelText indexes
// an array of three with it, the amount so that a negative one reads as no target. The start is
// passed on as it is.
TWritingTarget WritingTargetOf(const TDoc& doc) {
  TWritingTarget target;
  target.Kind = std::clamp(doc.WritingTarget[kTargetKindSlot], 0, 2);
  target.Amount = std::clamp(doc.WritingTarget[kTargetAmountSlot], 0, kWritingTargetMax);
  target.Start = doc.WritingTarget[kTargetStartSlot];
  return target;
}

void SetWritingTarget(TDoc& doc, const TWritingTarget& target) {
  // A cleared target leaves nothing behind that a file would carry.
  if (target.Amount == 0) {
    doc.WritingTarget = {};
    return;
  }
  // The order must match the slot constants that WritingTargetOf reads by.
  doc.WritingTarget = {target.Kind, target.Amount, target.Start};
}

// Looks up with find, because operator[] would add an entry for each document that is merely asked
// about.
int32_t WritingTargetProgress(const TDoc& doc) {
  auto found = Progresses().find(&doc);
  return found == Progresses().end() ? 0 : found->second;
}

void ForgetWritingTargetProgress(const TDoc& doc) { Progresses().erase(&doc); }

int32_t CountOfKind(const TCountTotals& totals, int32_t kind) {
  switch (kind) {
    case WritingTargetKind::CharsWithoutSpaces: return totals.CharsWithoutSpaces;
    case WritingTargetKind::CharsWithSpaces: return totals.CharsWithSpaces;
    default: return totals.Words;
  }
}

int32_t CountWholeDocument(TDoc& doc, int32_t kind) {
  // A counter of its own: the idle pass's counter may be in the middle of a sweep.
  TBackgroundStatistics counter;
  const auto neverOut = [] { return 0u; };
  // Steps until the counter reports the end, so the caller waits for the whole count.
  while (!counter.Step(doc, neverOut, std::numeric_limits<uint32_t>::max())) {
  }
  return CountOfKind(counter.Totals(doc).value_or(TCountTotals{}), kind);
}

// For example, a target of 500 words set at 1,000 words stores a start of 1,000. Clearing the
// target leaves the remembered options alone, so the dialog can offer the last amount and kind
// again.
void ApplyWritingTarget(TDoc& doc, bool enabled, int32_t amount, int32_t kind) {
  if (!enabled) {
    SetWritingTarget(doc, {});
    ForgetWritingTargetProgress(doc);
    return;
  }
  const TWritingTarget before = WritingTargetOf(doc);
  TWritingTarget target = before;
  // Changing only the amount keeps the start, so what was written so far still counts.
  if (before.Amount == 0 || before.Kind != kind) {
    target.Start = CountWholeDocument(doc, kind);
    Progresses()[&doc] = 0;
  }
  target.Amount = amount;
  target.Kind = kind;
  SetWritingTarget(doc, target);
  GeneralOptions().WritingTarget = amount;
  GeneralOptions().WritingTargetType = static_cast<uint8_t>(kind);
}

// Returns true once per target: the stored reached value makes later calls stop early, even if
// text is removed again.
bool MeasureWritingTarget(TDoc& doc, const TCountTotals& wholeDocument) {
  const TWritingTarget target = WritingTargetOf(doc);
  if (target.Amount == 0 || WritingTargetProgress(doc) == kWritingTargetReached) return false;
  // With a start of 1,000, a total of 1,120 gives 120. The sum is done in 64 bits because the
  // start is not clamped and the difference could overflow 32.
  const int64_t progress = int64_t(CountOfKind(wholeDocument, target.Kind)) - target.Start;
  if (progress >= target.Amount) {
    Progresses()[&doc] = kWritingTargetReached;
    return true;
  }
  // Only the low side needs a limit: progress is below the amount here, so it can't be mistaken
  // for the reached value.
  Progresses()[&doc] = static_cast<int32_t>(std::max<int64_t>(progress, std::numeric_limits<int32_t>::min() + 1));
  return false;
}

std::string WritingTargetPanelText(const TDoc& doc) {
  const TWritingTarget target = WritingTargetOf(doc);
  if (target.Amount == 0) return {};
  const int32_t progress = WritingTargetProgress(doc);
  // A reached target shows its full amount, and text removed below the start shows as 0, not as a
  // negative number.
  const int32_t shown = progress == kWritingTargetReached ? target.Amount : std::max(progress, 0);
  static constexpr const char* kUnits[] = {"chars", "chars", "words"};
  return IntToGroupedStr(shown) + " of " + IntToGroupedStr(target.Amount) + " " + kUnits[target.Kind];
}

// The control names are the keys by which the constructor, Validate and ExecuteWritingTargetDialog
// get at the values, so a rename must be made in all of them.
platform::TFormSpec TTargetForm::Spec() {
  platform::TFormSpec spec;
  spec.Name = "TargetForm";
  spec.Caption = "Writing Target";
  spec.ClientSize = {330, 220};
  spec.HelpContext = 20030;
  platform::TControlSpec check = platform::FormControl(
      "ChkBx", TControlKind::CheckBox, "&Set the target amount of text that you want\nto add to the document:",
      {16, 14, 320, 46});
  platform::TControlSpec amount = platform::FormControl("Edt", TControlKind::NumericEdit, "", {34, 56, 134, 77});
  amount.Min = kWritingTargetMin;
  amount.Max = kWritingTargetMax;
  platform::TControlSpec kind = platform::FormControl("CmbBx", TControlKind::ComboBox, "", {142, 56, 310, 77});
  // The position in this list is used as the kind, so the order must follow WritingTargetKind.
  kind.Items = {"characters (without spaces)", "characters (with spaces)", "words"};
  platform::TControlSpec note = platform::FormControl(
      "A", TControlKind::Label,
      "Progress towards the target will be indicated through the corresponding section of the status bar.",
      {34, 92, 314, 146});
  note.WordWrap = true;
  spec.Controls = {check, amount, kind, note};
  return spec;
}

TTargetForm::TTargetForm(const TDoc& doc) : Form_(std::make_unique<platform::TForm>(Spec())) {
  const TWritingTarget target = WritingTargetOf(doc);
  if (target.Amount != 0) {
    Form_->SetValue("ChkBx", 1);
    Form_->SetValue("Edt", target.Amount);
    Form_->SetValue("CmbBx", target.Kind);
  } else {
    Form_->SetValue("ChkBx", 0);
    // The remembered amount may be out of range; a 0, for instance, is offered as 10.
    Form_->SetValue("Edt", std::clamp(GeneralOptions().WritingTarget, kWritingTargetMin, kWritingTargetMax));
    Form_->SetValue("CmbBx", std::clamp<int32_t>(GeneralOptions().WritingTargetType, 0, 2));
  }
  // The handlers capture this, so the object must stay where it was constructed while the form
  // lives.
  Form_->OnClick = [this](const std::string& name) {
    if (name == "ChkBx") UpdateStates();
  };
  Form_->OnValidate = [this] { return Validate(); };
  UpdateStates();
}

void TTargetForm::UpdateStates() {
  const bool checked = Form_->Value("ChkBx") == 1;
  Form_->SetEnabled("Edt", checked);
  Form_->SetEnabled("CmbBx", checked);
}

bool TTargetForm::Validate() {
  // An unchecked box passes with any amount, since ApplyWritingTarget ignores the amount then.
  if (Form_->Value("ChkBx") != 1) return true;
  const int32_t amount = Form_->Value("Edt");
  if (amount >= kWritingTargetMin && amount <= kWritingTargetMax) return true;
  ShowWarning(FormatRangeMessage());
  Form_->FocusControl("Edt");
  return false;
}

void SetTargetFormRunner(TTargetFormRunner runner) { TargetRunner() = std::move(runner); }

bool ExecuteWritingTargetDialog(TDoc& doc) {
  TTargetForm form(doc);
  // A runner bypasses ShowModal, so the range check is called by hand: a runner that answers true
  // with an amount of 5 still ends as not accepted.
  const bool accepted = TargetRunner() ? TargetRunner()(form) && form.Validate()
                                       : form.Form().ShowModal() == platform::FormResult::OK;
  if (!accepted) return false;
  platform::TForm& f = form.Form();
  ApplyWritingTarget(doc, f.Value("ChkBx") == 1, f.Value("Edt"), std::clamp(f.Value("CmbBx"), 0, 2));
  return true;
}

}  // namespace qlx
