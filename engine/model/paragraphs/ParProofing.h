// What proofing caches in a paragraph: the as-you-type spelling state (the span known to be
// checked, by which generation of the spelling checkers, and the marks drawn under flagged
// words) and the word list (every word and short phrase with its place, as the overused-words
// analysis counts them). The word list is built by the operations layer (ParWordList.h).
#pragma once

#include "engine/model/paragraphs/RareVector.h"
#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace qlx {

// The spelling checkers' generation: raised by any change of dictionaries or options, so
// that every paragraph's spelling state checked under an older one reads as stale.
uint32_t SpellingGeneration();
void RaiseSpellingGeneration();

// A marked word: plain-text offsets (end exclusive) and its kind, which is also the colour of
// its wavy underline (0x00BBGGRR): red for a misspelt or doubled word; a word of a language
// without a checker is marked with a kind that is never drawn.
struct TSpellingMark {
  int32_t Start = 0;
  int32_t End = 0;
  int32_t Kind = 0;
};

inline constexpr int32_t kMisspeltMarkKind = 0x0000FF;
inline constexpr int32_t kNoCheckerMarkKind = 0x800000;
// The count word: the number of marks in the low 30 bits; bit 31 once a misspelling was
// marked, bit 30 once a word without a checker was marked or text labelled "<none>" was met.
inline constexpr uint32_t kMarkCountMask = 0x3FFFFFFF;
inline constexpr uint32_t kHasNoCheckerWord = 0x40000000;
inline constexpr uint32_t kHasMisspelling = 0x80000000;

class TParSpellingState {
 public:
  // Forgets everything checked under another generation.
  void ResetIfStale(uint32_t generation);
  // Makes the state stale whatever the generation (the text changed).
  void MakeStale() { Generation = 0; }
  bool IsCurrent(uint32_t generation) const { return Generation == generation; }
  // Grows the checked span by [from, to] when it overlaps, touches or contains it; the first
  // span is taken as it is; a disjoint one is ignored, so the span stays one stretch.
  void AddCheckedSpan(int32_t from, int32_t to, uint32_t generation);
  // Appends a mark unless one with the same start and end is already there.
  void AddMark(int32_t start, int32_t end, int32_t kind, uint32_t generation);
  // Text labelled "<none>" was met: the paragraph counts as holding words without a checker.
  void NoteUnlabelledText(uint32_t generation);
  bool IsChecked(int32_t from, int32_t to, uint32_t generation) const;

  int32_t CheckedFrom() const { return From; }
  int32_t CheckedTo() const { return To; }
  const std::vector<TSpellingMark>& Marks() const { return Marks_; }
  // The mark count in the low 30 bits, plus the two kind bits.
  uint32_t MarkCountWord() const { return CountWord; }
  int32_t MarkCount() const { return static_cast<int32_t>(CountWord & kMarkCountMask); }
  // The marks are given back (memory pressure): the paragraph is checked again when needed.
  void Release();

  // The language-guessing pass's counts per installed checker: marks found and how far the
  // paragraph was scanned. Made on first use, zeroed when the state goes stale.
  TRareVector<int32_t> GuessErrorCounts;
  TRareVector<int32_t> GuessScannedTo;

 private:
  uint32_t Generation = 0;
  int32_t From = 0;  // both 0: nothing checked
  int32_t To = 0;
  uint32_t CountWord = 0;
  std::vector<TSpellingMark> Marks_;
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
