/*
 * Feeds short RTF strings and stored fixtures to the RTF reader and checks the fonts, colours,
 * styles and lists that come out of its header tables and old-style \pn groups. Read and
 * ReadFixtureAlone stop at the reader's own result, while Load and LoadFixture also run the
 * loader's later work, such as merging old-style numbering; the level text of pn_numbering is
 * checked in both states. List checks go from a paragraph's format to a handle and from there to
 * the document's list. Where label text is compared, the numbering code has to run or be installed
 * first.
 */
#include "engine/model/formats/AutoList.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/formatting/ListNumbering.h"
#include "foundation/text/NumberStyles.h"
#include "tests/engine/readers/RtfReaderTestSupport.h"
#include "tests/engine/writers/RtfSaveSupport.h"

namespace qlx::test {
namespace {

// The paragraph format holds only a handle, 0 when there is no list, so the document has to
// resolve it. The result is null for a paragraph without a list. Two paragraphs share a list
// exactly when the pointers are equal, which the tests below rely on.
const TAutoList* ListOfPar(const TDoc& doc, int32_t par) {
  return doc.List(GetParFormatField(doc.Paragraph(par).Format, TParProp::List));
}

// \f5 is not in the table, so x falls back to the first entry written, Geneva, although that entry
// is numbered 1 and an entry 0 exists. \f0 then finds Arial by its number, not by its place.
TEST_F(RtfReaderTest, FontTableEntriesAreFoundByNumberAndTheFirstIsTheDefault) {
  TLoaded loaded = Load("{\\rtf1{\\fonttbl{\\f1\\fcharset77 Geneva;}{\\f0 Arial;}}\\f5 x\\f0 y}");
  const TPar& par = loaded.Doc->Paragraph(0);
  const TFontManager* fonts = GetFontManager();
  ASSERT_NE(fonts, nullptr);
  EXPECT_EQ(fonts->FontOrDefault(par.CharFormatAt(0)[TCharProp::Font]).Name, u"Geneva");
  EXPECT_EQ(fonts->FontOrDefault(par.CharFormatAt(1)[TCharProp::Font]).Name, u"Arial");
}

// The lone semicolon after \colortbl is entry 0 and has no components, which means automatic.
// Entry 1 is pure red and is stored as 0x0000FF, so red sits in the lowest byte.
TEST_F(RtfReaderTest, ColourTableStartsWithTheAutomaticColour) {
  TLoaded loaded = Load("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}{\\cf0 a}{\\cf1 b}}");
  const TPar& par = loaded.Doc->Paragraph(0);
  EXPECT_EQ(par.CharFormatAt(0)[TCharProp::Color], static_cast<int32_t>(kColorAuto));
  EXPECT_EQ(par.CharFormatAt(1)[TCharProp::Color], 0x0000FF);
}

TEST_F(RtfReaderTest, StyleSheetKeepsBasedOnChainsAndCutsLoops) {
  TLoaded loaded = ReadFixtureAlone("style_tables");
  const TStyleList& styles = loaded.Doc->Styles;
  const int32_t heading = styles.IndexOfStyleName(u"heading 1");
  const int32_t sub = styles.IndexOfStyleName(u"Sub Heading");
  const int32_t loopA = styles.IndexOfStyleName(u"Loop A");
  const int32_t loopB = styles.IndexOfStyleName(u"Loop B");
  ASSERT_GT(heading, 0);
  ASSERT_GT(sub, 0);
  // BasedOn and Next hold indexes into the document's style list, not the \s numbers of the file.
  EXPECT_EQ(styles[sub].BasedOn, heading);
  EXPECT_EQ(styles[heading].BasedOn, 0);
  EXPECT_EQ(styles[sub].Next, sub);
  // Either style may lose its base, as long as the circle is broken somewhere; the test leaves
  // open which one.
  EXPECT_TRUE(styles[loopA].BasedOn == kNoStyle || styles[loopB].BasedOn == kNoStyle);
  // Entries without a number, section styles and character styles add no paragraph style.
  EXPECT_EQ(styles.IndexOfStyleName(u"No number dropped"), -1);
  EXPECT_EQ(styles.IndexOfStyleName(u"Section style"), -1);
  EXPECT_EQ(styles.IndexOfStyleName(u"Red Char"), -1);
  // Character styles are not lost: they are kept in the separate import list, together with the
  // number the file gave them, here 10.
  ASSERT_NE(loaded.Result.ImportStyles, nullptr);
  const int32_t red = loaded.Result.ImportStyles->IndexOfStyleName(u"Red Char");
  ASSERT_GE(red, 0);
  EXPECT_EQ((*loaded.Result.ImportStyles)[red].SourceNumber, 10);
  EXPECT_FALSE(loaded.Result.Settings.StylesAreRelative);
  EXPECT_EQ(styles.IndexOfStyleName(u"Normal"), 0);
  // The key is packed as flags in the low byte and the character in the next: 5 | 0x6100 gives
  // 0x6105.
  EXPECT_EQ(styles[styles.IndexOfStyleName(u"Hot")].HotKey, (5u | ('a' << 8)));
  // The paragraph names style 2 by its number; an unknown number gives the normal style.
  EXPECT_EQ(GetParFormatField(loaded.Doc->Paragraph(0).Format, TParProp::Style), sub);
  EXPECT_EQ(GetParFormatField(loaded.Doc->Paragraph(1).Format, TParProp::Style), 0);
}

TEST_F(RtfReaderTest, ListOverridesShareOrCopyTheirDefinitions) {
  TLoaded loaded = LoadFixture("list_tables");
  const TDoc& doc = *loaded.Doc;
  const TAutoList* one = ListOfPar(doc, 0);
  const TAutoList* two = ListOfPar(doc, 1);
  const TAutoList* three = ListOfPar(doc, 2);
  ASSERT_NE(one, nullptr);
  // Overrides 1 and 2 give the very same object, which remembers both file numbers. The third
  // paragraph's override starts at 5, so it needs a copy of its own; changing the shared list
  // would renumber the other paragraphs.
  EXPECT_EQ(one, two);
  EXPECT_EQ(one->FileListNumbers, (std::vector<int32_t>{1, 2}));
  ASSERT_NE(three, nullptr);
  EXPECT_NE(three, one);
  EXPECT_EQ(three->Levels[0].Start, 5);
  // A start number near 2^31 is held to what a list can number.
  EXPECT_EQ(one->Levels[1].Start, 32767);
  // The length is passed because the text starts with character 0, the placeholder for the first
  // level's number; without it the literal would end there and compare as empty.
  EXPECT_EQ(one->Levels[0].LevelText, String(u"\x00.", 2));
  const TAutoList* bullet = ListOfPar(doc, 3);
  ASSERT_NE(bullet, nullptr);
  EXPECT_TRUE(bullet->IsSingleLevel());
  EXPECT_EQ(bullet->Levels[0].Style, NumberStyle::Bullet);
  EXPECT_EQ(bullet->Levels[0].LevelText, u"\u2022");
  EXPECT_EQ(GetParFormatField(doc.Paragraph(4).Format, TParProp::List), 0);  // \ls5 names no list
  // Levels count from 0, so 8 is the ninth and last level that RTF lists have.
  EXPECT_EQ(GetParFormatField(doc.Paragraph(2).Format, TParProp::ListLevel), 8);
}

// An override that changes only the format of a level keeps that format, and its items count
// on with the definition's other items: "1.", then "B." and "C.". Saved and read again, the
// document numbers the same.
TEST_F(RtfReaderTest, AFormatOnlyListOverrideKeepsItsFormatAndCountsOn) {
  const std::string rtf =
      "{\\rtf1{\\*\\listtable{\\list\\listsimple{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}"
      "{\\levelnumbers\\'01;}}\\listid10}}{\\*\\listoverridetable{\\listoverride\\listid10\\listoverridecount0\\ls1}"
      "{\\listoverride\\listid10\\listoverridecount1{\\lfolevel\\listoverrideformat1{\\listlevel\\levelnfc3\\levelstartat1"
      "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}}\\ls2}}"
      "\\pard\\ls1 One\\par\\pard\\ls2 Two\\par\\pard\\ls2 Three\\par}";
  TLoaded loaded = Load(rtf);
  ASSERT_TRUE(loaded.Result.Ok);
  // Labels are computed, not read from the file, so the lists are renumbered before any label is
  // fetched. Paragraphs without a label are passed over, and the cut to two characters drops
  // whatever follows the number.
  const auto labels = [](TDoc& doc) {
    RenumberLists(doc);
    std::vector<String> out;
    for (int32_t i = 0; i < doc.MainParagraphCount(); ++i)
      if (const TPar* label = doc.Paragraph(i).Label()) out.push_back(label->PlainText().substr(0, 2));
    return out;
  };
  const std::vector<String> expected = {u"1.", u"B.", u"C."};
  EXPECT_EQ(labels(*loaded.Doc), expected);
  TLoaded again = Load(SaveRtfToMemory(*loaded.Doc));
  ASSERT_TRUE(again.Result.Ok);
  EXPECT_EQ(labels(*again.Doc), expected);
}

TEST_F(RtfReaderTest, AStyleNamesItsListByAnOverrideDefinedAfterTheStyleSheet) {
  // The style sheet comes before the list tables, so \ls1 in a style cannot be resolved when it is
  // read and has to be settled once the overrides are known. The paragraph must end up with the
  // same handle as its style. \ls9 never gets an override, so that style has no list.
  TLoaded loaded = Load(
      "{\\rtf1{\\stylesheet{\\s1\\ls1 List Para;}{\\s2\\ls9 No List;}}"
      "{\\*\\listtable{\\list\\listid7{\\listlevel{\\leveltext\\'02\\'00.;}}}}"
      "{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}}\\s1\\ls1 x\\par}");
  const TStyleList& styles = loaded.Doc->Styles;
  const TStyle& listPara = styles[styles.IndexOfStyleName(u"List Para")];
  const TObjHandle list = GetParFormatField(listPara.ParFormat, TParProp::List);
  ASSERT_NE(loaded.Doc->List(list), nullptr);
  EXPECT_EQ(loaded.Doc->List(list)->ListId, 7);
  EXPECT_EQ(GetParFormatField(loaded.Doc->Paragraph(0).Format, TParProp::List), list);
  EXPECT_EQ(GetParFormatField(styles[styles.IndexOfStyleName(u"No List")].ParFormat, TParProp::List), 0);
}

TEST_F(RtfReaderTest, LegacyNumberingMakesOneListPerParagraph) {
  TLoaded loaded = ReadFixtureAlone("pn_numbering");
  const TDoc& doc = *loaded.Doc;
  const TAutoList* bullet = ListOfPar(doc, 0);
  ASSERT_NE(bullet, nullptr);
  EXPECT_EQ(bullet->Levels[0].Style, NumberStyle::Bullet);
  EXPECT_EQ(bullet->Levels[0].LevelText, u"\u00B7");
  EXPECT_EQ(GetParFormatField(bullet->Levels[0].LevelFormat, TParProp::LeftIndent), 720);
  const TAutoList* numbered = ListOfPar(doc, 1);
  ASSERT_NE(numbered, nullptr);
  EXPECT_NE(numbered, bullet);
  EXPECT_EQ(numbered->Levels[0].Start, 3);
  // The texts around the number are kept apart; the level text is the two together.
  EXPECT_EQ(numbered->Levels[0].NumberTextBefore, u"");
  EXPECT_EQ(numbered->Levels[0].NumberTextAfter, u".");
  // No number placeholder is present yet, because only the reader has run; the loader adds it
  // later.
  EXPECT_EQ(numbered->Levels[0].LevelText, u".");
  const TAutoList* roman = ListOfPar(doc, 2);
  ASSERT_NE(roman, nullptr);
  EXPECT_EQ(roman->Levels[0].Style, NumberStyle::UpperRoman);
  EXPECT_EQ(roman->Levels[0].Start, 32767);
  EXPECT_EQ(GetParFormatField(doc.Paragraph(2).Format, TParProp::ListLevel), 2);
  EXPECT_EQ(ListOfPar(doc, 3), nullptr);
}

// \pnlvl2 is the second level, hence Levels[1]. The word acts as a switch: alone or with 1 it
// turns the flag on, with 0 it turns it off, and when absent the flag stays 0.
TEST_F(RtfReaderTest, PnprevAsksForTheNumbersOfTheLevelsAbove) {
  struct TCase {
    const char* Word;
    uint8_t Expected;
  } cases[] = {{"", 0}, {"\\pnprev", 1}, {"\\pnprev1", 1}, {"\\pnprev0", 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Word);
    TLoaded loaded = Read(std::string("{\\rtf1{\\pn\\pnlvl2\\pndec") + c.Word + "{\\pntxta )}}x\\par}");
    const TAutoList* list = ListOfPar(*loaded.Doc, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Levels[1].IncludePrevious, c.Expected);
  }
}

TEST_F(RtfReaderTest, LoadedLegacyNumberingShowsTheNumberBetweenItsTexts) {
  TLoaded loaded = LoadFixture("pn_numbering");
  ASSERT_TRUE(loaded.Result.Ok);
  const TDoc& doc = *loaded.Doc;
  const TAutoList* numbered = ListOfPar(doc, 1);
  ASSERT_NE(numbered, nullptr);
  // The loader's merge of old-style numbering puts the number placeholder between the texts.
  EXPECT_EQ(numbered->Levels[0].LevelText, String(u"\x00.", 2));
  const TAutoList* bullet = ListOfPar(doc, 0);
  ASSERT_NE(bullet, nullptr);
  EXPECT_EQ(bullet->Levels[0].LevelText, u"\u00B7");
  // The labels the document shows: the numbered paragraph starts at 3.
  InstallListRenumberer();
  EXPECT_EQ(loaded.Doc->Paragraph(1).GetListLabelText(), u"3. ");
  // The start number is held to 32767, and Roman numerals have no sign above M here: the thousands
  // are written as repeated M, then DCCLXVII for 767. The brackets are the texts before and after
  // the number.
  EXPECT_EQ(loaded.Doc->Paragraph(2).GetListLabelText(), u"(MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMDCCLXVII) ");
}

}  // namespace
}  // namespace qlx::test
