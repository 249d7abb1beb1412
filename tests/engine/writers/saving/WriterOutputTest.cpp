/*
 * Drives TWriterOutput with memory and file targets and checks the bytes that arrive. File output
 * runs inside WriteFileSafely, which supplies the output object and finishes the file after the
 * writer returns 0. Enciphering has a fixed order: it is announced first, then the header is
 * written, then the body, and FinishEnciphering comes last. Progress goes to a globally installed
 * display, which the last test replaces with local ones and puts back.
 */
#include "engine/writers/saving/WriterOutput.h"

#include "engine/writers/saving/SafeFileSave.h"
#include "foundation/packages/EncryptedDocumentFile.h"
#include "foundation/packages/EncryptionManager.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

// Repeatable bytes for a given size and seed, taken from the top eight bits of each step.
std::string OutputBytes(size_t size, uint32_t seed) {
  std::string bytes(size, '\0');
  uint32_t x = seed;
  for (char& c : bytes) {
    x = x * 1664525u + 1013904223u;
    c = static_cast<char>(x >> 24);
  }
  return bytes;
}

// The size is passed explicitly, so zero bytes in the output do not cut the string short.
std::string AsString(const TMemory& memory) {
  return std::string(reinterpret_cast<const char*>(memory.Data()), memory.Size());
}

// The name is joined on directly and therefore has to begin with a slash.
String ScratchFile(const char* name) { return platform::Utf8ToUtf16(test::MakeScratchFolder()) + platform::Widen(name); }

TEST(WriterOutputTest, MemoryOutputAppendsLowByteFirst) {
  TMemory target;
  // Existing content shows that the output appends to its target instead of replacing it.
  target.Append("head", 4);
  TWriterOutput out(target);
  EXPECT_TRUE(out.ToMemory());
  out.NeedDelimiter = true;
  out.WriteOutputByte('a');
  EXPECT_FALSE(out.NeedDelimiter);
  out.NeedDelimiter = true;
  // The low byte 0x42 goes out first, so the word reads "BC". NeedDelimiter was set again
  // beforehand to show that a word clears it just as a byte does.
  out.WriteOutputWord(0x4342);
  EXPECT_FALSE(out.NeedDelimiter);
  out.WriteOutputBytes("def", 3);
  EXPECT_TRUE(out.FlushOutput());
  EXPECT_EQ(AsString(target), "headaBCdef");
}

// The file is written in whole buffers, never per call, and a write larger than the
// buffer lands whole.
TEST(WriterOutputTest, FileOutputBuffersAndTakesLargeWrites) {
  const String path = ScratchFile("/big.bin");
  const std::string small = OutputBytes(65530, 1);
  const std::string picture = OutputBytes(200001, 2);
  const uint8_t result = WriteFileSafely(path, nullptr, [&](TWriterOutput& out) {
    out.WriteOutputBytes(small.data(), small.size());
    EXPECT_EQ(out.FlushedBytes(), 0u);
    EXPECT_EQ(out.BufferedBytes(), small.size());
    // The picture does not fit behind the 65530 bytes already waiting, so those are flushed first
    // and the 200001 new bytes are then held as one piece.
    out.WriteOutputBytes(picture.data(), picture.size());
    EXPECT_EQ(out.FlushedBytes(), small.size());
    EXPECT_EQ(out.BufferedBytes(), picture.size());
    // Low byte first, this is a carriage return followed by a line feed, and it must land after
    // the large block.
    out.WriteOutputWord(0x0A0D);
    return uint8_t{0};
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(platform::ReadWholeFile(path), small + picture + "\r\n");
}

// An encrypted document: the header stays in the clear, everything after it is
// enciphered however the flushes fall, and the check block closes it. The reference
// reader of the format must open it.
TEST(WriterOutputTest, EncryptedOutputOpensWithThePassword) {
  const std::string password = "secret";
  struct Case {
    size_t bodySize;
    bool flushAfterHeader;  // the first block is exactly the header
    bool toMemory;
  } cases[] = {{1, true, false},      {1, false, false},      {65536 - 42, false, false}, {65536 - 41, false, false},
               {200000, true, false}, {200000, false, false}, {5000, false, true},        {5000, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bodySize << " " << c.flushAfterHeader << " " << c.toMemory);
    const std::string body = OutputBytes(c.bodySize, 3);
    TEncryptionManager writer;
    uint8_t header[TEncryptionManager::HeaderSize];
    ASSERT_TRUE(writer.SetupEncryption(header, password, false));
    auto write = [&](TWriterOutput& out) {
      // Must come before the header is written, because the output has to know which leading bytes
      // stay in the clear.
      out.EncipherAfterHeader(writer);
      out.WriteOutputBytes(header, sizeof header);
      if (c.flushAfterHeader) out.FlushOutput();
      // Pieces of 1000 bytes make the flushes fall at places unrelated to the header; the last
      // piece is shorter, 494 bytes for a body of 65494.
      for (size_t at = 0; at < body.size(); at += 1000) out.WriteOutputBytes(body.data() + at, std::min<size_t>(1000, body.size() - at));
      // Adds the closing check block, and its failure becomes the writer's failure code, so
      // WriteFileSafely would abandon the file.
      return out.FinishEnciphering() ? uint8_t{0} : uint8_t{2};
    };
    std::string file;
    if (c.toMemory) {
      TMemory target;
      TWriterOutput out(target);
      ASSERT_EQ(write(out), 0);
      file = AsString(target);
    } else {
      const String path = ScratchFile("/doc.cod");
      ASSERT_EQ(WriteFileSafely(path, nullptr, write), 0);
      file = *platform::ReadWholeFile(path);
    }
    // The enciphered body is exactly as long as the plain one; only the header and the check block
    // add to the size.
    ASSERT_EQ(file.size(), TEncryptionManager::HeaderSize + body.size() + EncryptedDocumentCheckSize);
    EXPECT_EQ(file.substr(0, TEncryptionManager::HeaderSize), std::string(reinterpret_cast<char*>(header), sizeof header));
    // A one-byte body may encipher to itself (one key in 256), so only longer ones must differ.
    if (body.size() > 16) { EXPECT_NE(file.substr(TEncryptionManager::HeaderSize, body.size()), body); }
    // A separate manager is used for reading, so the document has to open from its bytes and the
    // password alone, with nothing left over from writing.
    TEncryptionManager reader;
    Bytes opened;
    EXPECT_EQ(DecryptDocument(reader, file, password, opened), TDecryptResult::Opened);
    EXPECT_EQ(opened, body);
  }
}

class RecordingProgress : public ISaveProgressDisplay {
 public:
  void Begin(const std::string& format, StringView name, int32_t total) override {
    // The format text is stored with its placeholder unfilled, followed by the name and the total,
    // so one string comparison covers all three arguments.
    Text = format + " " + platform::Utf16ToUtf8(name) + " " + std::to_string(total);
  }
  void Position(int32_t position) override { Positions.push_back(position); }
  void End(bool complete) override { Ended = complete ? 1 : 0; }
  std::string Text;
  std::vector<int32_t> Positions;
  // Stays -1 until End is called, then becomes 1 for a complete save and 0 for an incomplete one.
  int Ended = -1;
};

TEST(WriterOutputTest, ProgressEvery256ParagraphsOfFileSaves) {
  RecordingProgress display;
  ISaveProgressDisplay* previous = InstallSaveProgressDisplay(&display);
  const String path = ScratchFile("/doc.rtf");
  WriteFileSafely(path, nullptr, [](TWriterOutput& out) {
    out.ShowSaveStatus(TSaveKind::SafeCopy, u"Letter.rtf", 600);
    for (int i = 0; i < 600; ++i) {
      // The writer advances the count itself, and the report looks at its value: 600 paragraphs
      // pass 256 and 512 but never reach 768.
      ++out.ProgressCount;
      out.ReportWriteProgress();
    }
    return uint8_t{0};
  });
  EXPECT_EQ(display.Text, "Creating a Safe Copy for \"%s\" ... Letter.rtf 600");
  EXPECT_EQ(display.Positions, (std::vector<int32_t>{256, 512}));
  // The writer never ends the display itself, yet it has been told of a complete save by the time
  // WriteFileSafely returns.
  EXPECT_EQ(display.Ended, 1);

  RecordingProgress quiet;
  InstallSaveProgressDisplay(&quiet);
  TMemory memory;
  TWriterOutput out(memory);
  out.ShowSaveStatus(TSaveKind::Document, u"x", 1000);
  // 256 is a count that would be reported for a file, so the silence comes from the memory target.
  out.ProgressCount = 256;
  out.ReportWriteProgress();
  EXPECT_TRUE(quiet.Text.empty());
  EXPECT_TRUE(quiet.Positions.empty());
  // Both displays are locals of this test, so the earlier one is installed again before they are
  // destroyed.
  InstallSaveProgressDisplay(previous);
}

}  // namespace
}  // namespace qlx
