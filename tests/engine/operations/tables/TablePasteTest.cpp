#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/text/PasteEngine.h"
#include "engine/operations/tables/TableEditing.h"
#include "foundation/text/Memory.h"
#include "tests/engine/operations/EditingEngineTest.h"
#include "tests/engine/operations/TableTestSupport.h"
#include "tests/support/ScriptedBoxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qlx {
namespace {

// Two rows of two cells 2000 twips wide, then a paragraph.
constexpr std::string_view kTable =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}"
    "\\trowd\\cellx2000\\cellx4000\\pard\\intbl a\\cell b\\cell\\row"
    "\\trowd\\cellx2000\\cellx4000\\pard\\intbl c\\cell d\\cell\\row"
    "\\pard after\\par}";
// A copied block of 2 x 2 cells 1000 twips wide.
constexpr std::string_view kBlock =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\tblseltype1 "
    "\\trowd\\cellx1000\\cellx2000\\pard\\intbl P\\cell Q\\cell\\row"
    "\\trowd\\cellx1000\\cellx2000\\pard\\intbl R\\cell S\\cell\\row}";
// One row of two cells 1500 twips wide, no table selection kind.
constexpr std::string_view kRow =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\trowd\\cellx1500\\cellx3000\\pard\\intbl X\\cell Y\\cell\\row}";
constexpr std::string_view kTwoParagraphs = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard one\\par two\\par}";
constexpr std::string_view kTabbed = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard 1\\tab 2\\par}";

class TablePasteTest : public test::TEditingEngineTest {};

struct TTablePasteCase {
  const char* Name;
  std::string_view Source;
  int32_t Command;
  TDocPos Caret;
  std::vector<TDocRange> Selection;  // whole cells; empty: the caret alone
  std::string Tables;                // the tables afterwards, as DumpTables shows them
};

TDocRange CellAt(int32_t par) { return TDocRange{TDocPos{par, 0}, TDocPos{par, 2}}; }

// The table paste modes: the copied cells' text and widths where each mode puts them, the
// table well formed, and one step that undo and redo take back and put again (twice).
TEST_F(TablePasteTest, TableModesPlaceCellsAndWidths) {
  const std::vector<TTablePasteCase> cases = {
      {"a copied block in the first row: new columns at the caret's cell", kBlock, PasteMode::Paste, TDocPos{1, 0}, {},
       "0 2000 3000 4000 6000 : a P Q b\n0 2000 3000 4000 6000 : c R S d\nP after\n"},
      {"a copied block in a later row: cells over cells, a row added", kBlock, PasteMode::Paste, TDocPos{3, 0}, {},
       "0 2000 4000 : a b\n0 2000 4000 : P Q\n0 2000 4000 : R S\nP after\n"},
      {"cells over cells from the second cell: a missing cell added with its width", kRow, PasteMode::Cells,
       TDocPos{1, 0}, {}, "0 2000 4000 5500 : a X Y\n0 2000 4000 : c d\nP after\n"},
      {"new columns at a row end go after the last cell", kRow, PasteMode::AsNewColumns, TDocPos{2, 0}, {},
       "0 2000 4000 5500 7000 : a b X Y\n0 2000 4000 : c d\nP after\n"},
      {"paragraphs pasted in a cell stay in the cell", kTwoParagraphs, PasteMode::Paste, TDocPos{0, 1}, {},
       "0 2000 4000 : aone/two b\n0 2000 4000 : c d\nP after\n"},
      {"a copied table into selected cells, cell by cell", kRow, PasteMode::Paste, TDocPos{4, 0},
       {CellAt(1), CellAt(4)}, "0 2000 4000 : a X\n0 2000 4000 : c Y\nP after\n"},
      {"tabbed text into selected cells, one part each", kTabbed, PasteMode::Paste, TDocPos{4, 0},
       {CellAt(1), CellAt(4)}, "0 2000 4000 : a 1\n0 2000 4000 : c 2\nP after\n"},
  };
  for (const TTablePasteCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = LoadEditable(kTable);
    doc->Selection().Clear();
    if (!c.Selection.empty()) {
      doc->Selection().SetCount(0);
      for (const TDocRange& r : c.Selection) doc->Selection().AppendRange(r);
    }
    doc->Caret = c.Caret;
    const std::string before = test::DumpDocContent(*doc);
    TMemory rtf;
    rtf.Append(c.Source.data(), c.Source.size());
    TPasteArgs args;
    args.Data.SourceKind = PasteSource::RtfBuffer;
    args.Data.Command = c.Command;
    args.Data.Data = &rtf;
    ASSERT_TRUE(PerformOperation(*doc, OpCode::PasteDocument, args));
    EXPECT_EQ(test::DumpTables(*doc), c.Tables);
    EXPECT_EQ(test::WellFormedFault(*doc), "");
    test::ExpectContentUndoRedoTwice(*doc, before);
  }
}

// Undo and redo of a table paste or a split give back the very document, tag for tag, for
// text in fonts other than the document's default: no font lost, none left behind.
TEST_F(TablePasteTest, UndoKeepsTheFontsOfTablePastesAndSplits) {
  constexpr std::string_view kFontTable =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}{\\f2 Times New Roman;}}"
      "\\trowd\\cellx2000\\cellx4000\\pard\\intbl\\f1 a\\cell b\\cell\\row"
      "\\trowd\\cellx2000\\cellx4000\\pard\\intbl\\f2 c\\cell d\\cell\\row"
      "\\pard\\f1 after\\par}";
  constexpr std::string_view kFontRow =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Georgia;}}\\tblseltype2 "
      "\\trowd\\cellx1500\\cellx3000\\pard\\intbl\\f1 X\\cell Y\\cell\\row}";
  struct TCase {
    const char* Name;
    TDocPos Caret;
    int32_t Command;  // a paste mode, or -1 for a split
  };
  for (const TCase& c : {TCase{"cells pasted", TDocPos{1, 0}, PasteMode::Cells},
                         TCase{"columns pasted", TDocPos{1, 0}, PasteMode::AsNewColumns},
                         TCase{"table split", TDocPos{3, 0}, -1}}) {
    SCOPED_TRACE(c.Name);
    auto doc = LoadEditable(kFontTable);
    doc->Selection().Clear();
    doc->Caret = c.Caret;
    const std::string before = test::DumpDocState(*doc, test::TDumpScope::Shown);
    if (c.Command < 0) {
      const int32_t font = doc->Paragraph(3).CharFormatAt(0)[TCharProp::Font];
      ASSERT_TRUE(PerformOperation(*doc, OpCode::SplitTable));
      // The row below the split keeps its font: "c" is one paragraph further down.
      EXPECT_EQ(doc->Paragraph(4).CharFormatAt(0)[TCharProp::Font], font);
    } else {
      TMemory rtf;
      rtf.Append(kFontRow.data(), kFontRow.size());
      TPasteArgs args;
      args.Data.SourceKind = PasteSource::RtfBuffer;
      args.Data.Command = c.Command;
      args.Data.Data = &rtf;
      ASSERT_TRUE(PerformOperation(*doc, OpCode::PasteDocument, args));
    }
    test::ExpectUndoRedoTwice(*doc, before, test::TDumpScope::Shown);
  }
}

// A row would pass 63 cells: the message, and nothing changes.
TEST_F(TablePasteTest, NoPastedRowPassesSixtyThreeCells) {
  for (const int32_t command : {PasteMode::AsNewColumns, PasteMode::Cells}) {
    SCOPED_TRACE(command);
    std::vector<int32_t> rights;
    std::vector<std::string> texts;
    for (int i = 1; i <= 63; ++i) {
      rights.push_back(100 * i);
      texts.push_back("x");
    }
    auto doc = test::MakeTableDoc({test::TRowSpec{0, rights, texts}});
    SetDocumentHasWindow(*doc, true);
    // A full row: new columns count the whole row, cells over cells from the caret's cell
    // (the last, where two cells do not fit).
    doc->Caret = TDocPos{command == PasteMode::Cells ? 63 : 1, 0};
    const std::string before = test::DumpDocState(*doc);
    test::TScriptedBoxes boxes;
    TMemory rtf;
    rtf.Append(kRow.data(), kRow.size());
    TPasteArgs args;
    args.Data.SourceKind = PasteSource::RtfBuffer;
    args.Data.Command = command;
    args.Data.Data = &rtf;
    PerformOperation(*doc, OpCode::PasteDocument, args);
    EXPECT_EQ(test::DumpDocState(*doc), before);
    ASSERT_EQ(boxes.Boxes->Shown.size(), 1u);
    EXPECT_EQ(boxes.Boxes->Shown[0].Text, kCellLimitMessage);
  }
}

}  // namespace
}  // namespace qlx
