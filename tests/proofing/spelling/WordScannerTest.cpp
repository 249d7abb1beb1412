/*
 * Runs the spellcheck manager over one-paragraph documents and checks which stretch of text it
 * takes as the word at a position, and what it records about the word at the caret. The first test
 * gets its answer through output arguments, the second through the manager's own fields. Both need
 * the globals, word tables and boundary services that the fixture sets up beforehand.
 */
#include "proofing/spelling/SpellcheckManager.h"

#include "engine/model/document/EngineGlobals.h"
#include "foundation/text/WordChars.h"
#include "platform/Unicode.h"
#include "tests/engine/operations/SelectionTestSupport.h"
#include "tests/proofing/ProofingTestSupport.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

class WordScannerTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals(0x0409);
    InitWordCharTables(9);
    test::InstallBoundaryStandIns();
  }
  void TearDown() override { test::ClearBoundaryServices(); }
  // GoogleTest builds a new fixture for each test, so this member exists before SetUp runs and is
  // destroyed after TearDown.
  test::TShippedCheckers Checkers;
};

// The word the scanner finds at the first character of `at` in the paragraph.
struct TScanCase {
  std::u16string Text;
  std::u16string At;
  std::u16string Word;  // empty: no word to check
  bool Url = false;
};

TEST_F(WordScannerTest, WordsAsSpellingReadsThem) {
  const std::vector<TScanCase> cases = {
      // The system's word lists hold abbreviations without their dots.
      {u"Use etc. here", u"etc", u"etc"},
      {u"The end of the sentence.", u"sentence", u"sentence"},
      {u"The U.S.A. is big", u"S.A", u"U.S.A."},
      {u"a house-table here", u"table", u"table"},
      {u"a house-table here", u"house", u"house"},
      {u"colours red,green and blue", u"green", u"red,green"},
      {u"pick the word(s) you like", u"word", u"word"},
      {u"one...two", u"two", u"two"},
      {u"\"quoted\" text", u"quoted", u"quoted"},
      {u"see http://example.com/page now", u"example", u"http://example.com/page", true},
      {u"plain 1234 number", u"1234", u"1234"},
  };
  TSpellcheckManager& manager = GetSpellcheckManager();
  for (const TScanCase& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.Text));
    auto doc = test::MakeTextDoc({c.Text});
    // The first match counts, so At must not occur earlier in Text. It may begin inside the word:
    // S.A is found at 6, while the expected U.S.A. starts at 4.
    const std::size_t at = c.Text.find(c.At);
    ASSERT_NE(at, std::u16string::npos);
    TDocPos pos;
    MakePos(0, static_cast<int32_t>(at), pos);
    TSpellWord word;
    int32_t language = 0;
    manager.GetNextWord(*doc, pos, word, language);
    EXPECT_EQ(language, 0x0409);
    EXPECT_EQ(word.IsUrl, c.Url);
    const std::u16string found =
        c.Text.substr(static_cast<std::size_t>(word.Word.Offset), static_cast<std::size_t>(word.Word.Length));
    EXPECT_EQ(platform::Utf16ToUtf8(found), platform::Utf16ToUtf8(c.Word));
  }
}

TEST_F(WordScannerTest, TheCaretWordCarriesItsVerdictAndSuggestions) {
  auto doc = test::MakeTextDoc({u"I recieve the the letters."});
  TSpellcheckManager& manager = GetSpellcheckManager();
  MakePos(0, 4, doc->Caret);
  manager.CheckWordAtCaret(*doc);
  EXPECT_EQ(manager.CaretWordText, "recieve");
  EXPECT_TRUE(manager.CaretWordMisspelt);
  EXPECT_FALSE(manager.CaretWordDoubled);
  ASSERT_FALSE(manager.CaretSuggestions.Words.empty());
  EXPECT_EQ(manager.CaretSuggestions.Words.front(), "receive");
  // Position 16 is the last letter of the second "the" (14 to 16). The word is spelt correctly,
  // yet the doubling alone makes it count as misspelt.
  MakePos(0, 16, doc->Caret);
  manager.CheckWordAtCaret(*doc);
  EXPECT_EQ(manager.CaretWordText, "the");
  EXPECT_TRUE(manager.CaretWordMisspelt);
  EXPECT_TRUE(manager.CaretWordDoubled);
  EXPECT_EQ(manager.DoubledPhraseText, "the the");
}

}  // namespace
}  // namespace qlx
