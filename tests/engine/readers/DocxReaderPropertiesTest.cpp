/*
 * Checks how the names and values of Word's XML become the engine's own, first through the lookup
 * and conversion functions alone and then through whole documents loaded from memory. The first
 * two tests call the functions directly. The later ones wrap a body fragment in a minimal package,
 * load it with LoadDocument and read the result from the paragraph format or the model dump, so
 * they depend on the set-up inherited from RtfReaderTest.
 */
#include "engine/model/ParFormat.h"
#include "engine/readers/DocxNames.h"
#include "foundation/Xml.h"
#include "fuzz/FuzzStoredZip.h"
#include "tests/engine/readers/DocxReaderTestSupport.h"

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
      {"w:bogus", TDocxElement::None},   {"b", TDocxElement::None},
      {"w:", TDocxElement::None},        {"x:b", TDocxElement::None},
      {"w:B", TDocxElement::None},       {"w:zoomx", TDocxElement::None}};
  for (const Case& c : elements) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(FindDocxElement(c.Name), c.Expected);
  }
  // The numbers pin the place of these names in the enumerations, so inserting or reordering
  // entries ahead of them fails here.
  EXPECT_EQ(static_cast<int>(FindDocxElement("w:b")), 2);
  EXPECT_EQ(static_cast<int>(FindDocxElement("w:zoom")), 105);
  EXPECT_EQ(FindDocxValue("bar"), TDocxValue::Bar);
  EXPECT_EQ(static_cast<int>(FindDocxValue("upperRoman")), 51);
  // The word "none" is a value of its own, NoneValue, and must stay apart from None, the answer
  // for a name that is not found.
  EXPECT_EQ(FindDocxValue("none"), TDocxValue::NoneValue);
  EXPECT_EQ(FindDocxValue(""), TDocxValue::None);
  EXPECT_EQ(FindDocxValue("Bar"), TDocxValue::None);
}

TEST(DocxNames, TogglesColoursAndHighlights) {
  struct ToggleCase {
    const char16_t* Value;  // nullptr: no attribute
    int32_t Expected;
  };
  // A missing or empty attribute means on, as do "on", "1" and "true"; the other spellings listed,
  // "yes" among them, mean off.
  const ToggleCase toggles[] = {{nullptr, 1}, {u"", 1},    {u"on", 1},   {u"1", 1},     {u"true", 1},
                                {u"0", 0},    {u"false", 0}, {u"off", 0}, {u"none", 0}, {u"yes", 0}};
  for (const ToggleCase& c : toggles) {
    TXml node;
    node.Name = "w:b";
    if (c.Value) node.AddAttribute("w:val", c.Value);
    SCOPED_TRACE(c.Value ? platform::Utf16ToUtf8(c.Value) : "absent");
    EXPECT_EQ(DocxToggle(node, false), c.Expected);
    // With the second argument true, an on value becomes kDocxStyleToggle instead of 1, while off
    // stays 0.
    EXPECT_EQ(DocxToggle(node, true), c.Expected == 1 ? kDocxStyleToggle : 0);
  }
  struct ColorCase {
    const char* Text;
    int32_t Expected;
  };
  // The text is RRGGBB but the result holds red in the lowest byte, so "123456" becomes 0x563412.
  // One wrong digit, or a text of eight or nine digits, gives kDocxNoColor rather than a partial
  // colour.
  const ColorCase colors[] = {{"FF0000", 0x0000FF},   {"00FF00", 0x00FF00},       {"123456", 0x563412},
                              {"auto", kDocxNoColor}, {"", kDocxNoColor},         {"12345G", kDocxNoColor},
                              {"123456789", kDocxNoColor}, {"80000000", kDocxNoColor}};
  for (const ColorCase& c : colors) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(DocxColor(c.Text), c.Expected);
  }
  EXPECT_EQ(DocxHighlightColor("red"), 0x0000FF);
  EXPECT_EQ(DocxHighlightColor("darkBlue"), 0x800000);
  EXPECT_EQ(DocxHighlightColor("yellow"), 0x00FFFF);
  EXPECT_EQ(DocxHighlightColor("none"), kDocxNoColor);
  EXPECT_EQ(DocxHighlightColor("Red"), kDocxNoColor);
}

class DocxReaderPropertiesTest : public RtfReaderTest {};

// A package with that body, loaded from memory as the program opens a document.
std::unique_ptr<TDoc> LoadDocxBody(const std::string& body) {
  const std::string document =
      "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" + body +
      "</w:body></w:document>";
  const std::string types =
      "<Types><Override PartName=\"/word/document.xml\" ContentType=\"application/"
      "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
  const std::string package = fuzz::StoredZip({{"[Content_Types].xml", types}, {"word/document.xml", document}});
  auto doc = NewDoc();
  TDocOpeningOptions options;
  // The options receive a pointer to the bytes of package, so that string has to outlive the
  // LoadDocument call.
  InitMemoryOpeningOptions(options, reinterpret_cast<const uint8_t*>(package.data()), package.size());
  options.Format = kFormatDocx;
  // This is EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
  // returns a value. After a failed load the document is still returned and the caller's checks
  // run on it.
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
  // Two keepNext elements show that the later one wins, giving 0. Line spacing fills two
  // properties, so each of its rules appears twice: once for the height and once for whether it
  // counts as a multiple.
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
  // The limits are tried from both sides: 2000 is kept, while 2001 and 1 fall back to 20, as does
  // text that is not a number. The closing bracket keeps "[size=20]x" from matching a run of size
  // 2000.
  const Case cases[] = {{"1", "[size=20]x"}, {"2001", "[size=20]x"}, {"2000", "[size=2000]x"}, {"x", "[size=20]x"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Size);
    auto doc = LoadDocxBody(std::string("<w:p><w:r><w:rPr><w:sz w:val=\"") + c.Size +
                            "\"/></w:rPr><w:t>x</w:t></w:r></w:p>");
    EXPECT_NE(DumpModel(*doc).find(c.Expected), std::string::npos) << DumpModel(*doc);
  }
}

}  // namespace
}  // namespace qlx::test
