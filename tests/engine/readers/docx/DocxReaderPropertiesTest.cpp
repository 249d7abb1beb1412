#include "engine/model/formats/ParFormat.h"
#include "engine/readers/docx/DocxNames.h"
#include "foundation/packages/XmlTree.h"
#include "fuzz/FuzzStoredZip.h"
#include "tests/engine/readers/docx/DocxReaderTestSupport.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace qlx::test {
namespace {

TEST(DocxNames, ElementsAndValuesAreFoundByTheirFullName) {
  struct Case {
    const char* Name;
    TDocxElement Expected;
  };
  const Case elements[] = {
      {"w:b", TDocxElement::B},          {"w:autoHyphenation", TDocxElement::AutoHyphenation},
      {"w:zoom", TDocxElement::Zoom},    {"w:doNotHyphenateCaps", TDocxElement::DoNotHyphenateCaps},
      {"w:docDefaults", TDocxElement::DocDefaults}, {"w:pgNumType", TDocxElement::PgNumType},
      {"w:p", TDocxElement::P},          {"w:tbl", TDocxElement::Tbl},
      // Upper-case letters sort before lower-case ones: the lookup must still find each.
      {"w:vAlign", TDocxElement::VAlign}, {"w:vMerge", TDocxElement::VMerge},
      {"w:vertAlign", TDocxElement::VertAlign}, {"w:insideH", TDocxElement::InsideH},
      {"w:tcPr", TDocxElement::TcPr},    {"w:tcW", TDocxElement::TcW},
      {"w:bogus", TDocxElement::None},   {"b", TDocxElement::None},
      {"w:", TDocxElement::None},        {"x:b", TDocxElement::None},
      {"w:B", TDocxElement::None},       {"w:zoomx", TDocxElement::None}};
  for (const Case& c : elements) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(FindDocxElement(c.Name), c.Expected);
  }
  EXPECT_EQ(static_cast<int>(FindDocxElement("w:b")), 2);
  EXPECT_EQ(static_cast<int>(FindDocxElement("w:zoom")), 121);
  EXPECT_EQ(FindDocxValue("bar"), TDocxValue::Bar);
  EXPECT_EQ(static_cast<int>(FindDocxValue("upperRoman")), 51);
  EXPECT_EQ(FindDocxValue("none"), TDocxValue::NoneValue);
  EXPECT_EQ(FindDocxValue(""), TDocxValue::None);
  EXPECT_EQ(FindDocxValue("Bar"), TDocxValue::None);
}

TEST(DocxNames, TogglesColoursAndHighlights) {
  struct ToggleCase {
    const char16_t* Value;  // nullptr: no attribute
    int32_t Expected;
  };
  const ToggleCase toggles[] = {{nullptr, 1}, {u"", 1},    {u"on", 1},   {u"1", 1},     {u"true", 1},
                                {u"0", 0},    {u"false", 0}, {u"off", 0}, {u"none", 0}, {u"yes", 0}};
  for (const ToggleCase& c : toggles) {
    const std::string xml =
        c.Value ? "<w:b w:val=\"" + platform::Utf16ToUtf8(c.Value) + "\"/>" : std::string("<w:b/>");
    SCOPED_TRACE(xml);
    const TXmlParseResult parsed = ParseXml(xml);
    ASSERT_TRUE(parsed.Root);
    EXPECT_EQ(DocxToggle(*parsed.Root, false), c.Expected);
    EXPECT_EQ(DocxToggle(*parsed.Root, true), c.Expected == 1 ? kDocxStyleToggle : 0);
  }
  struct ColorCase {
    const char* Text;
    int32_t Expected;
  };
  const ColorCase colors[] = {{"FF0000", 0x0000FF},   {"00FF00", 0x00FF00},       {"123456", 0x563412},
                              {"auto", kDocxNoColor}, {"", kDocxNoColor},         {"12345G", kDocxNoColor},
                              {"123456789", kDocxNoColor}, {"80000000", kDocxNoColor},
                              // U+0145, whose low byte is the digit 'E': no colour either.
                              {"12345\xC5\x85", kDocxNoColor}};
  for (const ColorCase& c : colors) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(DocxColor(c.Text), c.Expected);
    // The same text as an attribute, read where the tree keeps it.
    const TXmlParseResult parsed = ParseXml("<w:shd w:fill=\"" + std::string(c.Text) + "\"/>");
    ASSERT_TRUE(parsed.Root);
    EXPECT_EQ(DocxColorAttr(*parsed.Root, "w:fill"), c.Expected);
  }
  EXPECT_EQ(DocxColorAttr(*ParseXml("<w:shd/>").Root, "w:fill"), kDocxNoColor);
  EXPECT_EQ(DocxHighlightColor("red"), 0x0000FF);
  EXPECT_EQ(DocxHighlightColor("darkBlue"), 0x800000);
  EXPECT_EQ(DocxHighlightColor("yellow"), 0x00FFFF);
  EXPECT_EQ(DocxHighlightColor("none"), kDocxNoColor);
  EXPECT_EQ(DocxHighlightColor("Red"), kDocxNoColor);
}

class DocxReaderPropertiesTest : public RtfReaderTest {};

constexpr const char* kWordNamespace = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

// A package with that body, and with those styles and list definitions when given, loaded
// from memory as the program opens a document.
std::unique_ptr<TDoc> LoadDocxBody(const std::string& body, const std::string& styles = {},
                                   const std::string& numbering = {}) {
  const std::string document =
      std::string("<w:document ") + kWordNamespace + "><w:body>" + body + "</w:body></w:document>";
  const auto override = [](const char* part, const char* type) {
    return std::string("<Override PartName=\"/word/") + part +
           "\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml." + type + "+xml\"/>";
  };
  std::string types = "<Types>" + override("document.xml", "document.main");
  std::vector<std::pair<std::string, std::string>> parts = {{"word/document.xml", document}};
  if (!styles.empty()) {
    types += override("styles.xml", "styles");
    parts.emplace_back("word/styles.xml", std::string("<w:styles ") + kWordNamespace + ">" + styles + "</w:styles>");
  }
  if (!numbering.empty()) {
    types += override("numbering.xml", "numbering");
    parts.emplace_back("word/numbering.xml",
                       std::string("<w:numbering ") + kWordNamespace + ">" + numbering + "</w:numbering>");
  }
  parts.insert(parts.begin(), {"[Content_Types].xml", types + "</Types>"});
  const std::string package = fuzz::StoredZip({parts.begin(), parts.end()});
  auto doc = NewDoc();
  TDocOpeningOptions options;
  InitMemoryOpeningOptions(options, reinterpret_cast<const uint8_t*>(package.data()), package.size());
  options.Format = kFormatDocx;
  EXPECT_TRUE(LoadDocument(*doc, options));
  return doc;
}

// Indents, line spacing and automatic spacing as the format defines them: a hanging indent is
// a negative first-line indent and wins over a first-line one; a line of 0 is single spacing;
// "exact" heights are negative and not multiples; automatic space before wins over a number.
TEST_F(DocxReaderPropertiesTest, ParagraphPropertiesFollowTheFormatsRules) {
  struct Case {
    const char* PPr;
    TParProp Prop;
    int32_t Expected;
  };
  const Case cases[] = {
      {"<w:ind w:firstLine=\"720\" w:hanging=\"360\"/>", TParProp::FirstIndent, -360},
      {"<w:ind w:start=\"500\"/>", TParProp::LeftIndent, 500},
      {"<w:spacing w:line=\"0\"/>", TParProp::LineSpacing, 240},
      {"<w:spacing w:line=\"0\"/>", TParProp::LineSpacingMultiple, 1},
      {"<w:spacing w:line=\"300\" w:lineRule=\"exact\"/>", TParProp::LineSpacing, -300},
      {"<w:spacing w:line=\"300\" w:lineRule=\"exact\"/>", TParProp::LineSpacingMultiple, 0},
      {"<w:spacing w:line=\"300\" w:lineRule=\"atLeast\"/>", TParProp::LineSpacing, 300},
      {"<w:spacing w:line=\"300\" w:lineRule=\"atLeast\"/>", TParProp::LineSpacingMultiple, 0},
      {"<w:spacing w:before=\"100\" w:beforeAutospacing=\"1\"/>", TParProp::SpaceBefore, kAutoParagraphSpace},
      {"<w:jc w:val=\"both\"/>", TParProp::Alignment, 3},
      {"<w:jc w:val=\"end\"/>", TParProp::Alignment, 2},
      {"<w:keepNext/><w:keepNext w:val=\"0\"/>", TParProp::KeepWithNext, 0},
      {"<w:outlineLvl w:val=\"2\"/>", TParProp::OutlineLevel, 2},
      // Widows and orphans are kept unless a paragraph says otherwise.
      {"", TParProp::WidowControl, 1},
      {"<w:widowControl w:val=\"0\"/>", TParProp::WidowControl, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.PPr);
    auto doc = LoadDocxBody(std::string("<w:p><w:pPr>") + c.PPr + "</w:pPr><w:r><w:t>x</w:t></w:r></w:p>");
    EXPECT_EQ(GetParFormatField(doc->Paragraph(0).Format, c.Prop), c.Expected);
  }
}

// Font sizes outside 1 < size <= 2000 half-points are ignored; the run keeps the paragraph's.
TEST_F(DocxReaderPropertiesTest, RunSizesOutsideTheirRangeAreIgnored) {
  struct Case {
    const char* Size;
    std::string Expected;
  };
  const Case cases[] = {{"1", "[size=20]x"}, {"2001", "[size=20]x"}, {"2000", "[size=2000]x"}, {"x", "[size=20]x"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Size);
    auto doc = LoadDocxBody(std::string("<w:p><w:r><w:rPr><w:sz w:val=\"") + c.Size +
                            "\"/></w:rPr><w:t>x</w:t></w:r></w:p>");
    EXPECT_NE(DumpModel(*doc).find(c.Expected), std::string::npos) << DumpModel(*doc);
  }
}

// The on/off values of styles flip what the style inherits: a bold style based on a bold
// style is not bold, and so are its runs; a run's own value is plain, so "bold off" in a bold
// style shows not bold. The same holds for the on/off paragraph properties.
TEST_F(DocxReaderPropertiesTest, StyleOnOffValuesFlipWhatTheyInherit) {
  const std::string styles =
      "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
      "<w:style w:styleId=\"Strong\"><w:name w:val=\"Strong\"/><w:basedOn w:val=\"Normal\"/>"
      "<w:pPr><w:keepNext/></w:pPr><w:rPr><w:b/><w:i w:val=\"0\"/></w:rPr></w:style>"
      "<w:style w:styleId=\"Flip\"><w:name w:val=\"Flip\"/><w:basedOn w:val=\"Strong\"/>"
      "<w:pPr><w:keepNext/><w:keepLines/></w:pPr><w:rPr><w:b/><w:i/></w:rPr></w:style>"
      "<w:style w:styleId=\"Back\"><w:name w:val=\"Back\"/><w:basedOn w:val=\"Flip\"/><w:rPr><w:b/></w:rPr></w:style>";
  struct Case {
    const char* Style;
    const char* RunProps;
    int32_t Bold, Italic, KeepWithNext, KeepTogether;
  };
  const Case cases[] = {
      {"Strong", "", 1, 0, 1, 0},
      {"Strong", "<w:b w:val=\"0\"/>", 0, 0, 1, 0},
      {"Flip", "", 0, 1, 0, 1},
      {"Flip", "<w:b/>", 1, 1, 0, 1},
      {"Back", "", 1, 1, 0, 1},
      {"Normal", "<w:b/>", 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Style) + " " + c.RunProps);
    auto doc = LoadDocxBody(std::string("<w:p><w:pPr><w:pStyle w:val=\"") + c.Style + "\"/></w:pPr><w:r><w:rPr>" +
                                c.RunProps + "</w:rPr><w:t>x</w:t></w:r></w:p>",
                            styles);
    const TPar& par = doc->Paragraph(0);
    const TCharFormat shown = par.CharFormatAt(0);
    EXPECT_EQ(shown[TCharProp::Bold], c.Bold);
    EXPECT_EQ(shown[TCharProp::Italic], c.Italic);
    EXPECT_EQ(GetParFormatField(par.Format, TParProp::KeepWithNext), c.KeepWithNext);
    EXPECT_EQ(GetParFormatField(par.Format, TParProp::KeepTogether), c.KeepTogether);
    // What the styles keep is settled: no flip is left for whoever reads them later.
    for (int32_t i = 0; i < doc->Styles.Count(); ++i) {
      SCOPED_TRACE(platform::Utf16ToUtf8(doc->Styles[i].Name));
      EXPECT_NE(doc->Styles[i].CharFormat[TCharProp::Bold], kDocxStyleToggle);
      EXPECT_NE(GetParFormatField(doc->Styles[i].ParFormat, TParProp::KeepWithNext), 127);
    }
  }
}

// A character style's "on" is on for its runs, and the note reference format taken from such
// a style is a plain record: notes made later show their numbers bold.
TEST_F(DocxReaderPropertiesTest, CharacterStyleOnValuesArePlainOnAfterTheRead) {
  const std::string styles =
      "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
      "<w:style w:type=\"character\" w:styleId=\"FootnoteReference\"><w:name w:val=\"footnote reference\"/>"
      "<w:rPr><w:b/><w:vertAlign w:val=\"superscript\"/></w:rPr></w:style>";
  auto doc = LoadDocxBody(
      "<w:p><w:r><w:rPr><w:rStyle w:val=\"FootnoteReference\"/></w:rPr><w:t>x</w:t></w:r></w:p>", styles);
  EXPECT_EQ(doc->Paragraph(0).CharFormatAt(0)[TCharProp::Bold], 1);
  EXPECT_EQ(doc->FootnoteReferenceFormat[TCharProp::Bold], 1);
  EXPECT_EQ(doc->FootnoteReferenceFormat[TCharProp::Script], 1);
}

// Numbered paragraphs take their list level's indents under their own, also when their style
// names the list; lists are known by the numbers the paragraphs name; a placeholder of a level
// deeper than the one read stands for that level.
TEST_F(DocxReaderPropertiesTest, ListLevelsIndentTheirParagraphs) {
  const std::string numbering =
      "<w:abstractNum w:abstractNumId=\"3\">"
      "<w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/>"
      "<w:pPr><w:ind w:left=\"720\" w:hanging=\"360\"/></w:pPr></w:lvl>"
      "<w:lvl w:ilvl=\"1\"><w:numFmt w:val=\"lowerLetter\"/><w:lvlText w:val=\"%1.%3\"/>"
      "<w:pPr><w:ind w:left=\"1440\" w:hanging=\"300\"/></w:pPr></w:lvl></w:abstractNum>"
      "<w:num w:numId=\"5\"><w:abstractNumId w:val=\"3\"/></w:num>"
      "<w:num w:numId=\"7\"><w:abstractNumId w:val=\"3\"/>"
      "<w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"4\"/></w:lvlOverride></w:num>";
  const std::string styles =
      "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
      "<w:style w:styleId=\"Listed\"><w:name w:val=\"Listed\"/>"
      "<w:pPr><w:numPr><w:ilvl w:val=\"1\"/><w:numId w:val=\"5\"/></w:numPr></w:pPr></w:style>";
  struct Case {
    const char* PPr;
    int32_t First, Left;
    int32_t ListId;  // 0: no list
  };
  const Case cases[] = {
      {"<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"5\"/></w:numPr>", -360, 720, 5},
      {"<w:numPr><w:ilvl w:val=\"1\"/><w:numId w:val=\"7\"/></w:numPr>", -300, 1440, 7},
      {"<w:numPr><w:numId w:val=\"5\"/></w:numPr><w:ind w:left=\"100\"/>", -360, 100, 5},
      {"<w:pStyle w:val=\"Listed\"/>", -300, 1440, 5},
      {"<w:pStyle w:val=\"Listed\"/><w:ind w:firstLine=\"0\"/>", 0, 1440, 5},
      {"", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.PPr);
    auto doc = LoadDocxBody(std::string("<w:p><w:pPr>") + c.PPr + "</w:pPr><w:r><w:t>x</w:t></w:r></w:p>", styles,
                            numbering);
    const TParFormat& format = doc->Paragraph(0).Format;
    EXPECT_EQ(GetParFormatField(format, TParProp::FirstIndent), c.First);
    EXPECT_EQ(GetParFormatField(format, TParProp::LeftIndent), c.Left);
    const TAutoList* list = doc->List(GetParFormatField(format, TParProp::List));
    EXPECT_EQ(list ? list->ListId : 0, c.ListId);
    if (list) {
      EXPECT_EQ(list->Levels[1].LevelText, String(u"\x0000.\x0001", 3));
    }
  }
}

}  // namespace
}  // namespace qlx::test
