// The list the overused-words window's Frequencies tab shows: the document's words and phrases
// with their occurrences, numerals and phrases kept or left out as the options say, the
// inflected forms of one word grouped into one entry ("go / goes / went"), unwanted words
// marked, and the whole sorted by frequency or alphabetically.
#pragma once

#include "engine/operations/statistics/WordFrequency.h"
#include "platform/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qlx {

struct TFrequencyEntry {
  String Text;  // the item, or its forms joined by " / "
  std::vector<TWordOccurrence> Occurrences;  // by position
  bool Phrase = false;
  bool Numeral = false;
  bool Unwanted = false;
};

// The entries of the table under the flags (OverusedFlag), for the table's language.
std::vector<TFrequencyEntry> BuildFrequencyEntries(const TWordFrequencies& table, uint8_t flags);
// Re-sorts the entries as the flags say (alphabetical or by count; unwanted ones first).
void SortFrequencyEntries(std::vector<TFrequencyEntry>& entries, uint8_t flags);
// Whether the item (or one of its " / " parts) is among the language's unwanted words.
bool IsUnwantedItem(StringView text, int32_t language);
// The " / " parts of an entry's text.
std::vector<String> FrequencyEntryParts(StringView text);
// The list as the clipboard takes it: the text, a tab and the grouped count per line, lines
// joined by CR LF with none after the last.
String FrequencyListClipboardText(const std::vector<TFrequencyEntry>& entries);

}  // namespace qlx
