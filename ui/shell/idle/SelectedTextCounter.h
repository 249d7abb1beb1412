// Counts how often the selected text occurs in the active document, a slice at a time in the
// idle pass so that typing stays quick in long documents. While it counts, the status bar's
// context row shows the number found so far with a moving marker; once finished, the total.
// A new selection of text within one paragraph starts the count again; no selection ends it,
// and so does switching off the highlighting of the selected text's instances. The instances a
// finished count found go to the document, whose view tints them until the selection changes.
#pragma once

#include "platform/Types.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace qlx {

class TDoc;

namespace SelectedTextCount {
inline constexpr int32_t Off = -1, Finished = -2;
// The longest selection that is counted.
inline constexpr size_t kLongestText = 255;
}  // namespace SelectedTextCount

struct TSelectedTextCounter {
  const TDoc* Doc = nullptr;
  String Text;           // what is counted (the selection's text)
  bool Exact = false;    // capitals must agree (the exact-match option when the count began)
  int32_t Cursor = SelectedTextCount::Off;  // next paragraph; Off or Finished
  int64_t Instances = 0;
  int32_t Steps = 0;     // animation steps of the status bar's marker
  std::chrono::steady_clock::time_point LastStep{}, LastAnimation{};
};

const TSelectedTextCounter& SelectedTextCounter();
// Ends the count and the highlight of the instances in the document (the context panel's
// close link); the same selection brings neither back.
void StopSelectedTextCount(TDoc& doc);

// The idle pass's step for the active document: (re)starts the count when the selection's
// text changed, counts for at most 100 ms every 100 ms, repaints the view once more than one
// instance was found (the document then shows the instances), and advances the marker every 300 ms while counting.
void RunSelectedTextCounterStep(TDoc& doc);

// Occurrences of `text` in `paragraph`, ignoring case unless `exact`; overlapping ones count
// once each start.
int64_t CountInstancesIn(StringView paragraph, StringView text, bool exact = false);

// The links of the status bar's context panel.
namespace SelectedTextCountLink {
inline constexpr int32_t SelectAll = 1, Options = 2, Help = 3, Close = 4;
}

// The status bar's context panel text for the document, in the rich label's markup: empty
// while nothing is to be shown (and while the find panel shows this document's results).
// While counting, the number is followed by a red marker that moves with the steps; once
// counted, the number is the link that selects the instances. Then the panel's links to its
// options menu, its help and its close.
String SelectedTextCounterLabel(const TDoc& doc);

}  // namespace qlx
