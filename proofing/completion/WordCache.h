// The word-completion memory of a spelling checker: the words and phrases the user typed and
// the contexts of the completions chosen, each with a count, kept from one run to the next in
// a ".cache" file of the user's proofing folder (a 20-byte header, then a zlib stream). The
// file is read by a worker thread at start-up; the lists are handed to the checker on the GUI
// thread the first time they are needed once the worker is done.
#pragma once

#include "platform/Types.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace qlx {

class TDoc;
class TSpellchecker;
class TWordList;

inline constexpr uint32_t kWordCacheMagic = 0xBFE54B04;

// The lists as the file holds them, in list order.
struct TWordCacheContents {
  std::vector<std::string> Typed;
  std::vector<int32_t> TypedCounts;
  std::vector<std::string> Chosen;
  std::vector<int32_t> ChosenCounts;
};

// The file's bytes: header, then the deflated texts and counts.
std::string EncodeWordCache(const TWordCacheContents& contents);
// Nothing for a file of 20 bytes or less, another magic, or a body that cannot be read
// whole; counts and lengths are checked against what is there.
bool DecodeWordCache(std::string_view bytes, TWordCacheContents& contents);

// Reads and decodes the file on a thread of its own.
class TWordCacheLoader {
 public:
  explicit TWordCacheLoader(String path);
  ~TWordCacheLoader();
  TWordCacheLoader(const TWordCacheLoader&) = delete;
  TWordCacheLoader& operator=(const TWordCacheLoader&) = delete;

  // The worker published its result (the release store after its last write).
  bool Done() const { return Done_.load(std::memory_order_acquire); }
  // Waits for the worker and hands over what it read (empty lists when it read nothing).
  TWordCacheContents Take();

 private:
  std::thread Thread_;
  std::atomic<bool> Done_{false};
  TWordCacheContents Contents_;
};

// The cache file of a checker: its settings file's name with ".cache", in the proofing folder.
String WordCacheFileName(const TSpellchecker& checker);
// Starts reading the checker's cache when the file looks like one.
void StartWordCacheLoad(TSpellchecker& checker);
// True while the worker still reads; the lists are taken over once it is done.
bool IsWordCacheLoading(TSpellchecker& checker);
// Waits for the worker and takes over the lists. Every reader and writer of the lists calls it.
void WaitForWordCache(TSpellchecker& checker);
// Writes the cache when either list holds an entry, atomically and readable by the user alone.
void SaveWordCache(TSpellchecker& checker);

// A correct word the user typed: counted into the typed words (from 3 characters on).
void CollectTypedWord(TSpellchecker& checker, std::string_view word);
// A completion chosen, or a context of a checked word: counted into the chosen words.
void CountChosenWord(TSpellchecker& checker, std::string_view word);
// Words typed into an encrypted document are never remembered.
bool DocumentKeepsTypedWords(const TDoc& doc);

}  // namespace qlx
