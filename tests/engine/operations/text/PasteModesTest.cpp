/*
 * Checks how a paste is carried out when the target is a table row, a multiple selection or ranges
 * inside table cells. Each case loads a small RTF document, sets selection and caret, pastes an
 * RTF buffer through PerformOperation and compares the main text, in which every cell end and row
 * end is a paragraph of its own. Undo must then bring back the earlier state in one step and redo
 * the pasted one. The first test compares text only; the later two compare document dumps as well.
 */
#include "engine/model/document/Doc.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/text/PasteEngine.h"
#include "engine/operations/tables/TableQueries.h"
#include "foundation/text/Memory.h"
#include "tests/engine/operations/EditingEngineTest.h"


#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qlx {
namespace {

// Paragraph numbers used by the cases: a is 0, b is 1, the first row end 2, c is 3, d is 4, the
// second row end 5 and "after" 6. A row end holds no text and prints as a lone "#".
constexpr std::string_view kTableTarget =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}"
    "\\trowd\\cellx2000\\cellx4000\\pard\\intbl a\\cell b\\cell\\row"
    "\\trowd\\cellx2000\\cellx4000\\pard\\intbl c\\cell d\\cell\\row"
    "\\pard after\\par}";
// Offsets used by the cases: "one" is 0 to 3, "two" 4 to 7, "three" 8 to 13, and the paragraph
// mark stands at 13.
constexpr std::string_view kTextTarget =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard one two three\\par}";
constexpr std::string_view kRowSource =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\trowd\\cellx2000\\cellx4000\\pard\\intbl X\\cell Y\\cell\\row}";
// A single paragraph: pasted over a word it replaces the text without bringing in a paragraph
// break.
constexpr std::string_view kWordSource = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard {\\b Z}\\par}";

class PasteModesTest : public test::TEditingEngineTest {};

struct TPasteModeCase {
  const char* Name;
  std::string_view Target;
  std::string_view Source;
  int32_t Command;
  std::vector<TDocRange> Selection;  // empty: the caret alone
  TDocPos Caret;
  std::string Expected;
};

// Each mode in one step: what it makes, what undo takes back and what redo puts again.
TEST_F(PasteModesTest, ModesApplyUndoAndRedo) {
  // Rows go above the whole row that holds the caret, whichever cell it is in: paragraph 1 is the
  // second cell of the first row, yet X and Y land before "a". Replacing a range of a multiple
  // selection shifts the offsets after it in the same paragraph, so the out-of-order case, 8 to 13
  // before 0 to 3, checks that the order of the ranges does not matter. Outside a table the row
  // splits the paragraph at the caret and stands between the halves.
  const std::vector<TPasteModeCase> cases = {
      {"rows go in above the caret's row", kTableTarget, kRowSource, PasteMode::AsNewRows, {}, TDocPos{3, 0},
       "a#\nb#\n#\nX#\nY#\n#\nc#\nd#\n#\nafter#\n"},
      {"rows with the caret in the first row's second cell", kTableTarget, kRowSource, PasteMode::AsNewRows, {},
       TDocPos{1, 0}, "X#\nY#\n#\na#\nb#\n#\nc#\nd#\n#\nafter#\n"},
      {"each range of a multiple selection", kTextTarget, kWordSource, PasteMode::Paste,
       {TDocRange{TDocPos{0, 0}, TDocPos{0, 3}}, TDocRange{TDocPos{0, 8}, TDocPos{0, 13}}}, TDocPos{0, 13},
       "Z two Z#\n"},
      {"three ranges, given out of order", kTextTarget, kWordSource, PasteMode::Paste,
       {TDocRange{TDocPos{0, 8}, TDocPos{0, 13}}, TDocRange{TDocPos{0, 0}, TDocPos{0, 3}},
        TDocRange{TDocPos{0, 4}, TDocPos{0, 7}}},
       TDocPos{0, 13}, "Z Z Z#\n"},
      {"rows asked for outside a table paste as text", kTextTarget, kRowSource, PasteMode::AsNewRows, {},
       TDocPos{0, 4}, "one #\nX#\nY#\n#\ntwo three#\n"},
  };
  for (const TPasteModeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = LoadEditable(c.Target);
    const std::string before = StoryText(*doc, TStory::Main);
    // AppendRange adds to what is there, so the selection is emptied first; with no ranges in the
    // case only the caret counts.
    doc->Selection().Clear();
    for (const TDocRange& r : c.Selection) doc->Selection().AppendRange(r);
    doc->Caret = c.Caret;
    TMemory rtf;
    rtf.Append(c.Source.data(), c.Source.size());
    TPasteArgs args;
    args.Data.SourceKind = PasteSource::RtfBuffer;
    args.Data.Command = c.Command;
    args.Data.Data = &rtf;
    PerformOperation(*doc, OpCode::PasteDocument, args);
    EXPECT_EQ(StoryText(*doc, TStory::Main), c.Expected);
    // A single step has to take back everything, also where several ranges were replaced.
    UndoStep(*doc, true);
    EXPECT_EQ(StoryText(*doc, TStory::Main), before);
    RedoStep(*doc);
    EXPECT_EQ(StoryText(*doc, TStory::Main), c.Expected);
  }
}

// Table rows in a font of their own pasted by a plain Paste into text: one Undo gives back
// the document exactly, formats and all.
TEST_F(PasteModesTest, UndoOfRowsPastedIntoTextRestoresTheTextExactly) {
  // The font and size are set explicitly on the cells, so formatting left behind in the target
  // after undo would show up in the dump.
  constexpr std::string_view kCourierRows =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}"
      "\\trowd\\cellx2000\\cellx4000\\pard\\intbl\\plain\\f1\\fs20 X\\cell Y\\cell\\row}";
  // The three places are inside the paragraph at the start of "two", at its very start, and right
  // before its mark.
  for (const TDocPos caret : {TDocPos{0, 4}, TDocPos{0, 0}, TDocPos{0, 13}}) {
    SCOPED_TRACE(caret.Offset);
    auto doc = LoadEditable(kTextTarget);
    doc->Selection().Clear();
    doc->Caret = caret;
    const std::string before = test::DumpDocState(*doc, test::TDumpScope::Shown);
    TMemory rtf;
    rtf.Append(kCourierRows.data(), kCourierRows.size());
    TPasteArgs args;
    args.Data.SourceKind = PasteSource::RtfBuffer;
    args.Data.Data = &rtf;
    ASSERT_TRUE(PerformOperation(*doc, OpCode::PasteDocument, args));
    // Only the arrival of the two cells is checked here, as the text around them differs with the
    // caret; the exact comparison is left to undo and redo.
    EXPECT_NE(StoryText(*doc, TStory::Main).find("X#\nY#\n"), std::string::npos);
    test::ExpectUndoRedoTwice(*doc, before, test::TDumpScope::Shown);
  }
}

// Each range of a multiple selection that lies in a table goes in cell by cell: a whole cell
// takes the content as its own (the last pasted paragraph ends the cell), part of a cell has
// its text replaced, row ends are passed over; the table keeps its shape and one Undo
// restores everything.
TEST_F(PasteModesTest, EachRangeInATableGoesInCellByCell) {
  constexpr std::string_view kCells =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}"
      "\\trowd\\cellx2000\\cellx4000\\pard\\intbl alpha\\cell beta\\cell\\row"
      "\\trowd\\cellx2000\\cellx4000\\pard\\intbl gamma\\cell delta\\cell\\row"
      "\\pard after\\par}";
  constexpr std::string_view kTwoParagraphs = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard P1\\par P2\\par}";
  // The second range lies outside the table and leaves out its paragraph mark. It turns the
  // selection into a multiple one, and its replacement is the last text of each expected result.
  const TDocRange after{TDocPos{6, 0}, TDocPos{6, 5}};
  struct TCase {
    const char* Name;
    std::string_view Source;
    TDocRange InTable;
    std::string Expected;
  };
  // A cell counts as whole when its end mark is inside the range: 0 to 6 covers "alpha" and its
  // mark, while 1 to 3 covers just "lp" and gives "aZha". A range that crosses from one cell into
  // another takes both whole, even when it starts and ends in the middle of their text. With two
  // paragraphs, the mark of P2 becomes the end of the cell.
  const TCase cases[] = {
      {"a whole cell", kWordSource, {TDocPos{0, 0}, TDocPos{0, 6}},
       "Z#\nbeta#\n#\ngamma#\ndelta#\n#\nZ#\n"},
      {"part of a cell", kWordSource, {TDocPos{0, 1}, TDocPos{0, 3}}, "aZha#\nbeta#\n#\ngamma#\ndelta#\n#\nZ#\n"},
      {"a range over two cells takes both cells whole", kWordSource, {TDocPos{0, 2}, TDocPos{1, 2}},
       "Z#\nZ#\n#\ngamma#\ndelta#\n#\nZ#\n"},
      {"a whole row: each cell, the row end passed over", kWordSource, {TDocPos{0, 0}, TDocPos{2, 1}},
       "Z#\nZ#\n#\ngamma#\ndelta#\n#\nZ#\n"},
      {"two paragraphs into a whole cell", kTwoParagraphs, {TDocPos{4, 0}, TDocPos{4, 6}},
       "alpha#\nbeta#\n#\ngamma#\nP1#\nP2#\n#\nP1#\nP2#\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = LoadEditable(kCells);
    doc->Selection().Clear();
    doc->Selection().SetSingleRange(c.InTable.Start.Par, c.InTable.Start.Offset, c.InTable.End.Par, c.InTable.End.Offset);
    doc->Selection().AppendRange(after);
    doc->Caret = after.End;
    const std::string before = test::DumpDocState(*doc, test::TDumpScope::Shown);
    TMemory rtf;
    rtf.Append(c.Source.data(), c.Source.size());
    TPasteArgs args;
    args.Data.SourceKind = PasteSource::RtfBuffer;
    args.Data.Data = &rtf;
    // Asked before the paste, while the selection is still in place, to make certain that the case
    // goes through the cell-by-cell mode and does not reach the same text another way.
    ASSERT_EQ(ChoosePasteMode(*doc, args.Data, nullptr, false), PasteMode::EachRange);
    ASSERT_TRUE(PerformOperation(*doc, OpCode::PasteDocument, args));
    EXPECT_EQ(StoryText(*doc, TStory::Main), c.Expected);
    // The table keeps two rows of two cells, every pasted paragraph in it at table level 1.
    const int32_t tableEnd = doc->ParagraphCount() - 2;
    for (int32_t p = 0; p < tableEnd; ++p) EXPECT_TRUE(IsTableParagraph(*doc, p)) << p;
    EXPECT_EQ(TableRowSpans(*doc, 0).size(), 2u);
    // P1 and P2 pasted into one cell must still count as one cell, so the number of cell starts
    // stays at two.
    for (const TRowSpan& row : TableRowSpans(*doc, 0)) EXPECT_EQ(row.CellStarts.size(), 2u);
    EXPECT_EQ(History(*doc).List.size(), 1u);
    test::ExpectUndoRedoTwice(*doc, before, test::TDumpScope::Shown);
  }
}

}  // namespace
}  // namespace qlx
