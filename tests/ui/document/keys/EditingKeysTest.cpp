// The edit and navigation keys after the program's real start-up, with the layout attached:
// Delete and Backspace over a selection leave a plain caret where the text was, whatever
// stands after it (more text, the paragraph mark, a note's reference); Home on a later line
// of a wrapped paragraph goes to that line's start, not to the end of the line above.
#include "engine/model/document/Doc.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/view/CaretPlacement.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/statistics/EditingTime.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/keys/DocEditCommands.h"
#include "ui/document/window/CaretLocation.h"
#include "ui/document/window/DocForm.h"
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

class EditingKeysTest : public testing::Test {
 protected:
  void Start(const char* fixture) {
    Session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy(fixture)});
    test::InstallHeadlessBoxes();
    ASSERT_NE(GetActiveDoc(), nullptr);
  }
  void TearDown() override {
    if (Session) test::StopTestShell(std::move(Session));
  }
  TDoc& Doc() { return *GetActiveDoc(); }
  String Text(int32_t par) { return Doc().Paragraph(par).PlainText(); }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
};

// "Text with a note[1] here." (the note reference reads as the unit 0x10) / "Then an endnote[2] and more." / "Last paragraph."
TEST_F(EditingKeysTest, DeletingASelectionLeavesAPlainCaretAtTheDeletionPoint) {
  Start("data/rtf/sweep/notes.rtf");
  struct TCase {
    const char* Name;
    int32_t Command;
    int32_t Par, From, To;  // To -1: through the paragraph mark
    const char16_t* Left;   // the paragraph's text afterwards
  } cases[] = {
      {"Delete over a word", EditCmd::Delete, 2, 0, 5, u"paragraph.\x2"},
      {"Backspace over a word", EditCmd::Backspace, 2, 5, 14, u"Last .\x2"},
      {"Delete up to the paragraph mark", EditCmd::Delete, 2, 5, 15, u"Last \x2"},
      {"Backspace over the words before a note", EditCmd::Backspace, 0, 0, 5, u"with a note\x10 here.\x2"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetSelection(Doc(), c.Par, c.From, 0, c.To, c.Par);
    const int32_t pars = Doc().ParagraphCount();
    ASSERT_TRUE(ExecuteCommand(c.Command));
    EXPECT_EQ(Text(c.Par), String(c.Left));
    EXPECT_EQ(Doc().ParagraphCount(), pars);
    EXPECT_FALSE(HasSelection(Doc())) << "what follows the deleted text is selected";
    EXPECT_EQ(Doc().Caret.Par, c.Par);
    EXPECT_EQ(Doc().Caret.Offset, c.From);
    // The next keystroke types at the caret and destroys nothing.
    ASSERT_TRUE(ExecuteCommand(3004));
    EXPECT_EQ(Doc().ParagraphCount(), pars) << "typing joined two paragraphs";
    ASSERT_TRUE(ExecuteCommand(EditCmd::Undo));
    ASSERT_TRUE(ExecuteCommand(EditCmd::Undo));
  }
}

// The third paragraph of the fixture wraps over several lines on its narrow page.
TEST_F(EditingKeysTest, HomeOnALaterLineOfAWrappedParagraphGoesToThatLinesStart) {
  Start("data/rtf/sweep/fonts.rtf");
  TDocForm* form = GetDocDispatcher()->FormOf(Doc());
  ASSERT_NE(form, nullptr);
  const TPar& par = Doc().Paragraph(2);
  ASSERT_GE(par.Lines.size(), 2u) << "the paragraph must wrap";
  const int32_t secondStart = par.Lines[1]->Start;
  struct TCase {
    const char* Name;
    TCaretMove Move;
    int32_t From;      // the caret's offset on the second line
    int32_t Offset;    // where the key leaves it
  } cases[] = {
      {"Home from inside the line", TCaretMove::LineStart, secondStart + 4, secondStart},
      {"Home at the line's start stays", TCaretMove::LineStart, secondStart, secondStart},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetSelection(Doc(), 2, c.From, 0, c.From, 2);
    Doc().Caret = TDocPos{2, c.From, 0, 1};
    // The key's own path: the window hands Home to its caret navigator.
    TCaretNavigator navigator(form->View());
    navigator.Move(c.Move);
    EXPECT_EQ(Doc().Caret.Offset, c.Offset);
    EXPECT_EQ(Doc().Caret.Line, 1) << "the caret went to the line above";
    const TCaretLocation at = LocateCaret(form->View());
    ASSERT_TRUE(at.Located);
    EXPECT_EQ(at.Column, 1) << "the status bar shows another line's column";
  }
}

// Editing time is counted: every edit (its undo too) counts, a save remembers the time under
// the file's name for the next session, and the reset commands start it again.
TEST_F(EditingKeysTest, EditsCountAsEditingTimeAndASaveRemembersIt) {
  Start("data/rtf/sweep/fonts.rtf");
  EXPECT_EQ(EditingTimeOf(Doc()).Milliseconds, 0);
  SetSelection(Doc(), 0, 5, 0, 5, 0);
  ASSERT_TRUE(ExecuteCommand(3004));
  EXPECT_GE(EditingTimeOf(Doc()).Milliseconds, 1000) << "an edit counts at least a second";
  ASSERT_TRUE(ExecuteCommand(180));
  const auto remembered = EditingTimeMemory().find(Doc().FileName);
  ASSERT_NE(remembered, EditingTimeMemory().end());
  EXPECT_GE(remembered->second.SecondsWriting, 1);
  // The reset commands start the counting again: the document's, then everyone's.
  ASSERT_TRUE(ExecuteCommand(1400));
  EXPECT_EQ(EditingTimeOf(Doc()).Milliseconds, 0);
  EXPECT_EQ(EditingTimeMemory().count(Doc().FileName), 0u);
  ASSERT_TRUE(ExecuteCommand(3004));
  ASSERT_TRUE(ExecuteCommand(1401));
  EXPECT_EQ(EditingTimeOf(Doc()).Milliseconds, 0);
  EXPECT_TRUE(EditingTimeMemory().empty());
}

}  // namespace
}  // namespace qlx
