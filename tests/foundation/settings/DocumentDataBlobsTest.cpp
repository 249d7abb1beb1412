/*
 * Checks the packed form of two lists keyed by document path: ebook data and writing statistics.
 * Packing shortens a path against the one before it and stores it relative to the program folder
 * where it can; encoding turns the packed bytes into text, and LoadDocumentData reverses both
 * steps for the two lists together. Because stored paths depend on the process-wide relocation
 * context, the fixture sets one before a test and clears it afterwards.
 */
#include "foundation/settings/DocumentDataBlobs.h"

#include "foundation/settings/RelocatablePaths.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

class DocumentDataBlobsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetRelocationContext({u"/home/a/Q/", {}, false, false}); }
  void TearDown() override { SetRelocationContext({}); }
};

// The packed form of the second of two entries, after the first entry's path and data.
std::string SecondPathText(const String& first, const String& second) {
  // The lists are ordered maps, so the caller must pass a first path that sorts before the second;
  // otherwise the entries swap places.
  const Bytes packed = PackEbookMeta({{first, ""}, {second, ""}});
  const size_t firstLength = static_cast<uint8_t>(packed[0]);
  // Skips the first entry: its length byte, its path and the four bytes left of an entry without
  // data. For "/a" that is 1 + 2 + 4 = 7, the place of the second length byte.
  const size_t at = 1 + firstLength + 4;
  return packed.substr(at + 1, static_cast<uint8_t>(packed[at]));
}

TEST_F(DocumentDataBlobsTest, PathsAreFrontCodedAgainstThePreviousPath) {
  struct Case {
    const char* Label;
    String First, Second;
    std::string Expected;
  };
  // The leading byte is the number of shared characters plus 13: 2 gives 0x0F, 16 gives 0x1D, and
  // the highest count, 18, gives 0x1F. In the second case the paths agree for 22 characters, so
  // the last four, "2024", are written out again. The literals are split because a following b, c
  // or 2 would be read as part of the hex escape.
  const Case cases[] = {
      {"16 shared characters", u"/srv/Doc/Letter/a.rtf", u"/srv/Doc/Letter/b.rtf", "\x1D" "b.rtf"},
      {"20 shared: 18 coded, the rest repeated", u"/srv/Docs/Letters/2024a.rtf", u"/srv/Docs/Letters/2024b.rtf",
       "\x1F" "2024b.rtf"},
      {"one shared character is not coded", u"/a", u"/b", "/b"},
      {"two shared characters", u"/ab", u"/ac", "\x0F" "c"},
      {"relocatable before coding", u"/home/a/Q/x1.rtf", u"/home/a/Q/x2.rtf", "\x0F" "2.rtf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    EXPECT_EQ(SecondPathText(c.First, c.Second), c.Expected);
  }
}

TEST_F(DocumentDataBlobsTest, ListsSurviveTheStoredForm) {
  const std::map<String, Bytes> ebook = {
      {u"/home/a/Q/Books/one.rtf", std::string("\0\1data", 6)},
      {u"/home/a/Q/Books/two \u00e9.rtf", "x"},
      {kScratchDocumentName, ""},
  };
  const std::map<String, TWritingRecord> writing = {
      {u"/srv/a.rtf", {100, 3, 740000}},
      {u"/srv/b.rtf", {-1, 0, 740001}},
  };
  const TDocumentDataLists lists =
      LoadDocumentData(EncodeDocumentDataBlob(PackEbookMeta(ebook)), EncodeDocumentDataBlob(PackWritingData(writing)));
  EXPECT_EQ(lists.EbookMeta, ebook);
  EXPECT_EQ(lists.WritingData, writing);
}

TEST_F(DocumentDataBlobsTest, LongerRecordsKeepTheirFirstTwelveBytes) {
  // Record size 16; one entry "/x" with four fields.
  std::string packed("\x10\x00", 2);
  packed += "\x02/x";
  // The two-byte record size is the step from entry to entry, so the fourth number, 8, is skipped
  // and not taken for the next entry.
  packed += std::string("\x05\0\0\0\x06\0\0\0\x07\0\0\0\x08\0\0\0", 16);
  const auto list = UnpackWritingData(packed);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->at(u"/x"), (TWritingRecord{5, 6, 7}));
}

TEST_F(DocumentDataBlobsTest, DamagedDataEmptiesBothLists) {
  const std::string good = EncodeDocumentDataBlob(PackEbookMeta({{u"/a", "x"}}));
  const std::string goodWriting = EncodeDocumentDataBlob(PackWritingData({{u"/a", {1, 2, 3}}}));
  const std::string truncated = good.substr(0, good.size() - 6);
  // A path length beyond the data, and a record cut short.
  const std::string badLength = EncodeDocumentDataBlob(std::string("\x50/a", 3));
  // The record size says twelve bytes, but after the path "/a" one byte is left.
  const std::string shortRecord = EncodeDocumentDataBlob(std::string("\x0C\x00\x02/a\x01\x02", 6));
  for (const std::string& ebook : {truncated, std::string("zz"), badLength, good}) {
    for (const std::string& writing : {goodWriting, shortRecord}) {
      // The one pair with both texts whole is skipped; in the other seven, damage in either text
      // must empty both lists.
      if (ebook == good && writing == goodWriting) continue;
      const TDocumentDataLists lists = LoadDocumentData(ebook, writing);
      EXPECT_TRUE(lists.EbookMeta.empty());
      EXPECT_TRUE(lists.WritingData.empty());
    }
  }
  // Shows that the whole pair does load, so the empty lists above come from the damage.
  EXPECT_EQ(LoadDocumentData(good, goodWriting).EbookMeta.size(), 1u);
}

TEST_F(DocumentDataBlobsTest, PruningKeepsScratchDocumentAndRecentStatistics) {
  const String folder = platform::Utf8ToUtf16(test::MakeScratchFolder()) + u"/";
  ASSERT_TRUE(platform::ReplaceFileAtomically(folder + u"here.rtf", "x"));
  const int32_t today = 740000;
  TDocumentDataLists lists;
  lists.EbookMeta = {{kScratchDocumentName, "s"}, {folder + u"here.rtf", "h"}, {folder + u"gone.rtf", "g"}};
  // The limit is 180 days: the scratch entry sits exactly on it and stays, here.rtf is one day
  // older and goes although its file exists, and gone.rtf goes for want of a file despite today's
  // date.
  lists.WritingData = {{kScratchDocumentName, {1, 1, today - 180}},
                       {folder + u"here.rtf", {1, 1, today - 181}},
                       {folder + u"gone.rtf", {1, 1, today}}};
  PruneDocumentData(lists, today);
  EXPECT_EQ(lists.EbookMeta.size(), 2u);
  EXPECT_TRUE(lists.EbookMeta.count(kScratchDocumentName));
  EXPECT_TRUE(lists.EbookMeta.count(folder + u"here.rtf"));
  ASSERT_EQ(lists.WritingData.size(), 1u);
  EXPECT_TRUE(lists.WritingData.count(kScratchDocumentName));
}

TEST_F(DocumentDataBlobsTest, PathsTooLongForTheirLengthByteAreLeftOut) {
  // With the slash this path has 301 characters, more than the 255 a length byte can hold.
  const String longPath = u"/" + String(300, u'x');
  const Bytes packed = PackEbookMeta({{u"/a", "1"}, {longPath, "2"}, {u"/b", "3"}});
  const auto list = UnpackEbookMeta(packed);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->size(), 2u);
  EXPECT_EQ(list->at(u"/b"), "3");
}

}  // namespace
}  // namespace qlx
