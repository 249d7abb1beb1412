#include "engine/layout/pagination/ModelTableSource.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "tests/engine/readers/RtfReaderTestSupport.h"

#include <algorithm>

namespace qlx::test {
namespace {

// The rows as the reader made them (before the loader normalises them).
const TTableRowFormat& RowFormat(const TDoc& doc, size_t row) {
  static const TTableRowFormat kNone{};
  const auto rows = RtfReaderTest::Rows(doc);
  if (row >= rows.size() || rows[row].Row == nullptr) {
    ADD_FAILURE() << "no row " << row;
    return kNone;
  }
  return rows[row].Row->Format;
}

TEST_F(RtfReaderTest, ARowIsCellParagraphsAndARowEndParagraph) {
  TLoaded loaded = Read("{\\rtf1\\trowd\\cellx2000\\cellx4000\\pard\\intbl A\\cell B\\cell\\row\\pard After\\par}");
  // The reader alone leaves the paragraph the last mark opened; the loader settles it.
  EXPECT_EQ(Texts(*loaded.Doc), (std::vector<String>{u"A\x04", u"B\x04", u"\x05", u"After" + Mark(), String()}));
  ASSERT_EQ(Rows(*loaded.Doc).size(), 1u);
  EXPECT_EQ(RowFormat(*loaded.Doc, 0).CellCount, 2);
  EXPECT_EQ(RowFormat(*loaded.Doc, 0).Cell(1).Right, 4000);
  EXPECT_EQ(GetParFormatField(loaded.Doc->Paragraph(0).Format, TParProp::TableLevel), 1);
  EXPECT_TRUE(loaded.Result.Settings.HasTables);
  EXPECT_TRUE(loaded.Doc->ModeFlag(DocMode::ReaderMetTable)) << "the loader normalises what the reader met";
}

TEST_F(RtfReaderTest, ARowHoldsAtMost63Cells) {
  std::string rtf = "{\\rtf1\\trowd";
  for (int i = 1; i <= 70; ++i) rtf += "\\cellx" + std::to_string(i * 100);
  rtf += "\\pard\\intbl ";
  for (int i = 0; i < 70; ++i) rtf += "c\\cell ";
  rtf += "\\row}";
  TLoaded loaded = Read(rtf);
  ASSERT_EQ(Rows(*loaded.Doc).size(), 1u);
  EXPECT_EQ(RowFormat(*loaded.Doc, 0).CellCount, 63);
  // The 64th and later cell ends close plain paragraphs.
  const std::vector<String> texts = Texts(*loaded.Doc);
  EXPECT_EQ(texts[62], u"c\x04");
  EXPECT_EQ(texts[63], u"c" + Mark());
}

TEST_F(RtfReaderTest, ExtraCellEndsAddCells720TwipsWide) {
  TLoaded loaded = Read("{\\rtf1\\trowd\\cellx2000\\cellx4000\\pard\\intbl a\\cell b\\cell c\\cell\\row}");
  ASSERT_EQ(RowFormat(*loaded.Doc, 0).CellCount, 3);
  EXPECT_EQ(RowFormat(*loaded.Doc, 0).Cell(2).Right, 4720);
}

TEST_F(RtfReaderTest, ARowWithoutTrowdRepeatsThePreviousDefinition) {
  TLoaded loaded = ReadFixtureAlone("table_merged");
  const TDoc& doc = *loaded.Doc;
  ASSERT_EQ(Rows(doc).size(), 3u);
  EXPECT_EQ(RowFormat(doc, 2).CellCount, 2);
  EXPECT_EQ(RowFormat(doc, 2).Cell(0).Merged, 1);  // the second row's definition
  EXPECT_EQ(RowFormat(doc, 0).Cell(0).MergeKind, 1);
  EXPECT_EQ(RowFormat(doc, 0).Cell(1).Margins[0], 30);  // \clpadt is the left margin
  EXPECT_EQ(RowFormat(doc, 0).Cell(1).Margins[1], 40);
  EXPECT_EQ(RowFormat(doc, 0).PreferredWidth, 5000);  // \trwwidth came after its unit
}

TEST_F(RtfReaderTest, PreferredRowWidthNeedsItsUnitFirst) {
  struct TCase {
    const char* Rtf;
    int32_t Width;
  } cases[] = {
      {"{\\rtf1\\trowd\\trwwidth3000\\trftswidth2\\cellx100\\intbl a\\cell\\row}", 0},
      {"{\\rtf1\\trowd\\trftswidth2\\trwwidth3000\\cellx100\\intbl a\\cell\\row}", 3000},
      // \trowd starts the unit afresh.
      {"{\\rtf1\\trowd\\trftswidth2\\trowd\\trwwidth3000\\cellx100\\intbl a\\cell\\row}", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Rtf);
    TLoaded loaded = Read(c.Rtf);
    EXPECT_EQ(RowFormat(*loaded.Doc, 0).PreferredWidth, c.Width);
  }
}

TEST_F(RtfReaderTest, WithoutTablesCellsBecomePlainParagraphs) {
  TRtfReadOptions options;
  options.TablesNotAllowed = true;
  TLoaded loaded = Read("{\\rtf1\\trowd\\cellx2000\\cellx4000\\pard\\intbl A\\cell B\\cell\\row}", options);
  EXPECT_EQ(Texts(*loaded.Doc), (std::vector<String>{u"A" + Mark(), u"B" + Mark(), String()}));
  EXPECT_TRUE(Rows(*loaded.Doc).empty());
}

TEST_F(RtfReaderTest, NestedTablesGetRowsOfTheirOwnLevel) {
  TLoaded loaded = ReadFixtureAlone("table_nested");
  const std::vector<TRowSeen> rows = Rows(*loaded.Doc);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Level, 2);
  EXPECT_EQ(RowFormat(*loaded.Doc, 0).CellCount, 2);
  EXPECT_EQ(RowFormat(*loaded.Doc, 0).Cell(1).Right, 2900);
  EXPECT_EQ(rows[1].Level, 1);
  EXPECT_EQ(RowFormat(*loaded.Doc, 1).Cell(1).Right, 6000);
  const std::vector<String> texts = Texts(*loaded.Doc);
  EXPECT_EQ(texts[1], u"Inner one\x04");
  EXPECT_EQ(texts[3], u"\x05");
  EXPECT_EQ(GetParFormatField(loaded.Doc->Paragraph(1).Format, TParProp::TableLevel), 2);
}

// The office suite's RTF of a table whose cell holds a table of three rows: laid out, the
// inner rows keep a level of their own with the boundaries their nested definitions give, the
// outer rows keep theirs (the first row ends three cells on two boundaries, as the suite
// reads it too), and the document takes the one page the suite prints.
TEST_F(RtfReaderTest, NestedTablesOfTheSuiteKeepTheirOuterWidthsAndItsPages) {
  TLoaded loaded = LoadFixture("table_nested_suite");
  ASSERT_TRUE(loaded.Result.Ok);
  TDoc& doc = *loaded.Doc;
  std::vector<std::vector<int32_t>> outer, inner;
  for (int32_t i = doc.GetStoryStart(TStory::Main); i <= doc.GetStoryEnd(TStory::Main); ++i) {
    TTableInfo table;
    if (!ModelTableSource().GetTable(doc, i, table)) continue;
    for (const TTableRowInfo& row : table.Rows) {
      if (row.RowEndPar != i) continue;
      std::vector<int32_t> bounds;
      for (size_t c = 0; c < std::min<size_t>(row.Cells.size(), 2); ++c) bounds.push_back(row.Cells[c].RightBoundary - row.LeftEdge);
      (GetParFormatField(doc.Paragraph(i).Format, TParProp::TableLevel) > 1 ? inner : outer).push_back(bounds);
    }
  }
  EXPECT_EQ(outer, (std::vector<std::vector<int32_t>>(2, {3061, 10205})));
  EXPECT_EQ(inner, (std::vector<std::vector<int32_t>>(3, {2410, 3005})));
  EXPECT_EQ(LaidOutPages(doc), 1);
}

TEST_F(RtfReaderTest, LoadedRowsAreTheDocumentsAndUnfinishedRowsAreClosed) {
  // The second row's cells never get their \row: the loader's normalisation closes the row.
  TLoaded loaded = Load("{\\rtf1\\trowd\\cellx2000\\cellx4000\\pard\\intbl A\\cell B\\cell\\row"
                        "\\intbl C\\cell D\\cell\\pard\\par}");
  ASSERT_TRUE(loaded.Result.Ok);
  const std::vector<TRowSeen> rows = Rows(*loaded.Doc);
  ASSERT_EQ(rows.size(), 2u);
  for (const TRowSeen& row : rows) {
    ASSERT_NE(row.Row, nullptr) << "a row-end tag names a row of the document";
    EXPECT_EQ(loaded.Doc->HandleOf(row.Row), static_cast<TObjHandle>(row.Handle));
    EXPECT_EQ(row.Row->Format.CellCount, 2);
  }
  const std::vector<String> texts = Texts(*loaded.Doc);
  ASSERT_EQ(texts.size(), 7u);
  EXPECT_EQ(texts[5], u"\x05") << "the second row's cells get their row end";
  EXPECT_EQ(texts[6], Mark());
}

TEST_F(RtfReaderTest, SectionsTakeTheirBreaksColumnsAndPageSettings) {
  TLoaded loaded = LoadFixture("sections");
  const std::vector<TSection*>& sections = loaded.Doc->SectionsInOrder();
  ASSERT_EQ(sections.size(), 3u);
  EXPECT_EQ(sections[0]->Columns.ColumnCount, 2);
  EXPECT_EQ(sections[0]->Columns.SeparatorLine, 1);
  EXPECT_EQ(sections[0]->PageFormat.LineNumberingCountBy, 0);  // \linemod150
  EXPECT_EQ(sections[0]->PageFormat.LineNumberingStart, 1);
  // \sbkodd in the first section is ignored; in the second it sets the first's break.
  EXPECT_EQ(sections[0]->Columns.BreakKind, 3);
  EXPECT_EQ(sections[1]->Columns.BreakKind, 0);  // set by \sbknone in the third
  EXPECT_EQ(sections[1]->Columns.ColumnCount, 64);
  EXPECT_EQ(sections[1]->Columns.Columns[1].Width, 4000);
  EXPECT_EQ(sections[1]->Columns.EqualColumns, 0);
  EXPECT_EQ(sections[1]->Footnotes.Start, 16383);
  EXPECT_EQ(sections[1]->PageFormat.Landscape, 1);
  EXPECT_EQ(sections[1]->PageFormat.LeftMargin, 1134);  // \sectd took the first section's
  EXPECT_EQ(sections[2]->Columns.ColumnCount, 1);       // \cols0
  EXPECT_EQ(sections[2]->PageFormat.MirrorMargins, 1);
  EXPECT_EQ(loaded.Doc->DefaultTabInterval, 708);
}

TEST_F(RtfReaderTest, HeadersAndFootersFillTheirSlotsAndKeepTheirLastText) {
  TLoaded loaded = LoadFixture("headers_footers");
  const std::vector<TSection*>& sections = loaded.Doc->SectionsInOrder();
  ASSERT_EQ(sections.size(), 2u);
  for (int slot = 0; slot < kHeaderFooterSlotCount; ++slot) EXPECT_NE(sections[0]->HeaderFooter[slot], 0) << slot;
  EXPECT_NE(sections[1]->Slot(THeaderFooterSlot::Header), 0);
  EXPECT_NE(sections[1]->Slot(THeaderFooterSlot::Footer), 0);
  const std::vector<String> texts = Texts(*loaded.Doc, TStory::HeadersFooters);
  // {\headerr ...A\par B}: the last paragraph holds text, so it stays.
  EXPECT_NE(std::find(texts.begin(), texts.end(), u"Odd header B" + Mark()), texts.end());
  // {\footerr ...\par\par}: one empty paragraph is the final \par's and goes.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), Mark()), 1);
  EXPECT_EQ(loaded.Doc->StorySize(TStory::Footnotes), 0);  // a note in a footer is dropped
}

TEST_F(RtfReaderTest, NotesGoToTheirStoriesWithLinkedMarks) {
  TLoaded loaded = LoadFixture("notes");
  EXPECT_EQ(loaded.Doc->StorySize(TStory::Footnotes), 2);
  EXPECT_EQ(loaded.Doc->StorySize(TStory::Endnotes), 2);
  int containers = 0, autoMarks = 0;
  for (const auto& field : loaded.Doc->RangeObjects()) {
    if (field->Kind == TRangeKind::NoteContainer) {
      ++containers;
      ASSERT_NE(field->Linked(), nullptr);
      EXPECT_EQ(field->Linked()->Kind, TRangeKind::NoteReference);
    }
    if (field->Kind == TRangeKind::NoteReference && (field->Flags & FieldFlag::AutoNumbered)) ++autoMarks;
  }
  EXPECT_EQ(containers, 3);
  EXPECT_EQ(autoMarks, 2);  // the custom "*" mark is not numbered
}

TEST_F(RtfReaderTest, FieldsKeepTheirResultsAndEmptyResultsFollowTheFieldType) {
  TLoaded loaded = LoadFixture("fields");
  const std::vector<String> texts = Texts(*loaded.Doc);
  EXPECT_EQ(texts[0], u"Page 3 of ?" + Mark());
  EXPECT_EQ(texts[1], u"link text and gone" + Mark());
  EXPECT_EQ(texts[2], u"\u00B7 symbol" + Mark());
  EXPECT_EQ(texts[4], u"plain result and " + Mark());
  EXPECT_EQ(texts[5], u"Apple" + Mark());
  int hyperlinks = 0;
  bool xeBold = false;
  for (const auto& field : loaded.Doc->RangeObjects()) {
    if (field->FieldType() == TFieldType::Hyperlink) ++hyperlinks;
    if (field->FieldType() == TFieldType::IndexEntry) xeBold = field->Code == u"XE \"Apple\" \\b";
    EXPECT_NE(field->FieldType(), TFieldType::Private);
  }
  EXPECT_EQ(hyperlinks, 1);
  EXPECT_TRUE(xeBold);
}

// Placeholders written as macro buttons without a result show their display text, as in the
// letter templates another program writes; a button without one keeps the mark of an empty
// result.
TEST_F(RtfReaderTest, AMacroButtonWithoutAResultShowsItsDisplayText) {
  TLoaded loaded = Load("{\\rtf1 Dear {\\field{\\*\\fldinst MACROBUTTON  None Recipient's name}},\\par"
                        "{\\field{\\*\\fldinst MACROBUTTON NoMacro  [Click here] \\\\* MERGEFORMAT }}\\par"
                        "{\\field{\\*\\fldinst MACROBUTTON Only}}\\par"
                        "{\\field{\\*\\fldinst MACROBUTTON None Shown}{\\fldrslt Result}}\\par}");
  ASSERT_TRUE(loaded.Result.Ok);
  const std::vector<String> texts = Texts(*loaded.Doc);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0], u"Dear Recipient's name," + Mark());
  EXPECT_EQ(texts[1], u"[Click here]" + Mark());
  EXPECT_EQ(texts[2], u"?" + Mark());
  EXPECT_EQ(texts[3], u"Result" + Mark());
}

// \chpgn is the page number as a control word: a page field, its result given per page by the
// layout, as {\field{\*\fldinst PAGE}} would be.
TEST_F(RtfReaderTest, PageNumberControlWordBecomesAPageField) {
  TLoaded loaded = Load("{\\rtf1 {\\footer This is page - \\chpgn  of 5\\par}One\\page Two\\par}");
  ASSERT_TRUE(loaded.Result.Ok);
  EXPECT_EQ(Texts(*loaded.Doc, TStory::HeadersFooters).front(), u"This is page - 1 of 5" + Mark());
  const auto& objects = loaded.Doc->RangeObjects();
  EXPECT_EQ(std::count_if(objects.begin(), objects.end(), [](const auto& f) { return f->FieldType() == TFieldType::Page; }), 1);
  EXPECT_EQ(LaidOutPages(*loaded.Doc), 2);
}

TEST_F(RtfReaderTest, IndexEntriesCollectTheirSwitches) {
  TLoaded loaded = Load("{\\rtf1 a{\\xe {\\v Say \"x\"\\:y}{\\*\\rxe mark}{\\txe see b}\\ixe\\yxe reading}\\par}");
  ASSERT_EQ(loaded.Doc->RangeObjects().size(), 1u);
  EXPECT_EQ(loaded.Doc->RangeObjects()[0]->Code,
            u"XE \"Say \\\"x\\\":y\" \\r \"mark\" \\t \"see b\" \\y \"reading\" \\i");
  EXPECT_EQ(Texts(*loaded.Doc)[0], u"a" + Mark());
}

TEST_F(RtfReaderTest, NoteSeparatorsWithoutTheirCharacterAreSwitchedOff) {
  TLoaded loaded = Read("{\\rtf1{\\*\\ftnsep \\chftnsep}{\\*\\aftnsep \\pard\\par} x}");
  EXPECT_TRUE(loaded.Result.Settings.FootnoteSeparator);
  EXPECT_FALSE(loaded.Result.Settings.EndnoteSeparator);
}

TEST_F(RtfReaderTest, WordsInsideADestinationsTextLeaveTheDocumentTextAlone) {
  TLoaded loaded = Load("{\\rtf1 a{\\*\\bkmkstart x\\par\\tab\\cell\\sect y}b\\par}");
  EXPECT_EQ(Texts(*loaded.Doc), (std::vector<String>{u"ab" + Mark()}));
  EXPECT_EQ(loaded.Doc->RangeObjects().at(0)->Code, u"xy");
}

TEST_F(RtfReaderTest, ABookmarkNameIsUsedOnce) {
  TLoaded loaded = LoadFixture("bookmarks");
  std::vector<String> names;
  for (const auto& field : loaded.Doc->RangeObjects())
    if (field->Kind == TRangeKind::Bookmark) names.push_back(field->Code);
  EXPECT_EQ(names, (std::vector<String>{u"first", u"open", u"second"}));
  // The repeated "first" start is dropped; its end closes nothing further.
  EXPECT_EQ(DumpTaggedText(loaded.Doc->Paragraph(1)), "[<3][font=Arial]two[3>][par]");
}

}  // namespace
}  // namespace qlx::test
