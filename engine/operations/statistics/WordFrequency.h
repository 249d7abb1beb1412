// How often each word and phrase occurs in a document, for the overused-words analysis: one
// group of occurrences per distinct item (compared without regard to case), kept until the
// undo history shows a change. Phrases that add nothing over a longer phrase, phrases seen
// once and, in English, phrases that start or end with a filler word are left out.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace qlx {

class TDoc;

struct TWordOccurrence {
  int32_t Par = 0;
  int32_t Start = 0;
  int32_t End = 0;
  bool Phrase = false;
  bool Listed = false;  // the item is in the language's list of known overused words
};

struct TWordFrequency {
  String Item;
  std::vector<TWordOccurrence> Occurrences;  // by position
};

struct TWordFrequencies {
  std::vector<TWordFrequency> Items;  // sorted without regard to case
  uint32_t LastOperation = 0x80000000;
  uint32_t NextRedo = 0x80000000;
  int32_t Language = 0;
};

// What the caller shows while the analysis runs: progress on a scale of 410, and the check
// for the user's cancel request (polled every 50 items).
struct TWordFrequencyProgress {
  std::function<void(int32_t done)> Step;
  std::function<bool()> Cancelled;
};

// Builds the document's table, or keeps it while the undo history is where it was. Returns
// null when cancelled (no table is left behind, so the next request starts again).
const TWordFrequencies* ComputeWordFrequencies(TDoc& doc, const TWordFrequencyProgress& progress = {});
// The table as last built, or null.
const TWordFrequencies* CachedWordFrequencies(const TDoc& doc);
// Drops the document's table (when it closes).
void ForgetWordFrequencies(const TDoc& doc);

// A phrase of an English document that starts or ends with "a", "and", "or", "that", "the" or
// "to" says nothing on its own; "to" followed by at least two more words is kept.
bool IsExcludedEnglishPhrase(StringView phrase);

}  // namespace qlx
