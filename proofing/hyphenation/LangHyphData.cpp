/*
 * Finds where a word may be broken, from a language's pattern file or from the user's own
 * hyphenated words. Loading turns either file form into plain pattern lines, takes the two minima
 * out of them and feeds the rest to the trie. A lookup lowers the word's case, searches the user
 * patterns, and runs the trie when none matches. The user patterns must stay sorted by lowered
 * key, because the search is binary. Lowering keeps the word's length, so points found in the
 * lowered form fit the original.
 */
#include "proofing/hyphenation/LangHyphData.h"

#include "engine/model/paragraphs/LanguageCodePages.h"
#include "foundation/settings/SettingsStorage.h"
#include "foundation/settings/SettingsVersion.h"
#include "platform/CodePages.h"
#include "platform/Files.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <string>

namespace qlx {

namespace {

// Settings written up to these versions kept user patterns in older forms.
constexpr int32_t kVersionHyphenationListForm = 40200003;
constexpr int32_t kVersionHyphenationPrimaryKey = 40304999;
// A break is never offered before the first or after the last character, whatever a file says.
constexpr int32_t kLargestHyphenMin = 64;

// Empty lines inside the text are kept, but the one after a final line break is dropped:
// "a\r\n\nb\n" gives "a", "" and "b".
std::vector<String> SplitPatternFileLines(StringView text) {
  std::vector<String> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != u'\r' && text[i] != u'\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// "LEFTHYPHENMIN 3": the keyword, one separator, the number; an unreadable number counts as 2.
bool ReadHyphenMinLine(StringView line, StringView keyword, int32_t& value) {
  if (line.substr(0, keyword.size()) != keyword) return false;
  // The 13 letters of LEFTHYPHENMIN and one separator are skipped, so "LEFTHYPHENMIN 3" leaves
  // "3". A bare keyword leaves an empty text, on which stoi throws, and the value becomes 2. A 0
  // is raised to 1 and 100 is cut to 64.
  const std::string rest = platform::Narrow(line.size() > keyword.size() + 1 ? line.substr(keyword.size() + 1) : StringView());
  std::size_t used = 0;
  int32_t number = 2;
  try {
    number = std::stoi(rest, &used);
  } catch (...) {
    number = 2;
  }
  value = std::clamp(number, 1, kLargestHyphenMin);
  return true;
}

String DecodePatternFile(const Bytes& bytes) {
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
    return platform::Utf8ToUtf16(std::string_view(bytes).substr(3));
  return platform::DecodeCodePage(platform::SystemAnsiCodePage(), bytes);
}

// The desktop's hyphenation dictionaries (libhyphen's form) name their character set on the
// first line, may carry keywords for compound words, and may hold two levels after
// "NEXTLEVEL": one that only finds the seams of compounds (at hyphens and apostrophes, where
// the program breaks words before it asks for breaks) and the level that hyphenates the
// parts. The pattern text of such a file: its two minima and the patterns of its last level.
// False when the first line names no character set (a file of the program's own form).
bool ReadLibhyphenDictionary(const Bytes& bytes, String& patternText) {
  const std::size_t firstEnd = bytes.find('\n');
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return false;
  const int codePage = platform::CodePageFromCharsetName(std::string_view(bytes).substr(0, firstEnd));
  if (codePage == 0 || firstEnd == Bytes::npos) return false;
  const String text = platform::DecodeCodePage(codePage, std::string_view(bytes).substr(firstEnd + 1));
  int32_t left = 2, right = 2;
  String level;
  for (const String& raw : SplitPatternFileLines(text)) {
    std::size_t from = 0;
    while (from < raw.size() && (raw[from] == u' ' || raw[from] == u'\t')) ++from;
    std::size_t to = from;
    while (to < raw.size() && raw[to] != u' ' && raw[to] != u'\t') ++to;
    const StringView word = StringView(raw).substr(from, to - from);
    if (word.empty() || word[0] == u'%' || word[0] == u'#') continue;
    if (word == u"NEXTLEVEL") {
      // Only the pattern text starts anew. The minima are not reset, so values read in an earlier
      // level hold unless a later line changes them.
      level.clear();
      continue;
    }
    if (ReadHyphenMinLine(StringView(raw).substr(from), u"LEFTHYPHENMIN", left) ||
        ReadHyphenMinLine(StringView(raw).substr(from), u"RIGHTHYPHENMIN", right))
      continue;
    if (word == u"COMPOUNDLEFTHYPHENMIN" || word == u"COMPOUNDRIGHTHYPHENMIN" || word == u"NOHYPHEN") continue;
    level.append(word);
    level.push_back(u'\n');
  }
  // LoadPatternText looks for the minima in the first two lines only, so they have to lead the
  // text.
  patternText = platform::Widen("LEFTHYPHENMIN " + std::to_string(left) + "\nRIGHTHYPHENMIN " + std::to_string(right) + "\n");
  patternText += level;
  return true;
}

std::vector<String> SplitStoredUserPatterns(StringView text) {
  std::vector<String> patterns;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t bar = text.find(u"||", start);
    const std::size_t end = bar == StringView::npos ? text.size() : bar;
    if (end > start) patterns.emplace_back(text.substr(start, end - start));
    if (bar == StringView::npos) break;
    start = bar + 2;
  }
  return patterns;
}

}  // namespace

String HyphenationLowerCase(StringView word) {
  String lower(word);
  bool ascii = true;
  for (char16_t& c : lower) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    else if (c >= 0x80) ascii = false;
  }
  if (ascii) return lower;
  String mapped = platform::ToLower(word);
  // Positions must stay the word's: a mapping that changes the length is not taken.
  return mapped.size() == word.size() ? mapped : lower;
}

String UserPatternKey(StringView pattern) {
  String key;
  for (char16_t c : pattern)
    if (c != u'-') key += c;
  return key;
}

// Compares UTF-16 units after lowering, not by a language's alphabet. UserKeyInsertionPoint orders
// by the same rule; if just one of them changed, the binary search would miss keys.
int CompareUserPatternKeys(StringView a, StringView b) {
  const String la = HyphenationLowerCase(a), lb = HyphenationLowerCase(b);
  return la.compare(lb);
}

bool TLangHyphData::LoadPatternFile(const String& path) {
  const auto bytes = platform::ReadWholeFile(path);
  if (!bytes) return false;
  String systemForm;
  LoadPatternText(ReadLibhyphenDictionary(*bytes, systemForm) ? systemForm : DecodePatternFile(*bytes));
  return true;
}

void TLangHyphData::LoadPatternText(StringView text) {
  PatternLines = SplitPatternFileLines(text);
  // Lines and keys stay parallel by index, so a line that is no pattern is emptied rather than
  // removed.
  PatternKeys.assign(PatternLines.size(), String());
  Trie.Clear();
  for (std::size_t i = 0; i < PatternLines.size() && i < 2; ++i) {
    // The line is emptied so that the keyword does not enter the trie as a pattern. A text without
    // these lines leaves the minima as they were.
    if (ReadHyphenMinLine(PatternLines[i], u"LEFTHYPHENMIN", LeftHyphenMin) ||
        ReadHyphenMinLine(PatternLines[i], u"RIGHTHYPHENMIN", RightHyphenMin))
      PatternLines[i].clear();
  }
  for (std::size_t i = 0; i < PatternLines.size(); ++i) {
    String& line = PatternLines[i];
    if (!line.empty() && (line[0] == u'#' || line[0] == u'%')) line.clear();
    const std::size_t slash = line.find(u'/');
    if (slash != String::npos) line.resize(slash);
    // The key is the line without its digits: "hy3ph" gives "hyph". A line with nothing but digits
    // has an empty key and stays out of the trie.
    for (char16_t c : line)
      if (c < u'0' || c > u'9') PatternKeys[i] += c;
    if (!PatternKeys[i].empty()) Trie.Add(line);
  }
}

// Expects a word already lowered. It is set between two dots, which let a pattern bind to the
// word's start or end, and an odd value then marks a break. The loop bounds keep the minima: with
// 6 characters and both minima at 2, j runs from 3 to 5, so the possible points are 2, 3 and 4.
void TLangHyphData::ComputeBreaks(StringView lower, std::vector<int32_t>& points) const {
  points.clear();
  const int32_t length = static_cast<int32_t>(lower.size());
  if (length < LeftHyphenMin + RightHyphenMin || Trie.Empty()) return;
  thread_local String dotted;
  thread_local std::vector<uint8_t> values;
  dotted.assign(1, u'.');
  dotted.append(lower);
  dotted.push_back(u'.');
  values.assign(dotted.size() + 1, 0);
  Trie.Apply(dotted, values.data());
  // values[j] is the gap before dotted[j], which follows j - 1 characters of the word.
  for (int32_t j = LeftHyphenMin + 1; j <= length - RightHyphenMin + 1; ++j)
    if (values[static_cast<std::size_t>(j)] & 1) points.push_back(j - 1);
}

String TLangHyphData::HyphenateWord(StringView word) const {
  std::vector<int32_t> points;
  ComputeBreaks(HyphenationLowerCase(word), points);
  String out(word);
  // Inserted from the last point back, so a hyphen put in does not shift the points still to come.
  for (auto it = points.rbegin(); it != points.rend(); ++it) out.insert(static_cast<std::size_t>(*it), 1, u'-');
  return out;
}

void TLangHyphData::GetHyphenationPoints(StringView word, std::vector<int32_t>& points) const {
  const String lower = HyphenationLowerCase(word);
  const int32_t user = UserPatterns.empty() ? -1 : FindUserKey(lower);
  if (user < 0) {
    ComputeBreaks(lower, points);
    return;
  }
  // The minima do not apply to a user pattern. "com-bi-na-tion" gives 3, 5 and 7, and a pattern
  // without hyphens leaves the list empty, which keeps the word whole even where the trie would
  // break it.
  points.clear();
  int32_t counted = 0;
  for (char16_t c : UserPatterns[static_cast<std::size_t>(user)].Pattern) {
    if (c == u'-') points.push_back(counted);
    else ++counted;
  }
}

// Relies on UserPatterns being sorted, so a pattern added from outside must go in at this index.
// The result is the list's size when every key is smaller.
std::size_t TLangHyphData::UserKeyInsertionPoint(StringView key) const {
  const String lower = HyphenationLowerCase(key);
  return static_cast<std::size_t>(
      std::lower_bound(UserPatterns.begin(), UserPatterns.end(), lower,
                       [](const TUserPattern& p, const String& k) { return HyphenationLowerCase(p.Key) < k; }) -
      UserPatterns.begin());
}

int32_t TLangHyphData::FindUserKey(StringView key) const {
  const std::size_t at = UserKeyInsertionPoint(key);
  if (at < UserPatterns.size() && CompareUserPatternKeys(UserPatterns[at].Key, key) == 0) return static_cast<int32_t>(at);
  return -1;
}

void TLangHyphData::SetUserPatterns(const std::vector<String>& patterns) {
  UserPatterns.clear();
  for (std::size_t i = 0; i < patterns.size(); ++i)
    UserPatterns.push_back({UserPatternKey(patterns[i]), patterns[i], static_cast<int32_t>(i)});
  // The sort is stable, so of two patterns with the same key the one read first stays first, and
  // that is the one FindUserKey returns.
  std::stable_sort(UserPatterns.begin(), UserPatterns.end(), [](const TUserPattern& a, const TUserPattern& b) {
    return CompareUserPatternKeys(a.Key, b.Key) < 0;
  });
}

void TLangHyphData::ReadUserPatterns(TSettingsStorage& store) {
  const int32_t version = SettingsVersion();
  std::vector<String> patterns;
  if (version != 0 && version <= kVersionHyphenationListForm) {
    // The oldest form: a list of 8-bit lines under "Hyphenation\<primary language>".
    store.OpenKey("Hyphenation\\" + std::to_string(Language & 0x3FF));
    const int32_t count = store.ReadIntegerDef("Count", 0);
    const int codePage = AnsiCodePageOfLanguage(static_cast<uint16_t>(Language));
    for (int32_t i = 0; i < count; ++i) {
      const std::string item = store.ReadString(std::to_string(i), {});
      // The list ends at the first empty item, even when Count is larger.
      if (item.empty()) break;
      patterns.push_back(platform::DecodeCodePage(codePage, item));
    }
  } else {
    store.OpenKey("Hyphenation");
    // The mask keeps the low ten bits: 1033 and 2057 both give 9, so with an older store the two
    // read the same entry.
    const int32_t key = version != 0 && version <= kVersionHyphenationPrimaryKey ? (Language & 0x3FF) : Language;
    patterns = SplitStoredUserPatterns(store.ReadWideString(std::to_string(key), {}));
  }
  SetUserPatterns(patterns);
}

}  // namespace qlx
