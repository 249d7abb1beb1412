/*
 * Checks zip writing and reading from both sides. Archives made by TZipFile and ZipFolder are
 * picked apart byte by byte and handed to the system's unzip and zipinfo. Archives packed by zip
 * or kept as fixtures go through TUnpackedZip, which lists entries first and unpacks them one at a
 * time on request. The writer tests share a fixture that swaps in a message box backend recording
 * what would have been shown. The reader tests alter single header fields or lengths, so that each
 * refusal can be tied to one cause. The command line tools must be installed for several of the
 * tests.
 */
#include "foundation/forms/MessageDialogs.h"
#include "foundation/packages/UnpackedZip.h"
#include "foundation/packages/ZipFile.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <chrono>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qlx {
namespace {

using test::RunTool;
using platform::Utf8ToUtf16;

// Reads two bytes, low byte first. Each goes through uint8_t because a plain char of 0x80 or more
// may be negative and would smear ones over the high byte. The caller must make sure that at + 1
// is inside the data.
uint16_t U16(const Bytes& d, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(d[at]) | static_cast<uint8_t>(d[at + 1]) << 8);
}
// Joins two 16-bit halves, low half first, so the bytes "PK\x05\x06" read as 0x06054B50. The upper
// half is widened before the shift, as shifting it as an int could run into the sign bit.
uint32_t U32(const Bytes& d, size_t at) { return U16(d, at) | static_cast<uint32_t>(U16(d, at + 2)) << 16; }

// The stream is a temporary, closed at the end of its statement, so the data is written out before
// a tool or the packer opens the file.
void WriteFile(const std::string& path, const std::string& data) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << data;
}

// Entries that fail to unpack stay in the map as "<damaged>", so a comparison with the expected
// bytes fails visibly instead of the entry just missing. Entries of the same name would share one
// slot, the last one winning.
std::map<String, Bytes> ReadAll(TUnpackedZip& zip) {
  std::map<String, Bytes> all;
  for (const auto& entry : zip.Entries()) all[entry.Name] = TUnpackedZip::Read(entry).value_or("<damaged>");
  return all;
}

// Puts a recording message box backend in place for one test. The installed unique_ptr owns it;
// Boxes is only a borrowed pointer for reading what was shown, and must not be used after TearDown
// puts the previous backend back.
class ZipWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    Folder = test::MakeScratchFolder();
    Boxes = new THeadlessMessageBoxes;
    Previous = InstallMessageBoxBackend(std::unique_ptr<IMessageBoxBackend>(Boxes));
  }
  void TearDown() override { InstallMessageBoxBackend(std::move(Previous)); }
  std::string Folder;
  THeadlessMessageBoxes* Boxes = nullptr;
  std::unique_ptr<IMessageBoxBackend> Previous;
};

// Names are made unique without regard to case: with "a.txt" and "a (2).txt" taken, "A.TXT"
// becomes "A (3).TXT", the number going before the extension and the letters keeping their case. A
// name with no extension gets the number at its end.
TEST_F(ZipWriter, WritesAPackageThatZipToolsAcceptAndWeReadBack) {
  const std::string text(5000, 'q');
  WriteFile(Folder + "/a.txt", text);
  WriteFile(Folder + "/empty", "");
  const String archive = Utf8ToUtf16(Folder + "/out.zip");
  TZipFile zip;
  ASSERT_TRUE(zip.CreateArchive(archive));
  ASSERT_TRUE(zip.AddFile(Utf8ToUtf16(Folder + "/a.txt"), u"a.txt"));
  ASSERT_TRUE(zip.AddFile(Utf8ToUtf16(Folder + "/a.txt"), u"a.txt"));
  ASSERT_TRUE(zip.AddFile(Utf8ToUtf16(Folder + "/a.txt"), u"A.TXT"));
  ASSERT_TRUE(zip.AddFile(Utf8ToUtf16(Folder + "/empty"), u"readme"));
  ASSERT_TRUE(zip.AddFile(Utf8ToUtf16(Folder + "/empty"), u"readme"));
  // Applies to the entries added from here on: the first five are deflated, the last two stored.
  // The loop below relies on this order when it picks entries by index.
  zip.Store = true;
  ASSERT_TRUE(zip.AddFile(Utf8ToUtf16(Folder + "/a.txt"), u"dir/caf\u00e9.txt"));
  ASSERT_TRUE(zip.AddFile(Utf8ToUtf16(Folder + "/empty"), u"stored-empty"));
  ASSERT_TRUE(zip.CloseArchive());
  EXPECT_EQ(zip.Names(), (std::vector<String>{u"a.txt", u"a (2).txt", u"A (3).TXT", u"readme", u"readme (2)",
                                               u"dir/caf\u00e9.txt", u"stored-empty"}));

  const Bytes bytes = platform::ReadWholeFile(archive).value_or("");
  // The end record: both counts equal, the directory starts right after the last entry.
  const size_t end = bytes.size() - 22;
  // An end record without an archive comment is exactly 22 bytes, so finding the signature here
  // also shows that nothing follows the record.
  ASSERT_EQ(U32(bytes, end), 0x06054B50u);
  EXPECT_EQ(U16(bytes, end + 8), 7);
  EXPECT_EQ(U16(bytes, end + 10), 7);
  const uint32_t central = U32(bytes, end + 16);
  // Offset 16 holds where the directory starts and offset 12 its length, so the two must add up to
  // the position of the end record, with no gap between.
  EXPECT_EQ(central + U32(bytes, end + 12), end);
  // Local headers agree with the central records; flags and sizes as the format subset says.
  size_t at = central;
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(U32(bytes, at), 0x02014B50u);
    // Offset 42 of a central record points back to the entry's local header.
    const uint32_t local = U32(bytes, at + 42);
    // These twelve bytes are the CRC, the packed size and the unpacked size, at 14 in the local
    // header and at 16 in the central record. Equality means that the local header carries the
    // real values too.
    EXPECT_EQ(bytes.substr(local + 14, 12), bytes.substr(at + 16, 12));
    EXPECT_EQ(U16(bytes, local + 6), U16(bytes, at + 8));
    const uint16_t flags = U16(bytes, at + 8);
    EXPECT_EQ((flags & 0x0800) != 0, i == 5) << "only the accented name is UTF-8";
    // Entry 3 is "readme", an empty source added while deflating was still on.
    if (i == 3) {
      EXPECT_EQ(U32(bytes, at + 20), 2u) << "an empty deflate stream is two bytes";
    }
    // Entry 6 is "stored-empty": with no deflate stream around it, nothing at all is written for
    // its data.
    if (i == 6) {
      EXPECT_EQ(U32(bytes, at + 20), 0u);
    }
    // Steps over the 46 fixed bytes and the name. This only lands on the next record if there is
    // no extra field or comment; otherwise the signature check of the next round fails.
    at += 46 + U16(bytes, at + 28);
  }

  std::string output;
  EXPECT_EQ(RunTool("unzip -t '" + Folder + "/out.zip'", &output), 0) << output;
  EXPECT_EQ(RunTool("zipinfo -v '" + Folder + "/out.zip'", &output), 0) << output;

  TUnpackedZip reader(archive, u"/x/");
  // Seven entries were written and three of them are empty, which leaves four. The "/x/" given to
  // the reader is put in front of each stored name.
  const auto all = ReadAll(reader);
  // Zero-length entries are not listed.
  EXPECT_EQ(all.size(), 4u);
  EXPECT_EQ(all.at(u"/x/a (2).txt"), text);
  EXPECT_EQ(all.at(u"/x/dir/caf\u00e9.txt"), text);
}

TEST_F(ZipWriter, MissingSourceFailsShowsMessageAndDeletesArchive) {
  const String archive = Utf8ToUtf16(Folder + "/out.zip");
  TZipFile zip;
  ASSERT_TRUE(zip.CreateArchive(archive));
  EXPECT_FALSE(zip.AddFile(Utf8ToUtf16(Folder + "/nothing"), u"x"));
  EXPECT_TRUE(zip.Failed());
  ASSERT_EQ(Boxes->Shown.size(), 1u);
  EXPECT_EQ(Boxes->Shown[0].Text, "Cannot open file \"" + Folder + "/nothing\".");
  // A failed AddFile spoils the whole archive: closing reports failure as well, and no partial
  // file is left behind.
  EXPECT_FALSE(zip.CloseArchive());
  EXPECT_FALSE(platform::FileExists(archive));
}

TEST_F(ZipWriter, ASourceThatIsNoRegularFileIsRefusedUnopened) {
  const std::string pipe = Folder + "/pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  TZipFile zip;
  ASSERT_TRUE(zip.CreateArchive(Utf8ToUtf16(Folder + "/out.zip")));
  // The call runs on its own thread because it could block. It uses zip and pipe by reference, so
  // this thread keeps away from zip until get() returns.
  auto added = std::async(std::launch::async, [&] { return zip.AddFile(Utf8ToUtf16(pipe), u"pipe"); });
  // Opening the pipe to read would wait for a writer: give it one so the test cannot hang.
  if (added.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    ADD_FAILURE() << "the source was opened before it was checked";
    // With O_NONBLOCK this open fails at once if nobody is reading the pipe. If the other thread
    // is stuck opening it, the open succeeds and releases that thread, and closing then gives it
    // an end of file.
    const int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) close(writer);
  }
  EXPECT_FALSE(added.get());
  EXPECT_TRUE(zip.Failed());
  ASSERT_EQ(Boxes->Shown.size(), 1u);
  EXPECT_EQ(Boxes->Shown[0].Text, "Cannot open file \"" + pipe + "\".");
}

TEST_F(ZipWriter, FolderPackageHasMimetypeFirstAndStoresPictures) {
  WriteFile(Folder + "/src/b.xml", "<b/>");
  WriteFile(Folder + "/src/a/IMAGE1.PNG", "png bytes png bytes png bytes");
  WriteFile(Folder + "/src/a/image1.gif", "gif bytes gif bytes gif bytes");
  std::filesystem::create_symlink("/etc/hostname", Folder + "/src/link");
  ZipMimetypeText = "application/epub+zip";
  ZipStorePictures = true;
  const String archive = Utf8ToUtf16(Folder + "/book.zip");
  const bool ok = ZipFolder(Utf8ToUtf16(Folder + "/src"), archive);
  // Both settings are globals, so they are reset before the first assertion: a fatal one returns
  // from the test and would leave them set for later tests.
  ZipMimetypeText.clear();
  ZipStorePictures = false;
  ASSERT_TRUE(ok);

  const Bytes bytes = platform::ReadWholeFile(archive).value_or("");
  // A local header has 30 fixed bytes, followed by the name. "mimetype" takes 8, so its content
  // can start at 38 only when there is no extra field.
  EXPECT_EQ(bytes.substr(30, 8), "mimetype");
  EXPECT_EQ(U16(bytes, 8), 0) << "mimetype is stored";
  EXPECT_EQ(bytes.substr(38, 20), "application/epub+zip");
  std::string listing;
  ASSERT_EQ(RunTool("unzip -Z1 '" + Folder + "/book.zip'", &listing), 0) << listing;
  // Letter case does not decide the order: "image1.gif" comes before "IMAGE1.PNG" because g sorts
  // before p, while plain byte order would put the capitals first.
  EXPECT_EQ(listing, "mimetype\na/image1.gif\na/IMAGE1.PNG\nb.xml\n") << "collation order; links are not packed";
  std::string verbose;
  ASSERT_EQ(RunTool("unzip -Zv '" + Folder + "/book.zip'", &verbose), 0);
  const size_t png = verbose.find("a/IMAGE1.PNG"), gif = verbose.find("a/image1.gif");
  ASSERT_NE(png, std::string::npos);
  ASSERT_NE(gif, std::string::npos);
  EXPECT_NE(verbose.substr(png, gif - png).find("compression method:                             none (stored)"),
            std::string::npos);
  EXPECT_NE(verbose.substr(gif).find("deflated"), std::string::npos);
}

TEST(ZipReader, ReadsPackagesMadeByZip) {
  const std::string hello = "hello zip\n";
  for (const char* name : {"comment.zip", "stored.zip", "descriptors.zip", "streamed.zip"}) {
    SCOPED_TRACE(name);
    const Bytes archive = test::ReadFixture(std::string("foundation/fixtures/zip/") + name);
    ASSERT_FALSE(archive.empty());
    TUnpackedZip zip(archive, u"/t/");
    const auto all = ReadAll(zip);
    ASSERT_EQ(all.count(u"/t/a.txt"), 1u);
    EXPECT_EQ(all.at(u"/t/a.txt"), hello);
    ASSERT_EQ(all.count(u"/t/word/document.xml"), 1u);
    EXPECT_EQ(all.at(u"/t/word/document.xml").size(), 4401u);
    EXPECT_EQ(all.count(u"/t/zero.txt"), 0u) << "empty files are skipped";
    EXPECT_NE(zip.Find(u"/T/WORD/Document.XML"), nullptr) << "lookups ignore case";
  }
}

TEST(ZipReader, RefusesHostileEntries) {
  const Bytes names = test::ReadFixture("foundation/fixtures/zip/hostile-names.zip");
  TUnpackedZip zip(names, u"/t/");
  ASSERT_EQ(zip.Entries().size(), 1u);
  EXPECT_EQ(zip.Entries()[0].Name, u"/t/good.txt");

  const Bytes encrypted = test::ReadFixture("foundation/fixtures/zip/encrypted-second.zip");
  TUnpackedZip second(encrypted, u"");
  ASSERT_EQ(second.Entries().size(), 1u);
  EXPECT_EQ(second.Entries()[0].Name, u"first.txt");

  for (const char* damaged : {"bad-crc.zip", "lying-size.zip"}) {
    SCOPED_TRACE(damaged);
    const Bytes archive = test::ReadFixture(std::string("foundation/fixtures/zip/") + damaged);
    TUnpackedZip reader(archive, u"");
    // A damaged entry is still listed; the damage shows only when it is unpacked. The entry after
    // it must stay readable.
    ASSERT_NE(reader.Find(u"first.txt"), nullptr);
    EXPECT_FALSE(TUnpackedZip::Read(*reader.Find(u"first.txt")));
    EXPECT_TRUE(TUnpackedZip::Read(*reader.Find(u"second.txt")));
    EXPECT_FALSE(TUnpackedZip::ReadBlock(*reader.Find(u"first.txt")));
    const std::optional<TZipBytes> block = TUnpackedZip::ReadBlock(*reader.Find(u"second.txt"));
    ASSERT_TRUE(block);
    EXPECT_EQ(block->View(), TUnpackedZip::Read(*reader.Find(u"second.txt")).value_or(""));
    // Unpacking for a look at the content skips only the CRC check, never the size check.
    EXPECT_EQ(TUnpackedZip::Unpack(*reader.Find(u"first.txt")).has_value(), std::string(damaged) == "bad-crc.zip");
  }
  for (const char* claim : {"huge-size.zip", "ratio-claim.zip"}) {
    SCOPED_TRACE(claim);
    const Bytes archive = test::ReadFixture(std::string("foundation/fixtures/zip/") + claim);
    // Unlike the damaged parts above, these entries are dropped while listing, judged by the sizes
    // they claim, and the rest of the archive stays usable.
    TUnpackedZip capped(archive, u"");
    EXPECT_EQ(capped.Find(u"first.txt"), nullptr) << "a size past the cap or past what deflate can make";
    EXPECT_NE(capped.Find(u"second.txt"), nullptr);
  }

  // A ".." counts only as a whole path segment, so "..a" and "a..b/c" pass below. It is refused
  // even where the path would stay inside, as in "a/..". Absolute paths, drive letters, empty
  // names and line breaks are refused too.
  for (const char16_t* bad : {u"../x", u"a/../../x", u"/abs", u"C:/x", u"..", u"a/..", u"", u"a\nb"}) {
    EXPECT_FALSE(IsSafeZipEntryName(bad)) << platform::Utf16ToUtf8(bad);
  }
  for (const char16_t* good : {u"a", u"a/b.xml", u"..a", u"a..b/c", u"[Content_Types].xml"}) {
    EXPECT_TRUE(IsSafeZipEntryName(good)) << platform::Utf16ToUtf8(good);
  }
}

// A part many inflate blocks long, packed by the zip tool: read back whole when its CRC is
// the one stored, refused when the stored one is changed. The longer part outgrows the room a
// block is first given for it.
TEST(ZipReader, ALongPartIsCheckedWholeAgainstItsCrc) {
  for (const size_t length : {(size_t{3} << 20) + 12345, size_t{kZipExpansionFloor} + 12345}) {
    SCOPED_TRACE(length);
    const std::string folder = test::MakeScratchFolder();
    std::string text;
    for (int64_t line = 0; text.size() < length; ++line)
      text += "line " + std::to_string(line) + " holds " + std::to_string(line * 7919 % 100003) + "\n";
    WriteFile(folder + "/long.txt", text);
    std::string output;
    ASSERT_EQ(RunTool("cd '" + folder + "' && zip -q long.zip long.txt", &output), 0) << output;
    const Bytes archive = platform::ReadWholeFile(Utf8ToUtf16(folder + "/long.zip")).value_or("");
    const size_t central = archive.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    Bytes otherCrc = archive;
    // Flips the lowest bit of the CRC in the central record and leaves the local header alone, so
    // the refusal below shows that the central value is the one compared.
    otherCrc[central + 16] = static_cast<char>(otherCrc[central + 16] ^ 0x01);
    const std::pair<const char*, const Bytes*> cases[] = {{"as packed", &archive}, {"CRC changed", &otherCrc}};
    for (const auto& [name, bytes] : cases) {
      SCOPED_TRACE(name);
      TUnpackedZip zip(*bytes, u"");
      ASSERT_NE(zip.Find(u"long.txt"), nullptr);
      const std::optional<Bytes> read = TUnpackedZip::Read(*zip.Find(u"long.txt"));
      const std::optional<TZipBytes> block = TUnpackedZip::ReadBlock(*zip.Find(u"long.txt"));
      if (bytes == &archive) {
        ASSERT_TRUE(read);
        // Compared inside EXPECT_TRUE so that a failure does not print megabytes of text.
        EXPECT_TRUE(*read == text);
        ASSERT_TRUE(block);
        EXPECT_TRUE(block->View() == text);
      } else {
        EXPECT_FALSE(read);
        EXPECT_FALSE(block);
      }
    }
  }
}

// A part that expands a hundred times, under the ratio of a thousand-fold bomb, is refused
// once it passes its budget, whether its header tells its size or not; the same length of
// ordinary text (see above) is read.
TEST(ZipReader, APartExpandingAHundredTimesIsRefusedPastItsBudget) {
  const std::string folder = test::MakeScratchFolder();
  std::string text;
  const std::string run(2048, 'a');
  // Long runs of one letter pack very well, and the two changing numbers after each run hold the
  // ratio down to the range checked below. The text ends up at least 4 MiB past the floor.
  for (int64_t block = 0; text.size() < size_t{kZipExpansionFloor} + (4u << 20); ++block)
    text += run + std::to_string(block * 7919 % 100003) + " " + std::to_string(block * 104729 % 999983) + "\n";
  WriteFile(folder + "/bomb.txt", text);
  std::string output;
  ASSERT_EQ(RunTool("cd '" + folder + "' && zip -q -9 bomb.zip bomb.txt", &output), 0) << output;
  const Bytes archive = platform::ReadWholeFile(Utf8ToUtf16(folder + "/bomb.zip")).value_or("");
  TUnpackedZip zip(archive, u"");
  ASSERT_NE(zip.Find(u"bomb.txt"), nullptr);
  const TZipEntry& entry = *zip.Find(u"bomb.txt");
  const double ratio = static_cast<double>(entry.UncompressedSize) / static_cast<double>(entry.Data.size());
  // Guards the premise of the test: outside this range the refusals could come from another limit,
  // or the part might not count as a bomb at all.
  ASSERT_GT(ratio, 50.0);
  ASSERT_LT(ratio, 200.0);
  EXPECT_FALSE(TUnpackedZip::Read(entry));
  EXPECT_FALSE(TUnpackedZip::ReadBlock(entry));
  // A header that claims less than the stream holds: inflating stops at the claim.
  TZipEntry understated = entry;
  // One byte under the floor, while the stream makes over 4 MiB more than that, so the claim is
  // certain to be passed during inflating.
  understated.UncompressedSize = kZipExpansionFloor - 1;
  EXPECT_FALSE(TUnpackedZip::ReadBlock(understated));
}

TEST(ZipReader, TruncatedOrForeignDataGivesFewerEntries) {
  const Bytes archive = test::ReadFixture("foundation/fixtures/zip/comment.zip");
  // The cuts leave nothing, less than a signature, the start of the first entry, and an archive
  // whose end is missing or one byte short. Results are thrown away: the loop only requires that
  // listing and reading come to an end without crashing.
  for (size_t cut : {size_t{0}, size_t{3}, size_t{100}, archive.size() - 30, archive.size() - 1}) {
    SCOPED_TRACE(cut);
    const Bytes truncated = archive.substr(0, cut);
    TUnpackedZip zip(truncated, u"");
    for (const auto& entry : zip.Entries()) (void)TUnpackedZip::Read(entry);
  }
  // The end record's signature is the last four bytes here, with none of the record's fields after
  // it, so finding the signature alone must not be enough.
  TUnpackedZip notZip(std::string_view("GIF89a....PK\x05\x06"), u"");
  EXPECT_TRUE(notZip.Entries().empty());
}

TEST(ZipReader, ExtractWritesOnceToTheDefaultPlace) {
  const std::string folder = test::MakeScratchFolder();
  const Bytes archive = test::ReadFixture("foundation/fixtures/zip/comment.zip");
  // The folder serves as the name prefix, so an entry's name is also the path it is extracted to
  // by default. The test makes no "word" folder, so extraction has to create it.
  TUnpackedZip zip(archive, Utf8ToUtf16(folder + "/"));
  const String name = Utf8ToUtf16(folder + "/word/document.xml");
  ASSERT_TRUE(ExtractZipEntry(zip, name));
  EXPECT_EQ(platform::ReadWholeFile(name).value_or("").size(), 4401u);
  // Changed on disk: a second default extraction leaves it, an explicit target writes again.
  ASSERT_TRUE(platform::ReplaceFileAtomically(name, "changed"));
  ASSERT_TRUE(ExtractZipEntry(zip, name));
  EXPECT_EQ(platform::ReadWholeFile(name).value_or(""), "changed");
  const String other = Utf8ToUtf16(folder + "/copy.xml");
  ASSERT_TRUE(ExtractZipEntry(zip, name, other));
  ASSERT_TRUE(ExtractZipEntry(zip, name, other));
  EXPECT_EQ(platform::ReadWholeFile(other).value_or("").size(), 4401u);
  // An explicit target does not help when the archive has no such entry.
  EXPECT_FALSE(ExtractZipEntry(zip, Utf8ToUtf16(folder + "/absent"), other));

  const Bytes bad = test::ReadFixture("foundation/fixtures/zip/bad-crc.zip");
  TUnpackedZip damaged(bad, Utf8ToUtf16(folder + "/bad/"));
  EXPECT_FALSE(ExtractZipEntry(damaged, Utf8ToUtf16(folder + "/bad/first.txt")));
  EXPECT_FALSE(platform::FileExists(Utf8ToUtf16(folder + "/bad/first.txt"))) << "nothing half-written";
}

}  // namespace
}  // namespace qlx
