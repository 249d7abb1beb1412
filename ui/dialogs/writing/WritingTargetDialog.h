// The writing target: an amount of text (characters without or with spaces, or words) the
// user means to add to a document, measured from the document's size when the target was
// set. It offers the "Writing Target" dialog, the measuring the idle pass does once the
// document's counts are complete, and the status bar panel's text.
#pragma once

#include "engine/operations/statistics/BackgroundStatistics.h"
#include "platform/Forms.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace qlx {

class TDoc;

namespace WritingTargetKind {
inline constexpr int32_t CharsWithoutSpaces = 0, CharsWithSpaces = 1, Words = 2;
}
inline constexpr int32_t kWritingTargetMin = 10;
inline constexpr int32_t kWritingTargetMax = 1000000;
// The progress value of a reached target.
inline constexpr int32_t kWritingTargetReached = 0x7FFFFFFF;

// The document's target as its file carries it (0 amount: none).
struct TWritingTarget {
  int32_t Amount = 0;
  int32_t Kind = WritingTargetKind::Words;
  int32_t Start = 0;
};
TWritingTarget WritingTargetOf(const TDoc& doc);
void SetWritingTarget(TDoc& doc, const TWritingTarget& target);
// The progress made since the target was set (negative after removing text, or
// kWritingTargetReached); 0 until first measured.
int32_t WritingTargetProgress(const TDoc& doc);
void ForgetWritingTargetProgress(const TDoc& doc);

// The count of a kind out of the totals.
int32_t CountOfKind(const TCountTotals& totals, int32_t kind);
// The whole document's count of a kind, counted now.
int32_t CountWholeDocument(TDoc& doc, int32_t kind);

// What OK in the dialog does: `enabled` sets (or keeps measuring) a target of the amount
// and kind, restarting from the current size only when there was none or the kind changed;
// unchecked clears it. The remembered amount and kind follow the choice.
void ApplyWritingTarget(TDoc& doc, bool enabled, int32_t amount, int32_t kind);
// The idle pass's measuring with the whole document's totals; true when the target was
// reached just now (the caller plays the sound).
bool MeasureWritingTarget(TDoc& doc, const TCountTotals& wholeDocument);
// The panel's text ("120 of 500 words"), empty without a target.
std::string WritingTargetPanelText(const TDoc& doc);

class TTargetForm {
 public:
  explicit TTargetForm(const TDoc& doc);
  platform::TForm& Form() { return *Form_; }
  static platform::TFormSpec Spec();
  // The amount is in range while the box is checked; otherwise the message, focus on it.
  bool Validate();

 private:
  std::unique_ptr<platform::TForm> Form_;
  void UpdateStates();
};

// Tests answer the dialog instead of showing it: true for OK.
using TTargetFormRunner = std::function<bool(TTargetForm& form)>;
void SetTargetFormRunner(TTargetFormRunner runner);

// The dialog for the document; on OK the choice is applied. True on OK.
bool ExecuteWritingTargetDialog(TDoc& doc);

}  // namespace qlx
