// What proofing caches in a paragraph: the as-you-type spelling state (the span known to be
// checked, by which generation of the spelling checkers, and the marks drawn under flagged
// words) and the word list (every word and short phrase with its place, as the overused-words
// analysis counts them). The word list is built by the operations layer (ParWordList.h).
#pragma once

#include "platform/Types.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qlx {

// The spelling checkers' generation: raised by any change of dictionaries or options, so
// that every paragraph's spelling state checked under an older one reads as stale.
uint32_t SpellingGeneration();
void RaiseSpellingGeneration();

struct TSpellingMark {
  int32_t Start = 0;
  int32_t End = 0;
  int32_t Colour = 0;
};

// The colour of the marks under doubled words; bit 30 of the count word says one is there.
inline constexpr int32_t kDoubledWordMarkColour = 0x800000;
inline constexpr uint32_t kMarkCountMask = 0x3FFFFFFF;
inline constexpr uint32_t kHasDoubledWordMark = 0x40000000;
inline constexpr uint32_t kHasOtherMark = 0x80000000;
// One word per installed spelling checker in each per-language array.
inline constexpr std::size_t kMaxSpellingCheckers = 8;

class TParSpellingState {
 public:
  // Forgets everything checked under another generation.
  void ResetIfStale(uint32_t generation);
  // Grows the checked span by [from, to] when it overlaps, touches or contains it; the first
  // span is taken as it is; a disjoint one is ignored, so the span stays one stretch.
  void AddCheckedSpan(int32_t from, int32_t to, uint32_t generation);
  // Appends a mark unless one with the same start and end is already there.
  void AddMark(int32_t start, int32_t end, int32_t colour, uint32_t generation);
  bool IsChecked(int32_t from, int32_t to, uint32_t generation) const;

  int32_t CheckedFrom() const { return From; }
  int32_t CheckedTo() const { return To; }
  const std::vector<TSpellingMark>& Marks() const { return Marks_; }
  // The mark count in the low 30 bits, plus the two colour bits.
  uint32_t MarkCountWord() const { return CountWord; }
  std::array<uint32_t, kMaxSpellingCheckers> CheckerWords1{};
  std::array<uint32_t, kMaxSpellingCheckers> CheckerWords2{};

 private:
  uint32_t Generation = 0;
  int32_t From = 0;  // both 0: nothing checked
  int32_t To = 0;
  std::vector<TSpellingMark> Marks_;
  uint32_t CountWord = 0;
};

// One word or phrase of a paragraph's word list.
struct TWordListEntry {
  String Text;             // the normalised form
  int32_t Sentence = 0;    // the sentence's number within the paragraph
  int32_t Par = 0;         // the paragraph's index when the list was last asked for
  int32_t Start = 0;
  int32_t End = 0;         // exclusive
  bool NumberOrAbbreviation = false;
  bool Phrase = false;
};

struct TParWordList {
  std::vector<TWordListEntry> Entries;  // sorted by (sentence, start)
  std::vector<String> Separators;       // the texts between consecutive words
};

}  // namespace qlx
