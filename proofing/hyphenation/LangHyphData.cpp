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

int CompareUserPatternKeys(StringView a, StringView b) {
  const String la = HyphenationLowerCase(a), lb = HyphenationLowerCase(b);
  return la.compare(lb);
}

bool TLangHyphData::LoadPatternFile(const String& path) {
  const auto bytes = platform::ReadWholeFile(path);
  if (!bytes) return false;
  LoadPatternText(DecodePatternFile(*bytes));
  return true;
}

void TLangHyphData::LoadPatternText(StringView text) {
  PatternLines = SplitPatternFileLines(text);
  PatternKeys.assign(PatternLines.size(), String());
  Trie.Clear();
  for (std::size_t i = 0; i < PatternLines.size() && i < 2; ++i) {
    if (ReadHyphenMinLine(PatternLines[i], u"LEFTHYPHENMIN", LeftHyphenMin) ||
        ReadHyphenMinLine(PatternLines[i], u"RIGHTHYPHENMIN", RightHyphenMin))
      PatternLines[i].clear();
  }
  for (std::size_t i = 0; i < PatternLines.size(); ++i) {
    String& line = PatternLines[i];
    if (!line.empty() && (line[0] == u'#' || line[0] == u'%')) line.clear();
    const std::size_t slash = line.find(u'/');
    if (slash != String::npos) line.resize(slash);
    for (char16_t c : line)
      if (c < u'0' || c > u'9') PatternKeys[i] += c;
    if (!PatternKeys[i].empty()) Trie.Add(line);
  }
}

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
  points.clear();
  int32_t counted = 0;
  for (char16_t c : UserPatterns[static_cast<std::size_t>(user)].Pattern) {
    if (c == u'-') points.push_back(counted);
    else ++counted;
  }
}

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
      if (item.empty()) break;
      patterns.push_back(platform::DecodeCodePage(codePage, item));
    }
  } else {
    store.OpenKey("Hyphenation");
    const int32_t key = version != 0 && version <= kVersionHyphenationPrimaryKey ? (Language & 0x3FF) : Language;
    patterns = SplitStoredUserPatterns(store.ReadWideString(std::to_string(key), {}));
  }
  SetUserPatterns(patterns);
}

}  // namespace qlx
