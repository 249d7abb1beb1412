/*
 * Parses a thesaurus file into one decoded text and a table of 32-bit offsets into it, then
 * answers word and prefix lookups by binary search over a second string of case-folded words.
 * Parsing runs in the constructor and ends by sorting the table, so an entry index is a position
 * in folded order and stays the same afterwards. The views handed out point into the object's own
 * text and must not outlive it. Free functions map a language to a file path and keep loaded
 * thesauri in a cache that owns them, keyed by path.
 */
#include "proofing/thesaurus/ThesData.h"

#include "foundation/forms/MessageDialogs.h"
#include "platform/CodePages.h"
#include "platform/Files.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"
#include "proofing/spelling/SpellcheckManager.h"
#include "proofing/spelling/SystemDictionaries.h"

#include <algorithm>
#include <map>

namespace qlx {

namespace {

constexpr int32_t kThesaurusLanguages[] = {2, 5, 6, 19, 9, 12, 7, 8, 14, 60, 16, 20, 21, 22, 25, 27, 36, 10, 29, 34};

// The text of one line: from `at` to the next CR or LF.
std::size_t ThesaurusLineEnd(const String& text, std::size_t at) {
  while (at < text.size() && text[at] != u'\r' && text[at] != u'\n') ++at;
  return at;
}

// Takes CR, LF or CR LF as a single break; at the end of the text it returns `end` unchanged.
std::size_t NextThesaurusLine(const String& text, std::size_t end) {
  if (end < text.size() && text[end] == u'\r') ++end;
  if (end < text.size() && text[end] == u'\n') ++end;
  return end;
}

// Nine digits at most keep the sum within 32 bits (999,999,999). Zero is refused too, so an
// accepted entry has at least one meaning line.
bool ParseThesaurusCount(StringView digits, uint32_t& count) {
  if (digits.empty() || digits.size() > 9) return false;
  uint32_t n = 0;
  for (char16_t c : digits) {
    if (c < u'0' || c > u'9') return false;
    n = n * 10 + static_cast<uint32_t>(c - u'0');
  }
  count = n;
  return n > 0;
}

std::map<String, std::unique_ptr<TThesData>>& ThesaurusCache() {
  static std::map<String, std::unique_ptr<TThesData>> cache;
  return cache;
}

}  // namespace

String ThesaurusFold(StringView word) {
  String folded(word);
  bool ascii = true;
  for (char16_t& c : folded) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    else if (c >= 0x80) ascii = false;
  }
  if (ascii) return folded;
  String mapped = platform::ToLower(word);
  // A lower-case form of another length is dropped for the ASCII-only folding: FoldedWord() cuts
  // the folded text by the original word's length, so the two lengths must agree.
  return mapped.size() == word.size() ? mapped : folded;
}

TThesData::TThesData(const String& path) {
  const auto bytes = platform::ReadWholeFile(path);
  if (!bytes) {
    Valid_ = false;
    return;
  }
  Parse(*bytes);
}

TThesData::TThesData(const String&, std::string_view bytes) { Parse(bytes); }

void TThesData::Parse(std::string_view bytes) {
  // The desktop's thesaurus data names its character set on its first line instead of
  // starting with a byte-order mark; the entries that follow have the same form.
  const std::size_t firstEnd = bytes.find('\n');
  const int codePage = bytes.substr(0, 3) == "\xEF\xBB\xBF" || firstEnd == std::string_view::npos
                           ? 0
                           : platform::CodePageFromCharsetName(bytes.substr(0, firstEnd));
  if (codePage != 0) {
    bytes.remove_prefix(firstEnd + 1);
  } else if (bytes.size() > 2 && bytes.substr(0, 3) != "\xEF\xBB\xBF") {
    // Without a character set name the byte-order mark is required. Input of at most two bytes
    // passes this test, so an empty file ends up valid with no entries.
    Valid_ = false;
    return;
  } else if (bytes.size() >= 3) {
    bytes.remove_prefix(3);
  }
  // Offsets are 32-bit: a file too large for them is refused whole.
  if (bytes.size() >= 0x7FFFFFFF) {
    Valid_ = false;
    return;
  }
  Text = codePage != 0 && codePage != platform::kCodePageUtf8 ? platform::DecodeCodePage(codePage, bytes)
                                                               : platform::Utf8ToUtf16(bytes);
  // Checked again after decoding, because the entries index UTF-16 units of Text and not bytes of
  // the file.
  if (Text.size() >= 0x7FFFFFFF) {
    Valid_ = false;
    Text.clear();
    return;
  }
  std::size_t at = 0;
  while (at < Text.size()) {
    std::size_t end = ThesaurusLineEnd(Text, at);
    if (end == at) {  // an empty line between entries
      at = NextThesaurusLine(Text, end);
      continue;
    }
    const StringView head = StringView(Text).substr(at, end - at);
    const std::size_t bar = head.find(u'|');
    uint32_t count = 0;
    // An entry's head is its word, a bar and its number of meaning lines, as in "big|2". An empty
    // word or a malformed count stops the parse, but the entries read so far are still folded and
    // sorted below and remain searchable.
    if (bar == StringView::npos || bar == 0 || !ParseThesaurusCount(head.substr(bar + 1), count)) {
      Valid_ = false;
      break;
    }
    TEntry entry;
    entry.Word = static_cast<uint32_t>(at);
    entry.WordLength = static_cast<uint32_t>(bar);
    std::size_t line = NextThesaurusLine(Text, end);
    entry.Meanings = static_cast<uint32_t>(line);
    std::size_t lastEnd = line;
    uint32_t found = 0;
    // Empty lines are stepped over without being counted, and lastEnd leaves out the final line
    // break. For "big|1", LF, "(adj)|large", LF the word is at 0 with length 3, the meanings start
    // at 6, lastEnd is 17, so their length is 11, and the next entry is looked for at 18.
    while (found < count && line < Text.size()) {
      const std::size_t e = ThesaurusLineEnd(Text, line);
      if (e > line) {
        ++found;
        lastEnd = e;
      }
      line = NextThesaurusLine(Text, e);
    }
    if (found < count) {
      Valid_ = false;
      break;
    }
    entry.MeaningsLength = static_cast<uint32_t>(lastEnd - entry.Meanings);
    Entries.push_back(entry);
    at = line;
  }
  // The folded words side by side, so that sorting and searching never fold again.
  std::size_t total = 0;
  for (const TEntry& e : Entries) total += e.WordLength;
  FoldedWords.reserve(total);
  for (TEntry& e : Entries) {
    e.Folded = static_cast<uint32_t>(FoldedWords.size());
    FoldedWords += ThesaurusFold(StringView(Text).substr(e.Word, e.WordLength));
  }
  // Moving entries about is harmless, as each carries its own offsets. Stability keeps words that
  // fold alike in file order, so Find() returns the first of them.
  std::stable_sort(Entries.begin(), Entries.end(),
                   [this](const TEntry& a, const TEntry& b) { return FoldedWord(a) < FoldedWord(b); });
}

StringView TThesData::Word(std::size_t index) const {
  const TEntry& e = Entries[index];
  return StringView(Text).substr(e.Word, e.WordLength);
}

StringView TThesData::MeaningText(std::size_t index) const {
  const TEntry& e = Entries[index];
  return StringView(Text).substr(e.Meanings, e.MeaningsLength);
}

std::vector<TThesMeaning> TThesData::Meanings(std::size_t index) const {
  std::vector<TThesMeaning> meanings;
  const StringView text = MeaningText(index);
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = at;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
    if (end > at) {
      const StringView line = text.substr(at, end - at);
      TThesMeaning meaning;
      std::size_t field = 0;
      // With `<=`, a bar at the end of the line still yields an empty last field: "a|" gives the
      // first field "a" and one empty synonym.
      for (std::size_t start = 0; start <= line.size(); ++field) {
        std::size_t bar = line.find(u'|', start);
        if (bar == StringView::npos) bar = line.size();
        const StringView part = line.substr(start, bar - start);
        if (field == 0) meaning.FirstField = String(part);
        else meaning.Synonyms.emplace_back(part);
        start = bar + 1;
      }
      // Without "(" the part of speech stays empty; without a ")" after it, the rest of the field
      // is taken.
      const std::size_t open = meaning.FirstField.find(u'(');
      if (open != String::npos) {
        const std::size_t close = meaning.FirstField.find(u')', open);
        meaning.PartOfSpeech =
            meaning.FirstField.substr(open, close == String::npos ? String::npos : close - open + 1);
      }
      meanings.push_back(std::move(meaning));
    }
    at = end + 1;
  }
  return meanings;
}

std::size_t TThesData::LowerBound(StringView prefix) const {
  const String folded = ThesaurusFold(prefix);
  return static_cast<std::size_t>(
      std::lower_bound(Entries.begin(), Entries.end(), StringView(folded),
                       [this](const TEntry& e, StringView key) { return FoldedWord(e) < key; }) -
      Entries.begin());
}

// The prefix must already be folded, since it is compared as it stands. An index past the end
// gives false, which lets callers scan upwards from LowerBound() without a bounds check.
bool TThesData::StartsWith(std::size_t index, StringView foldedPrefix) const {
  return index < Entries.size() && FoldedWord(Entries[index]).substr(0, foldedPrefix.size()) == foldedPrefix;
}

int32_t TThesData::Find(StringView word) const {
  if (word.empty()) return -1;
  const String folded = ThesaurusFold(word);
  // The lower bound is just where the word would stand: with "bat" and "bog" as the entries, "bit"
  // lands on "bog", so equality has to be tested as well.
  const std::size_t at = LowerBound(word);
  return at < Entries.size() && FoldedWord(Entries[at]) == folded ? static_cast<int32_t>(at) : -1;
}

std::size_t TThesData::MemoryBytes() const {
  return Text.capacity() * sizeof(char16_t) + FoldedWords.capacity() * sizeof(char16_t) +
         Entries.capacity() * sizeof(TEntry);
}

// The low ten bits hold the primary language, so regional variants count alike: 0x409 and 0x809
// both become 9.
bool IsThesaurusLanguage(int32_t language) {
  return std::find(std::begin(kThesaurusLanguages), std::end(kThesaurusLanguages), language & 0x3FF) !=
         std::end(kThesaurusLanguages);
}

String GetThesaurusFileName(int32_t language) {
  if (!IsThesaurusLanguage(language)) return {};
  String name;
  if ((language & 0x3FF) == 9) name = u"English (American)";
  else if ((language & 0x3FF) == 20) name = u"Norwegian (Bokmal)";
  else if (TSpellchecker* checker = GetSpellcheckManager().GetSpellchecker(language, false)) {
    // Other languages borrow the base name of their spelling checker's settings file:
    // "lex/Abc.ini" becomes "Abc" and then "Abc.thes". With no checker the name stays empty and
    // just the system thesaurus remains.
    name = checker->SettingsFileName;
    const std::size_t slash = name.rfind(u'/');
    if (slash != String::npos) name.erase(0, slash + 1);
    const std::size_t dot = name.rfind(u'.');
    if (dot != String::npos) name.resize(dot);
  }
  const String own = name.empty() ? String() : ResolveLexiconPath(name + u".thes");
  if (!own.empty() && platform::FileExists(own)) return own;
  // The desktop's thesaurus of the language, when its package is installed.
  if (const String system = SystemThesaurusFile(language); !system.empty()) return system;
  return own;
}

TThesData* CachedThesaurus(const String& path) {
  const auto it = ThesaurusCache().find(path);
  return it == ThesaurusCache().end() ? nullptr : it->second.get();
}

TThesData& LoadThesaurusIntoCache(const String& path) {
  auto data = std::make_unique<TThesData>(path);
  // An invalid thesaurus is reported but cached all the same, with the entries read before the
  // fault, so finding it later through CachedThesaurus() shows no second message.
  if (!data->Valid()) ShowErrorFmtW("File \"%s\" is not a valid data plugin.", path);
  // Taken before the move, which leaves `data` null. Loading the same path again destroys the
  // earlier object, and references to it with it.
  TThesData& loaded = *data;
  ThesaurusCache()[path] = std::move(data);
  return loaded;
}

void InitThesaurusCache() { ThesaurusCache().clear(); }
void DoneThesaurusCache() { ThesaurusCache().clear(); }

}  // namespace qlx
