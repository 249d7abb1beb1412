/*
 * Exercises a settings file held as a byte buffer of records: a four-byte id, a four-byte length,
 * both lowest byte first, then the data. The Record helpers build such bytes by hand, so the tests
 * compare whole buffers and not just single lookups. The later tests go through the disk:
 * LoadDataFiles reads qlx.dat from a folder into the shared UserDataFile and derives
 * UIScalePercent from it. Tests that load this way reset UserDataFile at the end so that nothing
 * leaks into the next one.
 */
#include "foundation/settings/DataFile.h"

#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qlx {
namespace {

// The length is passed apart from the data so that a header can claim more bytes than follow, or a
// negative count. Record(8, 3, "125") gives 08 00 00 00 03 00 00 00 and then the three digits, 11
// bytes in all.
Bytes Record(uint32_t id, int32_t length, std::string_view data) {
  Bytes out;
  for (uint32_t value : {id, static_cast<uint32_t>(length)})
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
  out.append(data);
  return out;
}
Bytes Record(uint32_t id, std::string_view data) { return Record(id, static_cast<int32_t>(data.size()), data); }

TEST(DataFile, MalformedTailsAreDropped) {
  const Bytes first = Record(8, "125");
  const struct {
    const char* Name;
    Bytes File;
    Bytes Kept;
  } cases[] = {
      {"empty", "", ""},
      {"seven bytes", Bytes(7, '\x06'), ""},
      {"header cut after first record", first + Record(6, "abc").substr(0, 5), first},
      {"second claims beyond the end", first + Record(6, 1000, "abc"), first},
      {"second claims exactly one too many", first + Record(6, 4, "abc"), first},
      {"negative length", first + Record(6, -1, "abcdefgh"), first},
      {"largest length", first + Record(6, 0x7FFFFFFF, ""), first},
      {"damage in the middle drops the rest", first + Record(6, 9999, "x") + Record(7, "ok"), first},
      {"zero-length record is whole", first + Record(7, ""), first + Record(7, "")},
      {"whole file kept", first + Record(6, "/a"), first + Record(6, "/a")},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Name);
    TSysData file(u"unused");
    file.LoadFromBytes(test.File);
    EXPECT_EQ(file.Buffer(), test.Kept);
    // Id 6 with "/a" is whole in the last case alone; elsewhere it was dropped or not there, and
    // the lookup gives an empty string.
    EXPECT_EQ(file.ReadRecord(6), test.Kept.find(Record(6, "/a")) != Bytes::npos ? "/a" : "");
  }
}

// 0x106 and 6 share the low byte 06, so the first record in file order answers for id 6, ahead of
// the exact match behind it.
TEST(DataFile, LookupComparesLowByteOnly) {
  TSysData file(u"unused");
  file.LoadFromBytes(Record(0x106, "/home/ann") + Record(6, "second"));
  EXPECT_EQ(file.ReadRecord(6), "/home/ann");
  EXPECT_EQ(file.ReadRecord(7), "");
}

TEST(DataFile, WriteRecordInPlaceOrAtTheEnd) {
  TSysData file(u"unused");
  file.LoadFromBytes(Record(8, "125") + Record(6, "/u"));
  file.WriteRecord(8, "120");
  EXPECT_EQ(file.Buffer(), Record(8, "120") + Record(6, "/u"));
  // Two bytes do not fill the old three-byte slot, so the record is taken out and added again
  // behind id 6. The equally long "120" above stayed in place.
  file.WriteRecord(8, "95");
  EXPECT_EQ(file.Buffer(), Record(6, "/u") + Record(8, "95"));
  file.WriteRecord(7, "");
  EXPECT_EQ(file.Buffer(), Record(6, "/u") + Record(8, "95") + Record(7, ""));
}

// Among these inputs 125 and 150 are accepted; other numbers, stray characters, a sign or too many
// digits give 100.
TEST(DataFile, ScalePercent) {
  const struct {
    const char* Digits;
    int Percent;
  } cases[] = {{"", 100}, {"125", 125}, {"150", 150}, {"175", 100}, {"99", 100},
               {"12a", 100}, {"-120", 100}, {"99999999999999", 100}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Digits);
    EXPECT_EQ(ScalePercentFromRecord(test.Digits), test.Percent);
  }
}

TEST(DataFile, SaveAndLoadRoundTrip) {
  const String folder = platform::Utf8ToUtf16(test::MakeScratchFolder()) + u"/";
  const Bytes foreign = Record(42, "kept as it is");
  // The last record claims 500 bytes but has three, so loading must drop it and still keep the two
  // before it.
  ASSERT_TRUE(platform::ReplaceFileAtomically(folder + u"qlx.dat", foreign + Record(8, "125") + Record(6, 500, "cut")));
  LoadDataFiles(folder);
  ASSERT_NE(UserDataFile, nullptr);
  EXPECT_EQ(UIScalePercent, 125);
  EXPECT_EQ(UserDataFile->ReadRecord(42), "kept as it is");

  const Bytes userFolder = platform::Utf16ToUtf8(u"/home/ann/Dokumente/Quillora \u00e9\u4e2d");
  UserDataFile->WriteRecord(SysDataRecord::UserFolder, userFolder);
  // Neither loading this file nor writing a record sets the time stamp; the save below does.
  EXPECT_EQ(UserDataFile->GetTimeStamp(), 0);
  ASSERT_TRUE(UserDataFile->Save());
  EXPECT_GT(UserDataFile->GetTimeStamp(), 40000.0);  // some day after 2009

  // Dropping the object first makes sure that what follows comes from the disk.
  UserDataFile.reset();
  LoadDataFiles(folder);
  EXPECT_EQ(UserDataFile->ReadRecord(SysDataRecord::UserFolder), userFolder);
  EXPECT_EQ(UserDataFile->ReadRecord(42), "kept as it is");
  EXPECT_EQ(UIScalePercent, 125);
  EXPECT_GT(UserDataFile->GetTimeStamp(), 40000.0);
  UserDataFile.reset();
}

TEST(DataFile, MissingFileGivesDefaults) {
  LoadDataFiles(platform::Utf8ToUtf16(test::MakeScratchFolder()) + u"/");
  EXPECT_TRUE(UserDataFile->Buffer().empty());
  EXPECT_EQ(UIScalePercent, 100);
  EXPECT_EQ(UserDataFile->GetTimeStamp(), 0);
  UserDataFile.reset();
}

TEST(DataFile, FailedSaveKeepsOldFileAndValues) {
  TSysData file(u"/nonexistent-folder/qlx.dat");
  // The record must outlive the failed save in memory.
  file.WriteRecord(8, "130");
  EXPECT_FALSE(file.Save());
  EXPECT_EQ(file.ReadRecord(8), "130");
}

}  // namespace
}  // namespace qlx
