/*
 * Checks how ODT packages become documents: text, styles, sections, lists, fields, tab stops, and
 * what is left after a load that fails. Input comes two ways: fixture files go through
 * LoadOdtFixture, which has the loader detect the format, while small XML snippets are wrapped by
 * OdtPackage into a zip in memory and passed to LoadOdt, which names the format itself. Both paths
 * end in LoadDocument, and the tests then read the resulting model. The OdtUnits tests skip
 * packages and call the conversion helpers directly. Tests that count message boxes create a
 * TScriptedBoxes before loading.
 */
#include "engine/readers/odt/OdtReader.h"
#include "engine/readers/odt/OdtUnits.h"
#include "tests/engine/readers/odt/OdtReaderTestSupport.h"
#include "engine/model/fields/Field.h"
#include "engine/operations/statistics/EditingTime.h"
#include "foundation/text/TabTables.h"
#include "fuzz/FuzzStoredZip.h"
#include "tests/support/ScriptedBoxes.h"

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

namespace qlx::test {
namespace {

// Each generated fixture shows one feature; its whole model is compared with the expected dump,
// and it lays out.
class OdtFixtureDump : public RtfReaderTest, public testing::WithParamInterface<const char*> {};

// The name picks both files: "styles" loads data/odt/styles.odt and is compared with
// engine/readers/expected/odt_styles.txt.
TEST_P(OdtFixtureDump, MatchesExpectedDump) {
  const std::string name = GetParam();
  TScriptedBoxes boxes;
  bool ok = false;
  auto doc = LoadOdtFixture(name, &ok);
  // Stops here on a failed load, so that a dump difference below means a wrong model and not a
  // missing one.
  ASSERT_TRUE(ok);
  EXPECT_TRUE(boxes.Boxes->Shown.empty());
  ExpectMatchesDumpFile(DumpModel(*doc), "engine/readers/expected/odt_" + name + ".txt");
  EXPECT_GE(LaidOutPages(*doc), 1);
}

// The names come from the support header, so a name added there becomes a case here and needs both
// its .odt file and its expected dump.
INSTANTIATE_TEST_SUITE_P(Fixtures, OdtFixtureDump, testing::ValuesIn(kOdtFeatureFixtures));

// Only the office and text prefixes are declared. Snippets below also use style, fo, draw, table,
// svg and xlink without declaring them, so these tests count on the reader accepting undeclared
// prefixes.
constexpr std::string_view kOdtNamespaces =
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"";

// A package in memory with these parts (content and styles given as their body text).
std::string OdtPackage(const std::string& body, const std::string& automatic = "", const std::string& styles = "") {
  const std::string content = "<office:document-content " + std::string(kOdtNamespaces) +
                              "><office:automatic-styles>" + automatic +
                              "</office:automatic-styles><office:body><office:text>" + body +
                              "</office:text></office:body></office:document-content>";
  // The styles text goes in directly under the root, so a caller must supply its own
  // office:styles, office:automatic-styles or office:master-styles wrapper. The automatic
  // argument, in contrast, is already wrapped in the content part.
  const std::string stylesPart = "<office:document-styles>" + styles + "</office:document-styles>";
  // The mimetype part stands first, as the ODF package format asks.
  return fuzz::StoredZip({{"mimetype", "application/vnd.oasis.opendocument.text"},
                          {"content.xml", content},
                          {"styles.xml", stylesPart}});
}

class OdtReaderTest : public RtfReaderTest {
 protected:
  // The document is returned even when the load fails, so that a test can look at what the failure
  // left in it. Success is reported only through ok, which may be null.
  static std::unique_ptr<TDoc> LoadOdt(const std::string& package, bool* ok = nullptr) {
    auto doc = NewDoc();
    doc->SetModeFlag(DocMode::CompleteDocument, true);
    TDocOpeningOptions options;
    // The size is passed along with the pointer because zip data holds zero bytes and cannot be
    // measured as a C string.
    InitMemoryOpeningOptions(options, reinterpret_cast<const uint8_t*>(package.data()), package.size());
    options.Format = kFormatOdt;
    const bool loaded = LoadDocument(*doc, options);
    if (ok) *ok = loaded;
    return doc;
  }
};

TEST(OdtUnits, MeasuresColoursFormatsAndDates) {
  // A twip is 1/1440 inch, rounded to the nearest: 2.5cm is 2.5 / 2.54 * 1440 = 1417.3, so 1417,
  // and 210mm is 11905.5, so 11906. An unknown unit leaves the bare number, as 3em gives 3.
  // Exponents are not read: 1e309in stops at the 1, and what follows is no unit. Text without a
  // usable number gives 0, and a value too large is held at the int32 maximum.
  const struct {
    const char16_t* text;
    int32_t twips;
  } measures[] = {{u"2.5cm", 1417}, {u"12pt", 240}, {u"1in", 1440}, {u"10mm", 567}, {u"210mm", 11906}, {u"297mm", 16838},
                  {u"1pc", 240}, {u"96px", 1440}, {u"1px", 15}, {u"3em", 3}, {u"150%", 150},
                  {u"-0.5cm", -283}, {u"0.25pt", 5}, {u"pt", 0}, {u"1-2cm", 0}, {u"1e309in", 1},
                  {u"99999999999999999999in", 2147483647}};
  for (const auto& m : measures) {
    SCOPED_TRACE(platform::Utf16ToUtf8(m.text));
    EXPECT_EQ(OdtMeasureToTwips(m.text), m.twips);
  }
  // The bytes are swapped: red, written first in the file, lands in the lowest byte, so 33 66 99
  // becomes 0x996633.
  EXPECT_EQ(OdtColor(u"#336699"), 0x996633);
  for (const char16_t* unset : {u"transparent", u"", u"#", u"#123456789", u"#12345g"})
    EXPECT_EQ(OdtColor(unset), static_cast<int32_t>(kColorAuto)) << platform::Utf16ToUtf8(unset);
  EXPECT_EQ(OdtNumFormat(u"a"), 1);
  EXPECT_EQ(OdtNumFormat(u"I"), 4);
  EXPECT_EQ(OdtNumFormat(u"1"), 0);
  // Halves go to the even neighbour for real numbers, away from zero for ratios.
  EXPECT_EQ(OdtRoundEven(20.5), 20);
  EXPECT_EQ(OdtRoundEven(21.5), 22);
  // 5 * 1 / 2 is 2.5 and must give 3, and its negative -3; rounding to even would give 2 and -2.
  EXPECT_EQ(OdtRatio(5, 1, 2), 3);
  EXPECT_EQ(OdtRatio(-5, 1, 2), -3);
  ASSERT_TRUE(OdtDateTime(u"2024-01-02T03:04:05").has_value());
  // The value counts days, with the time of day as the fraction, so noon adds 0.5. The comparison
  // allows for floating-point error.
  EXPECT_NEAR(*OdtDateTime(u"2024-01-02T12:00:00"), 45293.5, 1e-9);
  // Out-of-range fields (month 13, hour 25) and fields without their leading zero are refused
  // rather than adjusted.
  for (const char16_t* bad : {u"2024-13-01", u"2024-01-02T25:00", u"yesterday", u"2024-1-2"})
    EXPECT_FALSE(OdtDateTime(bad).has_value()) << platform::Utf16ToUtf8(bad);
}

TEST(OdtUnits, EditingDurationsInWholeMinutes) {
  // Seconds round to the nearest minute over the whole sum: PT1H5M30S is 65.5 minutes, so 66, and
  // PT29.9S is 0. A day is 1440 minutes and a year 365 days, so P1Y is 365 * 1440 = 525600. Too
  // large a sum is held at the int32 maximum. PT0S is a valid zero, while malformed text gives no
  // value at all; P5H is malformed because hours must follow the T.
  const struct {
    const char16_t* Text;
    std::optional<int32_t> Minutes;
  } cases[] = {{u"PT42M", 42},          {u"PT1H5M30S", 66},      {u"PT29.9S", 0},    {u"PT30S", 1},
               {u"P1DT2H", 1560},       {u"P1Y", 525600},        {u"P2W", 20160},    {u"PT0S", 0},
               {u"P99999999999Y", 2147483647},                   {u"", std::nullopt}, {u"P", std::nullopt},
               {u"PT", std::nullopt},   {u"42M", std::nullopt},  {u"PT5", std::nullopt},
               {u"PT1.2.3S", std::nullopt}, {u"P5H", std::nullopt}, {u"PT-5M", std::nullopt},
               {u"PTT5M", std::nullopt}, {u"PT5X", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.Text));
    EXPECT_EQ(OdtDurationMinutes(c.Text), c.Minutes);
  }
}

// The meta part's editing duration is the document's editing time; a malformed one is no time.
TEST_F(OdtReaderTest, TheMetaEditingDurationIsTheDocumentsEditingTime) {
  // The package is put together by hand because OdtPackage has no place for the meta part.
  const std::string content = "<office:document-content " + std::string(kOdtNamespaces) +
                              "><office:body><office:text><text:p>Hi</text:p></office:text></office:body>"
                              "</office:document-content>";
  // 2 h 3 min 40 s is 123.67 minutes and rounds to 124. The malformed text must still load, as the
  // check on ok applies to both cases.
  for (const auto& [duration, minutes] : {std::pair<std::string, int32_t>{"PT2H3M40S", 124}, {"two hours", 0}}) {
    SCOPED_TRACE(duration);
    const std::string meta =
        "<office:document-meta xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\"><office:meta>"
        "<meta:editing-duration>" + duration + "</meta:editing-duration></office:meta></office:document-meta>";
    const std::string package = fuzz::StoredZip({{"mimetype", "application/vnd.oasis.opendocument.text"},
                                                 {"content.xml", content},
                                                 {"styles.xml", "<office:document-styles/>"},
                                                 {"meta.xml", meta}});
    bool ok = false;
    const auto doc = LoadOdt(package, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(FileEditingMinutes(*doc), minutes);
  }
}

// The body's rules for spaces, breaks, headings, frames and tables, each on a small package.
TEST_F(OdtReaderTest, BodyCasesGiveTheirParagraphTexts) {
  const std::string justified =
      "<style:style style:name=\"J\" style:family=\"paragraph\"><style:paragraph-properties "
      "fo:text-align=\"justify\"/></style:style>";
  const struct {
    const char* name;
    std::string body;
    std::string automatic;
    std::vector<String> texts;
  } cases[] = {
      {"counted spaces", "<text:p>a<text:s text:c=\"3\"/>b</text:p>", "", {u"a   b"}},
      {"one space, none for a bad count", "<text:p>a<text:s/>b<text:s text:c=\"0\"/><text:s text:c=\"70000\"/>c</text:p>",
       "", {u"a bc"}},
      {"kept spaces around spans", "<text:p> a <text:span> b </text:span></text:p>", "", {u" a  b "}},
      {"a justified break gets one tab", "<text:p text:style-name=\"J\">a<text:line-break/>b<text:line-break/>c</text:p>",
       justified, {u"a\t\u0007b\u0007c"}},
      {"a plain break gets none", "<text:p>a<text:line-break/>b</text:p>", "", {u"a\u0007b"}},
      {"a text box follows its paragraph",
       "<text:p>x<draw:frame><draw:text-box><text:p>one</text:p><text:p>two</text:p></draw:text-box></draw:frame>"
       "</text:p><text:p>after</text:p>",
       "", {u"x", u"one", u"two", u"after"}},
      {"a group keeps the text of its boxes and shapes",
       "<text:p>x<draw:g><draw:frame><draw:text-box><text:p>boxed</text:p></draw:text-box></draw:frame>"
       "<draw:g><draw:custom-shape><text:p>shaped</text:p><draw:enhanced-geometry draw:type=\"rect\"/>"
       "</draw:custom-shape></draw:g><draw:rect><svg:title>no text</svg:title></draw:rect></draw:g></text:p>"
       "<text:p>after</text:p>",
       "", {u"x", u"boxed", u"shaped", u"after"}},
      {"table cells are paragraphs",
       "<table:table><table:table-row><table:table-cell><text:p>1</text:p></table:table-cell><table:table-cell>"
       "<text:p>2</text:p></table:table-cell><table:table-cell><text:p>3</text:p></table:table-cell>"
       "</table:table-row></table:table>",
       "", {u"1", u"2", u"3"}},
      {"unknown elements are skipped whole",
       "<text:p>a<office:annotation><text:p>note</text:p></office:annotation><text:soft-page-break/>b</text:p>", "",
       {u"ab"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool ok = false;
    auto doc = LoadOdt(OdtPackage(c.body, c.automatic), &ok);
    ASSERT_TRUE(ok);
    std::vector<String> texts = Texts(*doc);
    // Only a closing paragraph mark is taken off, so any other ending character would still show
    // up as a difference. The empty check must come first, since back() on an empty string is
    // undefined.
    for (String& text : texts)
      if (!text.empty() && text.back() == SpecialChar::ParagraphMark) text.pop_back();
    EXPECT_EQ(texts, c.texts);
  }
}

// A heading without a style takes the heading style of its level; an automatic style of the
// styles part (the headers') and one of the same name in the content both stay in force.
TEST_F(OdtReaderTest, HeadingsAndSameNamedAutomaticStyles) {
  // The three font sizes differ on purpose: 16pt for the heading style, 8pt for this part's P1 and
  // 20pt for the content's P1. The size found on a paragraph therefore tells which style reached
  // it.
  const std::string styles =
      "<office:styles><style:style style:name=\"Heading 2\" style:family=\"paragraph\"><style:text-properties "
      "fo:font-size=\"16pt\"/></style:style></office:styles><office:automatic-styles><style:style "
      "style:name=\"P1\" style:family=\"paragraph\"><style:text-properties fo:font-size=\"8pt\"/></style:style>"
      "<style:page-layout style:name=\"pm\"/></office:automatic-styles><office:master-styles><style:master-page "
      "style:name=\"Standard\" style:page-layout-name=\"pm\"><style:header><text:p text:style-name=\"P1\">head"
      "<text:note text:note-class=\"footnote\"><text:note-body><text:p>lost</text:p></text:note-body></text:note>"
      "</text:p></style:header></style:master-page></office:master-styles>";
  const std::string automatic =
      "<style:style style:name=\"P1\" style:family=\"paragraph\"><style:text-properties fo:font-size=\"20pt\"/>"
      "</style:style>";
  bool ok = false;
  auto doc = LoadOdt(OdtPackage("<text:h text:outline-level=\"2\">Title</text:h><text:p text:style-name=\"P1\">body"
                                "</text:p>",
                                automatic, styles),
                     &ok);
  ASSERT_TRUE(ok);
  const TPar& heading = doc->Paragraph(0);
  // The file counts outline levels from 1 and the model from 0, so level 2 is stored as 1.
  EXPECT_EQ(GetParFormatField(heading.Format, TParProp::OutlineLevel), 1);
  const TStyle* style = heading.GetStyle();
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(platform::Utf16ToUtf8(style->Name), "Heading 2");
  // Sizes are held in half points: 16pt is 32 here, and below 20pt is 40 and 8pt is 16.
  EXPECT_EQ(heading.CharFormatAt(0)[TCharProp::Size], 32);
  EXPECT_EQ(doc->Paragraph(1).CharFormatAt(0)[TCharProp::Size], 40);
  // Headers live in a story of their own, and its start is an index into the same paragraph
  // numbering as the body. The size is asserted before that index is used, since an empty story
  // would have no paragraph there.
  const int32_t header = doc->GetStoryStart(TStory::HeadersFooters);
  ASSERT_EQ(doc->StorySize(TStory::HeadersFooters), 1);
  EXPECT_EQ(doc->Paragraph(header).CharFormatAt(0)[TCharProp::Size], 16);
  // The note inside the header is gone, citation and all.
  EXPECT_EQ(doc->StorySize(TStory::Footnotes), 0);
  String headerText = doc->Paragraph(header).PlainText();
  EXPECT_EQ(headerText.substr(0, 4), u"head");
  // Four letters and one closing character; a citation mark left behind by the dropped note would
  // make it longer.
  EXPECT_EQ(headerText.size(), 5u);
}

// A table of contents that links to headings by text gets bookmarks at the headings, in order.
TEST_F(OdtReaderTest, ContentsLinksBindToHeadingBookmarks) {
  // The source's outline level 2 limits which headings get bookmarks. The links carry a number and
  // the heading's text, as in "#2.More|outline", and are matched although More is the third
  // heading in the body.
  const std::string toc =
      "<text:table-of-content><text:table-of-content-source text:outline-level=\"2\"/><text:index-body>"
      "<text:p><text:a xlink:href=\"#1.Intro|outline\">Intro</text:a></text:p>"
      "<text:p><text:a xlink:href=\"#2.More|outline\">More</text:a></text:p></text:index-body>"
      "</text:table-of-content>";
  bool ok = false;
  auto doc = LoadOdt(OdtPackage(toc + "<text:h text:outline-level=\"1\">Intro</text:h><text:p>x</text:p>"
                                      "<text:h text:outline-level=\"3\">Too deep</text:h>"
                                      "<text:h text:outline-level=\"2\">More</text:h>"),
                     &ok);
  ASSERT_TRUE(ok);
  // One list holds bookmarks and fields alike, told apart by Kind. Code is the name for a bookmark
  // but the whole field code for a field, so a link's target has to be parsed out of it. Equal
  // lists of names show that each link points at a bookmark that exists.
  std::vector<std::string> links, bookmarks;
  for (const auto& field : doc->RangeObjects()) {
    if (field->Kind == TRangeKind::Bookmark) bookmarks.push_back(platform::Utf16ToUtf8(field->Code));
    if (field->Kind == TRangeKind::Field && field->FieldType() == TFieldType::Hyperlink)
      links.push_back(platform::Utf16ToUtf8(ParseHyperlinkFieldCode(field->Code).Bookmark));
  }
  EXPECT_EQ(bookmarks, (std::vector<std::string>{"h1", "h2"}));
  EXPECT_EQ(links, (std::vector<std::string>{"h1", "h2"}));
  // Each bookmark begins the heading it names, the one too deep for the contents skipped.
  std::vector<std::string> marked;
  // Only the paragraph where a bookmark starts is looked up, not its position within it. PlainText
  // returns one more character after the heading's words, hence the \x02 in the expected strings.
  for (const auto& field : doc->RangeObjects())
    if (field->Kind == TRangeKind::Bookmark) marked.push_back(platform::Utf16ToUtf8(doc->Paragraph(field->Range.Start.Par).PlainText()));
  EXPECT_EQ(marked, (std::vector<std::string>{"Intro\x02", "More\x02"}));
}

// Tab stops of a style keep their position, kind and leader.
TEST_F(OdtReaderTest, StyleTabStopsKeepKindAndLeader) {
  const std::string styles =
      "<office:styles><style:style style:name=\"T\" style:family=\"paragraph\"><style:paragraph-properties>"
      "<style:tab-stops><style:tab-stop style:position=\"3cm\" style:type=\"right\" style:leader-text=\".\"/>"
      "<style:tab-stop style:position=\"0cm\"/><style:tab-stop style:position=\"1in\" style:type=\"char\" "
      "style:leader-text=\"_\"/></style:tab-stops></style:paragraph-properties></style:style></office:styles>";
  bool ok = false;
  auto doc = LoadOdt(OdtPackage("<text:p text:style-name=\"T\">a<text:tab/>b</text:p>", "", styles), &ok);
  ASSERT_TRUE(ok);
  // The paragraph does not hold its stops: its format has a key into the tables kept by the tab
  // manager, and the stops are read from there.
  const TTabTable* table = GetTabManager()->TableAt(GetParFormatField(doc->Paragraph(0).Format, TParProp::TabTable));
  ASSERT_NE(table, nullptr);
  std::vector<std::tuple<int32_t, int, int>> stops;
  for (const TTabStop stop : *table) {
    const TTabStopParts parts = DecodeTabStop(stop);
    stops.emplace_back(parts.Position, parts.Kind, parts.Leader);
  }
  // 3cm is 1700.8 twips, so 1701. The stop at 0cm is dropped, and the others keep the order of the
  // file, 1701 before 1440, without being sorted.
  EXPECT_EQ(stops, (std::vector<std::tuple<int32_t, int, int>>{{1701, 2, 1}, {1440, 3, 3}}));
}

// A section in the middle of the text gives three sections; one that ends the text gives two,
// with no empty section after it.
TEST_F(OdtReaderTest, SectionsEndWhereTheirTextEnds) {
  // A section is closed by the last character of its last paragraph, which becomes a section break
  // in place of the paragraph mark. The document's final paragraph keeps its mark, so a section
  // that ends the text adds no break, and a section that is the whole text leaves a single one.
  const std::string section = "<text:section><text:p>in</text:p></text:section>";
  const struct {
    const char* name;
    std::string body;
    int32_t sections;
    std::vector<char16_t> endings;
  } cases[] = {
      {"in the middle", "<text:p>before</text:p>" + section + "<text:p>after</text:p>", 3,
       {SpecialChar::SectionBreak, SpecialChar::SectionBreak, SpecialChar::ParagraphMark}},
      {"at the end", "<text:p>before</text:p>" + section, 2, {SpecialChar::SectionBreak, SpecialChar::ParagraphMark}},
      {"the whole text", section, 1, {SpecialChar::ParagraphMark}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool ok = false;
    auto doc = LoadOdt(OdtPackage(c.body), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(doc->SectionCount(), c.sections);
    std::vector<char16_t> endings;
    for (int32_t i = 0; i < doc->MainParagraphCount(); ++i) endings.push_back(doc->Paragraph(i).GetLastChar());
    // Comparing the whole list also fixes the number of paragraphs, so a stray empty one after a
    // section would fail here.
    EXPECT_EQ(endings, c.endings);
  }
}

// A chapter field names the heading style of its level that most paragraphs of that level use.
TEST_F(OdtReaderTest, ChapterFieldsNameTheHeadingStyleInUse) {
  // Both styles have outline level 1, and Heading 1 is declared first. Part is used by two
  // paragraphs and Heading 1 by one, so picking the first declared, or the one with the usual
  // name, would give the wrong answer.
  const std::string styles =
      "<office:styles><style:style style:name=\"Heading 1\" style:family=\"paragraph\" "
      "style:default-outline-level=\"1\"/><style:style style:name=\"Part\" style:family=\"paragraph\" "
      "style:default-outline-level=\"1\"/></office:styles>";
  bool ok = false;
  auto doc = LoadOdt(OdtPackage("<text:p text:style-name=\"Part\">One</text:p><text:p text:style-name=\"Part\">Two"
                                "</text:p><text:p text:style-name=\"Heading 1\">Three</text:p><text:p>In <text:chapter "
                                "text:display=\"name\" text:outline-level=\"1\">Two</text:chapter></text:p>",
                                "", styles),
                     &ok);
  ASSERT_TRUE(ok);
  std::vector<std::string> codes;
  for (const auto& field : doc->RangeObjects())
    if (field->Kind == TRangeKind::Field) codes.push_back(platform::Utf16ToUtf8(field->Code));
  // The list must hold exactly one code, so the chapter field may not bring a second field along.
  EXPECT_EQ(codes, (std::vector<std::string>{"STYLEREF \"Part\""}));
}

// Number levels show the numbers of the levels above as the file asks.
TEST_F(OdtReaderTest, NumberLevelTextsShowHigherLevels) {
  // Level 3 is given before level 2, and level 1 not at all, so levels have to be placed by their
  // number and not by their order in the file.
  const std::string automatic =
      "<text:list-style style:name=\"L\"><text:list-level-style-number text:level=\"3\" style:num-format=\"1\" "
      "text:display-levels=\"3\" style:num-suffix=\".\"/><text:list-level-style-number text:level=\"2\" "
      "style:num-format=\"I\" style:num-prefix=\"(\" style:num-suffix=\")\"/></text:list-style>";
  bool ok = false;
  auto doc = LoadOdt(OdtPackage("<text:list text:style-name=\"L\"><text:list-item><text:p>a</text:p></text:list-item>"
                                "</text:list>",
                                automatic),
                     &ok);
  ASSERT_TRUE(ok);
  // The paragraph's format stores only a handle to the list; the document turns it into the list
  // itself.
  const TAutoList* list = doc->List(static_cast<TObjHandle>(GetParFormatField(doc->Paragraph(0).Format, TParProp::List)));
  ASSERT_NE(list, nullptr);
  // Levels is indexed from 0, so this is the file's level 3. In a level text the character with
  // code n stands for the number of level n, also from 0. Showing three levels gives codes 0, 1
  // and 2 with dots between them, then the suffix. The explicit length 6 is needed because the
  // text begins with a zero character, which would otherwise end the string at once.
  EXPECT_EQ(list->Levels[2].LevelText, String(u"\u0000.\u0001.\u0002.", 6));
  // Without display-levels only the level's own number appears, between its prefix and suffix.
  EXPECT_EQ(list->Levels[1].LevelText, String(u"(\u0001)", 3));
  EXPECT_EQ(list->Levels[1].Style, NumberStyle::UpperRoman);
}

// A damaged part, or one the parser's caps refuse, fails the whole load with the loader's own
// message; an encrypted package says so instead. Nothing of either reaches the document.
TEST_F(OdtReaderTest, BrokenAndEncryptedPackagesLeaveNothingHalfLoaded) {
  const struct {
    const char* name;
    const char* message;
  } cases[] = {{"broken_deep", "Error opening document"}, {"encrypted", "encrypted"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, so the count of one box below belongs to this load alone.
    TScriptedBoxes boxes;
    // Starts as true, so that the false expected below can only come from the load.
    bool ok = true;
    auto doc = LoadOdtFixture(c.name, &ok);
    EXPECT_FALSE(ok);
    ASSERT_EQ(boxes.Boxes->Shown.size(), 1u);
    EXPECT_NE(boxes.Boxes->Shown[0].Text.find(c.message), std::string::npos) << boxes.Boxes->Shown[0].Text;
    // One paragraph of length 0 is what an empty document looks like; more than that would be
    // content left over from the failed load.
    EXPECT_EQ(doc->ParagraphCount(), 1);
    EXPECT_EQ(doc->Paragraph(0).Length, 0);
    EXPECT_TRUE(doc->RangeObjects().empty());
  }
  // A damaged part from memory: no document change.
  std::string damaged = ReadFixture("data/odt/broken_deep.odt");
  bool ok = true;
  // The same bytes again, but with the format named instead of detected, so the failure does not
  // depend on the detection step.
  auto fresh = LoadOdt(damaged, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(fresh->ParagraphCount(), 1);
  EXPECT_EQ(fresh->Paragraph(0).Length, 0);
}

// Entities are never expanded, and a picture named outside the package opens nothing.
TEST_F(OdtReaderTest, HostileEntitiesAndPathsReachNothing) {
  TScriptedBoxes boxes;
  bool ok = false;
  auto doc = LoadOdtFixture("escapes", &ok);
  // The load has to succeed, and without a message: the entities and the outside path are passed
  // over and do not make the file fail.
  ASSERT_TRUE(ok);
  EXPECT_TRUE(boxes.Boxes->Shown.empty());
  const String text = doc->Paragraph(0).PlainText();
  EXPECT_EQ(text.find(u"BOOM"), String::npos);
  EXPECT_EQ(text.find(u"root"), String::npos);
  // The text searches cover the first paragraph, while this count covers the document: the picture
  // must not leave even an empty shape.
  EXPECT_EQ(doc->ShapeCount(), 0);
}

}  // namespace
}  // namespace qlx::test
