// The drop-down menus of the toolbar's split and menu buttons, built as the button builds them
// when it opens, with the real start-up and a document open: every button that drops down a
// menu of its own offers at least one command that can run, never a bare "(Empty)".
#include "ui/shell/bars/DropDownMenus.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/selection/SelectionModel.h"
#include "foundation/settings/OptionsHolder.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/commands/CommandManager.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/shell/startup/ShellStartup.h"

#include <gtest/gtest.h>

#include <string>

namespace qlx {
namespace {

int gDropDownMenusArgc = 1;
char gDropDownMenusProgram[] = "quillora";
char* gDropDownMenusArgv[] = {gDropDownMenusProgram, nullptr};

// The program started headless on a document whose first paragraph is "PNG sized " followed by
// an inline picture.
class DropDownMenusTest : public testing::Test {
 protected:
  void SetUp() override {
    TShellOptions options;
    options.Mode = platform::ApplicationMode::Headless;
    options.OwnsToolkit = false;
    const String file = test::PrivateFixtureCopy("data/rtf/pictures_inline.rtf");
    Session = StartShell(gDropDownMenusArgc, gDropDownMenusArgv, {u"-dss", file}, options);
    Boxes = test::InstallHeadlessBoxes();
    ASSERT_EQ(Session->Documents->Documents().size(), 1u);
    Doc = Session->Documents->Documents().front();
  }
  void TearDown() override {
    TShellOptions options;
    options.OwnsToolkit = false;
    StopShell(std::move(Session), options);
    test::ForgetShellStartup();
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
  TDoc* Doc = nullptr;
};

// The captions of the menu's visible items, disabled ones in brackets, for the failure text.
std::string DescribeMenu(const TMenuNode& menu) {
  std::string text;
  for (const auto& item : menu.Items) {
    if (!item->Visible) continue;
    text += item->Enabled ? item->Caption : "[" + item->Caption + "]";
    text += " | ";
  }
  return text;
}

TEST_F(DropDownMenusTest, EveryButtonMenuOffersACommandThatRuns) {
  struct TCase {
    int32_t Command;
    bool SelectPicture;  // the picture of paragraph 0 is selected first
  } cases[] = {
      {100, false},   {120, false},   {200, false},   {300, false},   {640, false},   {850, false},
      {1260, false},  {3360, false},  {3485, false},  {3580, false},  {3600, false},  {3620, false},
      {3740, false},  {4040, false},  {8127, false},  {9235, false},  {15001, true},  {15049, true},
      {15640, false}, {15670, false}, {15810, false}, {15940, false}, {15950, false}, {16170, false},
      {100000, false}, {101120, false},
  };
  // Nothing has been inserted from a file yet: the inserted files' menu may say so.
  GetOptionsHolder().InsertDocs.Items.clear();
  const int32_t length = Doc->Paragraph(0).Length;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Command);
    if (c.SelectPicture) SetSelection(*Doc, 0, 0, 0, length - 1, 0);
    else SetSelection(*Doc, 0, 0, 0, 0, 0);
    TMenuNode menu;
    BuildDropDownMenu(menu, c.Command);
    bool anyEnabled = false, anyEmpty = false;
    for (const auto& item : menu.Items) {
      if (!item->Visible) continue;
      if (item->Caption == "(Empty)") anyEmpty = true;
      if (item->Enabled && item->Caption != "-" && item->Caption != "(No history)") anyEnabled = true;
    }
    const bool noHistory = c.Command == 3620 && menu.Items.size() == 1 && menu.Items[0]->Caption == "(No history)";
    EXPECT_FALSE(anyEmpty) << DescribeMenu(menu);
    EXPECT_TRUE(anyEnabled || noHistory) << DescribeMenu(menu);
  }
}

}  // namespace
}  // namespace qlx
