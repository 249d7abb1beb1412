// Moving paragraphs past collapsed headings after the program's real start-up: a heading that
// hides text moves with it, and a paragraph moved down past one lands after what it hides.
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/selection/CollapsedHeadings.h"
#include "engine/operations/selection/SelectionModel.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/keys/DocEditCommands.h"
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

// The first word of each main paragraph, in order.
std::string Order(TDoc& doc) {
  std::string out;
  for (int32_t p = 0; p < doc.MainParagraphCount(); ++p) {
    std::string text = platform::Utf16ToUtf8(doc.Paragraph(p).PlainText());
    text = text.substr(0, text.find_first_of(" \x02"));
    out += (p ? " " : "") + text;
  }
  return out;
}

// The fixture: "First heading", the list "One", "One a", "Two", "Second heading" (a lower
// level), the bullets "Bullet", "Sub bullet", and "Closing text.".
TEST(MoveParagraphsTest, CollapsedHeadingsMoveWithTheTextTheyHide) {
  test::TFakeHome home;
  std::unique_ptr<TShellSession> session =
      test::StartTestShell({u"-dss", test::PrivateFixtureCopy("data/rtf/sweep/lists.rtf")});
  test::InstallHeadlessBoxes();
  TDoc& doc = *GetActiveDoc();
  ASSERT_EQ(Order(doc), "First One One Two Second Bullet Sub Closing");
  ASSERT_TRUE(ToggleCollapsedHeading(doc, 4));  // "Second heading" hides the bullets and the end
  const auto caretAt = [&](int32_t par) {
    SetSelection(doc, par, 0, 0, 0, par);
    doc.Caret = TDocPos{par, 0};
  };
  caretAt(3);
  ASSERT_TRUE(ExecuteCommand(3936));  // down past the collapsed heading
  EXPECT_EQ(Order(doc), "First One One Second Bullet Sub Closing Two");
  ASSERT_TRUE(ExecuteCommand(EditCmd::Undo));
  ASSERT_EQ(Order(doc), "First One One Two Second Bullet Sub Closing");
  caretAt(4);
  ASSERT_TRUE(ExecuteCommand(3935));  // the collapsed heading up: its hidden text goes along
  EXPECT_EQ(Order(doc), "First One One Second Bullet Sub Closing Two");
  test::StopTestShell(std::move(session));
}

}  // namespace
}  // namespace qlx
