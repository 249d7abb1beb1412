/*
 * Checks the operations that make a table, turn text into a table or a table into text, and align
 * rows with the row above. A case table supplies a document, a caret or selection and one
 * operation; a shared loop then compares the table dump, the undo name and the result of undo and
 * redo. Two further tests look at the tab stops left by a converted table and at the geometry of
 * rows with a different cell count. The separator for table-to-text is global state, so the
 * fixture sets it before and after every test.
 */
#include "engine/operations/tables/TableBuilding.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/undo/EditingStartup.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationModes.h"
#include "engine/operations/tables/TableQueries.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/text/TabTables.h"
#include "tests/engine/operations/OperationTestSupport.h"
#include "tests/engine/operations/TableTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qlx {
namespace {

using test::DumpTables;
using test::MakeTableDoc;
using test::TRowSpec;
using test::WellFormedFault;

constexpr int32_t kSpreadRight = kUndefined32;  // a right boundary the layout spreads

// A document whose main story holds the texts (tabs as "\t", page breaks as "\f").
std::unique_ptr<TDoc> MakeTextDocForTables(const std::vector<String>& texts) {
  auto doc = NewDoc();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    std::unique_ptr<TPar> fresh;
    // A new document already has one paragraph, so the first text goes into that one. For later
    // texts, fresh owns the new paragraph until it is moved into the main story, while par stays a
    // plain pointer for filling it.
    TPar* par = i == 0 ? &doc->Paragraph(0) : (fresh = doc->CreatePar()).get();
    par->Format = DefaultParFormat();
    String run;
    for (char16_t c : texts[i]) {
      if (c != u'\t' && c != u'\f') {
        run += c;
        continue;
      }
      // The text gathered so far must go in before the tag, or the tab or page break would land
      // ahead of the characters that precede it.
      par->AppendText(run);
      run.clear();
      par->AppendTag(TTagKind::Special, c == u'\t' ? SpecialChar::Tab : SpecialChar::PageBreak);
    }
    par->AppendText(run);
    par->AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
    // The length is recounted after the last tag, so it includes the paragraph mark: "only" has
    // length 5, which is why a case below selects up to offset 5.
    par->RecountLength();
    if (fresh) doc->AppendParagraph(TStory::Main, std::move(fresh));
  }
  return doc;
}

// Builds the geometry part of a DumpTables row whose left edge is 0 and whose right boundaries are
// still open. UnsetRow(2) gives "0" followed by the kSpreadRight number twice.
std::string UnsetRow(int cells) {
  std::string s = "0";
  for (int i = 0; i < cells; ++i) s += " " + std::to_string(kSpreadRight);
  return s;
}

class TableBuildingTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals(0x0409);
    RegisterEditingOperations();
    // 9 is the tab character, the separator the table-to-text cases expect unless they set another
    // one.
    TableToTextSeparator() = 9;
  }
  void TearDown() override {
    for (uint8_t code = 0; code < kOperationCodeCount; ++code) UnregisterOperation(code);
    TableToTextSeparator() = 9;
  }
};

struct TBuildCase {
  const char* Name;
  std::function<std::unique_ptr<TDoc>()> Make;
  // Runs after the document has its window and before the state is dumped for the undo comparison.
  std::function<void(TDoc&)> Prepare;  // caret and selection
  uint8_t Code;
  std::function<void(TDoc&)> Perform;
  std::string Expected;  // DumpTables after the step
  std::string UndoName;
};

// Runs every case through the same steps: make, prepare, dump, perform, compare, then undo and
// redo. A new case needs only an entry here, but its operation must be recorded as exactly one
// undo step.
TEST_F(TableBuildingTest, EveryBuildingCodeIsOneUndoableStepThatLeavesAValidTable) {
  const std::vector<TBuildCase> cases = {
      {"insert in the middle of a paragraph splits it",
       [] { return MakeTextDocForTables({u"beforeafter"}); },
       [](TDoc& d) { d.Caret = TDocPos{0, 6}; }, OpCode::InsertTable,
       [](TDoc& d) {
         TInsertTableArgs a;
         a.Rows = 2;
         a.Columns = 3;
         PerformOperation(d, OpCode::InsertTable, a);
       },
       "P before\n" + UnsetRow(3) + " : _ _ _\n" + UnsetRow(3) + " : _ _ _\nP after\n", "format table"},
      {"insert right below a table keeps a separating paragraph",
       [] { return MakeTableDoc({{0, {1000, 2000}, {"a", "b"}}}); },
       [](TDoc& d) { d.Caret = TDocPos{4, 0}; }, OpCode::InsertTable,
       [](TDoc& d) {
         TInsertTableArgs a;
         // Rows is left at its default, which gives the single row seen in the expected dump. The
         // caret is in the paragraph right after the table, so without the empty paragraph between
         // them the two tables would touch.
         a.Columns = 1;
         PerformOperation(d, OpCode::InsertTable, a);
       },
       "P before\n0 1000 2000 : a b\nP \n" + UnsetRow(1) + " : _\nP after\n", "format table"},
      {"insert at the very end leaves a paragraph after the table",
       [] { return MakeTextDocForTables({u"only"}); },
       [](TDoc& d) { d.Selection().SetSingleRange(0, 0, 0, 5); }, OpCode::InsertTable,
       [](TDoc& d) {
         TInsertTableArgs a;
         a.Columns = 2;
         PerformOperation(d, OpCode::InsertTable, a);
       },
       "P only\n" + UnsetRow(2) + " : _ _\nP \n", "format table"},
      {"text to table at dashes: fewer separators give empty cells, extra ones stay",
       [] { return MakeTextDocForTables({u"a-b\u2013c", u"d\u2014e", u"f-g-h-i", u"tail"}); },
       [](TDoc& d) { d.Selection().SetSingleRange(0, 0, 3, 0); }, OpCode::ConvertTextToTable,
       [](TDoc& d) {
         TConvertTextToTableArgs a;
         a.Columns = 3;
         a.Rows = 3;
         a.Separator = 45;
         PerformOperation(d, OpCode::ConvertTextToTable, a);
       },
       UnsetRow(3) + " : a b c\n" + UnsetRow(3) + " : d e _\n" + UnsetRow(3) + " : f g h-i\nP tail\n", "format table"},
      {"text to table by paragraphs takes the row above as its pattern",
       [] {
         // This table has no paragraph before or after it, so x is paragraph 0, y is 1, the row
         // end is 2 and the added texts start at 3. The selection from 3 to 5 therefore covers
         // "one", "two" and "three".
         auto d = MakeTableDoc({{0, {1000, 2000}, {"x", "y"}}}, false, false);
         auto extra = [&](StringView t) {
           auto p = d->CreatePar();
           p->Format = DefaultParFormat();
           p->AppendText(t);
           p->AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
           p->RecountLength();
           d->AppendParagraph(TStory::Main, std::move(p));
         };
         for (StringView t : {u"one", u"two", u"three", u"end"}) extra(t);
         return d;
       },
       [](TDoc& d) { d.Selection().SetSingleRange(3, 0, 5, 6); }, OpCode::ConvertTextToTable,
       [](TDoc& d) {
         TConvertTextToTableArgs a;
         a.Columns = 2;
         a.Rows = 2;
         // Separator 2 makes every paragraph one cell. Three paragraphs in two columns need two
         // rows, and the fourth cell stays empty.
         a.Separator = 2;
         PerformOperation(d, OpCode::ConvertTextToTable, a);
       },
       "0 1000 2000 : x y\n0 1000 2000 : one two\n0 1000 2000 : three _\nP end\n", "format table"},
      {"text to table by tabs turns a page break into a line break",
       [] { return MakeTextDocForTables({u"a\tb\fc", u"next"}); },
       [](TDoc& d) { d.Selection().SetSingleRange(0, 0, 1, 0); }, OpCode::ConvertTextToTable,
       [](TDoc& d) {
         TConvertTextToTableArgs a;
         a.Columns = 2;
         // 9 splits at tabs. The page break is not a separator, so b and c stay in one cell with a
         // line break between them, dumped as \x07.
         a.Separator = 9;
         PerformOperation(d, OpCode::ConvertTextToTable, a);
       },
       UnsetRow(2) + " : a b\x07" "c\nP next\n", "format table"},
      {"table to text with tabs",
       [] { return MakeTableDoc({{0, {1000, 2500}, {"a", "b/c"}}, {0, {1000, 2500}, {"d", ""}}}); },
       [](TDoc& d) { d.Caret = TDocPos{1, 0}; }, OpCode::ConvertTableToText,
       [](TDoc& d) { PerformOperation(d, OpCode::ConvertTableToText); },
       "P before\nP a\tb\nP c\nP d\t\nP after\n", "format table"},
      {"table to text with paragraph marks",
       [] { return MakeTableDoc({{0, {1000, 2500}, {"a", "b"}}}); },
       [](TDoc& d) {
         d.Caret = TDocPos{1, 0};
         // Changes the global separator so that cell ends become paragraph marks instead of tabs.
         // It stays changed for the following cases until TearDown puts the tab back.
         TableToTextSeparator() = 2;
       },
       OpCode::ConvertTableToText, [](TDoc& d) { PerformOperation(d, OpCode::ConvertTableToText); },
       "P before\nP a\nP b\nP after\n", "format table"},
      {"rows with the same cell count take the edges of the row above",
       [] {
         return MakeTableDoc({{0, {1000, 3000}, {"a", "b"}}, {100, {1200, 2600}, {"c", "d"}},
                              {100, {1200, 2600}, {"e", "f"}}});
       },
       [](TDoc&) {}, OpCode::AlignTableWithPrevious,
       [](TDoc& d) {
         TAlignTableArgs a;
         // Paragraph 4 is c, the first cell of the second row: 0 is the text before, 1 and 2 are
         // cells, 3 is the row end. The row below it follows as well, and the left edge moves from
         // 100 to 0 along with the right boundaries.
         a.FirstPar = 4;
         PerformOperation(d, OpCode::AlignTableWithPrevious, a);
       },
       "P before\n0 1000 3000 : a b\n0 1000 3000 : c d\n0 1000 3000 : e f\nP after\n", "AutoCorrect"},
  };
  for (const TBuildCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = c.Make();
    SetDocumentHasWindow(*doc, true);
    c.Prepare(*doc);
    // Dumped after Prepare, because undo has to return to the state right before the operation.
    const std::string before = test::DumpDocState(*doc);
    c.Perform(*doc);
    ASSERT_EQ(doc->ModeFlag(OpMode::LastOperationRecorded), 1);
    // This must stop the case on failure, since the next line reads the first history entry.
    ASSERT_EQ(History(*doc).List.size(), 1u);
    EXPECT_EQ(UndoNameText(History(*doc).List[0]->UndoName), c.UndoName);
    EXPECT_EQ(DumpTables(*doc), c.Expected);
    EXPECT_EQ(WellFormedFault(*doc), "");
    test::ExpectUndoRedoRoundTrip(*doc, before);
    // The round trip ends with a redo, so the table must match the expected dump a second time.
    EXPECT_EQ(DumpTables(*doc), c.Expected);
  }
}

TEST_F(TableBuildingTest, TableToTextWithTabsSetsAStopAtEveryFormerCellBoundary) {
  // The tab manager belongs to the global managers. They are created only if none exist, and freed
  // at the end only if this test made them, so managers set up elsewhere are left alone.
  const bool madeManagers = !GlobalManagersExist();
  if (madeManagers) CreateGlobalManagers();
  auto doc = MakeTableDoc({{500, {1500, 2700, 4000}, {"a", "b", "c"}}});
  doc->Caret = TDocPos{1, 0};
  PerformOperation(*doc, OpCode::ConvertTableToText);
  // The paragraph format holds only an index; the stops themselves are looked up in the tab
  // manager and must be read before the managers are freed.
  const int32_t index = GetParFormatField(doc->Paragraph(1).Format, TParProp::TabTable);
  const TTabTable* stops = GetTabManager()->TableAt(index);
  ASSERT_NE(stops, nullptr);
  std::vector<int32_t> positions;
  for (TTabStop s : *stops) positions.push_back(TabStopPosition(s));
  // The stops equal the right boundaries as they stood in the row, not measured from its left edge
  // at 500.
  EXPECT_EQ(positions, (std::vector<int32_t>{1500, 2700, 4000}));
  if (madeManagers) FreeGlobalManagers();
}

// The scaled case works out as 1000 * 3000 / 2800 = 1071 and 2000 * 3000 / 2800 = 2143, both
// rounded to the nearest unit, with the last edge set to 3000. A row ending at 2700 is a full 10 %
// short and is left alone.
TEST_F(TableBuildingTest, RowsOfAnotherWidthAndCellCountKeepTheirGeometry) {
  struct TCase {
    std::vector<int32_t> Below;  // right boundaries of the lower rows
    std::string Expected;
  };
  const std::vector<TCase> cases = {
      {{900, 1800, 2700}, "0 900 1800 2700"},   // 10 % narrower than 3000 with 3 cells: stays
      {{1000, 2000, 2800}, "0 1071 2143 3000"},  // within 10 %: the last edge follows, inner ones scale by 3000/2800
  };
  for (const TCase& c : cases) {
    auto doc = MakeTableDoc({{0, {1500, 3000}, {"a", "b"}}, {0, c.Below, {"c", "d", "e"}}});
    SetDocumentHasWindow(*doc, true);
    TAlignTableArgs a;
    a.FirstPar = 4;
    PerformOperation(*doc, OpCode::AlignTableWithPrevious, a);
    const std::string dump = DumpTables(*doc);
    // The " :" closes the list of boundaries in a dumped row, so a row with further boundaries
    // after these cannot match.
    EXPECT_NE(dump.find(c.Expected + " :"), std::string::npos) << dump;
  }
}

}  // namespace
}  // namespace qlx
