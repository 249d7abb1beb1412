// The Selection panel on the display (Xvfb), driven through the X server as a user drives it:
// on a document with four locked fragments the panel lists them, a click and a Ctrl+click
// highlight two, and the board's "Delete locked fragment" button deletes their text in one
// step that Ctrl+Z takes back.
#include "engine/model/document/Doc.h"
#include "engine/operations/objects/BookmarkOperations.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/undo/Operation.h"
#include "foundation/colors/ControlTheme.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/platform/screenshots/OwnWindowsOnScreen.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/XServerInput.h"
#include "tests/ui/support/BoardOnDisplay.h"
#include "tests/ui/support/DialogsOnDisplayTest.h"
#include "tests/ui/support/DocumentRtf.h"
#include "tests/ui/support/UserOnDisplay.h"
#include "ui/panels/board/ControlBoard.h"
#include "ui/panels/selection/SelectionPanel.h"
#include "ui/shell/bars/CommandBar.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/MainForm.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qlx {
namespace {

namespace XModifier = test::XModifier;

constexpr int32_t kExcludeCommand = 5352, kDeleteCommand = 5353, kCopyCommand = 5354, kReselectCommand = 5355;

TPoint PanelCommandOnScreen(TControlBoard& board, int32_t command) {
  for (const auto& item : board.PanelCommands().Items())
    if (item.Command == command) return board.PanelCommands().ClientToScreen(test::CentreOfRect(item.Bounds));
  return {-1, -1};
}

std::string ParText(TDoc& doc, int32_t par) {
  std::u16string text = doc.Paragraph(par).PlainText();
  if (!text.empty() && text.back() < 32) text.pop_back();
  return platform::Utf16ToUtf8(text);
}

class SelectionPanelOnDisplayTest : public test::TDialogsOnDisplayTest {
 protected:
  SelectionPanelOnDisplayTest() : TDialogsOnDisplayTest("data/rtf/locked_fragments.rtf") {}
  void SetUp() override {
    TDialogsOnDisplayTest::SetUp();
    if (HasFatalFailure()) return;
    // The pointer passing over the list on its way would preview each item in the document.
    KeptViewFlags = ViewOptions().Flags;
    ViewOptions().Flags &= ~kViewFlagHoverPreviews;
  }
  void TearDown() override {
    ViewOptions().Flags = KeptViewFlags;
    TDialogsOnDisplayTest::TearDown();
  }
  // Locks are kept for the session only, so the document gets them as Lock selection makes
  // them: "Alpha", "fragment", "Gamma" and "one", each a word of its own paragraph.
  void LockFourWords() {
    const char16_t* words[] = {u"Alpha", u"fragment", u"Gamma", u"one"};
    Doc().Selection().SetCount(0);
    for (int32_t par = 0; par < 4; ++par) {
      const std::u16string text = Doc().Paragraph(par).PlainText();
      const auto at = int32_t(text.find(words[par]));
      ASSERT_GE(at, 0);
      Doc().Selection().AppendRange(TDocRange{{par, at}, {par, at + int32_t(std::u16string(words[par]).size())}});
    }
    ASSERT_TRUE(PerformOperation(Doc(), OpCode::LockSelection, TLockSelectionArgs{}));
    ClearUndoHistory(Doc());
    RequestUIUpdate();
  }
  TPoint RowOnScreen(TSelPanel& panel, int32_t row) {
    return panel.List().ClientToScreen(test::CentreOfRect(panel.List().List().ItemRect(row)));
  }
  uint32_t KeptViewFlags = 0;
};

TEST_F(SelectionPanelOnDisplayTest, TwoFragmentsHighlightedWithCtrlAreDeletedAsOneStep) {
  LockFourWords();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(test::ShowBoardPanelByItsTab(BoardPanel::Selection));
  TSelPanel& panel = *SelectionPanelIfMade();
  ASSERT_TRUE(test::HandleEventsUntil([&] { return panel.ItemTexts().size() == 4; }));
  EXPECT_EQ(platform::Utf16ToUtf8(panel.Caption()), "Locked fragments (4):");
  EXPECT_EQ(panel.ItemTexts(), (std::vector<String>{u"Alpha", u"fragment", u"Gamma", u"one"}));
  // Nothing highlighted yet: the commands on highlighted fragments wait.
  for (int32_t command : {kExcludeCommand, kDeleteCommand, kCopyCommand, kReselectCommand}) {
    EXPECT_FALSE(GetCommandManager()->IsEnabled(command)) << command;
    EXPECT_NE(GetCommandManager()->GetUnavailableReasonText().find("no fragment selected in the Control Board above"),
              std::string::npos);
  }
  const Bytes saved = test::SavedRtfOf(Doc());

  // A click on the second item, Ctrl+click on the fourth: both highlighted.
  Input.Click(RowOnScreen(panel, 1));
  test::SettleEvents();
  test::RunAsUser([&](test::TXServerInput& user) { user.Click(RowOnScreen(panel, 3), XModifier::Ctrl); });
  ASSERT_TRUE(test::HandleEventsUntil([&] { return panel.HighlightedFragments() == std::vector<int32_t>{1, 3}; }));
  ASSERT_TRUE(test::HandleEventsUntil([] { return GetCommandManager()->IsEnabled(kDeleteCommand); }));
  test::WaitForIdle();
  platform::TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(*GetControlBoard(), shot));
  std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
  test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/selection_panel_locked_highlighted.png");
  // The screen shows the highlights where the list has them: a point near each row's right
  // end, past its text, has the selection colour on the highlighted rows only.
  platform::TSurface list;
  ASSERT_TRUE(test::CaptureFromScreen(panel.List(), list));
  for (int32_t row = 0; row < 4; ++row) {
    const TRect r = panel.List().List().ItemRect(row);
    const TColor shown = platform::PixelToColor(list.PixelAt(r.Right - 8, (r.Top + r.Bottom) / 2)) & 0xFFFFFF;
    const TColor expected = (row == 1 || row == 3 ? ControlTheme().Selection : ControlTheme().Window) & 0xFFFFFF;
    EXPECT_EQ(shown, expected) << "row " << row;
  }

  // "Delete locked fragment" on the board's bar: the two words go, the others stay locked.
  const TPoint button = PanelCommandOnScreen(*GetControlBoard(), kDeleteCommand);
  ASSERT_GE(button.X, 0);
  Input.Click(button);
  ASSERT_TRUE(test::HandleEventsUntil([&] { return panel.ItemTexts().size() == 2; }));
  EXPECT_EQ(ParText(Doc(), 0), "Alpha paragraph keeps its words.");
  EXPECT_EQ(ParText(Doc(), 1), "Beta paragraph loses a .");
  EXPECT_EQ(ParText(Doc(), 2), "Gamma paragraph keeps its words too.");
  EXPECT_EQ(ParText(Doc(), 3), "Delta paragraph loses  as well.");
  EXPECT_EQ(platform::Utf16ToUtf8(panel.Caption()), "Locked fragments (2):");
  EXPECT_EQ(panel.ItemTexts(), (std::vector<String>{u"Alpha", u"Gamma"}));
  EXPECT_TRUE(panel.HighlightedFragments().empty());
  EXPECT_EQ(History(Doc()).List.size(), 1u);
  EXPECT_TRUE(test::HandleEventsUntil([&] { return Form().HasFocus(); }));

  // One Ctrl+Z brings the words and their locks back.
  test::RunAsUser([](test::TXServerInput& user) {
    user.Focus(test::TopLevelWindowOf(*GetMainForm()));
    user.Key('z', XModifier::Ctrl);
  });
  ASSERT_TRUE(test::HandleEventsUntil([&] { return panel.ItemTexts().size() == 4; }));
  EXPECT_EQ(test::SavedRtfOf(Doc()), saved);
  EXPECT_EQ(panel.ItemTexts(), (std::vector<String>{u"Alpha", u"fragment", u"Gamma", u"one"}));
}

}  // namespace
}  // namespace qlx
