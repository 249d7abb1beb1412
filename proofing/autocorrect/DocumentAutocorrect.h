// AutoCorrect over a whole document or the selection: every rule runs at every word boundary
// of each paragraph as its own step (operation 26), and each correction is shown to the user,
// who accepts or rejects it, or all of its kind, lets the rest go through without asking, or
// stops. Rejected corrections are undone at once; the accepted ones form one undo step.
#pragma once

#include "platform/Types.h"

#include <cstdint>

namespace qlx {

class TDoc;

// The user's answers, as the question's buttons give them.
namespace AcDecision {
inline constexpr int None = 0;
inline constexpr int Accept = 1;
inline constexpr int AcceptAll = 2;
inline constexpr int AutoCorrectAll = 3;
inline constexpr int Reject = 4;
inline constexpr int RejectAll = 5;
inline constexpr int Cancel = 6;
}  // namespace AcDecision

// What the run asks of the windows: the progress, the question about the correction on show
// (with report only, pending input is let through and only Cancel is answered), and the
// final report.
class IDocumentAutocorrectUi {
 public:
  virtual ~IDocumentAutocorrectUi() = default;
  virtual void BeginRun(int32_t paragraphs) = 0;
  virtual void Progress(int32_t paragraph) = 0;
  virtual int Ask(TDoc& doc, const String& description, const String& word, int32_t language, bool reportOnly) = 0;
  virtual void EndRun(bool cancelled) = 0;
  virtual void Report(int32_t changes) = 0;
};

// The text the question shows for a rule, from the last correction's record.
String DescribeAutocorrectRule(int rule);

// Runs the command; returns the number of changes made, -1 when cancelled.
int32_t AutoCorrectDocument(TDoc& doc, IDocumentAutocorrectUi& ui);

}  // namespace qlx
