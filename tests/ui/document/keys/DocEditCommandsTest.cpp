// The edit keys after the program's real start-up, with the layout attached and a fixture
// that holds a note: Delete and Backspace over a selection leave a plain caret where the
// text was, whatever stands after it (more text, the paragraph mark, a table cell).
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/keys/DocEditCommands.h"
#include "ui/shell/commands/CommandManager.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

class DocEditCommandsTest : public testing::Test {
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
TEST_F(DocEditCommandsTest, DeletingASelectionLeavesAPlainCaretAtTheDeletionPoint) {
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

}  // namespace
}  // namespace qlx
