// The built-in AutoCorrect word lists shipped beside the lexicons (replacement pairs,
// abbreviations, words never corrected, ordinals) and the stored form of a user's changes to
// them: the entries added under a key and the removed built-in ones under the key with
// "_Rmv", "||" between entries, so that a later program with better lists keeps both.
#pragma once

#include "platform/Types.h"

#include <string>
#include <vector>

namespace qlx {

class TSettingsStorage;
class TIniFile;

enum class TBuiltInList : uint8_t { Replacements, Abbreviations, OtherExceptions, Ordinals };

// The lines of a built-in list for a primary language, front coding expanded; empty when the
// program carries none (the replacement list then falls back to the pairs every language has).
std::vector<String> LoadBuiltInList(TBuiltInList list, int32_t primaryLanguage);

// How a stored list is compared: the replacement list keeps case, the other lists do not.
enum class TListCase : uint8_t { Insensitive, Sensitive };

// Entries joined by "||" as stored; a legacy value is first converted as its program version
// asks (ANSI text of the language, hex-coded UTF-16 values), "^s^" stands for a space, empty
// entries and entries starting with a tab are dropped.
// The store's current section is `section`; it is current again afterwards.
std::vector<String> ReadStoredEntries(TSettingsStorage& store, const std::string& section, const std::string& key,
                                      bool decodeHexValues);
// The user's list: the added entries plus every built-in entry that was not removed.
std::vector<String> MergeListWithDifferences(std::vector<String> added, const std::vector<String>& defaults,
                                             const std::vector<String>& removed, TListCase caseRule);
// Writes key (entries not in the defaults) and key + "_Rmv" (defaults not in the list), each
// only when not empty.
void SaveListDifferences(TIniFile& ini, const std::string& key, const std::vector<String>& list,
                         const std::vector<String>& defaults, TListCase caseRule);

String JoinStoredEntries(const std::vector<String>& entries);

}  // namespace qlx
