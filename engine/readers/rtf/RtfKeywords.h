// The RTF keyword table: every control word the program knows, each identified by a small
// integer (its keyword id), shared by the RTF reader, which dispatches on the id, and the RTF
// writer, which emits a word by its id. Look-up finds a word's id without building strings.
#pragma once

#include "engine/readers/rtf/RtfKeywordList.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace qlx {

// Keyword ids by name; TRtfKw::Par is id 296. Ids are stable: files written by older versions
// of the writer and the reader's dispatch both depend on them.
enum class TRtfKw : int16_t {
#define QLX_RTF_KEYWORD_ENUM(name, word) name,
  QLX_RTF_KEYWORDS(QLX_RTF_KEYWORD_ENUM)
#undef QLX_RTF_KEYWORD_ENUM
  Count
};

inline constexpr int kRtfKeywordCount = static_cast<int>(TRtfKw::Count);
static_assert(kRtfKeywordCount == 499, "keyword ids are fixed; words are only ever appended");

inline constexpr int kRtfUnknownKeyword = -1;

// The words in id order, lower case, without the backslash.
inline constexpr std::array<std::string_view, kRtfKeywordCount> RtfKeywords = {
#define QLX_RTF_KEYWORD_WORD(name, word) std::string_view(word),
    QLX_RTF_KEYWORDS(QLX_RTF_KEYWORD_WORD)
#undef QLX_RTF_KEYWORD_WORD
};

// The longest word in the table; a control word with more letters is never a known word.
inline constexpr size_t kRtfLongestKeyword = [] {
  size_t longest = 0;
  for (auto word : RtfKeywords) longest = word.size() > longest ? word.size() : longest;
  return longest;
}();

constexpr int RtfKeywordId(TRtfKw kw) { return static_cast<int>(kw); }
constexpr std::string_view RtfKeywordWord(TRtfKw kw) { return RtfKeywords[static_cast<size_t>(kw)]; }

// Words with a particular role:
// - \scrapobank is the program's own marker: a document that carries it is the clip bank.
// - \par is also what a backslash directly before a line end means.
// - \private1 is the only word with a digit. A scanner reads it as the word "private" with the
//   parameter 1, so look-up never finds it; only the writer emits it by its id.

// The look-up index: one table access for one- and two-letter words; longer words are found by
// a short scan of the ids whose words share their first two letters (lengths compared before
// letters). Built at compile time, so it needs no start-up step and is never freed.
struct TRtfKeywordIndex {
  struct TPairCell {
    int16_t TwoLetterId = kRtfUnknownKeyword;  // the two-letter word made of these letters
    int16_t LowestId = kRtfUnknownKeyword;     // lowest and highest ids of the longer words
    int16_t HighestId = kRtfUnknownKeyword;    // that begin with these two letters
  };
  std::array<int16_t, 26> SingleLetter{};
  std::array<TPairCell, 26 * 26> Pairs{};
};

// Builds the index from RtfKeywords (a table word must be lower-case letters; the one word with
// a digit is indexed like the others).
constexpr TRtfKeywordIndex BuildRtfKeywordIndex() {
  TRtfKeywordIndex index;
  for (auto& id : index.SingleLetter) id = kRtfUnknownKeyword;
  for (int id = 0; id < kRtfKeywordCount; ++id) {
    const std::string_view word = RtfKeywords[static_cast<size_t>(id)];
    const int first = word[0] - 'a';
    if (word.size() == 1) {
      index.SingleLetter[static_cast<size_t>(first)] = static_cast<int16_t>(id);
      continue;
    }
    auto& cell = index.Pairs[static_cast<size_t>(first * 26 + (word[1] - 'a'))];
    if (word.size() == 2) {
      cell.TwoLetterId = static_cast<int16_t>(id);
    } else {
      cell.HighestId = static_cast<int16_t>(id);
      if (cell.LowestId == kRtfUnknownKeyword) cell.LowestId = static_cast<int16_t>(id);
    }
  }
  return index;
}

// The id of a control word given in lower-case letters, or kRtfUnknownKeyword for a word that
// is not in the table (upper-case letters included: the lexer lowers them first).
int FindRtfKeyword(std::string_view word);

}  // namespace qlx
