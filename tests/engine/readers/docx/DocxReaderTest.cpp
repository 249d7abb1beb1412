#include "engine/operations/formatting/ListNumbering.h"
#include "engine/readers/docx/DocxPackage.h"
#include "fuzz/FuzzStoredZip.h"
#include "engine/model/shapes/DocGraphic.h"
#include "engine/model/shapes/Shape.h"
#include "platform/Bitmap.h"
#include "tests/engine/readers/docx/DocxReaderTestSupport.h"
#include "tests/engine/writers/RtfSaveSupport.h"
#include "tests/support/ScriptedBoxes.h"

#include <vector>

#include <gtest/gtest.h>

namespace qlx::test {
namespace {

// Each generated fixture shows one feature; its whole model is compared with the expected dump,
// and it lays out.
class DocxFixtureDump : public RtfReaderTest, public testing::WithParamInterface<const char*> {};

TEST_P(DocxFixtureDump, MatchesExpectedDump) {
  const std::string name = GetParam();
  TScriptedBoxes boxes;
  bool ok = false;
  auto doc = LoadDocxFixture(name, &ok);
  ASSERT_TRUE(ok);
  EXPECT_TRUE(boxes.Boxes->Shown.empty());
  ExpectMatchesDumpFile(DumpModel(*doc), "engine/readers/expected/docx_" + name + ".txt");
  EXPECT_GE(LaidOutPages(*doc), 1);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DocxFixtureDump, testing::ValuesIn(kDocxFeatureFixtures));

class DocxReaderTest : public RtfReaderTest {};

// Reads a DOCX package held in memory into `doc`.
bool LoadDocxBytes(TDoc& doc, const std::string& bytes) {
  TDocOpeningOptions options;
  InitMemoryOpeningOptions(options, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  options.Format = kFormatDocx;
  return LoadDocument(doc, options);
}

// The body is read as it is parsed; what a package reads into is pinned by the RTF our writer
// makes of it, byte for byte, for fixtures that hold notes, tables in tables, lists, fields,
// pictures, text boxes and several sections, and for a body whose sections end inside a
// content control, whose last section's properties come before its text, and whose note
// reference waits for its custom mark past the end of the run that made it.
TEST_F(DocxReaderTest, ReadsIntoTheSameDocumentAsItsRtfShows) {
  const std::string prefix = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
  const std::string types = "<Types><Override PartName=\"/word/document.xml\" ContentType=\"" + prefix +
                            "document.main+xml\"/><Override PartName=\"/word/footnotes.xml\" ContentType=\"" +
                            prefix + "footnotes+xml\"/></Types>";
  const std::string ns = " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
  const std::string document =
      "<?xml version=\"1.0\"?><!-- before --><w:document" + ns + "><w:background/><w:body>"
      "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>"
      "<w:p><w:r><w:t>First</w:t></w:r></w:p>"
      "<w:sdt><w:sdtPr/><w:sdtContent><w:p><w:pPr><w:sectPr><w:pgSz w:w=\"15840\" w:h=\"12240\" "
      "w:orient=\"landscape\"/><w:type w:val=\"continuous\"/></w:sectPr></w:pPr><w:r><w:t>In a control</w:t></w:r>"
      "</w:p></w:sdtContent></w:sdt>"
      "<w:r><w:footnoteReference w:customMarkFollows=\"1\" w:id=\"1\"/></w:r>"
      "<w:p><w:r><w:t>*</w:t></w:r><w:r><w:t xml:space=\"preserve\"> marked</w:t></w:r></w:p>"
      "<w:tbl><w:tblGrid><w:gridCol w:w=\"2000\"/></w:tblGrid><w:tr><w:tc><w:p><w:r><w:t>Cell</w:t></w:r></w:p>"
      "</w:tc></w:tr></w:tbl><w:p><w:pPr><w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/></w:sectPr></w:pPr></w:p>"
      "<w:p><w:r><w:t>Last</w:t></w:r></w:p></w:body></w:document>";
  const std::string footnotes = "<w:footnotes" + ns + "><w:footnote w:id=\"1\"><w:p><w:r><w:t>Note</w:t></w:r>"
                                "</w:p></w:footnote></w:footnotes>";
  const std::string made = fuzz::StoredZip({{"[Content_Types].xml", types},
                                            {"word/document.xml", document},
                                            {"word/footnotes.xml", footnotes}});
  std::vector<std::pair<std::string, std::string>> packages = {{"made", made}};
  for (const char* name : {"notes", "nested_tables", "tables", "table_styles", "numbering", "fields", "pictures",
                           "textbox", "sections", "bookmarks", "drop_cap"})
    packages.emplace_back(name, ReadFixture("data/docx/" + std::string(name) + ".docx"));
  for (const auto& [name, bytes] : packages) {
    SCOPED_TRACE(name);
    auto doc = NewDoc();
    doc->SetModeFlag(DocMode::CompleteDocument, true);
    ASSERT_TRUE(LoadDocxBytes(*doc, bytes));
    ExpectMatchesDumpFile(SaveRtfToMemory(*doc), "engine/readers/expected/docx_" + name + "_as.rtf");
  }
}

// After a paragraph with a footnote: a first row of vertical-merge continuations has nothing
// above it to continue, so its cells stay cells with their text; and a row of continuations
// alone, taken out after loading, leaves the note where the layout finds it.
TEST_F(DocxReaderTest, MergeContinuationsWithNothingAboveKeepTheirTextAndLayOut) {
  bool ok = false;
  auto doc = LoadDocxFixture("merge_continuation_first_row", &ok);
  ASSERT_TRUE(ok);
  const std::vector<String> texts = Texts(*doc);
  for (const char16_t* kept : {u"First", u"Second", u"A2", u"B2", u"Tall", u"Taller", u"After"}) {
    SCOPED_TRACE(platform::Utf16ToUtf8(kept));
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const String& t) { return t.find(kept) != String::npos; }));
  }
  EXPECT_EQ(LaidOutPages(*doc), 1);
}

// Margins whose leading and trailing sides are written as start and end, for the table and
// for a cell of its own, apply as left and right; a cell that gives both keeps its left.
TEST_F(DocxReaderTest, CellMarginsWrittenAsStartAndEndApply) {
  bool ok = false;
  auto doc = LoadDocxFixture("cell_margins", &ok);
  ASSERT_TRUE(ok);
  const auto rows = Rows(*doc);
  ASSERT_EQ(rows.size(), 1u);
  const TTableRowFormat& row = rows[0].Row->Format;
  EXPECT_EQ(row.DefaultMargins, (std::array<int32_t, 4>{900, 55, 450, 55}));
  ASSERT_EQ(row.Count(), 3);
  EXPECT_EQ(row.Cell(0).Margins, (std::array<int32_t, 4>{kUndefined32, kUndefined32, kUndefined32, kUndefined32}));
  EXPECT_EQ(row.Cell(1).Margins, (std::array<int32_t, 4>{567, kUndefined32, 284, kUndefined32}));
  EXPECT_EQ(row.Cell(2).Margins[0], 100);
}

// The labels of the items, as the numbering gives them.
std::vector<String> ListLabels(TDoc& doc) {
  RenumberLists(doc);
  std::vector<String> labels;
  for (int32_t i = 0; i < doc.MainParagraphCount(); ++i) {
    const TPar& par = doc.Paragraph(i);
    if (par.Label()) labels.push_back(par.Label()->PlainText());
  }
  return labels;
}

// A list override that changes only the format of a level keeps that format, and its items
// count on with the definition's other items.
TEST_F(DocxReaderTest, AFormatOnlyListOverrideKeepsItsFormatAndCountsOn) {
  bool ok = false;
  auto doc = LoadDocxFixture("list_format_override", &ok);
  ASSERT_TRUE(ok);
  const std::vector<String> labels = ListLabels(*doc);
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_TRUE(labels[0].starts_with(u"1.")) << platform::Utf16ToUtf8(labels[0]);
  EXPECT_TRUE(labels[1].starts_with(u"B.")) << platform::Utf16ToUtf8(labels[1]);
  EXPECT_TRUE(labels[2].starts_with(u"C.")) << platform::Utf16ToUtf8(labels[2]);
  EXPECT_EQ(LaidOutPages(*doc), 1);
}

// Names match by namespace, whatever prefix the package binds to it; an equation keeps its
// text (as the suite's text export shows it).
TEST_F(DocxReaderTest, NamespacesMatchByUriAndEquationsKeepTheirText) {
  bool ok = false;
  auto doc = LoadDocxFixture("other_prefix", &ok);
  ASSERT_TRUE(ok);
  const std::vector<String> texts = Texts(*doc);
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[0], u"Bound to another prefix" + Mark());
  EXPECT_EQ(texts[1], u"Energy: E=mc2" + Mark());
  EXPECT_NE(DumpModel(*doc).find("[b=1]Bound"), std::string::npos);
  EXPECT_EQ(LaidOutPages(*doc), 1);
}

// A body much longer than the reader's window, and than the pieces the first pass hands its
// bytes on in (children lie across their seams), with sections, a table, a field and a note
// in it, reads into the same document whether it is read as it is parsed or, bound to other
// prefixes, from a whole tree.
TEST_F(DocxReaderTest, ALongBodyReadsAlikeAsItIsParsedAndFromATree) {
  const auto package = [](const std::string& p) {
    const std::string prefix = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
    const std::string types = "<Types><Override PartName=\"/word/document.xml\" ContentType=\"" + prefix +
                              "document.main+xml\"/><Override PartName=\"/word/footnotes.xml\" ContentType=\"" +
                              prefix + "footnotes+xml\"/></Types>";
    const std::string ns = " xmlns:" + p + "=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
    std::string body;
    for (int i = 0; i < 7000; ++i) {
      body += "<" + p + ":p><" + p + ":r><" + p + ":t xml:space=\"preserve\">Paragraph " + std::to_string(i) +
              " holds &amp; keeps a few words </" + p + ":t></" + p + ":r>";
      if (i % 500 == 7)
        body += "<" + p + ":r><" + p + ":footnoteReference " + p + ":id=\"1\"/></" + p + ":r>";
      if (i % 700 == 3)
        body += "<" + p + ":fldSimple " + p + ":instr=\" PAGE \"><" + p + ":r><" + p + ":t>1</" + p + ":t></" + p +
                ":r></" + p + ":fldSimple>";
      if (i == 1200)
        body += "<" + p + ":pPr><" + p + ":sectPr><" + p + ":pgSz " + p + ":w=\"15840\" " + p + ":h=\"12240\"/></" + p +
                ":sectPr></" + p + ":pPr>";
      body += "</" + p + ":p>";
      if (i % 400 == 5)
        body += "<" + p + ":tbl><" + p + ":tblGrid><" + p + ":gridCol " + p + ":w=\"3000\"/></" + p + ":tblGrid><" +
                p + ":tr><" + p + ":tc><" + p + ":p><" + p + ":r><" + p + ":t>Cell " + std::to_string(i) + "</" + p +
                ":t></" + p + ":r></" + p + ":p></" + p + ":tc></" + p + ":tr></" + p + ":tbl>";
    }
    const std::string document = "<" + p + ":document" + ns + "><" + p + ":body>" + body + "<" + p + ":sectPr><" + p +
                                 ":pgSz " + p + ":w=\"12240\" " + p + ":h=\"15840\"/></" + p + ":sectPr></" + p +
                                 ":body></" + p + ":document>";
    const std::string footnotes = "<" + p + ":footnotes" + ns + "><" + p + ":footnote " + p + ":id=\"1\"><" + p +
                                  ":p><" + p + ":r><" + p + ":t>Note</" + p + ":t></" + p + ":r></" + p + ":p></" +
                                  p + ":footnote></" + p + ":footnotes>";
    return fuzz::StoredZip(
        {{"[Content_Types].xml", types}, {"word/document.xml", document}, {"word/footnotes.xml", footnotes}});
  };
  std::string rtf[2];
  const char* prefixes[] = {"w", "x"};
  for (int i = 0; i < 2; ++i) {
    const std::string bytes = package(prefixes[i]);
    auto doc = NewDoc();
    doc->SetModeFlag(DocMode::CompleteDocument, true);
    ASSERT_TRUE(LoadDocxBytes(*doc, bytes));
    EXPECT_GT(doc->MainParagraphCount(), 7000);
    EXPECT_EQ(doc->SectionsInOrder().size(), 2u);
    rtf[i] = SaveRtfToMemory(*doc);
  }
  EXPECT_TRUE(rtf[0] == rtf[1]);
}

// A header whose relationship names the main part itself reads that part's text, as any
// header reads its part, though the main part's body is read as it is parsed.
TEST_F(DocxReaderTest, AHeaderNamingTheMainPartReadsItsText) {
  const std::string types = "<Types><Override PartName=\"/word/document.xml\" ContentType=\"application/vnd."
                            "openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
  const std::string rels = "<Relationships><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
                           "officeDocument/2006/relationships/header\" Target=\"document.xml\"/></Relationships>";
  const std::string document =
      "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" xmlns:r=\"http://"
      "schemas.openxmlformats.org/officeDocument/2006/relationships\"><w:body><w:p><w:r><w:t>Body text</w:t></w:r>"
      "</w:p><w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId1\"/></w:sectPr></w:body></w:document>";
  const std::string bytes = fuzz::StoredZip(
      {{"[Content_Types].xml", types}, {"word/document.xml", document}, {"word/_rels/document.xml.rels", rels}});
  auto doc = NewDoc();
  doc->SetModeFlag(DocMode::CompleteDocument, true);
  ASSERT_TRUE(LoadDocxBytes(*doc, bytes));
  const std::string rtf = SaveRtfToMemory(*doc);
  const size_t header = rtf.find("{\\header");
  ASSERT_NE(header, std::string::npos);
  EXPECT_NE(rtf.find("Body text", header), std::string::npos);
}

// A damaged part, or one the parser's caps refuse, fails the whole load with the loader's own
// message; nothing of the package reaches the document.
TEST_F(DocxReaderTest, ABrokenPartFailsTheLoadWithNothingHalfLoaded) {
  for (const char* name : {"broken_styles", "broken_deep"}) {
    SCOPED_TRACE(name);
    TScriptedBoxes boxes;
    bool ok = true;
    auto doc = LoadDocxFixture(name, &ok);
    EXPECT_FALSE(ok);
    ASSERT_EQ(boxes.Boxes->Shown.size(), 1u);
    EXPECT_NE(boxes.Boxes->Shown[0].Text.find("Error opening document"), std::string::npos);
    EXPECT_EQ(doc->ParagraphCount(), 1);
    EXPECT_EQ(doc->Paragraph(0).Length, 0);
    EXPECT_TRUE(doc->RangeObjects().empty());

    // The same bytes from memory: no message, the document untouched.
    const std::string bytes = ReadFixture("data/docx/" + std::string(name) + ".docx");
    auto fresh = NewDoc();
    EXPECT_FALSE(LoadDocxBytes(*fresh, bytes));
    EXPECT_EQ(fresh->ParagraphCount(), 1);
    EXPECT_EQ(fresh->Paragraph(0).Length, 0);
  }
}

// Entities are never expanded (the document type is skipped whole), and a relationship whose
// target climbs out of the package opens nothing.
TEST_F(DocxReaderTest, HostileEntitiesAndTargetsReachNothing) {
  TScriptedBoxes boxes;
  bool ok = false;
  auto doc = LoadDocxFixture("escapes", &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(doc->Paragraph(0).PlainText().substr(0, 9), u"Safe text");
  EXPECT_EQ(doc->ShapeCount(), 0) << "the picture outside the package is not read";
}

// GIF and BMP pictures are kept as PNG: the pixels the generator wrote come back, a GIF with
// its palette in order, a BMP from its bottom-up rows; a GIF that does not decode is dropped.
TEST_F(DocxReaderTest, GifAndBmpPicturesKeepTheirPixels) {
  bool ok = false;
  auto doc = LoadDocxFixture("bitmaps", &ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(doc->ShapeCount(), 2);
  struct Case {
    TObjHandle Shape;  // the object in the paragraph of that picture
    int32_t Width, Height;
    std::vector<platform::TRgb> Pixels;  // row by row, top first
  };
  const platform::TRgb red = 0xFF0000, green = 0x008000, blue = 0x0000FF, white = 0xFFFFFF, lime = 0x00FF00;
  const Case cases[] = {{1, 3, 2, {red, green, blue, white, blue, green}},
                        {2, 5, 3, std::vector<platform::TRgb>(15, lime)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Shape);
    TShape* shape = doc->ShapeOf(c.Shape);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->Graphic().Kind(), TPictureKind::Png);
    platform::TBitmap bitmap;
    ASSERT_TRUE(shape->Graphic().CreateBitmap(bitmap));
    ASSERT_EQ(bitmap.Width(), c.Width);
    ASSERT_EQ(bitmap.Height(), c.Height);
    for (int32_t y = 0; y < c.Height; ++y)
      for (int32_t x = 0; x < c.Width; ++x)
        EXPECT_EQ(bitmap.GetPixel(x, y) & 0xFFFFFF, c.Pixels[static_cast<size_t>(y * c.Width + x)]) << x << "," << y;
  }
}

TEST(DocxPackage, TargetsStayInsideThePackage) {
  struct Case {
    const char* From;
    const char16_t* Target;
    std::optional<std::string> Expected;
  };
  const Case cases[] = {
      {"word/document.xml", u"media/image1.png", "word/media/image1.png"},
      {"word/document.xml", u"../customXml/item1.xml", "customXml/item1.xml"},
      {"word/document.xml", u"/word/media/a%20b.png", "word/media/a b.png"},
      {"word/document.xml", u"./media\\x.png", "word/media/x.png"},
      {"word/document.xml", u"../../etc/passwd", std::nullopt},
      {"word/document.xml", u"/../secret", std::nullopt},
      {"word/document.xml", u"file:///etc/passwd", std::nullopt},
      {"word/document.xml", u"C:/Windows/win.ini", std::nullopt},
      {"word/document.xml", u"", std::nullopt},
      {"word/document.xml", u"..", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.Target));
    EXPECT_EQ(TDocxPackage::ResolveTarget(c.From, c.Target), c.Expected);
  }
}

// Input that is no package, or a package without a main document, loads nothing and leaves
// the document as it was.
TEST_F(DocxReaderTest, NoMainDocumentLoadsNothing) {
  const std::string types = "<Types><Override PartName=\"/word/styles.xml\" ContentType=\"application/"
                            "vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/></Types>";
  const std::string styles = ReadFixture("data/docx/styles.docx");
  const std::string inputs[] = {std::string(), std::string("PK\x03\x04 not really a zip"),
                                fuzz::StoredZip({{"[Content_Types].xml", types}, {"word/styles.xml", "<w:styles/>"}}),
                                fuzz::StoredZip({{"[Content_Types].xml", types}, {"word/document.xml", "<w:document/>"}})};
  for (const std::string& bytes : inputs) {
    auto fresh = NewDoc();
    EXPECT_FALSE(LoadDocxBytes(*fresh, bytes));
    EXPECT_EQ(fresh->ParagraphCount(), 1);
    EXPECT_EQ(fresh->Paragraph(0).Length, 0);
  }
  // The same way in, a real package loads.
  auto doc = NewDoc();
  EXPECT_TRUE(LoadDocxBytes(*doc, styles));
  EXPECT_EQ(doc->Paragraph(0).PlainText().substr(0, 10), u"Title text");
}


// A VML rule without a picture becomes a horizontal rule; the settings' zoom kind and empty
// separator notes reach the document.
TEST_F(DocxReaderTest, RulesZoomKindAndSeparatorNotes) {
  const std::string prefix = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
  const std::string types =
      "<Types><Override PartName=\"/word/document.xml\" ContentType=\"" + prefix + "document.main+xml\"/>" +
      "<Override PartName=\"/word/settings.xml\" ContentType=\"" + prefix + "settings+xml\"/>" +
      "<Override PartName=\"/word/footnotes.xml\" ContentType=\"" + prefix + "footnotes+xml\"/>" +
      "<Override PartName=\"/word/endnotes.xml\" ContentType=\"" + prefix + "endnotes+xml\"/></Types>";
  const std::string document =
      "<w:document><w:body><w:p><w:r><w:t>Above</w:t></w:r><w:r><w:pict><v:rect style=\"width:0;height:3pt\" "
      "o:hr=\"t\" o:hrpct=\"500\" o:hralign=\"center\" fillcolor=\"#FF0000\"/></w:pict></w:r></w:p>"
      "<w:p><w:r><w:t>Below</w:t></w:r></w:p></w:body></w:document>";
  const std::string settings = "<w:settings><w:zoom w:val=\"bestFit\" w:percent=\"120\"/></w:settings>";
  const std::string footnotes =
      "<w:footnotes><w:footnote w:type=\"separator\" w:id=\"-1\"><w:p/></w:footnote></w:footnotes>";
  const std::string endnotes = "<w:endnotes><w:endnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/>"
                               "</w:r></w:p></w:endnote></w:endnotes>";
  const std::string bytes = fuzz::StoredZip({{"[Content_Types].xml", types},
                                             {"word/document.xml", document},
                                             {"word/settings.xml", settings},
                                             {"word/footnotes.xml", footnotes},
                                             {"word/endnotes.xml", endnotes}});
  auto doc = NewDoc();
  ASSERT_TRUE(LoadDocxBytes(*doc, bytes));
  ASSERT_EQ(doc->ShapeCount(), 1);
  const TShape& rule = *doc->ShapesInOrder()[0];
  EXPECT_TRUE(rule.IsHorizontalRule());
  EXPECT_EQ(rule.Props.GetProp(ShapeProp::PctHR), 500);
  EXPECT_EQ(rule.Props.GetProp(ShapeProp::HeightHR), 60);
  EXPECT_EQ(rule.Props.GetProp(ShapeProp::AlignHR), 1);
  EXPECT_EQ(rule.Props.GetProp(ShapeProp::FillColor), 0x0000FF) << "#FF0000 is red";
  EXPECT_EQ(doc->ZoomKind, 1);
  EXPECT_EQ(doc->Zoom(), 120);
  EXPECT_EQ(doc->NoteSeparator, 2) << "the footnotes' separator is off, the endnotes' stays";
}

}  // namespace
}  // namespace qlx::test
