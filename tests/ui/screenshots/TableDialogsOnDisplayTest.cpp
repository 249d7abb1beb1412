// The table dialogs on a real display (Xvfb), driven by the X server's own input (XTest), on
// a document holding a note, a picture, a field, a table and two lines of comma-separated
// words: Insert Table from the Insert menu's keys, Convert Text to Table with the separator
// and the counts it guessed, and the Split, Insert and Delete Cells and Convert Table to Text
// dialogs from their commands. Each OK is one step that Undo takes back byte for byte, and
// the office suite prints the saved table with the cell widths the model holds; Cancel
// leaves the file as it was.
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/tables/TableRow.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/undo/Operation.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Forms.h"
#include "tests/support/ModelDump.h"
#include "tests/ui/support/DialogsOnDisplayTest.h"
#include "tests/ui/support/DocumentRtf.h"
#include "tests/ui/support/OfficePdf.h"
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qlx {
namespace {

namespace XModifier = test::XModifier;

constexpr int32_t kUndoCommand = 3840, kRedoCommand = 3860, kSaveCommand = 180;
// The fixture's paragraphs.
constexpr int32_t kAlphaPar = 1, kDeltaPar = 2, kNorthPar = 3;

// A paragraph's text without its final mark.
std::string ParagraphText(TDoc& doc, int32_t par) {
  const String text = doc.Paragraph(par).PlainText();
  return platform::Utf16ToUtf8(text.substr(0, text.size() - 1));
}

// The texts of a table's cells, row by row, "|" between cells.
std::vector<std::string> TableTexts(TDoc& doc, int32_t par) {
  std::vector<std::string> rows;
  for (const TRowSpan& span : TableRowSpans(doc, par)) {
    std::string row;
    for (std::size_t c = 0; c < span.CellStarts.size(); ++c) {
      const int32_t last = c + 1 < span.CellStarts.size() ? span.CellStarts[c + 1] - 1 : span.RowEnd - 1;
      if (c > 0) row += "|";
      for (int32_t p = span.CellStarts[c]; p <= last; ++p) row += ParagraphText(doc, p);
    }
    rows.push_back(row);
  }
  return rows;
}

class TableDialogsOnDisplayTest : public test::TDialogsOnDisplayTest {
 protected:
  TableDialogsOnDisplayTest() : TDialogsOnDisplayTest("data/rtf/table_dialogs.rtf") {}
  void SetUp() override {
    TDialogsOnDisplayTest::SetUp();
    if (HasFatalFailure()) return;
    PlaceCaret(kNorthPar);
    Saved = test::SavedRtfOf(Doc());
  }
  void SelectParagraphs(int32_t first, int32_t last) {
    SetSelection(Doc(), first, 0, 0, Doc().Paragraph(last).Length - 1, last);
  }

  // One Undo gives back the file, and Redo the change.
  void ExpectOneUndoableStep() {
    const std::string dump = test::DumpModel(Doc());
    ASSERT_TRUE(ExecuteCommand(kUndoCommand));
    EXPECT_EQ(test::SavedRtfOf(Doc()), Saved);
    ASSERT_TRUE(ExecuteCommand(kRedoCommand));
    EXPECT_EQ(test::DumpModel(Doc()), dump);
  }

  // The left edges of the words (each with the index of its cell), printed by the office
  // suite from the saved file, stand as far apart as the model's cells do.
  void ExpectPrintedCellEdges(const std::vector<std::pair<std::string, int32_t>>& words, int32_t tablePar) {
    const TTableRow* row = TableRowOfParagraph(Doc(), tablePar);
    ASSERT_NE(row, nullptr);
    const auto cellLeft = [&](int32_t cell) { return cell == 0 ? row->Format.LeftEdge : row->Format.Cell(cell - 1).Right; };
    ASSERT_TRUE(ExecuteCommand(kSaveCommand));
    const test::TPdfPage page = test::OfficePdfFirstPage(Doc().FileName);
    const test::TPdfWord* first = page.Find(words.front().first);
    ASSERT_NE(first, nullptr) << words.front().first;
    for (const auto& [text, cell] : words) {
      SCOPED_TRACE(text);
      const test::TPdfWord* word = page.Find(text);
      ASSERT_NE(word, nullptr);
      EXPECT_NEAR(word->XMin - first->XMin, (cellLeft(cell) - cellLeft(words.front().second)) / 20.0, 2.0);
    }
  }

  Bytes Saved;
};

// Insert > Table by the menu's keys on an empty line: 4 columns and 3 rows typed, OK. The
// table stands where the caret was, the counts are remembered, and Undo takes it all back.
TEST_F(TableDialogsOnDisplayTest, InsertTableFromTheInsertMenu) {
  PlaceCaret(kAlphaPar);
  Saved = test::SavedRtfOf(Doc());
  TRun run;
  RunDialog(
      run, "InsTableForm", [&] { Input.Keys({{'i', XModifier::Alt}, {'t'}}); },
      [&] {
        Input.TypeIntoChild("ColEdt", "4");
        Input.TypeIntoChild("RowEdt", "3");
      },
      [&] { Input.ClickChild(platform::kOKButton); });
  ASSERT_TRUE(run.Scripted);
  EXPECT_TRUE(test::MatchesExpectedImage(run.Shot, "ui/screenshots/expected", "insert_table", 16));
  EXPECT_EQ(TableTexts(Doc(), kAlphaPar), (std::vector<std::string>{"|||", "|||", "|||"}));
  EXPECT_EQ(ParagraphText(Doc(), kAlphaPar + 15), "alpha,beta,gamma");
  EXPECT_EQ(GeneralOptions().TblData0, 4);
  EXPECT_EQ(GeneralOptions().InsTableRows, 3);
  ExpectOneUndoableStep();
}

// The two comma-separated lines selected: the dialog opens as Convert Text to Table with
// commas, 3 columns and 2 rows guessed (the screenshot shows them), and OK makes those rows,
// which the office suite prints with the model's cell widths. The cells after the first of
// a row lost their characters' font, and Undo left that behind in the text.
TEST_F(TableDialogsOnDisplayTest, ConvertTextToTableGuessesTheSeparatorAndTheCounts) {
  SelectParagraphs(kAlphaPar, kDeltaPar);
  TRun run;
  RunDialog(
      run, "InsTableForm", [&] { Input.Keys({{'i', XModifier::Alt}, {'t'}}); }, [] {},
      [&] { Input.ClickChild(platform::kOKButton); });
  ASSERT_TRUE(run.Scripted);
  EXPECT_TRUE(test::MatchesExpectedImage(run.Shot, "ui/screenshots/expected", "convert_text_to_table", 16));
  // Next to the table the new rows join it, taking its rows as their pattern.
  EXPECT_EQ(TableTexts(Doc(), kAlphaPar), (std::vector<std::string>{"alpha|beta|gamma", "delta|epsilon|zeta",
                                                                     "North|Middle|South", "West|Centre|East"}));
  // Every cell keeps its characters' font, the first of a row and the others alike.
  for (int32_t par = kAlphaPar; par <= kAlphaPar + 2; ++par)
    EXPECT_TRUE(CharFormatsEqual(Doc().Paragraph(par).CharFormatAt(0), Doc().Paragraph(kAlphaPar).CharFormatAt(0))) << par;
  ExpectOneUndoableStep();
  ExpectPrintedCellEdges({{"alpha", 0}, {"beta", 1}, {"gamma", 2}}, kAlphaPar);
}

// Each cell dialog from its command with the caret in "North": a value changed, OK, the
// table as the command makes it, and one step that Undo takes back byte for byte.
TEST_F(TableDialogsOnDisplayTest, CellDialogsApplyTheirChoiceAsOneStep) {
  struct TCase {
    const char* Name;
    int32_t Command;
    const char* Form;
    const char* Shot;
    std::function<void(test::TDialogInput&)> Script;
    std::vector<std::string> Table;  // after OK
  };
  const TCase cases[] = {
      {"split cells", 16111, "SplitCellsForm", "split_cells",
       [](test::TDialogInput& input) {
         input.TypeIntoChild("ColEdt", "3");
         input.TypeIntoChild("RowEdt", "1");
       },
       {"North|||Middle|South", "West|Centre|East"}},
      {"insert cells, shifting down", 15930, "InsCellsForm", "insert_cells",
       [](test::TDialogInput& input) { input.ClickChild("DnRadBtn"); },
       {"|Middle|South", "North|Centre|East", "West||"}},
      {"delete cells, shifting up", 16150, "DelCellsForm", "delete_cells",
       [](test::TDialogInput& input) { input.ClickChild("UpRadBtn"); }, {"West|Middle|South", "|Centre|East"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TRun run;
    RunDialog(
        run, c.Form, [&] { ExecuteCommand(c.Command); }, [&] { c.Script(Input); },
        [&] { Input.ClickChild(platform::kOKButton); });
    ASSERT_TRUE(run.Scripted);
    EXPECT_TRUE(test::MatchesExpectedImage(run.Shot, "ui/screenshots/expected", c.Shot, 16));
    EXPECT_EQ(TableTexts(Doc(), kNorthPar), c.Table);
    ExpectOneUndoableStep();
    ASSERT_TRUE(ExecuteCommand(kUndoCommand));
    PlaceCaret(kNorthPar);
  }
  // The split is printed with "Middle" where it was: the three pieces share North's width.
  TRun run;
  RunDialog(
      run, "SplitCellsForm", [&] { ExecuteCommand(16111); }, [&] { Input.TypeIntoChild("ColEdt", "3"); },
      [&] { Input.ClickChild(platform::kOKButton); });
  ASSERT_TRUE(run.Scripted);
  ExpectPrintedCellEdges({{"North", 0}, {"Middle", 3}, {"South", 4}}, kNorthPar);
}

// Convert Table to Text with commas: the table's rows become lines of comma-separated words.
TEST_F(TableDialogsOnDisplayTest, ConvertTableToTextWithCommas) {
  TRun run;
  RunDialog(
      run, "TableToTextForm", [&] { ExecuteCommand(16160); }, [&] { Input.ClickChild("CommaBtn"); },
      [&] { Input.ClickChild(platform::kOKButton); });
  ASSERT_TRUE(run.Scripted);
  EXPECT_TRUE(test::MatchesExpectedImage(run.Shot, "ui/screenshots/expected", "table_to_text", 16));
  EXPECT_FALSE(IsTableParagraph(Doc(), kNorthPar));
  EXPECT_EQ(ParagraphText(Doc(), kNorthPar), "North,Middle,South");
  EXPECT_EQ(ParagraphText(Doc(), kNorthPar + 1), "West,Centre,East");
  EXPECT_EQ(GeneralOptions().TableToText_CellSep, 44);
  ExpectOneUndoableStep();
}

// Values changed in each dialog and then Cancel: the file is as it was and no step was added.
TEST_F(TableDialogsOnDisplayTest, CancelLeavesTheDocumentAsItWas) {
  struct TCase {
    const char* Form;
    std::function<void()> Open;
    std::function<void(test::TDialogInput&)> Script;
  };
  const TCase cases[] = {
      {"InsTableForm", [] { ExecuteCommand(15900); }, [](test::TDialogInput& i) { i.TypeIntoChild("ColEdt", "7"); }},
      {"SplitCellsForm", [] { ExecuteCommand(16111); }, [](test::TDialogInput& i) { i.TypeIntoChild("ColEdt", "4"); }},
      {"InsCellsForm", [] { ExecuteCommand(15930); }, [](test::TDialogInput& i) { i.ClickChild("DnRadBtn"); }},
      {"DelCellsForm", [] { ExecuteCommand(16150); }, [](test::TDialogInput& i) { i.ClickChild("UpRadBtn"); }},
      {"TableToTextForm", [] { ExecuteCommand(16160); }, [](test::TDialogInput& i) { i.ClickChild("OtherBtn"); }},
  };
  const bool couldUndo = CanUndo(Doc());
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Form);
    // Insert Table goes where there is no table.
    PlaceCaret(std::string(c.Form) == "InsTableForm" ? kAlphaPar : kNorthPar);
    TRun run;
    RunDialog(run, c.Form, c.Open, [&] { c.Script(Input); }, [&] { Input.ClickChild(platform::kCancelButton); });
    ASSERT_TRUE(run.Scripted);
    EXPECT_EQ(test::SavedRtfOf(Doc()), Saved);
    EXPECT_EQ(CanUndo(Doc()), couldUndo);
  }
}

}  // namespace
}  // namespace qlx
