// One language's word lists for the overused-words analysis and the grouping of completion
// candidates: the built-in inflected forms and homophones (shipped zlib word-group files, the
// inflected forms cached in "infl<language>.tmp"), the user's own groups, the word pairs not
// to report and the unwanted words. The user's lists of every language are kept packed in the
// option "CustomData" until the first language is asked for.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qlx {

// Forms with the number of their group line, in a case-insensitive order; a form may stand
// in several lines.
class TWordGroupIndex {
 public:
  void Add(std::string form, int32_t line) { Entries.push_back({Fold(form), std::move(form), line}); }
  void Sort();
  void Clear() { Entries.clear(); }
  std::size_t Count() const { return Entries.size(); }
  // The lines of every entry equal to the word (ignoring case), in index order.
  std::vector<int32_t> LinesOf(std::string_view word) const;
  const std::string& Form(std::size_t i) const { return Entries[i].Form; }
  int32_t Line(std::size_t i) const { return Entries[i].Line; }
  static std::string Fold(std::string_view word);

 private:
  struct TEntry {
    std::string Folded;
    std::string Form;
    int32_t Line = 0;
  };
  std::vector<TEntry> Entries;
};

class TOverusedWords_LangData {
 public:
  explicit TOverusedWords_LangData(int32_t primaryLanguage);

  // The built-in lists: the cache file when it is valid, else the shipped inflected-forms
  // file (then written to the cache when a cache name is given); the homophones likewise,
  // without a cache. A language without files gets empty lists.
  void LoadBuiltInLists(const String& cacheFile);
  // Custom inflection groups that share a form merge into the first of them.
  void RebuildCustomIndexes();
  // Hands the groups to the word forms (the same-word test and the completion grouping).
  void PublishWordForms() const;

  int32_t Language = 0;
  std::vector<std::string> InflectionLines;
  TWordGroupIndex InflectionIndex;
  TWordGroupIndex HomophoneIndex;
  std::vector<std::string> CustomInflectionLines;
  std::vector<std::string> CustomHomophoneLines;
  TWordGroupIndex CustomInflectionIndex;
  TWordGroupIndex CustomHomophoneIndex;
  std::vector<std::string> IgnoredPairs;   // "a,b", sorted
  std::vector<std::string> UnwantedWords;  // sorted
  std::string DefaultIgnoredPairs;         // lines joined by CR LF
};

// The data of the primary language (language & 0x3FF), made and loaded on first use; the
// first call unpacks the stored custom data of every language.
TOverusedWords_LangData& GetOverusedWordsData(int32_t language);
bool OverusedWordsDataLoaded();
// Packs the custom data of every loaded language into the option "CustomData" (left as it
// was read while nothing was unpacked); nothing when no language has any.
void StoreOverusedWordsCustomData();
// The start-up procedure: the options save packs the custom data again.
void InitOverusedWordsData();
void DoneOverusedWordsData();
// Forgets every language (tests).
void ResetOverusedWordsData();

// The forms of the word's group (its first line in the index) appended with the object.
void CollectForms(std::string_view word, int32_t object, std::vector<std::pair<std::string, int32_t>>& target,
                  const TWordGroupIndex& index, const std::vector<std::string>& lines);
// Whether two words stand in one group of the index.
bool AreInSameGroup(std::string_view word1, std::string_view word2, const TWordGroupIndex& index);

// The comma-separated forms of a group line.
std::vector<std::string> SplitWordGroupLine(std::string_view line);

// The file names of the shipped word groups and of the inflected-forms cache.
String InflectedFormsFileName(int32_t primaryLanguage);
String HomophonesFileName(int32_t primaryLanguage);
String InflectedFormsCacheName(int32_t primaryLanguage);

}  // namespace qlx
