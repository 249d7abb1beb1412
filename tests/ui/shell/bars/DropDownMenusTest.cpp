// The drop-down menus of the toolbar's split and menu buttons, built as the button builds them
// when it opens, with the real start-up and a document open: every button that drops down a
// menu of its own offers at least one command that can run, never a bare "(Empty)".
#include "ui/shell/bars/DropDownMenus.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/undo/Operation.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/commands/CommandManager.h"
#include "ui/document/commands/InsertCommands.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/shell/startup/ShellStartup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace qlx {
namespace {

// The program started headless on a document whose first paragraph is "PNG sized " followed by
// an inline picture.
class DropDownMenusTest : public test::THeadlessShellOnFixture {
 protected:
  DropDownMenusTest() : THeadlessShellOnFixture("data/rtf/pictures_inline.rtf") {}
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

// A small blue picture written for the test.
String WriteDropDownPicture() {
  platform::TSurface picture;
  EXPECT_TRUE(picture.Allocate(40, 30));
  for (int32_t y = 0; y < 30; ++y) std::fill(picture.Row(y), picture.Row(y) + 40, 0x3060C0);
  const std::string path = test::MakeScratchFolder() + "/drop-down picture.png";
  EXPECT_TRUE(platform::SaveSurfaceAsPng(picture, path));
  return platform::Utf8ToUtf16(path);
}

// The visible item whose caption is given; null when there is none.
TMenuNode* FindDropDownItem(TMenuNode& menu, const std::string& caption) {
  for (const auto& item : menu.Items)
    if (item->Visible && item->Caption == caption) return item.get();
  return nullptr;
}

// A picture and a document inserted through their buttons' file choosers join the buttons'
// drop-downs; choosing the entry inserts that file again as one step, and Remove All empties the
// list again, leaving the File button's menu with "(No history)".
TEST_F(DropDownMenusTest, InsertedPicturesAndFilesAreListedAndInsertAgain) {
  struct TCase {
    int32_t Command;
    String Path;
    TFileList& List;
    int32_t RemoveAll;
    const char* EmptyMenu;  // the only item once the list is empty ("" when the menu keeps items)
  } cases[] = {
      {3600, WriteDropDownPicture(), GetOptionsHolder().InsertPics, 350, ""},
      {3620, test::PrivateFixtureCopy("data/txt/prose.txt"), GetOptionsHolder().InsertDocs, 346, "(No history)"},
  };
  for (TCase& c : cases) {
    SCOPED_TRACE(c.Command);
    c.List.Items.clear();
    SetFileToInsertChooser([&](const std::string&, const String&, const std::string&) { return std::optional<String>(c.Path); });
    SetSelection(*Doc, 0, 0, 0, 0, 0);
    int32_t steps = History(*Doc).Current;
    ASSERT_TRUE(ExecuteCommand(c.Command)) << GetCommandManager()->GetUnavailableReasonText();
    SetFileToInsertChooser({});
    ASSERT_EQ(History(*Doc).Current, steps + 1) << "the file went in";
    ASSERT_EQ(c.List.Items, std::vector<String>{c.Path});

    TMenuNode menu;
    BuildDropDownMenu(menu, c.Command);
    const std::string name = platform::Utf16ToUtf8(c.Path.substr(c.Path.find_last_of(u'/') + 1));
    TMenuNode* entry = FindDropDownItem(menu, name);
    ASSERT_NE(entry, nullptr) << DescribeMenu(menu);
    EXPECT_TRUE(entry->Enabled);
    EXPECT_NE(FindDropDownItem(menu, "Remove &All"), nullptr) << DescribeMenu(menu);
    steps = History(*Doc).Current;
    entry->OnClick(*entry);
    EXPECT_EQ(History(*Doc).Current, steps + 1) << "inserted again as one step";

    ASSERT_TRUE(ExecuteCommand(c.RemoveAll));
    EXPECT_TRUE(c.List.Items.empty());
    TMenuNode emptied;
    BuildDropDownMenu(emptied, c.Command);
    EXPECT_EQ(FindDropDownItem(emptied, name), nullptr) << DescribeMenu(emptied);
    if (*c.EmptyMenu) {
      ASSERT_EQ(emptied.Items.size(), 1u) << DescribeMenu(emptied);
      EXPECT_EQ(emptied.Items[0]->Caption, c.EmptyMenu);
      EXPECT_FALSE(emptied.Items[0]->Enabled);
    }
  }
}

}  // namespace
}  // namespace qlx
