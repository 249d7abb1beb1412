// Files that common writers produce and the reader must take as they were meant: an override
// numbered 0, Mac files in a Mac code page other than Roman, groups nested past the depth
// limit, table lines given only on the row, and fields whose stored result is empty.
#include "engine/model/formats/AutoList.h"
#include "engine/model/shapes/DocGraphic.h"
#include "engine/model/fields/Field.h"
#include "engine/model/shapes/Shape.h"
#include "engine/readers/rtf/RtfLexer.h"
#include "foundation/pictures/PngImage.h"
#include "platform/Bitmap.h"
#include "tests/engine/readers/RtfReaderTestSupport.h"
#include "tests/engine/writers/RtfSaveSupport.h"
#include "tests/support/HexText.h"

#include <gtest/gtest.h>

#include <string>

namespace qlx {
namespace {

using test::RtfReaderTest;

const TAutoList* ListOfPar(const TDoc& doc, int32_t par) {
  return doc.List(GetParFormatField(doc.Paragraph(par).Format, TParProp::List));
}

constexpr const char* kTwoLists =
    "{\\*\\listtable{\\list\\listid10{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}}"
    "{\\list\\listid20{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}}}}";

TEST_F(RtfReaderTest, AnOverrideNumberedZeroIsFoundByLs0) {
  const struct {
    const char* Name;
    std::string Overrides;
    int ListIdOfFirst;   // list id of paragraph 0 (\ls0); 0 for no list
    int ListIdOfSecond;  // list id of paragraph 1 (\ls1)
  } cases[] = {
      {"override 0 and override 1 stay apart",
       "{\\*\\listoverridetable{\\listoverride\\listid10\\ls0}{\\listoverride\\listid20\\ls1}}", 10, 20},
      {"only override 0", "{\\*\\listoverridetable{\\listoverride\\listid20\\ls0}}", 20, 0},
      {"no override 0: \\ls0 names no list, as before", "{\\*\\listoverridetable{\\listoverride\\listid10\\ls1}}", 0, 10},
      {"a negative number is still read as 1", "{\\*\\listoverridetable{\\listoverride\\listid20\\ls-4}}", 0, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TLoaded loaded = Read(std::string("{\\rtf1") + kTwoLists + c.Overrides + "\\ls0 a\\par\\pard\\ls1 b\\par}");
    ASSERT_TRUE(loaded.Result.Ok);
    const TAutoList* first = ListOfPar(*loaded.Doc, 0);
    const TAutoList* second = ListOfPar(*loaded.Doc, 1);
    EXPECT_EQ(first ? first->ListId : 0, c.ListIdOfFirst);
    EXPECT_EQ(second ? second->ListId : 0, c.ListIdOfSecond);
  }
}

TEST_F(RtfReaderTest, MacFilesAreDecodedInTheCodePageTheyName) {
  const struct {
    const char* Name;
    std::string Rtf;
    String Text;
  } cases[] = {
      {"Japanese: escapes in a Mac Japanese font",
       "{\\rtf1\\mac\\ansicpg10001{\\fonttbl{\\f0\\fcharset78 Osaka;}}\\f0 \\'82\\'a0\\'82\\'a2\\par}", u"あい"},
      {"Japanese: the code page alone decides for the default character set",
       "{\\rtf1\\mac\\ansicpg10001{\\fonttbl{\\f0 Osaka;}}\\f0 \\'93\\'fa\\'96\\'7b\\par}", u"日本"},
      {"Cyrillic: raw bytes of the text", "{\\rtf1\\mac\\ansicpg10007{\\fonttbl{\\f0\\fcharset89 Kiev;}}\\f0 \x8C\xE8\xF0\\par}",
       u"Мир"},
      {"Central European font in a Roman file",
       "{\\rtf1\\mac\\ansicpg10000{\\fonttbl{\\f0\\fcharset88 CE Font;}}\\f0 \\'88\\par}", u"ą"},
      {"Roman stays on its table", "{\\rtf1\\mac{\\fonttbl{\\f0\\fcharset77 Geneva;}}\\f0 \\'8a\\'8e\\par}", u"äé"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TLoaded loaded = Read(c.Rtf);
    ASSERT_TRUE(loaded.Result.Ok);
    EXPECT_EQ(Texts(*loaded.Doc).front(), c.Text + Mark());
  }
}

TEST_F(RtfReaderTest, GroupsPastTheDepthLimitKeepTheFileStructure) {
  const int depth = kMaxRtfGroupDepth + 40;
  const std::string open(depth, '{');
  const std::string close(depth, '}');
  const struct {
    const char* Name;
    std::string Inside;
    String Text;
  } cases[] = {
      {"a starred destination is skipped", "x{\\*\\htmltag84 <p class=\"a\">}y", u"xy"},
      {"a known destination is skipped", "x{\\info{\\title Secret}}y", u"xy"},
      {"braces inside a skipped destination are counted", "x{\\*\\htmltag {<b>}{\\*\\mhtmltag {}}}y", u"xy"},
      {"plain groups still give their text", "x{plain}y", u"xplainy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TLoaded loaded = Read("{\\rtf1 " + open + c.Inside + close + " after\\par next\\par}");
    ASSERT_TRUE(loaded.Result.Ok);
    const std::vector<String> texts = Texts(*loaded.Doc);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(std::vector<String>(texts.begin(), texts.begin() + 2), (std::vector<String>{c.Text + u" after" + Mark(), u"next" + Mark()}));
    EXPECT_TRUE(loaded.Result.Info.Title.empty());
  }
}


// A two-by-two table whose lines are given on the row only, but for one cell side.
std::string RowWithRowBorders(const std::string& cellWords) {
  return "\\trowd\\trbrdrt\\brdrs\\brdrw3 \\trbrdrl\\brdrdb\\brdrw200 \\trbrdrb\\brdrs \\trbrdrr\\brdrs\\brdrw30 "
         "\\trbrdrh\\brdrs\\brdrw20 \\trbrdrv\\brdrs\\brdrw15 " +
         cellWords + "\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row ";
}

struct TSideSeen {
  int32_t Style;
  int32_t Width;
  bool operator==(const TSideSeen&) const = default;
};

// Every row border and cell side of a document's tables, in order.
std::vector<TSideSeen> TableBorderSides(const TDoc& doc) {
  std::vector<TSideSeen> sides;
  for (const auto& seen : RtfReaderTest::Rows(doc)) {
    for (const TBorder& b : seen.Row->Format.Borders) sides.push_back({b.Style, b.Width});
    for (int32_t c = 0; c < seen.Row->Format.Count(); ++c)
      for (const TBorder& b : seen.Row->Format.Cell(c).Borders) sides.push_back({b.Style, b.Width});
  }
  return sides;
}

TEST_F(RtfReaderTest, RowBordersAreTheCellsFallbackAndWidthsAreNormalised) {
  TLoaded loaded = Load("{\\rtf1" + RowWithRowBorders("\\clbrdrb\\brdrnone ") + RowWithRowBorders("") + "\\pard after\\par}");
  ASSERT_TRUE(loaded.Result.Ok);
  const auto rows = Rows(*loaded.Doc);
  ASSERT_EQ(rows.size(), 2u);
  const struct {
    int Row, Cell;
    TCellSide Side;
    TSideSeen Expected;
  } cases[] = {
      {0, 0, TCellSide::Top, {1, 10}},      // the row's top, its hairline widened
      {0, 0, TCellSide::Left, {1, 120}},    // the row's left: double made single, width capped
      {0, 0, TCellSide::Right, {1, 15}},    // inside vertical between cells
      {0, 0, TCellSide::Bottom, {255, 0}},  // the cell's own "none" stands
      {0, 1, TCellSide::Right, {1, 30}},    // the row's right
      {0, 1, TCellSide::Bottom, {1, 20}},   // inside horizontal between rows
      {1, 0, TCellSide::Top, {1, 20}},
      {1, 1, TCellSide::Bottom, {1, 10}},  // the row's bottom, written without a width
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.Row << " cell " << c.Cell << " side " << int(c.Side));
    const TBorder& b = rows[size_t(c.Row)].Row->Format.Cell(c.Cell).Border(c.Side);
    EXPECT_EQ((TSideSeen{b.Style, b.Width}), c.Expected);
  }
  // A table without any lines keeps its sides unset: nothing is drawn and nothing is saved.
  TLoaded plain = Load("{\\rtf1\\trowd\\cellx1000\\intbl a\\cell\\row\\pard after\\par}");
  const auto plainRows = Rows(*plain.Doc);
  ASSERT_EQ(plainRows.size(), 1u);
  for (const TBorder& b : plainRows[0].Row->Format.Cell(0).Borders)
    EXPECT_EQ((TSideSeen{b.Style, b.Width}), (TSideSeen{0, 0}));
  EXPECT_EQ(test::SaveRtfToMemory(*plain.Doc).find("brdr"), std::string::npos);
}

// The row definitions of a saved file (from \\trowd to its last \\cellx) whose cells read "a".
std::vector<std::string> RowDefinitions(const std::string& rtf) {
  std::vector<std::string> rows;
  for (size_t at = rtf.find("\\trowd"); at != std::string::npos; at = rtf.find("\\trowd", at + 1)) {
    const size_t last = rtf.rfind("\\cellx", rtf.find("a\\cell", at));
    rows.push_back(rtf.substr(at, rtf.find_first_not_of("0123456789", last + 6) - at));
  }
  return rows;
}

// What saving writes of a table's lines reads back to the same row and cell borders, and
// saving that again writes the same row definitions.
TEST_F(RtfReaderTest, TableLinesComeBackFromASaveAsTheyWereRead) {
  for (const std::string& body :
       {RowWithRowBorders("\\clbrdrb\\brdrnone ") + RowWithRowBorders(""), RowWithRowBorders("\\clbrdrl\\brdrs\\brdrw40 "),
        std::string("\\trowd\\cellx1000\\intbl a\\cell\\row ")}) {
    SCOPED_TRACE(body);
    TLoaded first = Load("{\\rtf1" + body + "\\pard after\\par}");
    ASSERT_TRUE(first.Result.Ok);
    const std::string saved = test::SaveRtfToMemory(*first.Doc);
    TLoaded second = Load(saved);
    ASSERT_TRUE(second.Result.Ok);
    EXPECT_EQ(TableBorderSides(*second.Doc), TableBorderSides(*first.Doc));
    ASSERT_FALSE(RowDefinitions(saved).empty());
    EXPECT_EQ(RowDefinitions(test::SaveRtfToMemory(*second.Doc)), RowDefinitions(saved));
  }
}

std::string InlinePicture() {
  platform::TBitmap bitmap;
  EXPECT_TRUE(bitmap.Create(2, 2, 24));
  return "{\\pict\\pngblip\\picwgoal30\\pichgoal30 " + test::HexText(EncodePng(bitmap)) + "}";
}

TEST_F(RtfReaderTest, AnEmptyIncludedPictureResultIsAPlaceholderPicture) {
  TLoaded loaded = Read("{\\rtf1 a{\\field{\\*\\fldinst INCLUDEPICTURE \"pictures/none.png\"}{\\fldrslt }}b\\par}");
  ASSERT_TRUE(loaded.Result.Ok);
  const String text{u'a', SpecialChar::InlineObject, u'b', SpecialChar::ParagraphMark};
  EXPECT_EQ(Texts(*loaded.Doc).front(), text);
  ASSERT_EQ(loaded.Doc->ShapeCount(), 1);
  TShape& shape = *loaded.Doc->FirstShape();
  EXPECT_EQ(shape.Props.NaturalWidth, 1440);
  EXPECT_EQ(shape.Props.NaturalHeight, 1440);
  platform::TBitmap bitmap;
  ASSERT_TRUE(shape.Graphic().CreateBitmap(bitmap));
  EXPECT_EQ(bitmap.Width(), 1);
  EXPECT_EQ(bitmap.GetPixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
}

// The plain text a HYPERLINK field's marks enclose in the first paragraph; empty when the
// paragraph holds no such field.
String LinkedText(const TDoc& doc) {
  const TPar& par = doc.Paragraph(0);
  String inside;
  int open = 0;
  bool found = false;
  ForEachTextItem(
      par.Text.Data(), par.Text.Size(),
      [&](std::size_t offset, std::size_t units, int32_t) {
        if (open > 0)
          for (std::size_t i = 0; i < units; ++i) inside += ReadUnitAt(par.Text.Data(), offset + 2 * i);
        return true;
      },
      [&](std::size_t, const TTag& tag, int32_t) {
        const bool begin = tag.Kind == static_cast<uint8_t>(TTagKind::RangeBegin);
        const bool end = tag.Kind == static_cast<uint8_t>(TTagKind::RangeEnd);
        const TField* f = (begin || end) ? doc.RangeObjectOf(tag.Value) : nullptr;
        if (f && f->Kind == TRangeKind::Field && f->FieldType() == TFieldType::Hyperlink) {
          open += begin ? 1 : -1;
          found = true;
        } else if (open > 0 && tag.Kind == static_cast<uint8_t>(TTagKind::InlineObject)) {
          inside += u'*';
        }
        return true;
      });
  return found ? inside : String(u"(none)");
}

TEST_F(RtfReaderTest, AnEmptyHyperlinkResultTakesTheObjectBeforeIt) {
  const std::string link = "{\\field{\\*\\fldinst HYPERLINK \"https://example.test/\"}{\\fldrslt }}";
  const std::string picture = InlinePicture();
  const std::string linkWithPicture =
      "{\\field{\\*\\fldinst HYPERLINK \"https://example.test/other\"}{\\fldrslt " + picture + "}}";
  const struct {
    const char* Name;
    std::string Body;
    String Linked;
  } cases[] = {
      {"a picture before the link", "a" + picture + link + "b", u"*"},
      {"a format change between them", "a" + picture + "{\\b" + link + "}b", u"*"},
      {"text before the link: dropped as before", "a" + link + "b", u"(none)"},
      {"nothing before the link", link + "b", u"(none)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TLoaded loaded = Read("{\\rtf1 " + c.Body + "\\par}");
    ASSERT_TRUE(loaded.Result.Ok);
    EXPECT_EQ(LinkedText(*loaded.Doc), c.Linked);
  }
  // A picture that is already a link's result is not taken by a second, empty link.
  TLoaded twice = Read("{\\rtf1 a" + linkWithPicture + link + "b\\par}");
  int links = 0;
  for (const auto& f : twice.Doc->RangeObjects())
    if (f->Kind == TRangeKind::Field && f->FieldType() == TFieldType::Hyperlink) ++links;
  EXPECT_EQ(links, 1);
}

}  // namespace
}  // namespace qlx
