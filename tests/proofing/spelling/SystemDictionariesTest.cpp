#include "proofing/spelling/SystemDictionaries.h"

#include "platform/Unicode.h"
#include "proofing/hyphenation/HyphManager.h"
#include "proofing/spelling/SpellcheckManager.h"
#include "proofing/thesaurus/ThesData.h"
#include "tests/proofing/ProofingTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace qlx {
namespace {

// The desktop's dictionary folders, made small: a German hunspell dictionary with an Austrian
// link to it, a Swiss one of its own, an American one (the program ships its own English), a
// German hyphenation dictionary in libhyphen's form and German thesaurus data.
class SystemDictionariesTest : public testing::Test {
 protected:
  void SetUp() override {
    Root = Checkers.Folder() + "/system";
    const std::string aff = "SET UTF-8\nTRY esianrtolcdugmphbyfvkwzäöüß\n";
    test::WriteTextFile(Root + "/hunspell/de_DE.aff", aff);
    test::WriteTextFile(Root + "/hunspell/de_DE.dic", "4\nHaus\nFehler\nMöbel\nStraße\n");
    test::WriteTextFile(Root + "/hunspell/de_CH.aff", aff);
    test::WriteTextFile(Root + "/hunspell/de_CH.dic", "1\nStrasse\n");
    test::WriteTextFile(Root + "/hunspell/en_US.aff", "SET UTF-8\n");
    test::WriteTextFile(Root + "/hunspell/en_US.dic", "1\nzorblat\n");
    test::WriteTextFile(Root + "/hunspell/orphan_XX.dic", "1\nwort\n");
    std::filesystem::create_directories(Root + "/myspell");
    std::filesystem::create_symlink("../hunspell/de_DE.dic", Root + "/myspell/de_AT.dic");
    std::filesystem::create_symlink("../hunspell/de_DE.aff", Root + "/myspell/de_AT.aff");
    // "schiff" breaks as schiff-fahrt in the second level only; the first level finds seams.
    test::WriteTextFile(Root + "/hyphen/hyph_de_DE.dic",
                        "ISO8859-1\nLEFTHYPHENMIN 2\nRIGHTHYPHENMIN 2\n% a comment\n1-1\nNEXTLEVEL\nf1f\n\xFC" "1b\n");
    test::WriteTextFile(Root + "/mythes/th_de_DE_v2.dat", "UTF-8\nHaus|1\n(Substantiv)|Gebäude|Heim\n");
    TSystemDictionaryFolders folders;
    folders.Spelling = {platform::Utf8ToUtf16(Root + "/hunspell/"), platform::Utf8ToUtf16(Root + "/myspell/")};
    folders.Hyphenation = {platform::Utf8ToUtf16(Root + "/hyphen/")};
    folders.Thesaurus = {platform::Utf8ToUtf16(Root + "/mythes/")};
    SetSystemDictionaryFolders(folders);
    DoneSpellcheckLists();
    InitSpellcheckLists();
    GetHyphManager().Clear();
  }
  void TearDown() override {
    ResetSystemDictionaryFolders();
    GetHyphManager().Clear();
  }
  test::TShippedCheckers Checkers;
  std::string Root;
};

TEST_F(SystemDictionariesTest, EveryLanguageWithoutAShippedCheckerGetsOneOfItsOwnLocaleFirst) {
  const std::vector<TSystemDictionary> found = FindSystemSpellingDictionaries();
  ASSERT_EQ(found.size(), 2u);  // German once (de_DE before de_AT and de_CH), English; no orphan
  EXPECT_EQ(found[0].Language, 1031);
  EXPECT_EQ(platform::Utf16ToUtf8(found[0].Dictionary), Root + "/hunspell/de_DE.dic");
  EXPECT_EQ(found[1].Language, 1033);

  TSpellcheckManager& manager = GetSpellcheckManager();
  TSpellchecker* german = manager.GetSpellchecker(0x0407, true);
  ASSERT_NE(german, nullptr);
  EXPECT_TRUE(german->UsesHunspell);
  EXPECT_EQ(german->Language, 1031);
  // Austrian and Swiss text take the German checker too.
  EXPECT_EQ(manager.GetSpellchecker(0x0C07, false), german);
  EXPECT_EQ(manager.GetSpellchecker(0x0807, false), german);
  const std::vector<std::pair<std::string, int>> words = {
      {"Haus", SpellResult::Correct}, {"M\xF6" "bel", SpellResult::Correct}, {"Fehlr", SpellResult::Misspelt},
      {"zorblat", SpellResult::Misspelt}};
  for (const auto& [word, expected] : words) {
    SCOPED_TRACE(word);
    EXPECT_EQ(german->CheckWord(word, nullptr, false, nullptr, 1031), expected);
  }
  const std::vector<std::string> suggestions = test::Suggest(*german, "Fehlr");
  ASSERT_FALSE(suggestions.empty());
  EXPECT_EQ(suggestions.front(), "Fehler");
  // The German abbreviations of the autocorrect exceptions are no corrections of it.
  EXPECT_EQ(std::find(suggestions.begin(), suggestions.end(), "M\xF6" "bl."), suggestions.end())
      << testing::PrintToString(suggestions);
  // English keeps the program's own lexicons: the system's dictionary makes no second checker.
  TSpellchecker* english = manager.GetSpellchecker(1033, true);
  ASSERT_NE(english, nullptr);
  EXPECT_FALSE(english->UsesHunspell);
  EXPECT_EQ(std::count_if(manager.Spellcheckers.begin(), manager.Spellcheckers.end(),
                          [](const auto& c) { return c->LoadSettings() && c->Language == 1033; }),
            1);
}

// Reading a large dictionary takes the engine far longer than a tick: the read-ahead has a
// worker read it while each call returns at once, and opening takes the engine it made.
TEST_F(SystemDictionariesTest, TheEnginesDictionaryIsReadAheadOffTheWindowsThread) {
  TSpellcheckManager& manager = GetSpellcheckManager();
  TSpellchecker* german = manager.GetSpellchecker(1031, false);
  ASSERT_NE(german, nullptr);
  ASSERT_TRUE(german->LoadSettings());
  bool read = false;
  for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
       !read && std::chrono::steady_clock::now() < until;) {
    read = manager.ReadLexiconsAhead(*german, std::chrono::steady_clock::now() + std::chrono::milliseconds(2));
    if (!read) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(read) << "the worker never finished reading the dictionary";
  ASSERT_NE(german->EngineMadeAhead, nullptr);
  ASSERT_TRUE(manager.OpenSpellchecker(*german));
  EXPECT_EQ(german->EngineMadeAhead, nullptr) << "opening took the engine made ahead";
  EXPECT_EQ(german->CheckWord("Haus", nullptr, false, nullptr, 1031), SpellResult::Correct);
}

TEST_F(SystemDictionariesTest, ASavedCheckerKeepsTheDesktopsDictionary) {
  TSpellchecker* german = GetSpellcheckManager().GetSpellchecker(1031, true);
  ASSERT_NE(german, nullptr);
  german->SettingsModified = true;
  DoneSpellcheckLists();
  const std::string saved = Checkers.Folder() + "/de_DE.qsc";
  EXPECT_NE(test::ReadTextFile(saved).find("Lexicon1=de_DE.dic"), std::string::npos);
  InitSpellcheckLists();
  german = GetSpellcheckManager().GetSpellchecker(1031, true);
  ASSERT_NE(german, nullptr);
  EXPECT_FALSE(german->SettingsFromSystem);
  EXPECT_EQ(platform::Utf16ToUtf8(german->FixedLexiconFiles.at(0)), Root + "/hunspell/de_DE.dic");
  EXPECT_EQ(german->CheckWord("Haus", nullptr, false, nullptr, 1031), SpellResult::Correct);
}

TEST_F(SystemDictionariesTest, HyphenationAndThesaurusComeFromTheDesktopsData) {
  TLangHyphData& data = GetHyphManager().GetLangData(1031);
  ASSERT_TRUE(data.HasPatterns());
  // The seam level is dropped: only the word level's patterns break.
  EXPECT_EQ(platform::Utf16ToUtf8(data.HyphenateWord(u"schiffahrt")), "schif-fahrt");
  EXPECT_EQ(platform::Utf16ToUtf8(data.HyphenateWord(u"t\u00FC" u"bingen")), "t\u00FC-bingen");
  EXPECT_EQ(platform::Utf16ToUtf8(data.HyphenateWord(u"ab-cd")), "ab-cd");

  const String thesaurus = GetThesaurusFileName(1031);
  EXPECT_EQ(platform::Utf16ToUtf8(thesaurus), Root + "/mythes/th_de_DE_v2.dat");
  TThesData loaded(thesaurus);
  EXPECT_TRUE(loaded.Valid());
  ASSERT_EQ(loaded.Count(), 1u);
  ASSERT_EQ(loaded.Meanings(0).size(), 1u);
  EXPECT_EQ(platform::Utf16ToUtf8(loaded.Meanings(0)[0].Synonyms.at(0)), "Geb\u00E4ude");
}

}  // namespace
}  // namespace qlx
