/*
 * Checks single words against the shipped lexicons and the lists kept around them, and looks at
 * the corrections offered for misspellings. Most tests are tables of words with the expected
 * result, run through CheckWord or through test::Suggest, which also collects suggestions. Words
 * added with IgnoreAll, AddChangeAll or AddToUserDictionary change later answers of the same
 * checker, so the order of steps within a test matters. Separate tests build their own checkers
 * for French, for a language kept in UTF-8 and for suggestions drawn from the user's words.
 */
#include "proofing/spelling/Spellchecker.h"

#include "foundation/settings/OptionRecords.h"
#include "proofing/spelling/SpellcheckManager.h"
#include "tests/proofing/ProofingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qlx {
namespace {

class EnglishLookup : public testing::Test {
 protected:
  test::TShippedCheckers Checkers;
  // Members are initialized in the order they are declared, so Checkers must stay above this
  // reference, which is obtained from it.
  TSpellchecker& Us = Checkers.Checker(1033);
  int Check(const std::string& word) { return Us.CheckWord(word, nullptr, false, nullptr, 1033); }
};

// A lower-case entry also accepts a leading capital or all capitals, but not a stray one as in
// "tHe". An entry with capitals of its own needs them: "paris" and "nasa" fail while "PARIS"
// passes. "McDONALD" shows that the rest of a name may be in capitals after a mixed-case prefix.
TEST_F(EnglishLookup, CaseOfTheWordMustSuitTheLexiconEntry) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"the", SpellResult::Correct},   {"The", SpellResult::Correct},    {"THE", SpellResult::Correct},
      {"tHe", SpellResult::Misspelt},  {"Paris", SpellResult::Correct},  {"PARIS", SpellResult::Correct},
      {"paris", SpellResult::Misspelt}, {"McDonald", SpellResult::Correct}, {"McDONALD", SpellResult::Correct},
      {"NASA", SpellResult::Correct},  {"nasa", SpellResult::Misspelt},
  };
  for (const auto& [word, expected] : cases) {
    SCOPED_TRACE(word);
    EXPECT_EQ(Check(word), expected);
  }
}

// A possessive ending is accepted on a known word, yet its case counts too: "John's" passes and
// "John'S" does not. Roman numerals must be in capitals, so "MCMXCIX" passes and "mcmxcix" fails.
// A lone "&" and digits joined by punctuation are not treated as errors.
TEST_F(EnglishLookup, ClitcsRomanNumeralsAndNumbers) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"John's", SpellResult::Correct},   {"aardvark's", SpellResult::Correct}, {"John'S", SpellResult::Misspelt},
      {"we'll", SpellResult::Correct},    {"MCMXCIX", SpellResult::Correct},    {"MMMD", SpellResult::Misspelt},
      {"mcmxcix", SpellResult::Misspelt}, {"&", SpellResult::Correct},          {"1.2-3", SpellResult::Correct},
      {"alot", SpellResult::Misspelt},
  };
  for (const auto& [word, expected] : cases) {
    SCOPED_TRACE(word);
    EXPECT_EQ(Check(word), expected);
  }
}

TEST_F(EnglishLookup, SuggestsTheUsualCorrectionsFirst) {
  // The pairs cover different kinds of repair: swapped letters ("teh"), sound-alikes ("fone"),
  // endings ("familys"), a missing space ("alot") and case alone ("paris"). Suggestions follow the
  // case of the word typed, so "TEH" gives "THE" and "Teh" gives "The".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"teh", "the"},          {"recieve", "receive"}, {"fone", "phone"},       {"basicly", "basically"},
      {"familys", "families"}, {"alot", "a lot"},      {"mcmxcix", "MCMXCIX"},  {"TEH", "THE"},
      {"Teh", "The"},          {"Recieve", "Receive"}, {"paris", "Paris"},      {"acheive", "achieve"},
      {"zombie'ws", "zombie's"},
  };
  for (const auto& [word, expected] : cases) {
    SCOPED_TRACE(word);
    // Starts at a value that is not the expected one, so a result that was never filled in fails
    // the check.
    int result = -1;
    const std::vector<std::string> suggestions = test::Suggest(Us, word, &result);
    EXPECT_EQ(result, SpellResult::Misspelt);
    ASSERT_FALSE(suggestions.empty());
    // The list holds at most six words. The expected one may stand anywhere in it; only "teh" and
    // "paris" are held to first place, after the loop.
    EXPECT_LE(suggestions.size(), 6u);
    EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), expected), suggestions.end())
        << testing::PrintToString(suggestions);
  }
  EXPECT_EQ(test::Suggest(Us, "teh").front(), "the");
  EXPECT_EQ(test::Suggest(Us, "paris").front(), "Paris");
}

TEST_F(EnglishLookup, ScratchListKeepsEveryCandidateUnranked) {
  TCandidateList& scratch = SuggestionScratch();
  EXPECT_EQ(Us.CheckWord("paris", nullptr, false, &scratch, 1033), SpellResult::Misspelt);
  ASSERT_FALSE(scratch.Words.empty());
  EXPECT_EQ(scratch.Words.front(), "Paris");
}

TEST_F(EnglishLookup, ChangeAllWinsAndAUserDictionaryCanForbidAWord) {
  // "the" is correct by the lexicon, so a ChangeAll result proves that the replacement list takes
  // precedence. The candidate list then holds the replacement and nothing else.
  Us.AddChangeAll("the", "thee");
  TCandidateList list;
  EXPECT_EQ(Us.CheckWord("the", nullptr, false, &list, 1033), SpellResult::ChangeAll);
  EXPECT_EQ(list.Words, std::vector<std::string>{"thee"});

  // The leading hyphen makes the entry a ban instead of an acceptance: the word is reported as
  // misspelt and must not come back as its own suggestion.
  Us.IgnoreAll("-colour");
  EXPECT_EQ(Check("colour"), SpellResult::Misspelt);
  const std::vector<std::string> suggestions = test::Suggest(Us, "colour");
  EXPECT_EQ(std::find(suggestions.begin(), suggestions.end(), "colour"), suggestions.end());
}

TEST_F(EnglishLookup, CachedCheckAnswersWithoutTheLexicons) {
  // Passing true as the third argument turns on the cache: the first call stores "house", and the
  // second can be answered from there. Invalidating through the manager must empty the checker's
  // own cache, or old answers would outlive a change of settings.
  EXPECT_EQ(Us.CheckWord("house", nullptr, true, nullptr, 1033), SpellResult::Correct);
  EXPECT_EQ(Us.CorrectWordCache.count("house"), 1u);
  EXPECT_EQ(Us.CheckWord("house", nullptr, true, nullptr, 1033), SpellResult::Correct);
  GetSpellcheckManager().InvalidateSpelling();
  EXPECT_TRUE(Us.CorrectWordCache.empty());
}

// A misspelling is remembered for the next time the scan meets it, until something makes it
// right or a Change All entry: an option, the Ignore All list, the user dictionary.
TEST_F(EnglishLookup, ACachedMisspellingGivesWayToWhatMakesItRight) {
  auto cached = [&](const std::string& word) { return Us.CheckWord(word, nullptr, true, nullptr, 1033); };
  // Each word is checked twice so that the second answer can come from the remembered misspelling.
  // There are four words because each is later made right, or given a replacement, in a different
  // way.
  for (const char* word : {"Qzxvt", "qzxvu", "qzxvw", "qzxvy"}) {
    EXPECT_EQ(cached(word), SpellResult::Misspelt) << word;
    EXPECT_EQ(cached(word), SpellResult::Misspelt) << word;
  }
  const uint16_t options = GeneralOptions().SCFlags;
  GeneralOptions().SCFlags = static_cast<uint16_t>(options | SpellOption::IgnoreCapitalized);
  EXPECT_EQ(cached("Qzxvt"), SpellResult::Correct);
  // The options are global, so they are put back before the other words are tried and before other
  // tests run. The check above is an EXPECT, which lets this line run even when it fails; an
  // ASSERT would return first.
  GeneralOptions().SCFlags = options;
  Us.IgnoreAll("qzxvu");
  EXPECT_EQ(cached("qzxvu"), SpellResult::Correct);
  Us.AddChangeAll("qzxvw", "quiz");
  EXPECT_EQ(cached("qzxvw"), SpellResult::ChangeAll);
  ASSERT_TRUE(Us.AddToUserDictionary("qzxvy", -1));
  EXPECT_EQ(cached("qzxvy"), SpellResult::Correct);
}

TEST(FrenchLookup, AccentsAndLigaturesComeBackInSuggestions) {
  test::TShippedCheckers checkers;
  TSpellchecker& fr = checkers.Checker(1036);
  // French words are passed as single bytes: 9C is œ and E9 is é in code page 1252.
  EXPECT_EQ(fr.CheckWord("c\x9Cur", nullptr, false, nullptr, 1036), SpellResult::Correct);  // cœur
  EXPECT_EQ(fr.CheckWord("\xE9t\xE9", nullptr, false, nullptr, 1036), SpellResult::Correct);  // été
  // Reaching "été" from "ete" takes two accents at once, and "cœur" from "coeurr" takes a dropped
  // letter as well as the ligature for "oe".
  const std::vector<std::string> suggestions = test::Suggest(fr, "ete");
  EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), "\xE9t\xE9"), suggestions.end())
      << testing::PrintToString(suggestions);
  const std::vector<std::string> heart = test::Suggest(fr, "coeurr");
  EXPECT_NE(std::find(heart.begin(), heart.end(), "c\x9Cur"), heart.end()) << testing::PrintToString(heart);
}

}  // namespace
}  // namespace qlx

namespace qlx {
namespace {

// Armenian has no single-byte code page: its checker keeps UTF-8, and case tests, edits and
// suggestions work on whole characters.
TEST(Utf8Lookup, ALanguageWithoutACodePageChecksAndSuggestsByCharacter) {
  test::TShippedCheckers checkers;
  const std::string mother = "\xD5\xB4\xD5\xA1\xD5\xB5\xD6\x80";  // մայր
  test::ConvertWordList(checkers.Folder(), "armenian", {mother, "\xD5\xA5\xD6\x80\xD5\xA3"}, 1067, 65001);
  test::WriteTextFile(checkers.Folder() + "/Armenian.qsc",
                      "[General]\r\nLanguage=1067\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=armenian.zlx\r\n");
  // The lexicon and its settings file must both be in the folder before this restart, which is
  // what makes the new checker known.
  DoneSpellcheckLists();
  InitSpellcheckLists();
  TSpellchecker& hy = checkers.Checker(1067);
  ASSERT_TRUE(hy.Charset().IsUtf8());
  for (const std::string& word : {mother, std::string("\xD5\x84\xD5\xA1\xD5\xB5\xD6\x80"),   // Մայր
                                  std::string("\xD5\x84\xD4\xB1\xD5\x85\xD5\x90")}) {       // ՄԱՅՐ
    EXPECT_EQ(hy.CheckWord(word, nullptr, false, nullptr, 1067), SpellResult::Correct) << word;
  }
  int result = -1;
  // The misspelling swaps the two middle letters. Each letter is two bytes, so undoing the swap
  // means moving whole pairs of bytes; exchanging single neighbouring bytes would not restore the
  // word.
  const std::vector<std::string> suggestions = test::Suggest(hy, "\xD5\xB4\xD5\xB5\xD5\xA1\xD6\x80", &result);  // մյար
  EXPECT_EQ(result, SpellResult::Misspelt);
  ASSERT_FALSE(suggestions.empty());
  EXPECT_EQ(suggestions.front(), mother);
  // The lexicon holds only the lower-case form, so the capital of the suggestion has to be carried
  // over from the misspelling.
  const std::vector<std::string> capital = test::Suggest(hy, "\xD5\x84\xD5\xB5\xD5\xA1\xD6\x80");  // Մյար
  ASSERT_FALSE(capital.empty());
  EXPECT_EQ(capital.front(), "\xD5\x84\xD5\xA1\xD5\xB5\xD6\x80");
}

}  // namespace
}  // namespace qlx

namespace qlx {
namespace {

// A word of the user's dictionary or of the autocorrect exceptions is a candidate only when it
// is one edit away from the misspelling, whatever its length: "pakage" is no correction of
// "wierd", though a wildcard pattern of "wierd" has its length.
TEST(WordListSuggestions, OnlyEntriesOneEditAwayAreOffered) {
  test::TShippedCheckers checkers;
  TSpellchecker& us = checkers.Checker(1033);
  us.IgnoreAll("pakage");
  us.IgnoreAll("misc.");
  us.IgnoreAll("wierdo");
  // Each user word is reached by one edit: "pakag" lacks a letter, "pakxge" and "misk." have a
  // wrong one, and "wierdoo" has one too many. "Pakag" must also bring back its capital.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"wierd", "weird"}, {"jumpd", "jumped"}, {"pakag", "pakage"}, {"pakxge", "pakage"},
      {"misk.", "misc."}, {"wierdoo", "wierdo"}, {"Pakag", "Pakage"}};
  for (const auto& [word, expected] : cases) {
    SCOPED_TRACE(word);
    const std::vector<std::string> suggestions = test::Suggest(us, word);
    EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), expected), suggestions.end())
        << testing::PrintToString(suggestions);
    // "wierdo" is left out of the strays because it really is one edit from "wierd" and may be
    // offered there. Both cases of the others are listed, so "Pakag" must give "Pakage" without
    // "pakage" beside it.
    for (const std::string stray : {"pakage", "Pakage", "misc.", "Misc."}) {
      if (stray == expected) continue;
      EXPECT_EQ(std::find(suggestions.begin(), suggestions.end(), stray), suggestions.end())
          << stray << " in " << testing::PrintToString(suggestions);
    }
  }
  // Even with "wierdo" among the user's words and one letter away, the swapped pair in "weird"
  // must rank first.
  EXPECT_EQ(test::Suggest(us, "wierd").front(), "weird");
}

}  // namespace
}  // namespace qlx
