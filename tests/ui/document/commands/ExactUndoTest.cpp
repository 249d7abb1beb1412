// Steps that went wrong for a user trying the program, after its real start-up with the
// layout attached, on fixtures with notes, tables, lists and fields: each comes back through
// Undo to the saved bytes and the model it started from, through Redo to its first result,
// and what the history keeps for a redo is held apart from the document and goes with it.
#include "engine/layout/pagination/PageList.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/selection/CollapsedHeadings.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/tables/TableBuilding.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "platform/FileDialog.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ModelDump.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/files/DocFileCommands.h"
#include "ui/document/keys/DocEditCommands.h"
#include "ui/document/window/DocForm.h"
#include "ui/commands/AvailabilityReasons.h"
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

#include <fstream>

namespace qlx {
namespace {

constexpr int32_t kWholeParagraph = -1;

bool HoldsObjects(const std::string& dump) { return dump.find(test::kHeldObjectsHeading) != std::string::npos; }

class ExactUndoTest : public testing::Test {
 protected:
  void TearDown() override {
    platform::SetFileDialogAnswerer(nullptr);
    if (Session) test::StopTestShell(std::move(Session));
  }
  void Open(const char* fixture) {
    if (Session) test::StopTestShell(std::move(Session));
    Session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy(fixture)});
    test::InstallHeadlessBoxes();
    ASSERT_NE(GetActiveDoc(), nullptr);
  }
  TDoc& Doc() { return *GetActiveDoc(); }
  // Insert File's dialog chooses a small document.
  static void AnswerInsertFileWithASmallDocument() {
    platform::SetFileDialogAnswerer([](const platform::TFileDialogSpec&) {
      platform::TFileDialogResult result;
      result.Accepted = true;
      result.Files = {test::PrivateFixtureCopy("data/rtf/sweep/inserted.rtf")};
      return result;
    });
  }
  // The caret (to == from), a span of one paragraph, or the paragraph whole as a triple
  // click selects it (to == kWholeParagraph).
  void Select(int32_t par, int32_t from, int32_t to) {
    if (to == kWholeParagraph) {
      const TDocRange whole = GetParagraphRange(Doc(), par);
      SetSelection(Doc(), whole.Start.Par, whole.Start.Offset, 0, whole.End.Offset, whole.End.Par);
      return;
    }
    SetSelection(Doc(), par, from, 0, to, par);
    if (from == to) Doc().Caret = TDocPos{par, from};
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
};

TEST_F(ExactUndoTest, StepsComeBackExactlyAndWhatTheHistoryHoldsIsNoPartOfTheDocument) {
  struct TCase {
    const char* Name;
    const char* Fixture;
    int32_t Par, From, To;
    int32_t Command;
    bool HeldAfterUndo;  // the undone step keeps objects for its redo
  } cases[] = {
      // Undo after an edit that adds paragraphs in a document holding a footnote crashed in
      // pagination, which read the note by a paragraph number the undo had taken away.
      {"Enter beside a footnote", "data/rtf/sweep/notes.rtf", 1, 5, 5, EditCmd::ParagraphEnd, false},
      {"page break beside a footnote", "data/rtf/sweep/notes.rtf", 1, 5, 5, EditCmd::PageBreak, false},
      {"section break beside a footnote", "data/rtf/sweep/notes.rtf", 1, 5, 5, 3081, false},
      {"Insert File beside a footnote", "data/rtf/sweep/notes.rtf", 1, 5, 5, 3620, false},
      {"rows below in a table above a footnote", "data/rtf/sweep/table.rtf", 6, 1, 1, 15911, false},
      {"columns to the right in a table above a footnote", "data/rtf/sweep/table.rtf", 6, 1, 1, 15921, false},
      // Undo of the first note left the note separators and the endnote flag in the saved
      // file: they came from the note held for the redo.
      {"the first footnote", "data/rtf/sweep/fonts.rtf", 0, 5, 5, 5051, true},
      {"the first endnote", "data/rtf/sweep/fonts.rtf", 0, 5, 5, 5052, true},
      // The list, the field and the headers a step made stayed in the model after its undo.
      {"Bullets", "data/rtf/sweep/fonts.rtf", 0, 5, 5, 9320, true},
      {"Outline list", "data/rtf/sweep/fonts.rtf", 0, 5, 5, 9322, true},
      {"a page number", "data/rtf/sweep/fonts.rtf", 0, 5, 5, 3570, true},
      {"Header & Footer", "data/rtf/sweep/fonts.rtf", 0, 5, 5, 7200, true},
      // Redone with a whole paragraph selected, the new text took the default font instead of
      // the paragraph's.
      {"a tab over a whole paragraph", "data/rtf/sweep/fonts.rtf", 1, 0, kWholeParagraph, EditCmd::Tab, false},
      {"a page break over a whole paragraph", "data/rtf/sweep/fonts.rtf", 1, 0, kWholeParagraph, EditCmd::PageBreak,
       false},
      {"a section break over a whole paragraph", "data/rtf/sweep/objects.rtf", 1, 0, kWholeParagraph, 3081, false},
      // Pasting a paragraph that holds a note over itself left the pasted note's objects in
      // the document after the undo.
      {"paste of a paragraph holding a footnote", "data/rtf/sweep/notes.rtf", 0, 0, kWholeParagraph, 3360, true},
  };
  AnswerInsertFileWithASmallDocument();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Open(c.Fixture);
    if (c.Command == 3360) {
      Select(c.Par, c.From, c.To);
      ASSERT_TRUE(ExecuteCommand(3340));
    }
    Select(c.Par, c.From, c.To);
    const std::string startRtf = test::SavedRtf(Doc());
    const std::string startDump = test::DumpModel(Doc());
    ASSERT_TRUE(ExecuteCommand(c.Command));
    const std::string afterRtf = test::SavedRtf(Doc());
    const std::string afterDump = test::DumpModel(Doc());
    ASSERT_NE(afterDump, startDump) << "the command changed nothing";
    ASSERT_TRUE(ExecuteCommand(EditCmd::Undo));
    EXPECT_EQ(test::SavedRtf(Doc()), startRtf);
    const std::string undone = test::DumpModel(Doc());
    EXPECT_EQ(test::DocumentPartOfDump(undone), startDump);
    EXPECT_EQ(HoldsObjects(undone), c.HeldAfterUndo) << undone;
    ASSERT_TRUE(ExecuteCommand(EditCmd::Redo));
    EXPECT_EQ(test::SavedRtf(Doc()), afterRtf);
    EXPECT_EQ(test::DumpModel(Doc()), afterDump);
    ASSERT_TRUE(ExecuteCommand(EditCmd::Undo));
    EXPECT_EQ(test::SavedRtf(Doc()), startRtf);
    EXPECT_FALSE(GetDocDispatcher()->FormOf(Doc())->View().EditingHeaderFooter())
        << "the header undone is still being edited";
    // A new step drops the redo, and with it what the redo held.
    Select(Doc().MainParagraphCount() - 1, 0, 0);
    ASSERT_TRUE(ExecuteCommand(3004));
    ASSERT_TRUE(ExecuteCommand(EditCmd::Undo));
    EXPECT_EQ(test::DumpModel(Doc()), startDump);
  }
}

// Saved by the Save command straight after an Undo and opened again, a document keeps every
// note: the writer finds a note's text through its object's range, which an edit that moved
// paragraphs (and its undo) leaves naming old paragraph numbers until the marks are read
// again.
TEST_F(ExactUndoTest, SaveRightAfterAnUndoKeepsEveryNote) {
  struct TCase {
    const char* Name;
    int32_t Par, From, To;
    int32_t Command;
  } cases[] = {
      {"Enter before a footnote", 0, 16, 16, EditCmd::ParagraphEnd},
      {"Enter at the start", 0, 0, 0, EditCmd::ParagraphEnd},
      {"a page break before the endnote", 1, 5, 5, EditCmd::PageBreak},
      {"a section break", 0, 5, 5, 3081},
      {"Insert File", 0, 5, 5, 3620},
      {"deleting the paragraph holding the footnote", 0, 0, kWholeParagraph, EditCmd::Delete},
      {"deleting across both notes", 0, 5, kWholeParagraph, EditCmd::Backspace},
      {"a new footnote", 2, 4, 4, 5051},
      {"a new endnote", 0, 4, 4, 5052},
      {"moving the paragraph with the footnote down", 0, 3, 3, 3936},
      {"moving the last paragraph up", 2, 3, 3, 3935},
      {"the footnote made an endnote", 0, 16, 16, 5058},
      {"notes swapped", 0, 0, kWholeParagraph, 5059},
      {"every note deleted", 0, 0, kWholeParagraph, 5062},
      {"the footnote deleted", 0, 16, 16, 5063},
      {"Enter in the footnote", 3, 3, 3, EditCmd::ParagraphEnd},
      {"the footnote's text deleted", 3, 0, kWholeParagraph, EditCmd::Delete},
      {"a paragraph with a note pasted over another", 2, 0, kWholeParagraph, 3360},
  };
  AnswerInsertFileWithASmallDocument();
  const auto countOf = [](const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  // The document as a fresh open of the file shows it, without the information group (a
  // save counts its versions and keeps its time).
  const auto reopened = [](const String& path) {
    TDocDispatcher& dispatcher = *GetDocDispatcher();
    EXPECT_TRUE(dispatcher.OpenDocument(path));
    std::string rtf = test::SavedRtf(*GetActiveDoc());
    dispatcher.CloseDocument(*GetActiveDoc());
    if (const size_t info = rtf.find("{\\info"); info != std::string::npos) {
      size_t end = info + 1;
      for (int depth = 1; end < rtf.size() && depth > 0; ++end) depth += rtf[end] == '{' ? 1 : rtf[end] == '}' ? -1 : 0;
      rtf.erase(info, end - info);
    }
    return rtf;
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Open("data/rtf/sweep/notes.rtf");
    TDoc& doc = Doc();
    const String file = doc.FileName;
    // An earlier edit leaves the document to be saved after the undo.
    Select(doc.MainParagraphCount() - 1, 0, 0);
    ASSERT_TRUE(ExecuteCommand(EditCmd::Tab));
    const String expectedFile = file + u".expected.rtf";
    std::ofstream(platform::Utf16ToUtf8(expectedFile), std::ios::binary) << test::SavedRtf(doc);
    const std::string expected = reopened(expectedFile);
    ASSERT_EQ(countOf(expected, "{\\footnote"), 2);
    GetDocDispatcher()->SetActiveDoc(&doc);
    if (c.Command == 3360) {
      Select(0, 0, kWholeParagraph);
      ASSERT_TRUE(ExecuteCommand(3340));
    }
    Select(c.Par, c.From, c.To);
    const std::string beforeDump = test::DumpModel(doc);
    ASSERT_TRUE(ExecuteCommand(c.Command));
    ASSERT_NE(test::DumpModel(doc), beforeDump) << "the command changed nothing";
    ASSERT_TRUE(ExecuteCommand(EditCmd::Undo));
    ASSERT_TRUE(ExecuteCommand(FileCmd::Save));
    GetDocDispatcher()->CloseDocument(doc);
    EXPECT_EQ(reopened(file), expected);
  }
}

// The toolbar's table grid inserts its table through the table operation, as the grid cell
// clicked gives rows and columns. Its undo changed the text around the insertion point (a
// bold word lost its bold, a paragraph its font) and its redo was not the first result.
TEST_F(ExactUndoTest, ATableFromTheToolbarGridUndoesAndRedoesExactly) {
  struct TCase {
    const char* Name;
    int32_t Par, Offset;
  } cases[] = {{"at a paragraph's start", 0, 0}, {"before a bold word", 0, 12}, {"inside a bold word", 0, 13},
               {"in an Arial paragraph", 1, 4}, {"at a paragraph's end", 0, 32}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Open("data/rtf/sweep/fonts.rtf");
    Select(c.Par, c.Offset, c.Offset);
    const std::string startRtf = test::SavedRtf(Doc());
    const std::string startDump = test::DumpModel(Doc());
    TInsertTableArgs args;
    args.Rows = 2;
    args.Columns = 3;
    ASSERT_TRUE(PerformOperation(Doc(), OpCode::InsertTable, args));
    const std::string afterRtf = test::SavedRtf(Doc());
    const std::string afterDump = test::DumpModel(Doc());
    ASSERT_TRUE(ExecuteCommand(EditCmd::Undo));
    EXPECT_EQ(test::SavedRtf(Doc()), startRtf);
    EXPECT_EQ(test::DocumentPartOfDump(test::DumpModel(Doc())), startDump);
    ASSERT_TRUE(ExecuteCommand(EditCmd::Redo));
    EXPECT_EQ(test::SavedRtf(Doc()), afterRtf);
    EXPECT_EQ(test::DumpModel(Doc()), afterDump);
  }
}

// Breaking a table cell's paragraph left the table queries' caches describing the table as
// it stood while the step ran: pagination then ended the page after the edited row, and
// the rows and text after it were never laid out or drawn.
TEST_F(ExactUndoTest, AfterABreakInATableCellEverythingAfterItIsLaidOut) {
  for (const int32_t command : {EditCmd::ParagraphEnd, EditCmd::PageBreak, EditCmd::ColumnBreak, 3080}) {
    SCOPED_TRACE(command);
    Open("data/rtf/sweep/table.rtf");
    Select(6, 1, 1);
    ASSERT_TRUE(ExecuteCommand(command));
    const int32_t last = Doc().MainParagraphCount() - 1;
    EnsureParagraphPaginated(Doc(), last);
    for (int32_t par = 0; par <= last; ++par)
      EXPECT_TRUE(IsParagraphHidden(Doc(), par) || IsPaginated(Doc().Paragraph(par))) << "paragraph " << par;
  }
}

// A table of contents or an index generated in a table cell split the row it stood in: the
// text after the row was never laid out. Both are refused there, with their reason, and
// offered again below the table.
TEST_F(ExactUndoTest, ContentsAndIndexAreRefusedInATableCell) {
  Open("data/rtf/sweep/table.rtf");
  for (const int32_t command : {4600, 5295}) {
    SCOPED_TRACE(command);
    Select(6, 1, 1);
    EXPECT_FALSE(GetCommandManager()->IsEnabled(command));
    EXPECT_EQ(GetCommandManager()->LastUnavailableReason(), Reason::SelectionHasTables);
    Select(Doc().MainParagraphCount() - 1, 0, 0);
    EXPECT_TRUE(GetCommandManager()->IsEnabled(command));
  }
}

}  // namespace
}  // namespace qlx
