/*
 * Keeps one checked span, a list of marks and a packed count word for a paragraph's spelling.
 * Raising the global counter outdates states without visiting them: methods that add results first
 * reset a state from another generation, while IsChecked only compares.
 */
#include "engine/model/paragraphs/ParProofing.h"

#include <algorithm>

namespace qlx {
namespace {
// Starts at 1 because a state holding generation 0 counts as stale.
uint32_t gSpellingGeneration = 1;
}  // namespace

uint32_t SpellingGeneration() { return gSpellingGeneration; }
void RaiseSpellingGeneration() { ++gSpellingGeneration; }

void TParSpellingState::ResetIfStale(uint32_t generation) {
  if (Generation == generation) return;
  Generation = generation;
  From = To = 0;
  Marks_.clear();
  CountWord = 0;
  std::fill(GuessErrorCounts.begin(), GuessErrorCounts.end(), 0);
  std::fill(GuessScannedTo.begin(), GuessScannedTo.end(), 0);
}

void TParSpellingState::AddCheckedSpan(int32_t from, int32_t to, uint32_t generation) {
  if (from >= to) return;
  ResetIfStale(generation);
  if (From == 0 && To == 0) {
    From = from;
    To = to;
    return;
  }
  // Overlapping or touching spans merge; a span with a gap to the checked one would leave an
  // unchecked hole inside the union, so it is left for a later pass.
  if (to < From || from > To) return;
  // With 0 to 10 checked, adding 10 to 15 gives 0 to 15; adding 12 to 15 has already returned.
  From = std::min(From, from);
  To = std::max(To, to);
}

void TParSpellingState::AddMark(int32_t start, int32_t end, int32_t kind, uint32_t generation) {
  ResetIfStale(generation);
  for (const TSpellingMark& mark : Marks_)
    if (mark.Start == start && mark.End == end) return;
  Marks_.push_back({start, end, kind});
  // The kind bits outlast the recount: 0x40000001 plus a misspelling becomes 0xC0000002.
  const uint32_t flags = CountWord & ~kMarkCountMask;
  CountWord = flags | (static_cast<uint32_t>(Marks_.size()) & kMarkCountMask) |
              (kind == kNoCheckerMarkKind ? kHasNoCheckerWord : kHasMisspelling);
}

void TParSpellingState::NoteUnlabelledText(uint32_t generation) {
  ResetIfStale(generation);
  CountWord |= kHasNoCheckerWord;
}

void TParSpellingState::Release() {
  // Swapping with a temporary gives up the capacity, which clear() would keep.
  std::vector<TSpellingMark>().swap(Marks_);
  Generation = 0;
  From = To = 0;
  CountWord = 0;
}

bool TParSpellingState::IsChecked(int32_t from, int32_t to, uint32_t generation) const {
  // MakeStale leaves From and To standing, so the span counts only under a matching generation.
  return Generation == generation && from >= From && to <= To;
}

}  // namespace qlx
