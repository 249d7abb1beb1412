// Rules of the editing operations a user meets in ordinary documents, after the program's
// real start-up with the layout attached: each command does what the rule says, and Undo
// gives back the saved file byte for byte.
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/tables/TableRow.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/undo/Operation.h"
#include "foundation/settings/OptionRecords.h"
#include "engine/model/shapes/Shape.h"
#include "foundation/pictures/PngImage.h"
#include "platform/Bitmap.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ModelDump.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/pagination/PageList.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/operations/statistics/EditingTime.h"
#include "engine/operations/statistics/WordFrequency.h"
#include "engine/model/sections/Section.h"
#include "engine/model/formats/Style.h"
#include "engine/operations/objects/RangeObjects.h"
#include "ui/document/commands/InsertCommands.h"
#include "ui/panels/docmap/DocMapModel.h"
#include "ui/panels/sections/SectionText.h"
#include "ui/document/keys/DocEditCommands.h"
#include "ui/document/window/DocForm.h"
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace qlx {
namespace {

class EditingRulesTest : public testing::Test {
 public:
  void TearDown() override {
    if (Session) test::StopTestShell(std::move(Session));
  }
  void Open(const char* fixture) {
    if (Session) test::StopTestShell(std::move(Session));
    Session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy(fixture)});
    test::InstallHeadlessBoxes();
    ASSERT_NE(GetActiveDoc(), nullptr);
  }
  TDoc& Doc() { return *GetActiveDoc(); }
  void Caret(int32_t par, int32_t offset) {
    SetSelection(Doc(), par, offset, 0, offset, par);
    Doc().Caret = TDocPos{par, offset};
  }
  void SelectParagraphs(int32_t first, int32_t last) {
    SetSelection(Doc(), first, 0, 0, Doc().Paragraph(last).Length, last);
  }
  // Undoes every step recorded since the history stood at `current` and expects the saved
  // file to be `saved` again.
  void ExpectUndoneTo(const std::string& saved, int32_t current) {
    while (History(Doc()).Current > current) ASSERT_TRUE(ExecuteCommand(EditCmd::Undo));
    EXPECT_EQ(test::SavedRtf(Doc()), saved);
  }
  static const TTableRowFormat& RowFormatAt(TDoc& doc, int32_t par) { return TableRowOfParagraph(doc, par)->Format; }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
};

// Deleting all that separates two tables of the same shape joins them: the lower rows take
// the upper row's edges. The fixture: "Before", row A1|B1 (paragraphs 1-3), an empty
// paragraph (4), rows A2|B2 and A3|B3 set 200 twips further right (5-10), "After".
TEST_F(EditingRulesTest, DeletingTheParagraphBetweenTwoTablesJoinsThem) {
  struct TCase {
    const char* Name;
    std::function<void(EditingRulesTest&)> Prepare;
    int32_t Command;
  } cases[] = {
      {"Delete on the empty paragraph", [](EditingRulesTest& t) { t.Caret(4, 0); }, EditCmd::Delete},
      {"Backspace at the start of the lower table", [](EditingRulesTest& t) { t.Caret(5, 0); }, EditCmd::Backspace},
      {"the empty paragraph selected and deleted", [](EditingRulesTest& t) { t.SelectParagraphs(4, 4); },
       EditCmd::Delete},
      {"the empty paragraph selected and cut", [](EditingRulesTest& t) { t.SelectParagraphs(4, 4); }, 3420},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Open("data/rtf/sweep/twotables.rtf");
    const std::string saved = test::SavedRtf(Doc());
    const int32_t steps = History(Doc()).Current;
    ASSERT_EQ(RowFormatAt(Doc(), 5).LeftEdge, 200);
    c.Prepare(*this);
    ASSERT_TRUE(ExecuteCommand(c.Command));
    ASSERT_TRUE(IsTableParagraph(Doc(), 4)) << "the separating paragraph is still there";
    for (int32_t par : {4, 7}) {
      const TTableRowFormat& row = RowFormatAt(Doc(), par);
      EXPECT_EQ(row.LeftEdge, 0) << "row at paragraph " << par;
      EXPECT_EQ(row.Cell(0).Right, 2000) << "row at paragraph " << par;
      EXPECT_EQ(row.Cell(1).Right, 4000) << "row at paragraph " << par;
    }
    // One keystroke, one Undo.
    ASSERT_TRUE(ExecuteCommand(EditCmd::Undo));
    EXPECT_EQ(History(Doc()).Current, steps);
    EXPECT_EQ(test::SavedRtf(Doc()), saved);
  }
}

// Backspace and Delete Previous Word at the start of the paragraph after a table leave the
// table whole: the row's end mark holds the row and is not joined with the paragraph (its
// undo gave the file back with the paragraph's formatting moved into the next table).
TEST_F(EditingRulesTest, DeletingBackwardsAtTheStartOfTheParagraphAfterATableLeavesTheTable) {
  for (int32_t command : {EditCmd::Backspace, EditCmd::DeletePreviousWord}) {
    SCOPED_TRACE(command);
    Open("data/rtf/sweep/twotables.rtf");
    const std::string saved = test::SavedRtf(Doc());
    Caret(4, 0);
    ExecuteCommand(command);
    EXPECT_EQ(test::SavedRtf(Doc()), saved);
    EXPECT_TRUE(IsRowEndParagraph(Doc(), 3));
  }
}

// Text converted to a table across a section break: the paragraph that ends the section keeps
// its break and stays out of the cells, the text on each side becomes a table, and no
// section is lost. The fixture: "One|Two", "Three|Four" ending section 1, "Five|Six",
// "Seven|Eight" (tab-separated), "After".
TEST_F(EditingRulesTest, TextConvertedToATableKeepsTheSectionBreakOutOfTheCells) {
  Open("data/rtf/text_across_sections.rtf");
  const std::string saved = test::SavedRtf(Doc());
  const int32_t steps = History(Doc()).Current;
  ASSERT_EQ(Doc().SectionCount(), 2);
  SelectParagraphs(0, 3);
  ASSERT_TRUE(test::ShowCommandDialog(15900, [](TFormEx& form) { form.Form().Click(platform::kOKButton); }));
  EXPECT_EQ(Doc().SectionCount(), 2);
  int32_t breakPar = -1;
  for (int32_t p = 0; p < Doc().MainParagraphCount(); ++p)
    if (Doc().Paragraph(p).GetSectionBreak() != kNoObject) breakPar = p;
  ASSERT_GT(breakPar, 0) << "the section break is gone";
  EXPECT_FALSE(IsTableParagraph(Doc(), breakPar));
  EXPECT_EQ(platform::Utf16ToUtf8(Doc().Paragraph(breakPar).PlainText()).substr(0, 5), "Three");
  EXPECT_TRUE(IsTableParagraph(Doc(), 0));
  EXPECT_TRUE(IsTableParagraph(Doc(), breakPar + 1));
  EXPECT_EQ(platform::Utf16ToUtf8(Doc().Paragraph(breakPar + 1).PlainText()).substr(0, 4), "Five");
  ExpectUndoneTo(saved, steps);
}

// The Format Brush picked up from a whole table row carries the row's format to the rows it
// is painted on: height, alignment, and each cell's borders, shading and vertical alignment.
// The fixture: "Before", a centred row of exact height with shaded, bottom-bordered cells
// (paragraphs 1-3), two plain rows (4-9), "After".
TEST_F(EditingRulesTest, TheFormatBrushCarriesRowFormatsToTheRowsItPaints) {
  Open("data/rtf/brush_rows.rtf");
  const std::string saved = test::SavedRtf(Doc());
  const int32_t steps = History(Doc()).Current;
  const TTableRowFormat source = RowFormatAt(Doc(), 1);
  ASSERT_NE(source.Height, RowFormatAt(Doc(), 4).Height);
  SelectParagraphs(1, 3);
  ASSERT_TRUE(ExecuteCommand(702));  // the brush picks up the row
  SelectParagraphs(4, 9);
  ASSERT_TRUE(ExecuteCommand(15550));
  for (int32_t par : {4, 7}) {
    SCOPED_TRACE(par);
    const TTableRowFormat& row = RowFormatAt(Doc(), par);
    EXPECT_EQ(row.Height, source.Height);
    EXPECT_EQ(row.Alignment, source.Alignment);
    for (int32_t c = 0; c < 2; ++c) {
      EXPECT_EQ(row.Cell(c).Shading, source.Cell(c).Shading);
      EXPECT_EQ(row.Cell(c).ShadingPercent, source.Cell(c).ShadingPercent);
      EXPECT_EQ(row.Cell(c).VerticalAlign, source.Cell(c).VerticalAlign);
      EXPECT_TRUE(BordersIdentical(row.Cell(c).Border(TCellSide::Bottom), source.Cell(c).Border(TCellSide::Bottom)));
    }
  }
  ASSERT_TRUE(ExecuteCommand(702));  // the brush put down
  ExpectUndoneTo(saved, steps);
}

// Each row's cells as "S" (starts a vertical merge), "C" (continues one) or "-", rows
// separated by "|".
std::string VerticalMerges(TDoc& doc, int32_t tablePar) {
  std::string map;
  for (const TRowSpan& span : TableRowSpans(doc, tablePar)) {
    if (!map.empty()) map += '|';
    for (int32_t c = 0; c < span.Row->Format.Count(); ++c) {
      const TTableCell& cell = span.Row->Format.Cell(c);
      map += cell.StartsMerge() ? 'S' : cell.IsContinuation() ? 'C' : '-';
    }
  }
  return map;
}

// Split Cells into rows on a cell merged with the row below spreads the new rows over the
// rows of the merge. The fixture's table: "Merged" over the first two rows of column 1, then
// a row of three plain cells.
TEST_F(EditingRulesTest, SplittingAVerticallyMergedCellSpreadsTheNewRowsOverTheMerge) {
  struct TCase {
    int32_t Rows;
    const char* Merges;
  } cases[] = {
      {2, "---|---|---"},            // the merge's two rows are the two pieces
      {3, "-SS|-CC|---|---"},        // one new row, under the merge's first row
      {4, "-SS|-CC|-SS|-CC|---"},    // one new row under each row of the merge
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Rows);
    Open("data/rtf/sweep/table.rtf");
    const std::string saved = test::SavedRtf(Doc());
    const int32_t steps = History(Doc()).Current;
    ASSERT_EQ(VerticalMerges(Doc(), 1), "S--|C--|---");
    Caret(1, 0);
    GeneralOptions().TblData1 = 1;
    GeneralOptions().TblData2 = c.Rows;
    ASSERT_TRUE(test::ShowCommandDialog(16111, [](TFormEx& form) { form.Form().Click(platform::kOKButton); }));
    EXPECT_EQ(VerticalMerges(Doc(), 1), c.Merges);
    EXPECT_EQ(platform::Utf16ToUtf8(Doc().Paragraph(1).PlainText()).substr(0, 6), "Merged");
    ExpectUndoneTo(saved, steps);
  }
}

// A picture inserted into a table cell is made small enough for the cell, not for the text
// column: a picture far wider than the page goes into the last row's middle cell of the
// fixture's table (2000 twips wide, 3 inches narrower than the text column).
TEST_F(EditingRulesTest, APictureInsertedIntoATableCellFitsTheCell) {
  Open("data/rtf/sweep/table.rtf");
  const std::string saved = test::SavedRtf(Doc());
  const int32_t steps = History(Doc()).Current;
  platform::TBitmap wide;
  ASSERT_TRUE(wide.Create(1600, 200, 24));
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "qlx-wide-picture.png";
  const Bytes png = EncodePng(wide);
  std::ofstream(file, std::ios::binary).write(png.data(), static_cast<std::streamsize>(png.size()));
  SetFileToInsertChooser([&](const std::string&, const String&, const std::string&) {
    return std::optional<String>(platform::Utf8ToUtf16(file.string()));
  });
  Caret(10, 0);
  const TTableRowFormat& row = RowFormatAt(Doc(), 10);
  const int32_t cellWidth = row.Cell(1).Right - row.Cell(0).Right;
  ASSERT_TRUE(ExecuteCommand(3600));
  SetFileToInsertChooser({});
  std::filesystem::remove(file);
  TShape* picture = nullptr;
  for (TObjHandle h = 1; h <= Doc().ShapeHandleCount(); ++h)
    if (TShape* shape = Doc().ShapeOf(h)) picture = shape;
  ASSERT_NE(picture, nullptr);
  const int64_t width = int64_t{picture->Props.NaturalWidth} * picture->Props.ScaleX / 100;
  EXPECT_LE(width, cellWidth);
  EXPECT_GT(width, cellWidth / 2);
  ExpectUndoneTo(saved, steps);
}

// Promoting or demoting a heading whose custom style is named for its level swaps the style
// for its sibling of the new level instead of giving the paragraph a level of its own. The
// fixture: "Chapter 1" (paragraph 0), "Chapter 2" (2) and "Chapter 3" (4) headings.
TEST_F(EditingRulesTest, ACustomHeadingStyleNamedForItsLevelIsSwappedForItsSibling) {
  struct TCase {
    int32_t Delta;
    const char* Style;
  } cases[] = {{-1, "Chapter 1"}, {1, "Chapter 3"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Style);
    Open("data/rtf/sweep/headings.rtf");
    const std::string saved = test::SavedRtf(Doc());
    const int32_t steps = History(Doc()).Current;
    const auto styleOf = [&](int32_t par) {
      const TStyle* style = Doc().Styles.At(GetParFormatField(Doc().Paragraph(par).Format, TParProp::Style));
      return style != nullptr ? platform::Utf16ToUtf8(style->Name) : std::string();
    };
    ASSERT_EQ(styleOf(2), "Chapter 2");
    TDocMapItems items = BuildHeadingList(Doc());
    items.ClearSelection();
    for (int32_t i = 0; i < items.Count(); ++i)
      if (items[i].ParagraphIndex == 2) items.SetSelected(i, true);
    ASSERT_TRUE(ShiftHeadingLevels(Doc(), items, 8, c.Delta));
    EXPECT_EQ(styleOf(2), c.Style);
    const int32_t own = GetParFormatField(Doc().Paragraph(2).Format, TParProp::OutlineLevel);
    EXPECT_TRUE(own == kUndefined32 || own == 1 + c.Delta) << "a level of its own: " << own;
    ExpectUndoneTo(saved, steps);
  }
}

// The list of index entries, sorted, is in the document language's alphabetical order, as
// the generated index: capitals and accents do not send an entry to the end.
TEST_F(EditingRulesTest, TheSortedIndexEntriesListFollowsTheLanguagesAlphabet) {
  Open("data/rtf/index_collation.rtf");
  std::vector<std::string> order;
  for (TObjHandle entry : CollectIndexEntries(Doc(), true))
    order.push_back(platform::Utf16ToUtf8(ParseXEFieldCode(Doc().RangeObjectOf(entry)->Code).Entry));
  EXPECT_EQ(order, (std::vector<std::string>{"apple", "Banana", "\xc3\x89" "crin", "zebra", "Zoo"}));
}

// A section whose last page holds footnotes at the page bottom makes the next section start a
// new page although a continuous break separates them, and the Sections panel says why. The
// fixture: a first section of one paragraph with a note, a continuous break, a second one.
TEST_F(EditingRulesTest, BottomAlignedFootnotesStartTheNextSectionOnANewPage) {
  Open("data/rtf/bottom_footnotes_sections.rtf");
  PaginateToEnd(Doc());
  ASSERT_EQ(Doc().SectionCount(), 2);
  EXPECT_EQ(PageOfParagraph(Doc(), 0), 0);
  EXPECT_EQ(PageOfParagraph(Doc(), 1), 1) << "the second section shares the page with the first one's notes";
  const std::string first = platform::Utf16ToUtf8(BuildSectionText(Doc(), 0, 1, {}));
  const std::string second = platform::Utf16ToUtf8(BuildSectionText(Doc(), 1, 1, {}));
  EXPECT_NE(first.find("includes bottom-aligned footnotes on its last page"), std::string::npos) << first;
  EXPECT_NE(second.find("will start on a new page despite the fact that a continuous section break precedes it"),
            std::string::npos)
      << second;
}

// Typing in the program's window counts as editing time, and the word
// frequencies the overused-words analysis shows take in the words just typed.
TEST_F(EditingRulesTest, TypingInTheWindowRunsTheEditingCountersAndTheWordFrequencies) {
  Open("data/rtf/sweep/fonts.rtf");
  TDocForm* form = GetDocDispatcher()->FormOf(Doc());
  ASSERT_NE(form, nullptr);
  const TEditingTime before = EditingTimeOf(Doc());
  ASSERT_NE(ComputeWordFrequencies(Doc()), nullptr);
  Caret(0, 0);
  for (const char16_t c : std::u16string(u"quokka quokka ")) form->TypeChar(c);
  const TEditingTime& after = EditingTimeOf(Doc());
  EXPECT_GT(after.Milliseconds, before.Milliseconds);
  const TWordFrequencies* table = ComputeWordFrequencies(Doc());
  ASSERT_NE(table, nullptr);
  int32_t count = 0;
  for (const TWordFrequency& item : table->Items)
    if (platform::ToLower(item.Item) == u"quokka") count = static_cast<int32_t>(item.Occurrences.size());
  EXPECT_EQ(count, 2);
}

}  // namespace
}  // namespace qlx
