/*
 * Drives a spelling checker's editable word lists from end to end. A test writes a dictionary and
 * a settings file into the proofing folder and restarts the checker lists, because settings are
 * picked up when InitSpellcheckLists scans the folder. It then checks words through the checker,
 * and Close writes changed dictionaries back so their bytes can be compared. The last tests cover
 * entries of several words, which need a document around the word.
 */
#include "proofing/spelling/SpellcheckManager.h"

#include "engine/model/document/EngineGlobals.h"
#include "foundation/text/WordChars.h"
#include "platform/Unicode.h"
#include "tests/engine/operations/SelectionTestSupport.h"
#include "tests/proofing/ProofingTestSupport.h"
#include "tests/support/ScriptedBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qlx {
namespace {

class UserDictionaryTest : public testing::Test {
 protected:
  void SetUp() override { test::InstallHeadlessBoxes(); }
  std::string Path(const std::string& name) const { return Checkers.Folder() + "/" + name; }
  // A French checker whose settings name the dictionaries given.
  TSpellchecker& FrenchWith(const std::vector<std::string>& dictionaries) {
    // Entries are numbered from 1 and Count gives how many there are, so two dictionaries yield
    // Count=2, Lexicon1 and Lexicon2.
    std::string list = "[Editable Lexicons]\r\nCount=" + std::to_string(dictionaries.size()) + "\r\n";
    for (std::size_t i = 0; i < dictionaries.size(); ++i) {
      list += "Lexicon" + std::to_string(i + 1) + "=" + dictionaries[i] + "\r\n";
    }
    test::WriteTextFile(Path("Fr.qsc"), "[General]\r\nLanguage=1036\r\n" + list);
    // The restart must follow the write, or the lists would still be those built without Fr.qsc.
    DoneSpellcheckLists();
    InitSpellcheckLists();
    return Checkers.Checker(1036);
  }
  test::TShippedCheckers Checkers;
};

TEST_F(UserDictionaryTest, FilesAreWrittenBackInTheirEncodingWithoutComments) {
  // The literal is split after the byte order mark because a hex escape takes in every hex digit
  // that follows, and the c, a and f of "caf" are hex digits.
  const std::string accented = "\xEF\xBB\xBF" "caf\xC3\xA9\r\nna\xC3\xAFve\r\n";
  test::WriteTextFile(Path("Accents.tlx"), accented);
  test::WriteTextFile(Path("Plain.tlx"), "# my words\r\nzorblat\r\n;old\r\n\r\nfrobnitz\n");
  TSpellchecker& fr = FrenchWith({"Accents.tlx", "Plain.tlx"});
  // Words are passed in the checker's single-byte code page, so ï is the one byte EF here and the
  // two bytes C3 AF in the file.
  EXPECT_EQ(fr.CheckWord("na\xEFve", nullptr, false, nullptr, 1036), SpellResult::Correct);
  EXPECT_EQ(fr.CheckWord("frobnitz", nullptr, false, nullptr, 1036), SpellResult::Correct);
  fr.EditableLexicons[0]->Modified = true;  // written back unchanged
  fr.Close();
  EXPECT_EQ(test::ReadTextFile(Path("Accents.tlx")), "\xEF\xBB\xBF" "caf\xC3\xA9\r\nna\xC3\xAFve");
  // Comment and empty lines go the next time the file is written, with nothing added.
  EXPECT_EQ(test::ReadTextFile(Path("Plain.tlx")), "frobnitz\r\nzorblat");
}

TEST_F(UserDictionaryTest, AddingAWordMakesTheFirstFreeDictionary) {
  // The empty file takes the first name, so the new dictionary must become number 2.
  test::WriteTextFile(Path("My Dictionary 1.tlx"), "");
  TSpellchecker& us = Checkers.Checker(1033);
  EXPECT_EQ(us.CheckWord("Zorblat's", nullptr, false, nullptr, 1033), SpellResult::Misspelt);
  ASSERT_TRUE(us.AddToUserDictionary("Zorblat's", -1));
  EXPECT_EQ(us.UserDictionaryIndex, 0);
  ASSERT_EQ(us.EditableLexiconFiles.size(), 1u);
  EXPECT_EQ(platform::Utf16ToUtf8(us.EditableLexiconFiles[0]), Path("My Dictionary 2.tlx"));
  EXPECT_EQ(us.CheckWord("Zorblat's", nullptr, false, nullptr, 1033), SpellResult::Correct);
  us.Close();
  // Only the stem is stored; "Zorblat's" passes above because the possessive is accepted on a
  // known word.
  EXPECT_EQ(test::ReadTextFile(Path("My Dictionary 2.tlx")), "Zorblat");
  EXPECT_TRUE(us.SettingsModified);
}

TEST_F(UserDictionaryTest, LongEntriesWidenThePhraseSearchUpToElevenWords) {
  TSpellchecker& us = Checkers.Checker(1033);
  // The limit counts spaces: six words hold five, so 3 rises to 5, while twenty spaces stop at 11.
  EXPECT_EQ(us.MaxPhraseSpaces, 3);
  us.NotePhraseLength("one two three four five six");
  EXPECT_EQ(us.MaxPhraseSpaces, 5);
  us.NotePhraseLength(std::string(20, ' '));
  EXPECT_EQ(us.MaxPhraseSpaces, 11);
}

TEST_F(UserDictionaryTest, AnEntryOfSeveralWordsIsFoundInItsParagraph) {
  InitEngineGlobals(0x0409);
  InitWordCharTables(9);
  test::WriteTextFile(Path("Phrases.tlx"), "zorbix quuxal frobnitz\r\n");
  test::WriteTextFile(Path("Mine.qsc"), "[General]\r\nLanguage=1033\r\n[Editable Lexicons]\r\nCount=1\r\nLexicon1=Phrases.tlx\r\n");
  DoneSpellcheckLists();
  InitSpellcheckLists();
  TSpellchecker& us = Checkers.Checker(1033);
  auto doc = test::MakeTextDoc({u"We saw a zorbix quuxal frobnitz today, and a zorbix alone."});
  TDocRange middle;
  // Offsets count from 0 with the end excluded: "quuxal" fills 16 to 21. As the phrase's middle
  // word, it is found only if the search looks both ways.
  MakeRangeInPar(0, 16, 22, middle);
  EXPECT_EQ(us.CheckWord("quuxal", nullptr, false, nullptr, 1033), SpellResult::Misspelt);
  EXPECT_EQ(us.CheckWordInContext(*doc, middle, 1033, nullptr, "quuxal"), SpellResult::Correct);
  TDocRange lone;
  MakeRangeInPar(0, 45, 51, lone);
  EXPECT_EQ(us.CheckWordInContext(*doc, lone, 1033, nullptr, "zorbix"), SpellResult::Misspelt);
}

}  // namespace
}  // namespace qlx
