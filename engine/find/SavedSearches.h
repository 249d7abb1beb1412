// Saved searches: named copies of a whole search (texts, options, both formats), kept sorted
// by name. The list is stored in the settings as an RTF document on one line: five plain
// paragraphs per search (a header with the flags and the name, the find text, the find
// style's name, the replace text, the replace style's name) and, for the formats'
// properties, paragraph styles named "f" and "r" with the search's number.
#pragma once

#include "engine/find/FindFormat.h"
#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qlx {

// Option bits a saved search keeps (the session's without the direction).
namespace SavedSearchFlag {
inline constexpr uint8_t ExactMatch = 1;
inline constexpr uint8_t WholeWords = 2;
inline constexpr uint8_t Wildcards = 8;
}  // namespace SavedSearchFlag

struct TSavedSearch {
  String Name;             // unique ignoring case; never blank
  bool HasReplace = false;  // saved in the More state, with a Replace with part
  uint8_t Flags = 0;
  String FindText;
  String ReplaceText;
  TFindFormat FindFormat;
  TFindFormat ReplaceFormat;
};

using TSavedSearchList = std::vector<std::unique_ptr<TSavedSearch>>;

// The program's list, read from the settings the first time it is asked for.
TSavedSearchList& SavedSearches();
// Reads the list from the settings value unless it was read already.
void LoadSavedSearches();
// Writes the list into the settings value (an empty list clears it).
void SaveSavedSearches();
// By name, ignoring case; nullptr when none.
TSavedSearch* FindSavedSearch(StringView name);
void SortSavedSearches(TSavedSearchList& list);
// A deep copy, for dialogs that give back the list on Cancel.
TSavedSearchList CopySavedSearches(const TSavedSearchList& list);

// The stored form and back. A malformed value ends reading at the first bad header; a
// paragraph count that is not a multiple of five gives nothing.
Bytes SavedSearchesToSettingsValue(const TSavedSearchList& list);
TSavedSearchList SavedSearchesFromSettingsValue(const Bytes& value);

// The saved-search description of the editor and the batch hints, CR LF between lines.
String DescribeSavedSearch(const TSavedSearch& search);

}  // namespace qlx
