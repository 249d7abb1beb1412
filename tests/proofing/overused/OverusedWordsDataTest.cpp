// The overused-words language data: the shipped English inflected forms reach the same-word
// test, custom groups merge, the inflected-forms cache and the stored custom data survive a
// round trip and refuse damaged bytes.
#include "proofing/overused/OverusedWordsData.h"

#include "foundation/packages/ZlibInflate.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/text/FrontCodedList.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "proofing/words/WordForms.h"
#include "tests/proofing/ProofingTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qlx {
namespace {

// The language data and the options are shared by the whole process, so every test starts from
// unloaded data and leaves neither loaded data nor stored custom data behind.
class OverusedWordsDataTest : public testing::Test {
 protected:
  void SetUp() override { ResetOverusedWordsData(); }
  // Both steps are needed: data loaded later is read from the options again, so custom data left
  // there would turn up in the next test.
  void TearDown() override {
    ResetOverusedWordsData();
    GetOptionsHolder().OverusedWords.CustomData.clear();
  }
};

TEST_F(OverusedWordsDataTest, FrontCodedItemsTakeTheStartOfTheItemBefore) {
  // The first byte of a shortened item tells how many characters to take from the item before,
  // here as the count plus 13. 0x14 is 20, so 7 characters of "abacist" plus "s" give "abacists".
  // 0x10 is 16, so 3 characters plus "mp" give "abamp". The item before may stand on the previous
  // line.
  std::vector<std::string> lines = {"abacist,\x14s", "\x10mp,\x10mps"};
  ExpandFrontCodedItems(lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"abacist,abacists", "abamp,abamps"}));
}

TEST_F(OverusedWordsDataTest, TheShippedEnglishGroupsServeTheSameWordTest) {
  test::TShippedCheckers checkers;
  const std::string cache = checkers.Folder() + "/infl9.tmp";
  // 9 is the primary language number of English, the low ten bits of 1033. The object is made
  // directly, so the loads below are independent of the shared data.
  TOverusedWords_LangData data(9);
  data.LoadBuiltInLists(platform::Utf8ToUtf16(cache));
  // Guards the checks that follow: with the shipped file missing or barely read, they would say
  // little.
  ASSERT_GT(data.InflectionLines.size(), 20000u);
  EXPECT_TRUE(AreInSameGroup("walked", "Walking", data.InflectionIndex));
  EXPECT_TRUE(AreInSameGroup("happier", "happiest", data.InflectionIndex));
  // One letter apart, but different verbs: groups come from the lists and not from similar
  // spelling.
  EXPECT_FALSE(AreInSameGroup("walked", "talked", data.InflectionIndex));
  std::vector<std::pair<std::string, int32_t>> forms;
  CollectForms("carries", 7, forms, data.InflectionIndex, data.InflectionLines);
  std::vector<std::string> words;
  for (const auto& f : forms) words.push_back(f.first);
  EXPECT_NE(std::find(words.begin(), words.end(), "carried"), words.end());
  EXPECT_NE(std::find(words.begin(), words.end(), "carrying"), words.end());
  EXPECT_EQ(WordFormsData(9).BuiltIn.LineOf("walked"), WordFormsData(9).BuiltIn.LineOf("walks"));

  // The cache written on the first load gives the same lists; a damaged cache is refused
  // and the shipped file read again.
  ASSERT_TRUE(std::filesystem::exists(cache));
  TOverusedWords_LangData cached(9);
  cached.LoadBuiltInLists(platform::Utf8ToUtf16(cache));
  EXPECT_EQ(cached.InflectionLines, data.InflectionLines);
  EXPECT_EQ(cached.InflectionIndex.Count(), data.InflectionIndex.Count());
  const std::optional<Bytes> good = platform::ReadWholeFile(platform::Utf8ToUtf16(cache));
  ASSERT_TRUE(good);
  // The damage is done to the unpacked bytes, which are then packed again. The zlib stream itself
  // stays valid, so the refusal must come from checking the count inside. The second argument
  // limits the unpacked size to 64 MiB.
  Bytes inflated = *InflateZlibStream(*good, 1u << 26);
  inflated[4] = '\xFF';  // a line count far beyond the bytes
  test::WriteTextFile(cache, DeflateZlibStream(inflated));
  TOverusedWords_LangData damaged(9);
  damaged.LoadBuiltInLists(platform::Utf8ToUtf16(cache));
  EXPECT_EQ(damaged.InflectionLines, data.InflectionLines);
}

TEST_F(OverusedWordsDataTest, CustomGroupsThatShareAFormMerge) {
  TOverusedWords_LangData data(12);
  // The first two lines share "closing" and must become one group, while the third shares nothing
  // and stays by itself.
  data.CustomInflectionLines = {"close,closing", "closing,closed", "bad,worse,worst"};
  // Assigning the lines does not index them. The merge and the index used below both come from
  // this call.
  data.RebuildCustomIndexes();
  // Merging joins the lines as they stand, so "closing" appears twice, and the result takes the
  // place of the first line.
  EXPECT_EQ(data.CustomInflectionLines, (std::vector<std::string>{"close,closing,closing,closed", "bad,worse,worst"}));
  EXPECT_TRUE(AreInSameGroup("close", "closed", data.CustomInflectionIndex));
  EXPECT_FALSE(AreInSameGroup("close", "worse", data.CustomInflectionIndex));
}

TEST_F(OverusedWordsDataTest, CustomDataIsStoredOnlyWhenChangedAndReadBack) {
  GetOptionsHolder().OverusedWords.CustomData.clear();
  // The English default pairs alone write nothing.
  GetOverusedWordsData(9);
  StoreOverusedWordsCustomData();
  EXPECT_TRUE(GetOptionsHolder().OverusedWords.CustomData.empty());

  // The lists are filled without rebuilding any index: storing works from the lists, and the index
  // checked further down is made when they are read back.
  GetOverusedWordsData(9).UnwantedWords = {"very"};
  GetOverusedWordsData(12).CustomHomophoneLines = {"vert,verre,vers"};
  StoreOverusedWordsCustomData();
  const std::vector<uint8_t> stored = GetOptionsHolder().OverusedWords.CustomData;
  ASSERT_FALSE(stored.empty());

  // Without this reset the checks would see the objects filled above, not what was read from the
  // stored bytes.
  ResetOverusedWordsData();
  GetOptionsHolder().OverusedWords.CustomData = stored;
  // 1033 is 0x0409, and its low ten bits are 9, so it reaches the data stored for 9. In the same
  // way 1036 reaches 12.
  EXPECT_EQ(GetOverusedWordsData(1033).UnwantedWords, std::vector<std::string>{"very"});
  // The test added no pairs: these seven are the English defaults, still there after custom data
  // has been read.
  EXPECT_EQ(GetOverusedWordsData(9).IgnoredPairs.size(), 7u);
  EXPECT_TRUE(AreInSameGroup("verre", "VERS", GetOverusedWordsData(1036).CustomHomophoneIndex));

  // A record cut short ends the list: the records before it stand.
  ResetOverusedWordsData();
  Bytes records = *InflateZlibStream(std::string(stored.begin(), stored.end()), 1u << 20);
  // Three bytes less damage only the last record, the one for language 12. Packing the rest again
  // keeps the stream valid, so the reader meets the cut inside a record.
  records.resize(records.size() - 3);
  const Bytes cut = DeflateZlibStream(records);
  GetOptionsHolder().OverusedWords.CustomData.assign(cut.begin(), cut.end());
  EXPECT_EQ(GetOverusedWordsData(9).UnwantedWords, std::vector<std::string>{"very"});
  EXPECT_TRUE(GetOverusedWordsData(12).CustomHomophoneLines.empty());
}

}  // namespace
}  // namespace qlx
