#include "proofing/spelling/SpellcheckManager.h"

#include "engine/model/document/EngineGlobals.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/text/WordChars.h"
#include "platform/Unicode.h"
#include "tests/engine/operations/SelectionTestSupport.h"
#include "tests/proofing/ProofingTestSupport.h"
#include "tests/support/ScriptedBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qlx {
namespace {

std::string Settings(int language, const std::string& extra) {
  return "[General]\r\nLanguage=" + std::to_string(language) + "\r\n" + extra;
}

class SpellcheckManagerTest : public testing::Test {
 protected:
  void SetUp() override { Boxes = test::InstallHeadlessBoxes(); }
  // Restarts the manager over the proofing folder as it is now.
  TSpellcheckManager& Rescan() {
    DoneSpellcheckLists();
    InitSpellcheckLists();
    return GetSpellcheckManager();
  }
  std::string Path(const std::string& name) const { return Checkers.Folder() + "/" + name; }
  test::TShippedCheckers Checkers;
  THeadlessMessageBoxes* Boxes = nullptr;
};

TEST_F(SpellcheckManagerTest, TheLastCheckerOfALanguageInTheScanServesIt) {
  test::WriteTextFile(Path("mine/Mine.qsc"), Settings(1033, "[Editable Lexicons]\r\nCount=1\r\nLexicon1=Mine.tlx\r\n"));
  test::WriteTextFile(Path("Mine.tlx"), "zorblat\r\n");
  TSpellcheckManager& manager = Rescan();
  TSpellchecker* checker = manager.GetSpellchecker(1033, true);
  ASSERT_NE(checker, nullptr);
  EXPECT_EQ(platform::Utf16ToUtf8(checker->SettingsFileName), Path("mine/Mine.qsc"));
  EXPECT_EQ(checker->CheckWord("zorblat", nullptr, false, nullptr, 1033), SpellResult::Correct);
  // The program's own lexicons stand in for whatever fixed lexicons an English file names.
  EXPECT_EQ(checker->CheckWord("receive", nullptr, false, nullptr, 1033), SpellResult::Correct);
  // English (Australia) is spelt as in the United Kingdom.
  TSpellchecker* british = manager.GetSpellchecker(0x0C09, true);
  ASSERT_NE(british, nullptr);
  EXPECT_EQ(british->Language, 2057);
  EXPECT_EQ(british->CheckWord("colour", nullptr, false, nullptr, 0x0C09), SpellResult::Correct);
  EXPECT_FALSE(manager.HasSpellchecker(0x0407));
  EXPECT_EQ(manager.GetSpellchecker(0x0407, true), nullptr);
}

TEST_F(SpellcheckManagerTest, CheckersNamingOneLexiconShareOneLoadedCopy) {
  TSpellcheckManager& manager = GetSpellcheckManager();
  TSpellchecker* us = manager.GetSpellchecker(1033, true);
  TSpellchecker* uk = manager.GetSpellchecker(2057, true);
  ASSERT_TRUE(us && uk);
  const String english = ResolveLexiconPath(u"english.zlx");
  ASSERT_EQ(manager.LexiconCache.count(english), 1u);
  TSpellcheckLexicon* shared = manager.LexiconCache[english].get();
  EXPECT_EQ(shared->RefCount, 2);
  us->Close();
  ASSERT_EQ(manager.LexiconCache.count(english), 1u);
  EXPECT_EQ(shared->RefCount, 1);
  EXPECT_EQ(uk->CheckWord("house", nullptr, false, nullptr, 2057), SpellResult::Correct);
  uk->Close();
  EXPECT_EQ(manager.LexiconCache.count(english), 0u);
}

// The background scan reads a checker's lexicons ahead in short slices; the checker then
// opens on the copies read, and a word list (the user dictionary) is still Open's to read.
TEST_F(SpellcheckManagerTest, LexiconsReadAheadInSlicesServeTheOpenedChecker) {
  test::WriteTextFile(Path("mine/Mine.qsc"), Settings(1033, "[Editable Lexicons]\r\nCount=1\r\nLexicon1=Mine.tlx\r\n"));
  test::WriteTextFile(Path("Mine.tlx"), "zorblat\r\n");
  TSpellcheckManager& manager = Rescan();
  TSpellchecker* checker = manager.GetSpellchecker(1033, false);
  ASSERT_NE(checker, nullptr);
  // A deadline already past still lets nothing run: every call stops before its first step.
  const auto past = std::chrono::steady_clock::now() - std::chrono::seconds(1);
  EXPECT_FALSE(manager.ReadLexiconsAhead(*checker, past));
  EXPECT_TRUE(manager.LexiconCache.empty());
  int slices = 0;
  const auto soon = [] { return std::chrono::steady_clock::now() + std::chrono::microseconds(300); };
  while (!manager.ReadLexiconsAhead(*checker, soon()) && slices < 100000) ++slices;
  EXPECT_GT(slices, 1) << "the large lexicon takes several slices";
  EXPECT_FALSE(checker->IsOpen);
  std::vector<TSpellcheckLexicon*> read;
  for (const String& file : checker->FixedLexiconFiles) {
    ASSERT_EQ(manager.LexiconCache.count(file), 1u) << platform::Utf16ToUtf8(file);
    read.push_back(manager.LexiconCache[file].get());
  }
  EXPECT_EQ(manager.LexiconCache.count(ResolveLexiconPath(u"Mine.tlx")), 0u);
  ASSERT_EQ(manager.GetSpellchecker(1033, true), checker);
  for (TSpellcheckLexicon* lexicon : read) EXPECT_EQ(lexicon->RefCount, 1);
  EXPECT_EQ(checker->CheckWord("receive", nullptr, false, nullptr, 1033), SpellResult::Correct);
  EXPECT_EQ(checker->CheckWord("zorblat", nullptr, false, nullptr, 1033), SpellResult::Correct);
  EXPECT_EQ(checker->CheckWord("recieve", nullptr, false, nullptr, 1033), SpellResult::Misspelt);
  EXPECT_TRUE(manager.ReadLexiconsAhead(*checker, past)) << "an open checker has nothing to read";
}

TEST_F(SpellcheckManagerTest, AHunspellCheckerAsksTheSystemDictionary) {
  test::WriteTextFile(Path("Engine.qsc"),
                      Settings(1033, "Engine=hunspell\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=en_US.dic\r\n"));
  TSpellchecker* checker = Rescan().GetSpellchecker(1033, true);
  ASSERT_NE(checker, nullptr);
  ASSERT_TRUE(checker->UsesHunspell);
  EXPECT_EQ(checker->CheckWord("receive", nullptr, false, nullptr, 1033), SpellResult::Correct);
  TCandidateList list;
  EXPECT_EQ(checker->CheckWord("recieve", nullptr, false, &list, 1033), SpellResult::Misspelt);
  ASSERT_FALSE(list.Words.empty());
  EXPECT_EQ(list.Words.front(), "receive");
  // The program's own lists still apply around the engine.
  checker->IgnoreAll("zorblat");
  EXPECT_EQ(checker->CheckWord("zorblat", nullptr, false, nullptr, 1033), SpellResult::Correct);
}

TEST_F(SpellcheckManagerTest, ACheckerThatCannotOpenIsSetAsideWithItsMessage) {
  // The engine reads exactly one dictionary.
  test::WriteTextFile(Path("Broken.qsc"), Settings(1033, "Engine=hunspell\r\n[Fixed Lexicons]\r\nCount=2\r\n"
                                                         "Lexicon1=en_US.dic\r\nLexicon2=fr.dic\r\n"));
  TSpellcheckManager& manager = Rescan();
  EXPECT_EQ(manager.GetSpellchecker(1033, true), nullptr);
  EXPECT_FALSE(std::filesystem::exists(Path("Broken.qsc")));
  EXPECT_TRUE(std::filesystem::exists(Path("Broken._sc")));
  ASSERT_FALSE(Boxes->Shown.empty());
  EXPECT_NE(Boxes->Shown.back().Text.find("Error initializing the"), std::string::npos);
  // The next start no longer finds it; the shipped checker serves English again.
  TSpellchecker* shipped = Rescan().GetSpellchecker(1033, true);
  ASSERT_NE(shipped, nullptr);
  EXPECT_FALSE(shipped->UsesHunspell);
}

TEST_F(SpellcheckManagerTest, DoubledWordsAreOnlyBlanksApart) {
  InitEngineGlobals(0x0409);
  InitWordCharTables(9);
  struct TCase {
    std::u16string Text;
    int32_t PreviousOffset, PreviousLength, WordOffset, WordLength;
    bool Doubled;
  };
  const std::vector<TCase> cases = {
      {u"the The end", 0, 3, 4, 3, true},   {u"the  the end", 0, 3, 5, 3, true},
      {u"the, the end", 0, 3, 5, 3, false}, {u"12 12 apples", 0, 2, 3, 2, false},
      {u"the then", 0, 3, 4, 4, false},
  };
  const TSpellingCharset& charset = TSpellingCharset::ForLanguage(1033);
  for (const TCase& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.Text));
    auto doc = test::MakeTextDoc({c.Text});
    const TPosLenRecord previous{0, c.PreviousOffset, 0, 0, c.PreviousLength};
    const TPosLenRecord word{0, c.WordOffset, 0, 0, c.WordLength};
    const std::string text = platform::Utf16ToUtf8(c.Text);
    std::string phrase;
    EXPECT_EQ(IsDoubledWordPair(*doc, previous, word, phrase, text.substr(static_cast<std::size_t>(c.WordOffset), static_cast<std::size_t>(c.WordLength)),
                                text.substr(static_cast<std::size_t>(c.PreviousOffset), static_cast<std::size_t>(c.PreviousLength)), charset),
              c.Doubled);
  }
  // A word at the end of one paragraph and the same word at the start of the next.
  auto doc = test::MakeTextDoc({u"the", u"the"});
  std::string phrase;
  EXPECT_FALSE(IsDoubledWordPair(*doc, {0, 0, 0, 0, 3}, {1, 0, 0, 0, 3}, phrase, "the", "the", charset));
}

TEST_F(SpellcheckManagerTest, InvalidatingMakesEveryStoredSpellingStateStale) {
  TSpellcheckManager& manager = GetSpellcheckManager();
  const uint32_t before = manager.Generation();
  manager.InvalidateSpelling();
  EXPECT_EQ(manager.Generation(), before + 1);
}

}  // namespace
}  // namespace qlx

namespace qlx {
namespace {

// A settings file names lexicons by file name: whatever folder it spells is dropped, so no
// settings file can make a checker read or write outside the proofing folder.
TEST_F(SpellcheckManagerTest, LexiconNamesNeverLeaveTheProofingFolder) {
  const String folder = ProofingFolder();
  EXPECT_EQ(ResolveLexiconPath(u"../../etc/evil.tlx"), folder + u"evil.tlx");
  EXPECT_EQ(ResolveLexiconPath(u"C:\\Users\\x\\mine.tlx"), folder + u"mine.tlx");
  EXPECT_EQ(ResolveLexiconPath(u"/tmp/x:other.tlx"), folder + u"other.tlx");
  test::WriteTextFile(Path("Escape.qsc"), Settings(1033, "[Editable Lexicons]\r\nCount=1\r\nLexicon1=../../escape.tlx\r\n"));
  TSpellchecker* checker = Rescan().GetSpellchecker(1033, true);
  ASSERT_NE(checker, nullptr);
  ASSERT_EQ(checker->EditableLexiconFiles.size(), 1u);
  EXPECT_EQ(checker->EditableLexiconFiles[0], folder + u"escape.tlx");
  EXPECT_TRUE(std::filesystem::exists(Path("escape.tlx")));
}

// Entries that differ only in case stand side by side; whichever the bisection meets first,
// the word is accepted when any of them suits its case.
TEST_F(SpellcheckManagerTest, AnyEntryOfTheWordsCaseNeighboursMayAcceptIt) {
  const std::string lexicon = test::ConvertWordList(Checkers.Folder(), "cases", {"Bill", "bill", "Bob", "bob", "Rose",
                                                                                 "rose", "Ann", "annual", "zeta"},
                                                    1031, 1252);
  test::WriteTextFile(Path("German.qsc"), Settings(1031, "[Fixed Lexicons]\r\nCount=1\r\nLexicon1=cases.zlx\r\n"));
  TSpellchecker* checker = Rescan().GetSpellchecker(1031, true);
  ASSERT_NE(checker, nullptr);
  for (const char* word : {"bill", "Bill", "BILL", "bob", "Bob", "rose", "ROSE", "Ann", "ANN"}) {
    SCOPED_TRACE(word);
    EXPECT_EQ(checker->CheckWord(word, nullptr, false, nullptr, 1031), SpellResult::Correct);
  }
  EXPECT_EQ(checker->CheckWord("ann", nullptr, false, nullptr, 1031), SpellResult::Misspelt);
}

}  // namespace
}  // namespace qlx
