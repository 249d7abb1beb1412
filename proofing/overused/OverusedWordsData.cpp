/*
 * Keeps one record of word lists per primary language in a process-wide store and moves the user's
 * part between that store and the packed option. The first GetOverusedWordsData call unpacks the
 * option and loads each language found there; other languages are added when asked for. Loading
 * fills the inflected forms from the cache or the shipped file, sorts the indexes and publishes
 * the groups to the word forms. Unpacking empties the option, so the store then holds the user's
 * lists until StoreOverusedWordsCustomData packs them. RebuildCustomIndexes has to run before
 * PublishWordForms, because it may merge custom lines.
 */
#include "proofing/overused/OverusedWordsData.h"

#include "foundation/environment/AppFolders.h"
#include "foundation/packages/ZlibInflate.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/settings/OptionsServices.h"
#include "foundation/text/FrontCodedList.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "proofing/spelling/Spellchecker.h"
#include "proofing/words/WordForms.h"

#include <algorithm>
#include <cstring>

namespace qlx {

namespace {

// Word lists and caches are a few megabytes; anything claiming more is refused.
constexpr std::size_t kLargestWordGroupText = 64u << 20;
// Must stay sorted and joined by CR LF with no final break: StoreOverusedWordsCustomData compares
// it byte for byte with the joined list to tell whether the user changed it.
constexpr const char* kEnglishIgnoredPairs = "a,a\r\na,an\r\nan,an\r\nas,as\r\nof,of\r\nthe,the\r\nto,to";

struct TOverusedStore {
  // Held by pointer, so references handed out by GetOverusedWordsData stay valid when another
  // language makes the vector grow.
  std::vector<std::unique_ptr<TOverusedWords_LangData>> Languages;
  // Set as soon as unpacking starts, even if the option proves empty or damaged. While it is
  // false, storing leaves the option untouched.
  bool Unpacked = false;
};
TOverusedStore& OverusedStore() {
  static TOverusedStore store;
  return store;
}

// Drops empty lines and accepts both LF and CR LF: "go\r\n\r\nrun" gives "go" and "run". Group
// line numbers are positions in this result, not in the raw text.
std::vector<std::string> SplitOverusedLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

// Undoes SplitOverusedLines for non-empty lines: "a,b" and "c,d" become "a,b\r\nc,d", with no
// break at the end.
std::string JoinOverusedLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    if (!text.empty()) text += "\r\n";
    text += line;
  }
  return text;
}

// Little-endian reads that never pass the end.
class TOverusedReader {
 public:
  // Only a view is kept, so the bytes must outlive the reader.
  explicit TOverusedReader(std::string_view bytes) : Bytes_(bytes) {}
  bool Int32(int32_t& value) {
    // At never exceeds the size, so the subtraction cannot wrap. A failed read moves nothing and
    // leaves the value as it was.
    if (Bytes_.size() - At < 4) return false;
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(Bytes_[At + static_cast<std::size_t>(i)]);
    value = static_cast<int32_t>(v);
    At += 4;
    return true;
  }
  // Reads an unsigned number of the given width, lowest byte first: the bytes 2C 01 with width 2
  // give 0x012C, which is 300.
  bool Count(std::size_t width, std::size_t& value) {
    if (Bytes_.size() - At < width) return false;
    value = 0;
    for (std::size_t i = width; i-- > 0;) value = value << 8 | static_cast<uint8_t>(Bytes_[At + i]);
    At += width;
    return true;
  }
  bool Text(std::size_t length, std::string& text) {
    if (Bytes_.size() - At < length) return false;
    text.assign(Bytes_.substr(At, length));
    At += length;
    return true;
  }
  bool AtEnd() const { return At == Bytes_.size(); }

 private:
  std::string_view Bytes_;
  std::size_t At = 0;
};

// Writes the low bytes of the value, lowest first, as the reader expects: 300 in width 2 becomes
// 2C 01. Higher bits are dropped silently, so callers with narrow fields check the size
// beforehand.
void AppendOverusedInt(std::string& out, uint32_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

// Each form is stored with the position of its line in the vector, which ties the index to that
// vector's order. The final sort is required before LinesOf can search.
void IndexWordGroupLines(const std::vector<std::string>& lines, TWordGroupIndex& index) {
  index.Clear();
  for (std::size_t i = 0; i < lines.size(); ++i)
    for (std::string& form : SplitWordGroupLine(lines[i])) index.Add(std::move(form), static_cast<int32_t>(i));
  index.Sort();
}

// The shipped file's group lines, expanded; empty when there is none or it is damaged.
std::vector<std::string> ReadWordGroupFile(const String& name) {
  const std::optional<Bytes> packed = platform::ReadWholeFile(ProgramLexiconFolder() + name);
  if (!packed) return {};
  const std::optional<Bytes> text = InflateZlibStream(*packed, kLargestWordGroupText);
  if (!text) return {};
  std::vector<std::string> lines = SplitOverusedLines(*text);
  // Front coding stores an item relative to the one before it, so the whole list is expanded in
  // file order before any line is split into forms.
  ExpandFrontCodedItems(lines);
  return lines;
}

// Layout after inflating: a 4-byte zero, the line count (4), each line as length (2) and bytes,
// the entry count (4), then each entry as length (1), form and line number (4). It appends to the
// data's lists, so they must be empty beforehand. WriteInflectionCache has to keep the same
// layout.
bool ReadInflectionCache(const String& path, TOverusedWords_LangData& data) {
  const std::optional<Bytes> packed = platform::ReadWholeFile(path);
  if (!packed) return false;
  const std::optional<Bytes> bytes = InflateZlibStream(*packed, kLargestWordGroupText);
  if (!bytes || bytes->size() <= 4) return false;
  TOverusedReader in(*bytes);
  int32_t zero = 0;
  std::size_t lines = 0, entries = 0;
  bool ok = in.Int32(zero) && zero == 0 && in.Count(4, lines);
  for (std::size_t i = 0; ok && i < lines; ++i) {
    std::size_t length = 0;
    std::string line;
    ok = in.Count(2, length) && in.Text(length, line);
    if (ok) data.InflectionLines.push_back(std::move(line));
  }
  ok = ok && in.Count(4, entries);
  for (std::size_t i = 0; ok && i < entries; ++i) {
    std::size_t length = 0;
    std::string form;
    int32_t line = 0;
    // The line number must name one of the lines just read, as CollectForms and others use it as a
    // position in them.
    ok = in.Count(1, length) && in.Text(length, form) && in.Int32(line) && line >= 0 &&
         static_cast<std::size_t>(line) < data.InflectionLines.size();
    if (ok) data.InflectionIndex.Add(std::move(form), line);
  }
  // Leftover bytes count as damage too. Whatever was read is cleared again, so LoadBuiltInLists
  // finds an empty index and falls back to the shipped file.
  if (!ok || !in.AtEnd()) {
    data.InflectionLines.clear();
    data.InflectionIndex.Clear();
    return false;
  }
  data.InflectionIndex.Sort();
  return true;
}

void WriteInflectionCache(const String& path, const TOverusedWords_LangData& data) {
  std::string out;
  AppendOverusedInt(out, 0, 4);
  AppendOverusedInt(out, static_cast<uint32_t>(data.InflectionLines.size()), 4);
  for (const std::string& line : data.InflectionLines) {
    // The length field has two bytes. A longer line abandons the cache before anything is written,
    // and the next start reads the shipped file again; the one-byte form length below is treated
    // alike.
    if (line.size() > 0xFFFF) return;
    AppendOverusedInt(out, static_cast<uint32_t>(line.size()), 2);
    out += line;
  }
  AppendOverusedInt(out, static_cast<uint32_t>(data.InflectionIndex.Count()), 4);
  for (std::size_t i = 0; i < data.InflectionIndex.Count(); ++i) {
    const std::string& form = data.InflectionIndex.Form(i);
    if (form.size() > 0xFF) return;
    AppendOverusedInt(out, static_cast<uint32_t>(form.size()), 1);
    out += form;
    AppendOverusedInt(out, static_cast<uint32_t>(data.InflectionIndex.Line(i)), 4);
  }
  platform::ReplaceFileAtomically(path, DeflateZlibStream(out));  // a failed cache is only slower
}

void ToInflectionGroups(const std::vector<std::string>& lines, TInflectionGroups& groups) {
  groups = TInflectionGroups{};
  for (const std::string& line : lines) groups.AddLine(SplitWordGroupLine(line));
}

// Expects a primary language that the store does not hold yet; both callers look first. The lists
// are loaded before the record enters the store.
TOverusedWords_LangData& AddOverusedLanguage(int32_t primary) {
  auto data = std::make_unique<TOverusedWords_LangData>(primary);
  data->LoadBuiltInLists(GetAppFolder(TAppFolder::UserData) + InflectedFormsCacheName(primary));
  OverusedStore().Languages.push_back(std::move(data));
  return *OverusedStore().Languages.back();
}

// The inflated option is a run of records: the language in 4 bytes, then four texts, each preceded
// by its 4-byte length. Their order is inflections, homophones, ignored pairs and unwanted words,
// the same as in StoreOverusedWordsCustomData.
void UnpackOverusedCustomData() {
  TOverusedStore& store = OverusedStore();
  store.Unpacked = true;
  std::vector<uint8_t>& packed = GetOptionsHolder().OverusedWords.CustomData;
  if (packed.empty()) return;
  const std::optional<Bytes> bytes =
      InflateZlibStream(std::string_view(reinterpret_cast<const char*>(packed.data()), packed.size()), kLargestWordGroupText);
  packed.clear();
  if (!bytes) return;
  TOverusedReader in(*bytes);
  while (!in.AtEnd()) {
    int32_t language = 0;
    std::string texts[4];
    bool ok = in.Int32(language);
    // The whole record is read before any list is changed, so a record cut short alters nothing.
    // After the first failure ok stays false and the remaining texts are skipped.
    for (std::string& text : texts) {
      std::size_t length = 0;
      ok = ok && in.Count(4, length) && in.Text(length, text);
    }
    if (!ok) break;  // a damaged record ends the list; the records before it stand
    // Only the low ten bits count, so sublanguages share one record: 0x0409 and 0x0809 both give
    // 9.
    const int32_t primary = language & 0x3FF;
    auto found = std::find_if(store.Languages.begin(), store.Languages.end(),
                              [primary](const auto& d) { return d->Language == primary; });
    TOverusedWords_LangData& data = found != store.Languages.end() ? **found : AddOverusedLanguage(primary);
    data.CustomInflectionLines = SplitOverusedLines(texts[0]);
    data.CustomHomophoneLines = SplitOverusedLines(texts[1]);
    // Replaces the built-in pairs rather than adding to them. An empty text therefore means that
    // the user removed them all.
    data.IgnoredPairs = SplitOverusedLines(texts[2]);
    data.UnwantedWords = SplitOverusedLines(texts[3]);
    std::sort(data.IgnoredPairs.begin(), data.IgnoredPairs.end());
    std::sort(data.UnwantedWords.begin(), data.UnwantedWords.end());
    data.RebuildCustomIndexes();
    data.PublishWordForms();
  }
}

}  // namespace

// Changes byte for byte and keeps the length. Commas are untouched, so a whole "a,b" line can be
// folded at once, as IsIgnoredPair does.
std::string TWordGroupIndex::Fold(std::string_view word) {
  std::string folded(word);
  for (char& ch : folded) {
    const auto c = static_cast<uint8_t>(ch);
    // Windows-1252: ASCII and the Latin-1 capitals, and Š Œ Ž Ÿ.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) ch = static_cast<char>(c + 0x20);
    else if (c == 0x8A || c == 0x8C || c == 0x8E) ch = static_cast<char>(c + 0x10);
    else if (c == 0x9F) ch = static_cast<char>(0xFF);
  }
  return folded;
}

// The sort is stable, so equal forms keep the order in which they were added. CollectForms relies
// on this when it takes the first line found.
void TWordGroupIndex::Sort() {
  std::stable_sort(Entries.begin(), Entries.end(), [](const TEntry& a, const TEntry& b) { return a.Folded < b.Folded; });
}

// Binary search, valid only after Sort. An unknown word gives an empty list; a form repeated
// within one line gives that line's number repeatedly.
std::vector<int32_t> TWordGroupIndex::LinesOf(std::string_view word) const {
  const std::string folded = Fold(word);
  std::vector<int32_t> lines;
  auto it = std::lower_bound(Entries.begin(), Entries.end(), folded,
                             [](const TEntry& e, const std::string& key) { return e.Folded < key; });
  for (; it != Entries.end() && it->Folded == folded; ++it) lines.push_back(it->Line);
  return lines;
}

// Empty parts are skipped, so "go,,went," gives "go" and "went". Blanks around a form are kept as
// part of it.
std::vector<std::string> SplitWordGroupLine(std::string_view line) {
  std::vector<std::string> forms;
  std::size_t start = 0;
  while (start <= line.size()) {
    std::size_t comma = line.find(',', start);
    if (comma == std::string_view::npos) comma = line.size();
    if (comma > start) forms.emplace_back(line.substr(start, comma - start));
    start = comma + 1;
  }
  return forms;
}

String InflectedFormsFileName(int32_t primary) { return u"INFLECTEDFORMS_" + platform::Widen(std::to_string(primary)) + u".txt"; }
String HomophonesFileName(int32_t primary) { return u"HOMOPHONES_" + platform::Widen(std::to_string(primary)) + u".txt"; }
String InflectedFormsCacheName(int32_t primary) { return u"infl" + platform::Widen(std::to_string(primary)) + u".tmp"; }

TOverusedWords_LangData::TOverusedWords_LangData(int32_t primaryLanguage) : Language(primaryLanguage & 0x3FF) {
  if (Language == 9) {
    DefaultIgnoredPairs = kEnglishIgnoredPairs;
    IgnoredPairs = SplitOverusedLines(DefaultIgnoredPairs);
  }
}

void TOverusedWords_LangData::LoadBuiltInLists(const String& cacheFile) {
  const bool cached = !cacheFile.empty() && ReadInflectionCache(cacheFile, *this);
  // The count decides, not the result of the cache read, so a readable cache without entries also
  // leads to the shipped file. It is then not rewritten.
  if (InflectionIndex.Count() == 0) {
    InflectionLines = ReadWordGroupFile(InflectedFormsFileName(Language));
    IndexWordGroupLines(InflectionLines, InflectionIndex);
    if (!cacheFile.empty() && InflectionIndex.Count() > 0 && !cached) WriteInflectionCache(cacheFile, *this);
  }
  // Only the index is kept for homophones. They are just compared by line number, so the lines
  // themselves are not needed afterwards.
  IndexWordGroupLines(ReadWordGroupFile(HomophonesFileName(Language)), HomophoneIndex);
  RebuildCustomIndexes();
  PublishWordForms();
}

void TOverusedWords_LangData::RebuildCustomIndexes() {
  CustomInflectionIndex.Clear();
  for (std::size_t i = 0; i < CustomInflectionLines.size();) {
    const std::vector<std::string> forms = SplitWordGroupLine(CustomInflectionLines[i]);
    int32_t earlier = -1;
    for (const std::string& form : forms) {
      // A linear scan, because the index is not sorted until the loop ends and LinesOf would not
      // work yet.
      for (std::size_t k = 0; k < CustomInflectionIndex.Count() && earlier < 0; ++k)
        if (TWordGroupIndex::Fold(CustomInflectionIndex.Form(k)) == TWordGroupIndex::Fold(form))
          earlier = CustomInflectionIndex.Line(k);
      if (earlier >= 0) break;
    }
    if (earlier < 0) {
      for (const std::string& form : forms) CustomInflectionIndex.Add(form, static_cast<int32_t>(i));
      ++i;
      continue;
    }
    // Groups that share a form are one group: this line joins the earlier one.
    CustomInflectionLines[static_cast<std::size_t>(earlier)] += "," + CustomInflectionLines[i];
    // Erasing moves only later lines, which are not indexed yet, so the numbers already stored
    // stay right. The position i is not advanced, since the next line has moved into it.
    CustomInflectionLines.erase(CustomInflectionLines.begin() + static_cast<std::ptrdiff_t>(i));
    for (const std::string& form : forms) CustomInflectionIndex.Add(form, earlier);
  }
  CustomInflectionIndex.Sort();
  IndexWordGroupLines(CustomHomophoneLines, CustomHomophoneIndex);
}

void TOverusedWords_LangData::PublishWordForms() const {
  TWordFormsData& forms = WordFormsData(Language);
  ToInflectionGroups(InflectionLines, forms.BuiltIn);
  ToInflectionGroups(CustomInflectionLines, forms.Custom);
  // Emptied together with the replaced groups, so nothing kept from the former ones outlives them.
  forms.PairCache.clear();
}

TOverusedWords_LangData& GetOverusedWordsData(int32_t language) {
  TOverusedStore& store = OverusedStore();
  if (!store.Unpacked) UnpackOverusedCustomData();
  const int32_t primary = language & 0x3FF;
  for (const auto& data : store.Languages)
    if (data->Language == primary) return *data;
  return AddOverusedLanguage(primary);
}

bool OverusedWordsDataLoaded() { return OverusedStore().Unpacked; }

// A language is skipped when its lists equal the defaults. Otherwise all four texts are written,
// including unchanged ignored pairs, because unpacking replaces every list of the record.
void StoreOverusedWordsCustomData() {
  if (!OverusedStore().Unpacked) return;
  std::string records;
  for (const auto& data : OverusedStore().Languages) {
    const std::string ignored = JoinOverusedLines(data->IgnoredPairs);
    const bool ignoredDefault = ignored == data->DefaultIgnoredPairs;
    if (data->CustomInflectionLines.empty() && data->CustomHomophoneLines.empty() && ignoredDefault &&
        data->UnwantedWords.empty())
      continue;
    AppendOverusedInt(records, static_cast<uint32_t>(data->Language), 4);
    for (const std::string& text : {JoinOverusedLines(data->CustomInflectionLines),
                                    JoinOverusedLines(data->CustomHomophoneLines), ignored,
                                    JoinOverusedLines(data->UnwantedWords)}) {
      AppendOverusedInt(records, static_cast<uint32_t>(text.size()), 4);
      records += text;
    }
  }
  std::vector<uint8_t>& packed = GetOptionsHolder().OverusedWords.CustomData;
  packed.clear();
  if (records.empty()) return;
  const Bytes deflated = DeflateZlibStream(records);
  packed.assign(deflated.begin(), deflated.end());
}

void InitOverusedWordsData() {
  SetComponentSaver(TComponentSection::OverusedWords, [](TSettingsStorage&) { StoreOverusedWordsCustomData(); });
}

void DoneOverusedWordsData() { SetComponentSaver(TComponentSection::OverusedWords, nullptr); }

// The word forms are reset first, while the store still knows which languages were loaded.
// References from GetOverusedWordsData become invalid, and changes not yet stored are lost.
void ResetOverusedWordsData() {
  for (const auto& data : OverusedStore().Languages) WordFormsData(data->Language) = TWordFormsData{};
  OverusedStore() = TOverusedStore{};
}

// The index and the lines must belong together. The word's own form is among those appended; a
// word that is not in the index adds nothing.
void CollectForms(std::string_view word, int32_t object, std::vector<std::pair<std::string, int32_t>>& target,
                  const TWordGroupIndex& index, const std::vector<std::string>& lines) {
  const std::vector<int32_t> found = index.LinesOf(word);
  if (found.empty() || static_cast<std::size_t>(found.front()) >= lines.size()) return;
  for (std::string& form : SplitWordGroupLine(lines[static_cast<std::size_t>(found.front())]))
    target.emplace_back(std::move(form), object);
}

// Compares all lines of both words, as a form may stand in several groups. A word missing from the
// index matches nothing, not even itself.
bool AreInSameGroup(std::string_view word1, std::string_view word2, const TWordGroupIndex& index) {
  const std::vector<int32_t> a = index.LinesOf(word1), b = index.LinesOf(word2);
  for (int32_t line : a)
    if (std::find(b.begin(), b.end(), line) != b.end()) return true;
  return false;
}

}  // namespace qlx
