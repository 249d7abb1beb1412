/*
 * Checks the words remembered for completion: their byte format, their file on disk, which words
 * are kept and which are offered back. The first test works on encoded bytes alone. The fixture
 * tests use the checker for 1033: words enter its TypedWords through CollectTypedWord or
 * NoteFinishedWord, then are looked up there, saved and reloaded, or offered for the text before
 * the caret. The list lives in the checker, so a test clears it where words from an earlier step
 * could hide a failure.
 */
#include "proofing/completion/WordCache.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/paragraphs/Par.h"
#include "platform/Unicode.h"
#include "proofing/completion/CompletionCandidates.h"
#include "proofing/spelling/Spellchecker.h"
#include "tests/engine/operations/SelectionTestSupport.h"
#include "tests/proofing/ProofingTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace qlx {
namespace {

// Binary mode keeps the bytes exactly as stored; a file that cannot be opened gives an empty
// string.
std::string FileBytes(const String& path) {
  std::ifstream in(platform::Utf16ToUtf8(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(WordCacheTest, FileRoundTripsAndDamagedFilesGiveNothing) {
  TWordCacheContents contents;
  contents.Typed = {"alpha", "beta gamma"};
  contents.TypedCounts = {0, 7};
  contents.Chosen = {"the beta"};
  contents.ChosenCounts = {3};
  const std::string bytes = EncodeWordCache(contents);
  TWordCacheContents read;
  ASSERT_TRUE(DecodeWordCache(bytes, read));
  EXPECT_EQ(read.Typed, contents.Typed);
  EXPECT_EQ(read.TypedCounts, contents.TypedCounts);
  EXPECT_EQ(read.Chosen, contents.Chosen);
  EXPECT_EQ(read.ChosenCounts, contents.ChosenCounts);

  std::string wrongMagic = bytes;
  wrongMagic[0] ^= 1;
  std::string hugeLength = bytes;
  // Byte 7 is the top byte of the little-endian length at offset 4, so the length becomes at least
  // 0x7F000000.
  hugeLength[7] = '\x7F';  // A claims almost 2 GB
  std::string countMismatch = bytes;
  // A count takes four bytes, so B is 8 for the two typed words and 12 stands for three.
  countMismatch[8] = 12;  // B says three counts for two words
  for (const std::string& damaged :
       {bytes.substr(0, 20), wrongMagic, bytes.substr(0, bytes.size() - 4), hugeLength, countMismatch}) {
    TWordCacheContents none;
    EXPECT_FALSE(DecodeWordCache(damaged, none));
    EXPECT_TRUE(none.Typed.empty());
  }
}

class WordCacheCheckerTest : public testing::Test {
 protected:
  // 0x0409 is 1033 in decimal, the language the tests ask Checkers for.
  void SetUp() override { InitEngineGlobals(0x0409); }
  test::TShippedCheckers Checkers;
};

TEST_F(WordCacheCheckerTest, TypedWordsAloneAreSavedPrivatelyAndReadBackByTheWorker) {
  TSpellchecker& checker = Checkers.Checker(1033);
  CollectTypedWord(checker, "of");  // two letters are never kept
  CollectTypedWord(checker, "house");
  // The number kept with a word counts repeats: 0 after the first typing, 1 after the second.
  EXPECT_EQ(checker.TypedWords.Object(static_cast<std::size_t>(checker.TypedWords.Find("house"))), 0);
  CollectTypedWord(checker, "house");
  EXPECT_EQ(checker.TypedWords.Object(static_cast<std::size_t>(checker.TypedWords.Find("house"))), 1);
  EXPECT_LT(checker.TypedWords.Find("of"), 0);
  ASSERT_TRUE(checker.ChosenWords.Empty());
  SaveWordCache(checker);
  const String path = WordCacheFileName(checker);
  struct stat info {};
  ASSERT_EQ(::stat(platform::Utf16ToUtf8(path).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // The next start reads the file on the worker; the lists are taken over when needed.
  checker.TypedWords.Clear();
  // The list has just been emptied, so the count of 1 found after the wait must come from the
  // file.
  StartWordCacheLoad(checker);
  WaitForWordCache(checker);
  // Find gives a negative index for a missing word, which the cast below would turn into a huge
  // one, so the test stops here.
  ASSERT_GE(checker.TypedWords.Find("house"), 0);
  EXPECT_EQ(checker.TypedWords.Object(static_cast<std::size_t>(checker.TypedWords.Find("house"))), 1);

  // Nothing to keep: the file stays as it was.
  const std::string before = FileBytes(path);
  checker.TypedWords.Clear();
  SaveWordCache(checker);
  EXPECT_EQ(FileBytes(path), before);
}

TEST_F(WordCacheCheckerTest, WordsTypedIntoEncryptedDocumentsAreNotRemembered) {
  TSpellchecker& checker = Checkers.Checker(1033);
  for (bool encrypted : {true, false}) {
    SCOPED_TRACE(encrypted);
    checker.TypedWords.Clear();
    auto doc = test::MakeTextDoc({u"a careful reader "});
    doc->Format = static_cast<int32_t>(encrypted ? TDocFormat::Encrypted : TDocFormat::Rtf);
    // The text is 17 units long, so the caret stands after the space that finishes "reader".
    doc->Caret = TDocPos{0, 17};
    NoteFinishedWord(*doc);
    EXPECT_EQ(checker.TypedWords.Find("reader") >= 0, !encrypted);
  }
}

TEST_F(WordCacheCheckerTest, CandidatesFollowTheTypedPrefix) {
  TSpellchecker& checker = Checkers.Checker(1033);
  // "conservative" comes twice and so ranks above the others, which have equal counts.
  for (const char* word : {"conservative", "conservative", "considerable", "const", "house"})
    CollectTypedWord(checker, word);
  struct TCase {
    const char16_t* Text;
    std::vector<String> Expected;
  };
  const TCase cases[] = {
      {u"we co", {}},                                        // two letters are too few
      // Typed more often first; equal counts: the shorter first.
      {u"we con", {u"conservative", u"const", u"considerable"}},
      {u"we CON", {u"CONSERVATIVE", u"CONST", u"CONSIDERABLE"}},  // capitals as typed
      // A capital first letter; "const" adds one letter only, fewer than the two asked for.
      {u"we Cons", {u"Conservative", u"Considerable"}},
      {u"we hou", {u"house"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.Text));
    auto doc = test::MakeTextDoc({c.Text});
    doc->Caret = TDocPos{0, static_cast<int32_t>(String(c.Text).size())};
    EXPECT_EQ(BuildCompletionCandidates(*doc).Candidates, c.Expected);
  }
}

}  // namespace
}  // namespace qlx
