// The toolbars' command states after typing on the display (Xvfb), driven through the X
// server as a user types: while the keys keep coming the bars may lag behind the text, but
// once the typing pauses the Undo button is enabled for what was typed, and after Undo took
// it all back it is disabled again.
#include "engine/model/document/Doc.h"
#include "tests/platform/screenshots/DialogInput.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/XServerInput.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "tests/ui/support/UserOnDisplay.h"
#include "ui/commands/CommandManager.h"
#include "ui/document/keys/DocEditCommands.h"
#include "ui/shell/bars/CommandBar.h"
#include "ui/shell/bars/CommandBarBand.h"
#include "ui/shell/window/MainForm.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

using test::XModifier::Ctrl;

TEST(CommandStatesAfterTypingOnDisplay, TheUndoButtonFollowsTheTypingOnceTheKeysPause) {
  test::TFakeHome home;
  auto session = test::StartTestShell({u"-dss"}, platform::ApplicationMode::Windowed);
  test::TXServerInput x;
  test::TDialogInput input;
  TDoc* doc = test::ClickIntoActiveDocument(x, input);
  ASSERT_NE(doc, nullptr);
  size_t item = SIZE_MAX;
  TCommandBar* bar = GetMainForm()->Band().FindCommand(EditCmd::Undo, &item);
  ASSERT_NE(bar, nullptr) << "Undo is on a shown toolbar";
  ASSERT_TRUE(test::HandleEventsUntil([&] { return !bar->ItemEnabled(item); })) << "nothing to undo in a new document";

  // Keys typed one after another, as steady typing sends them.
  x.Type(u"typed");
  EXPECT_TRUE(test::HandleEventsUntil([&] { return bar->ItemEnabled(item); })) << "Undo shows once the typing paused";

  // Undo until nothing is left: the button follows a command run by a key too.
  while (GetCommandManager()->IsEnabled(EditCmd::Undo)) x.Key('z', Ctrl);
  EXPECT_TRUE(test::HandleEventsUntil([&] { return !bar->ItemEnabled(item); })) << "Undo took everything back";
  test::StopTestShell(std::move(session));
}

}  // namespace
}  // namespace qlx
