/*
 * Checks the Windows Write reader by loading fixture files from memory and comparing the resulting
 * model with text files, a reviewed dump and fixed property values. The fixture class turns both
 * the loaded main story and the expected text file into lists of non-empty lines, so the two can
 * be compared directly. Further tests overwrite chosen bytes or cut the file short, and expect the
 * load to succeed all the same. Each load goes into a new document, so no state passes from one to
 * the next.
 */
#include "engine/readers/write/WindowsWriteReader.h"

#include "engine/model/shapes/DocGraphic.h"
#include "engine/model/shapes/Shape.h"
#include "engine/model/shapes/ShapeProps.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/readers/loader/FormatDetection.h"
#include "platform/Unicode.h"
#include "tests/engine/readers/RtfReaderTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qlx::test {
namespace {

class WindowsWriteReaderTest : public RtfReaderTest {
 public:
  static bool LoadWrite(TDoc& doc, const std::string& bytes) {
    doc.SetModeFlag(DocMode::CompleteDocument, true);
    TDocOpeningOptions options;
    InitMemoryOpeningOptions(options, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    // The format is set by hand, so these loads do not depend on detection; that has its own test
    // at the end. Cut files, even an empty one, are thus still loaded as Write.
    options.Format = kFormatWrite;
    return LoadDocument(doc, options);
  }

  static std::vector<std::string> Lines(const TDoc& doc) {
    std::vector<std::string> lines;
    // The story's end is the index of its last paragraph, hence the inclusive bound.
    for (int32_t i = doc.GetStoryStart(TStory::Main); i <= doc.GetStoryEnd(TStory::Main); ++i) {
      String text;
      // Drops control characters other than the tab, which the expected text files do not spell
      // out.
      for (const char16_t c : doc.Paragraph(i).PlainText())
        if (c == u'\t' || c >= 32) text.push_back(c);
      // Empty paragraphs are left out because SuiteLines drops empty lines too; line counts would
      // differ if only one side did so.
      if (!text.empty()) lines.push_back(platform::Utf16ToUtf8(text));
    }
    return lines;
  }

  static std::vector<std::string> SuiteLines(const std::string& path) {
    std::string text = ReadFixture(path);
    // A UTF-8 byte order mark would otherwise become part of the first line and spoil its
    // comparison.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    std::vector<std::string> lines;
    std::string line;
    // The added newline closes a last line that has none of its own; without it that line would be
    // lost.
    for (const char c : text + "\n") {
      if (c == '\n') {
        if (!line.empty()) lines.push_back(line);
        line.clear();
      } else if (c != '\r') {
        line += c;
      }
    }
    return lines;
  }

  // Looks up the property at the first character of the first match in the paragraph, so the text
  // must be chosen to occur first where the format applies. A missing text fails the test but
  // still returns a value, since a fatal assertion cannot be used in a function that returns one.
  static int32_t PropAt(const TDoc& doc, int32_t par, const char16_t* text, TCharProp prop) {
    const TPar& p = doc.Paragraph(par);
    const size_t at = p.PlainText().find(text);
    EXPECT_NE(at, String::npos) << platform::Utf16ToUtf8(text);
    return at == String::npos ? kUndefined32 : p.CharFormatAt(static_cast<int32_t>(at))[prop];
  }
};

// The inline pictures of the main story, in order.
std::vector<const TShape*> InlinePictures(const TDoc& doc) {
  std::vector<const TShape*> shapes;
  for (int32_t i = doc.GetStoryStart(TStory::Main); i <= doc.GetStoryEnd(TStory::Main); ++i) {
    const TPar& par = doc.Paragraph(i);
    ForEachTextItem(
        par.Text.Data(), par.Text.Size(), [](size_t, size_t, int32_t) { return true; },
        [&](size_t, const TTag& tag, int32_t) {
          // The pointer is stored unchecked, so callers test it for null before use.
          if (tag.Kind == static_cast<uint8_t>(TTagKind::InlineObject)) shapes.push_back(doc.ShapeOf(tag.Value));
          return true;
        });
  }
  return shapes;
}

// A metafile picture paragraph becomes an inline picture of its size and scale; a bitmap
// paragraph is passed over; the text around both is what the suite reads.
TEST_F(WindowsWriteReaderTest, MetafilePicturesComeInAndBitmapsAreSkipped) {
  auto doc = NewDoc();
  ASSERT_TRUE(LoadWrite(*doc, ReadFixture("data/write/write_picture.wri")));
  EXPECT_EQ(Lines(*doc), SuiteLines("data/write/write_picture.txt"));
  const std::vector<const TShape*> pictures = InlinePictures(*doc);
  // Fatal, because the next lines index the list.
  ASSERT_EQ(pictures.size(), 1u);
  ASSERT_NE(pictures[0], nullptr);
  const TShape& picture = *pictures[0];
  EXPECT_EQ(picture.Graphic().Kind(), TPictureKind::Metafile);
  const auto bytes = picture.Graphic().ReadStoredBytes();
  ASSERT_TRUE(bytes.has_value());
  // The metafile's header (type 1, 9 words, version 0x300) and its closing record.
  EXPECT_EQ(bytes->size(), 24u);
  // The length is given because the bytes hold zeros, at which a plain literal would end.
  EXPECT_EQ(bytes->substr(0, 6), std::string("\x01\x00\x09\x00\x00\x03", 6));
  EXPECT_EQ(picture.Props.NaturalWidth, 1440);
  EXPECT_EQ(picture.Props.NaturalHeight, 720);
  // The two scales differ, as do width and height, so swapped axes would show up here.
  EXPECT_EQ(picture.Props.ScaleX, 50);
  EXPECT_EQ(picture.Props.ScaleY, 100);

  // A data length beyond the paragraph leaves the picture out and the text whole.
  std::string damaged = ReadFixture("data/write/write_picture.wri");
  // With 128 bytes of file header, 8 of text and 32 into the picture paragraph, the length field
  // starts at byte 168. Its four bytes become 0x7F7F7F7F, far more than the file holds.
  const size_t lengthAt = 128 + std::string("Before\r\n").size() + 32;
  for (int i = 0; i < 4; ++i) damaged[lengthAt + static_cast<size_t>(i)] = '\x7F';
  auto partial = NewDoc();
  ASSERT_TRUE(LoadWrite(*partial, damaged));
  EXPECT_TRUE(InlinePictures(*partial).empty());
  EXPECT_EQ(Lines(*partial), SuiteLines("data/write/write_picture.txt"));
}

// Text as the suite reads it (the header paragraph passed over, Central European text in its
// code page), formats as the reviewed dump shows them.
TEST_F(WindowsWriteReaderTest, ReadsTheTextTheSuiteReadsAndTheReviewedModel) {
  auto doc = NewDoc();
  ASSERT_TRUE(LoadWrite(*doc, ReadFixture("data/write/write_basic.wri")));
  EXPECT_EQ(Lines(*doc), SuiteLines("data/write/write_basic.txt"));
  ExpectMatchesDumpFile(DumpModel(*doc), "engine/readers/expected/write_basic.txt");
  EXPECT_GE(LaidOutPages(*doc), 1);
}

TEST_F(WindowsWriteReaderTest, CharacterAndParagraphRunsComeThrough) {
  auto doc = NewDoc();
  ASSERT_TRUE(LoadWrite(*doc, ReadFixture("data/write/write_basic.wri")));
  EXPECT_EQ(PropAt(*doc, 0, u"bold", TCharProp::Bold), 1);
  EXPECT_EQ(PropAt(*doc, 0, u"italic", TCharProp::Italic), 1);
  EXPECT_EQ(PropAt(*doc, 0, u"Plain", TCharProp::Bold), 0);
  EXPECT_EQ(PropAt(*doc, 1, u"2", TCharProp::Script), 2) << "a negative position is subscript";
  EXPECT_EQ(PropAt(*doc, 1, u"x", TCharProp::Script), 1);
  EXPECT_EQ(PropAt(*doc, 2, u"Central", TCharProp::Size), 20);
  EXPECT_EQ(PropAt(*doc, 2, u"12pt", TCharProp::Underline), 1);
  EXPECT_EQ(GetParFormatField(doc->Paragraph(1).Format, TParProp::Alignment), 1);
  EXPECT_EQ(GetParFormatField(doc->Paragraph(2).Format, TParProp::LeftIndent), 720);
  // A negative first indent makes a hanging one: the first line starts at 720 - 360 = 360.
  EXPECT_EQ(GetParFormatField(doc->Paragraph(2).Format, TParProp::FirstIndent), -360);
}

// The header, run pages and property blocks are trusted by nobody: values that point outside
// the file end the data they describe, and the read still succeeds.
TEST_F(WindowsWriteReaderTest, ValuesPointingOutsideTheFileEndTheirData) {
  struct TCase {
    const char* Name;
    size_t Offset;
    std::string Bytes;
  };
  const std::string fixture = ReadFixture("data/write/write_basic.wri");
  // The first four offsets lie in the 128-byte header. The last two count back from the end in
  // 128-byte pages, so they follow the fixture's length: in a 1024-byte file they would be 767,
  // the last byte of a page, and 898, two bytes into the last page. Values are little-endian, so
  // FF FF FF 7F reads as 0x7FFFFFFF.
  const TCase cases[] = {
      {"text end beyond the file", 14, std::string("\xFF\xFF\xFF\x7F", 4)},
      {"paragraph runs beyond the file", 18, std::string("\xFF\x7F", 2)},
      {"font table beyond the file", 28, std::string("\xF0\x7F", 2)},
      {"page count beyond the file", 96, std::string("\xFF\xFF", 2)},
      {"run count past the run entries", fixture.size() - 2 * 128 - 1, std::string("\xFF", 1)},
      {"font entry longer than the file", fixture.size() - 128 + 2, std::string("\xF0\xFF", 2)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string file = fixture;
    // Replaces as many bytes as it removes, so everything behind the changed value keeps its
    // offset.
    file.replace(c.Offset, c.Bytes.size(), c.Bytes);
    auto doc = NewDoc();
    EXPECT_TRUE(LoadWrite(*doc, file));
  }
  // Nothing at all, part of a header, a header alone, and a file without its last page.
  for (const size_t size : {size_t{0}, size_t{100}, size_t{128}, fixture.size() - 128}) {
    SCOPED_TRACE(size);
    auto doc = NewDoc();
    EXPECT_TRUE(LoadWrite(*doc, fixture.substr(0, size)));
  }
}

TEST_F(WindowsWriteReaderTest, DetectionRoutesWriteFilesToThisReader) {
  EXPECT_EQ(DetectFormatOfBytes(ReadFixture("data/write/write_basic.wri")), kFormatWrite);
}

}  // namespace
}  // namespace qlx::test
