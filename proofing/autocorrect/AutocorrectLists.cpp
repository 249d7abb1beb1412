/*
 * Supplies the word lists behind AutoCorrect and keeps the user's edits to them as differences
 * from a built-in list. A built-in list is read from the program's lexicon folder by language
 * number, inflated if needed, expanded from front coding and decoded to UTF-16. The user's side is
 * two stored lists, added and removed entries, which are parsed from settings and merged over the
 * defaults. Saving does the reverse, comparing the full list with the same defaults, so both
 * directions need the same defaults and case rule.
 */
#include "proofing/autocorrect/AutocorrectLists.h"

#include "foundation/packages/ZlibInflate.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/SettingsVersion.h"
#include "foundation/text/FrontCodedList.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "proofing/autocorrect/AutocorrectText.h"
#include "proofing/spelling/Spellchecker.h"

#include <algorithm>
#include <unordered_set>

namespace qlx {

namespace {

// Upper limit of 8 MiB (8 << 20 bytes) handed to the inflater for one list.
constexpr std::size_t kLargestBuiltInList = 8u << 20;

struct TBuiltInListFile {
  const char* Name;
  bool Compressed;
};

// The name is a prefix that the caller completes: language 9 turns "RPLCTXT_" into
// "RPLCTXT_9.txt".
TBuiltInListFile BuiltInListFile(TBuiltInList list) {
  switch (list) {
    case TBuiltInList::Replacements: return {"RPLCTXT_", true};
    case TBuiltInList::Abbreviations: return {"CAPSENTEX_", true};
    case TBuiltInList::OtherExceptions: return {"OTHEREX_", false};
    case TBuiltInList::Ordinals: return {"ORDINALS_", false};
  }
  return {"", false};
}

// Returns nullopt when the file can't be read or inflated, but an empty vector when it holds no
// entries; LoadBuiltInList falls back only on nullopt.
std::optional<std::vector<String>> ReadBuiltInListFile(const std::string& name, bool compressed) {
  const std::optional<Bytes> stored = platform::ReadWholeFile(ProgramLexiconFolder() + platform::Widen(name));
  if (!stored) return std::nullopt;
  std::optional<Bytes> text = compressed ? InflateZlibStream(*stored, kLargestBuiltInList) : stored;
  if (!text) return std::nullopt;
  // Front coding works on the UTF-8 bytes (a shared prefix may end inside a character), so
  // the lines are expanded before they are decoded.
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Runs one step past the last byte so that a final line without a newline is kept; the size test
  // comes first, so that step never indexes the text.
  for (std::size_t i = 0; i <= text->size(); ++i) {
    if (i == text->size() || (*text)[i] == '\n') {
      lines.push_back(text->substr(start, i - start));
      start = i + 1;
    }
  }
  ExpandFrontCodedList(lines);
  std::vector<String> wide;
  wide.reserve(lines.size());
  for (const std::string& line : lines)
    if (!line.empty()) wide.push_back(platform::Utf8ToUtf16(line));
  return wide;
}

// Values of settings written before UTF-16 was kept as UTF-8 hold "^_#U" and the UTF-16LE
// bytes in hexadecimal.
String DecodeHexValue(const String& entry) {
  const std::size_t tab = entry.find(u'\t');
  // An entry without a tab, or whose value lacks the marker, is returned unchanged.
  if (tab == String::npos || entry.compare(tab + 1, 4, u"^_#U") != 0) return entry;
  const String hex = entry.substr(tab + 5);
  String value;
  auto digit = [](char16_t c) -> int {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
  };
  // Four digits make one UTF-16 unit, low byte first: "3804" gives 0x38 | 0x04 << 8 = 0x0438.
  // Decoding stops at the first bad digit, keeping the units before it, and an incomplete last
  // group is ignored.
  for (std::size_t i = 0; i + 3 < hex.size(); i += 4) {
    const int d[4] = {digit(hex[i]), digit(hex[i + 1]), digit(hex[i + 2]), digit(hex[i + 3])};
    if (d[0] < 0 || d[1] < 0 || d[2] < 0 || d[3] < 0) break;
    value += static_cast<char16_t>((d[0] << 4 | d[1]) | (d[2] << 4 | d[3]) << 8);
  }
  return entry.substr(0, tab + 1) + value;
}

// The form entries are compared in: as they are, or case-folded.
String ListEntryKey(const String& entry, TListCase caseRule) {
  return caseRule == TListCase::Sensitive ? entry : FoldText(entry);
}

std::unordered_set<String> ListEntryKeys(const std::vector<String>& list, TListCase caseRule) {
  std::unordered_set<String> keys;
  keys.reserve(list.size());
  for (const String& entry : list) keys.insert(ListEntryKey(entry, caseRule));
  return keys;
}

}  // namespace

std::vector<String> LoadBuiltInList(TBuiltInList list, int32_t primaryLanguage) {
  const TBuiltInListFile file = BuiltInListFile(list);
  if (auto own = ReadBuiltInListFile(file.Name + std::to_string(primaryLanguage) + ".txt", file.Compressed))
    return std::move(*own);
  // Only replacements have a shared list to fall back on; other kinds end up empty.
  if (list == TBuiltInList::Replacements)
    if (auto shared = ReadBuiltInListFile("RPLCTXT_DEF.txt", true)) return std::move(*shared);
  return {};
}

std::vector<String> ReadStoredEntries(TSettingsStorage& store, const std::string& section, const std::string& key,
                                      bool decodeHexValues) {
  const std::string stored = store.ReadLongString(key, {});
  // An old long value lives in a section of its own; the caller's section comes back.
  store.OpenKey(section);
  const String text = DecodeSettingsString(stored);
  std::vector<String> entries;
  std::size_t start = 0;
  // A trailing "||" leaves start equal to the size, giving one empty entry that is dropped below;
  // after the last entry start is size + 2, which ends the loop.
  while (start <= text.size()) {
    std::size_t end = text.find(u"||", start);
    if (end == String::npos) end = text.size();
    String entry = text.substr(start, end - start);
    for (std::size_t at = entry.find(u"^s^"); at != String::npos; at = entry.find(u"^s^", at + 1))
      entry.replace(at, 3, u" ");
    // Decoded after the "^s^" replacement, so a "^s^" inside the decoded value stays as it is.
    if (decodeHexValues) entry = DecodeHexValue(entry);
    // A leading tab means there is nothing before the value, so the entry is dropped.
    if (!entry.empty() && entry[0] != u'\t') entries.push_back(std::move(entry));
    start = end + 2;
  }
  return entries;
}

// Added entries come first and are not checked against the removed ones. Added {x}, defaults {a,
// b} and removed {b} give {x, a}.
std::vector<String> MergeListWithDifferences(std::vector<String> added, const std::vector<String>& defaults,
                                             const std::vector<String>& removed, TListCase caseRule) {
  std::vector<String> result = std::move(added);
  const std::unordered_set<String> removedKeys = ListEntryKeys(removed, caseRule);
  std::unordered_set<String> present = ListEntryKeys(result, caseRule);
  for (const String& entry : defaults) {
    const String key = ListEntryKey(entry, caseRule);
    // The insert also skips defaults that were already added or that repeat.
    if (!removedKeys.count(key) && present.insert(key).second) result.push_back(entry);
  }
  return result;
}

String JoinStoredEntries(const std::vector<String>& entries) {
  String joined;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) joined += u"||";
    joined += entries[i];
  }
  return joined;
}

// Keys cover the whole entry, tab and value included, so a default whose value was changed is
// saved twice: the new form as added, the old one as removed under "_Rmv".
void SaveListDifferences(TIniFile& ini, const std::string& key, const std::vector<String>& list,
                         const std::vector<String>& defaults, TListCase caseRule) {
  std::vector<String> added, removed;
  const std::unordered_set<String> defaultKeys = ListEntryKeys(defaults, caseRule);
  const std::unordered_set<String> listKeys = ListEntryKeys(list, caseRule);
  for (const String& entry : list)
    if (!defaultKeys.count(ListEntryKey(entry, caseRule))) added.push_back(entry);
  for (const String& entry : defaults)
    if (!listKeys.count(ListEntryKey(entry, caseRule))) removed.push_back(entry);
  if (!added.empty()) ini.WriteWideString(key, JoinStoredEntries(added));
  if (!removed.empty()) ini.WriteWideString(key + "_Rmv", JoinStoredEntries(removed));
}

}  // namespace qlx
