/*
 * Keeps two counted word lists for each checker and carries them between runs in a compressed
 * file. A load starts a worker that fills its own loader; the result reaches the checker's lists
 * when WaitForWordCache joins the worker and merges on the calling thread. Counting and saving
 * make that call first, since a save from unmerged lists would overwrite the stored words.
 * Encoding and decoding share one layout, so a change on one side needs the same change on the
 * other.
 */
#include "proofing/completion/WordCache.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/ModelConstants.h"
#include "foundation/environment/AppFolders.h"
#include "foundation/packages/ZlibInflate.h"
#include "platform/Files.h"
#include "proofing/spelling/Spellchecker.h"

#include <cstring>

namespace qlx {

namespace {

constexpr std::size_t kWordCacheHeaderSize = 20;
// A typed-words list of millions of entries is no user's; a larger body is taken as damaged.
constexpr std::size_t kLargestWordCacheBody = 256u << 20;
constexpr int32_t kShortestCollectedWord = 3;

// The low byte goes first whatever the machine's own order, so the magic 0xBFE54B04 lies in the
// file as 04 4B E5 BF.
void PutInt32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Checks no bounds: the caller must have made sure that four bytes are there from at on. The cast
// to uint8_t keeps a byte of 0x80 or more from being sign-extended over the higher bytes.
uint32_t GetInt32(std::string_view in, std::size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(in[at + static_cast<std::size_t>(i)])) << (8 * i);
  return v;
}

std::string JoinedText(const std::vector<std::string>& words) {
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += words[i];
  }
  text.push_back('\0');
  return text;
}

// Lines split at CR, LF or CR LF; the zero byte ends the text.
std::vector<std::string> SplitLines(std::string_view text) {
  const std::size_t zero = text.find('\0');
  if (zero != std::string_view::npos) text = text.substr(0, zero);
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
    if (i > start) lines.emplace_back(text.substr(start, i - start));
    start = i + 1;
  }
  return lines;
}

// Moves at past the part it read, so the typed list must be read before the chosen one. at never
// passes the end of the body, so the subtractions cannot wrap. The counts must fit the words
// found: "cat" and "house" take 3 + 2 + 5 + 1 = 11 bytes of text and need exactly 8 bytes of
// counts.
bool ReadListPart(std::string_view body, std::size_t& at, uint32_t textLength, uint32_t countBytes,
                  std::vector<std::string>& words, std::vector<int32_t>& counts) {
  if (textLength > body.size() - at) return false;
  words = SplitLines(body.substr(at, textLength));
  at += textLength;
  if (words.empty()) return true;
  if (countBytes != 4 * words.size() || countBytes > body.size() - at) return false;
  counts.resize(words.size());
  for (std::size_t i = 0; i < words.size(); ++i) counts[i] = static_cast<int32_t>(GetInt32(body, at + 4 * i));
  at += countBytes;
  return true;
}

// The list takes the words and their counts; a stored order that the list's own order
// disagrees with is put right by looking each word up.
void FillCountedList(TWordList& list, const std::vector<std::string>& words, const std::vector<int32_t>& counts) {
  list.Assign(words);
  bool sameOrder = list.Count() == words.size();
  for (std::size_t i = 0; sameOrder && i < words.size(); ++i) sameOrder = list.Word(i) == words[i];
  for (std::size_t i = 0; i < words.size() && i < counts.size(); ++i) {
    const std::ptrdiff_t at = sameOrder ? static_cast<std::ptrdiff_t>(i) : list.Find(words[i]);
    if (at >= 0) list.SetObject(static_cast<std::size_t>(at), counts[i]);
  }
}

// A new word starts at first and a known one goes up by one. Typed words start at 0 and chosen
// ones at 1, so a word typed three times holds 2 and a context chosen three times holds 3.
void CountInto(TWordList& list, std::string_view word, int32_t first) {
  const std::ptrdiff_t at = list.Find(word);
  if (at < 0)
    list.Add(std::string(word), first);
  else
    list.SetObject(static_cast<std::size_t>(at), list.Object(static_cast<std::size_t>(at)) + 1);
}

}  // namespace

std::string EncodeWordCache(const TWordCacheContents& contents) {
  const std::string typed = JoinedText(contents.Typed), chosen = JoinedText(contents.Chosen);
  std::string body = typed;
  for (std::size_t i = 0; i < contents.Typed.size(); ++i)
    PutInt32(body, static_cast<uint32_t>(i < contents.TypedCounts.size() ? contents.TypedCounts[i] : 0));
  body += chosen;
  for (std::size_t i = 0; i < contents.Chosen.size(); ++i)
    PutInt32(body, static_cast<uint32_t>(i < contents.ChosenCounts.size() ? contents.ChosenCounts[i] : 0));
  std::string file;
  PutInt32(file, kWordCacheMagic);
  PutInt32(file, static_cast<uint32_t>(typed.size()));
  PutInt32(file, static_cast<uint32_t>(4 * contents.Typed.size()));
  PutInt32(file, static_cast<uint32_t>(chosen.size()));
  PutInt32(file, static_cast<uint32_t>(4 * contents.Chosen.size()));
  return file + DeflateZlibStream(body);
}

bool DecodeWordCache(std::string_view bytes, TWordCacheContents& contents) {
  contents = {};
  if (bytes.size() <= kWordCacheHeaderSize || GetInt32(bytes, 0) != kWordCacheMagic) return false;
  const uint32_t a = GetInt32(bytes, 4), b = GetInt32(bytes, 8), c = GetInt32(bytes, 12), d = GetInt32(bytes, 16);
  // Summed in 64 bits, because four 32-bit lengths from a damaged file could wrap to a small total
  // and slip under the limit.
  const uint64_t total = uint64_t{a} + b + c + d;
  if (total > kLargestWordCacheBody) return false;
  const std::optional<Bytes> body = InflateZlibStream(bytes.substr(kWordCacheHeaderSize), static_cast<std::size_t>(total));
  if (!body) return false;
  std::size_t at = 0;
  // Filled aside, so a failure in the second list does not leave the caller with the first one
  // alone.
  TWordCacheContents read;
  if (!ReadListPart(*body, at, a, b, read.Typed, read.TypedCounts) ||
      !ReadListPart(*body, at, c, d, read.Chosen, read.ChosenCounts)) {
    return false;
  }
  contents = std::move(read);
  return true;
}

TWordCacheLoader::TWordCacheLoader(String path) {
  // Started in the constructor's body, when Done_ and Contents_, declared after Thread_, already
  // exist for the worker to write. The lambda holds this, so the loader must outlive the worker,
  // which the join in the destructor ensures.
  Thread_ = std::thread([this, path = std::move(path)] {
    if (const std::optional<Bytes> bytes = platform::ReadWholeFile(path)) DecodeWordCache(*bytes, Contents_);
    Done_.store(true, std::memory_order_release);
  });
}

TWordCacheLoader::~TWordCacheLoader() {
  if (Thread_.joinable()) Thread_.join();
}

// The join is what makes Contents_ readable here, with or without a look at Done() before. The
// contents are moved out, so they are there for one call.
TWordCacheContents TWordCacheLoader::Take() {
  if (Thread_.joinable()) Thread_.join();
  return std::move(Contents_);
}

String WordCacheFileName(const TSpellchecker& checker) {
  String name = checker.SettingsFileName;
  const std::size_t slash = name.rfind(u'/');
  if (slash != String::npos) name.erase(0, slash + 1);
  const std::size_t dot = name.rfind(u'.');
  if (dot != String::npos) name.resize(dot);
  return ProofingFolder() + name + u".cache";
}

void StartWordCacheLoad(TSpellchecker& checker) {
  WaitForWordCache(checker);
  const String path = WordCacheFileName(checker);
  const std::optional<uint64_t> size = platform::FileSizeOf(path);
  if (!size || *size <= kWordCacheHeaderSize) return;
  checker.WordCacheLoader = std::make_unique<TWordCacheLoader>(path);
}

bool IsWordCacheLoading(TSpellchecker& checker) {
  if (!checker.WordCacheLoader) return false;
  if (!checker.WordCacheLoader->Done()) return true;
  WaitForWordCache(checker);
  return false;
}

void WaitForWordCache(TSpellchecker& checker) {
  if (!checker.WordCacheLoader) return;
  const TWordCacheContents contents = checker.WordCacheLoader->Take();
  // Dropping the loader marks the merge as done: later calls return at the first line and do not
  // count the words in again.
  checker.WordCacheLoader.reset();
  // Words counted while the file was read come on top of the stored counts.
  const TWordList typedMeanwhile = checker.TypedWords, chosenMeanwhile = checker.ChosenWords;
  FillCountedList(checker.TypedWords, contents.Typed, contents.TypedCounts);
  FillCountedList(checker.ChosenWords, contents.Chosen, contents.ChosenCounts);
  for (std::size_t i = 0; i < typedMeanwhile.Count(); ++i) CountInto(checker.TypedWords, typedMeanwhile.Word(i), 0);
  for (std::size_t i = 0; i < chosenMeanwhile.Count(); ++i) CountInto(checker.ChosenWords, chosenMeanwhile.Word(i), 1);
}

void SaveWordCache(TSpellchecker& checker) {
  WaitForWordCache(checker);
  // Either list alone is worth keeping: a user who never chose a completion still has the
  // words typed.
  if (checker.TypedWords.Empty() && checker.ChosenWords.Empty()) return;
  TWordCacheContents contents;
  for (std::size_t i = 0; i < checker.TypedWords.Count(); ++i) {
    contents.Typed.push_back(checker.TypedWords.Word(i));
    contents.TypedCounts.push_back(checker.TypedWords.Object(i));
  }
  for (std::size_t i = 0; i < checker.ChosenWords.Count(); ++i) {
    contents.Chosen.push_back(checker.ChosenWords.Word(i));
    contents.ChosenCounts.push_back(checker.ChosenWords.Object(i));
  }
  ForceFolders(ProofingFolder());
  platform::ReplacePrivateFileAtomically(WordCacheFileName(checker), EncodeWordCache(contents));
}

// Counts characters in the checker's charset, not bytes: with UTF-8, "où" has three bytes but two
// characters and is left out. The length is tested before the wait, so a short word does not block
// on the worker.
void CollectTypedWord(TSpellchecker& checker, std::string_view word) {
  if (static_cast<int32_t>(checker.Charset().CharCount(word)) < kShortestCollectedWord) return;
  WaitForWordCache(checker);
  CountInto(checker.TypedWords, word, 0);
  checker.SettingsModified = true;
}

void CountChosenWord(TSpellchecker& checker, std::string_view word) {
  WaitForWordCache(checker);
  CountInto(checker.ChosenWords, word, 1);
}

// Either sign alone is enough to refuse. CollectTypedWord does not see the document, so its caller
// has to ask here first.
bool DocumentKeepsTypedWords(const TDoc& doc) {
  return doc.Format != static_cast<int32_t>(TDocFormat::Encrypted) && doc.ScrambledPassword.empty();
}

}  // namespace qlx
