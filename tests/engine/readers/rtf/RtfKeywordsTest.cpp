/*
 * Checks the RTF keyword table and its lookup against each other: ids pinned as literal numbers,
 * the form and uniqueness of the words, and FindRtfKeyword compared with a plain scan. The scan
 * reads the table directly, so an error in the index shows up as a disagreement.
 */
#include "engine/readers/rtf/RtfKeywords.h"


#include <gtest/gtest.h>

#include <set>
#include <string>

namespace qlx {
namespace {

// The first match wins, which is unambiguous only while the table holds no duplicates; a test
// below checks that.
int LinearFind(std::string_view word) {
  for (int id = 0; id < kRtfKeywordCount; ++id)
    if (RtfKeywords[static_cast<size_t>(id)] == word) return id;
  return kRtfUnknownKeyword;
}

// An id is a position in the table, so a word inserted before "par" would move it from 296 to 297
// and fail here.
TEST(RtfKeywords, IdsThatOtherCodeReliesOn) {
  struct Case {
    TRtfKw kw;
    int id;
    std::string_view word;
  } cases[] = {
      {TRtfKw::Aenddoc, 0, "aenddoc"},     {TRtfKw::B, 28, "b"},
      {TRtfKw::Bin, 29, "bin"},            {TRtfKw::Scrapobank, 91, "scrapobank"},
      {TRtfKw::Do, 128, "do"},             {TRtfKw::Par, 296, "par"},
      {TRtfKw::Private1, 331, "private1"}, {TRtfKw::U, 459, "u"},
      {TRtfKw::Uc, 460, "uc"},             {TRtfKw::Zoomtofitpage, 496, "zoomtofitpage"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.word));
    EXPECT_EQ(RtfKeywordId(c.kw), c.id);
    EXPECT_EQ(RtfKeywordWord(c.kw), c.word);
    EXPECT_EQ(FindRtfKeyword(c.word), c.id);
  }
}

TEST(RtfKeywords, TableWordsAreUniqueLowerCaseAndAllFound) {
  std::set<std::string_view> seen;
  for (int id = 0; id < kRtfKeywordCount; ++id) {
    const std::string_view word = RtfKeywords[static_cast<size_t>(id)];
    SCOPED_TRACE(std::string(word));
    EXPECT_TRUE(seen.insert(word).second);
    if (id != RtfKeywordId(TRtfKw::Private1)) {
      for (char c : word) EXPECT_TRUE(c >= 'a' && c <= 'z');
    }
    EXPECT_EQ(FindRtfKeyword(word), id);
  }
  // The lexer keeps 32 letters of an overlong control word, so a longer table word could not be
  // matched.
  EXPECT_LE(kRtfLongestKeyword, 32u);
}

// The index must agree with a plain search for every short word and for every near miss of a
// table word (one letter changed, one dropped, one added), which covers the ranges of ids that
// share a prefix and words that stand away from their neighbours.
TEST(RtfKeywords, IndexAgreesWithLinearSearch) {
  std::string word;
  for (char a = 'a'; a <= 'z'; ++a) {
    word = std::string(1, a);
    ASSERT_EQ(FindRtfKeyword(word), LinearFind(word)) << word;
    for (char b = 'a'; b <= 'z'; ++b) {
      word = {a, b};
      ASSERT_EQ(FindRtfKeyword(word), LinearFind(word)) << word;
      for (char c = 'a'; c <= 'z'; ++c) {
        word = {a, b, c};
        ASSERT_EQ(FindRtfKeyword(word), LinearFind(word)) << word;
      }
    }
  }
  for (auto table : RtfKeywords) {
    const std::string original(table);
    for (size_t i = 0; i < original.size(); ++i) {
      for (char c = 'a'; c <= 'z'; ++c) {
        word = original;
        // c also takes the letter already there, so the unchanged word is looked up too.
        word[i] = c;
        ASSERT_EQ(FindRtfKeyword(word), LinearFind(word)) << word;
      }
      word = original;
      // Erasing from a one-letter word such as "b" leaves an empty word, which both searches must
      // report as unknown.
      word.erase(i, 1);
      ASSERT_EQ(FindRtfKeyword(word), LinearFind(word)) << word;
    }
    word = original + "s";
    ASSERT_EQ(FindRtfKeyword(word), LinearFind(word)) << word;
  }
}

// "private" is a miss although "private1" is in the table, and "Par" shows that the lookup itself
// does not fold case.
TEST(RtfKeywords, WordsOutsideTheTableAreUnknown) {
  for (std::string_view word : {"", "rtf", "ansi", "Par", "PAR", "private", "xq", "qqq", "zzzzzz", "b1", "1b"}) {
    SCOPED_TRACE(std::string(word));
    EXPECT_EQ(FindRtfKeyword(word), kRtfUnknownKeyword);
  }
}

}  // namespace
}  // namespace qlx
