// Picking a format from the document for the Format Palette, on the display (Xvfb) and through
// the X server as a user does it: the Control Board's Format Palette panel is shown from the
// menus, its "pick new format" button switches the mouse mode on (the button and the command
// checked, the text no longer under the I-beam), a click on red 16-point Times text adds that
// format as a new item, which the panel shows and the palette's stored text keeps, and the
// mode is off again; a right click only ends the mode.
#include "engine/model/document/Doc.h"
#include "engine/model/formats/Style.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Surface.h"
#include "tests/platform/screenshots/OwnWindowsOnScreen.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XServerInput.h"
#include "tests/ui/support/BoardOnDisplay.h"
#include "tests/ui/support/DisplaySession.h"
#include "tests/ui/support/UserOnDisplay.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/panels/board/ControlBoard.h"
#include "ui/dialogs/format/FormatPalette.h"
#include "ui/panels/palette/FormatPalettePanel.h"
#include "ui/shell/bars/CommandBar.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/MainForm.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace qlx {
namespace {

constexpr int32_t kPickFormatCommand = 706;

class FormatPickerOnDisplayTest : public testing::Test {
 protected:
  void SetUp() override { SetCaretBlinkInterval(0); }
  void TearDown() override {
    if (Session) test::StopTestShell(std::move(Session));
    SetCaretBlinkInterval(530);
  }
  int PickButtonIndex(TControlBoard& board) {
    const auto& items = board.PanelCommands().Items();
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].Command == kPickFormatCommand) return int(i);
    return -1;
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
};

TEST_F(FormatPickerOnDisplayTest, AClickOnTextAddsItsFormatToThePaletteAndEndsTheMode) {
  ASSERT_TRUE(test::TXServerInput().Ok());
  std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
  test::TDisplaySession started = test::StartDisplaySession(test::PrivateFixtureCopy("data/rtf/char_format.rtf"));
  Session = std::move(started.Session);
  TDocForm& form = *started.Form;
  test::ShowControlBoardByMenuKeys();
  ASSERT_TRUE(test::HandleEventsUntil([] { return ControlBoardShown(); }));
  TControlBoard& board = *GetControlBoard();
  const TPoint tab = test::BoardTabOnScreen(board, BoardPanel::FormatPalette);
  test::RunAsUser([tab](test::TXServerInput& user) { user.Click(tab); });
  ASSERT_TRUE(test::HandleEventsUntil([&] { return board.ShownPanel() == BoardPanel::FormatPalette; }));
  TFormatPalManager* panel = FormatPalettePanelIfMade();
  ASSERT_NE(panel, nullptr);
  TFormatPalette& palette = FormatPalette();
  const int32_t before = palette.Count();
  ASSERT_GT(before, 0);
  const int pick = PickButtonIndex(board);
  ASSERT_GE(pick, 0) << "the panel offers the picker";
  const TPoint button = board.PanelCommands().ClientToScreen(test::CentreOfRect(board.PanelCommands().Items()[size_t(pick)].Bounds));
  // "red Times": red, 16-point Times New Roman.
  const TPoint onRed = test::ScreenPointOnCharacter(form, 1, 1);
  const TCharFormat expected = GetCharFormatInParagraph(*GetActiveDoc(), 1, 2);
  ASSERT_EQ(expected[TCharProp::Size], 32);

  // Over the text the mouse shows the I-beam; with the mode on, the picker's own cursor.
  test::RunAsUser([&](test::TXServerInput& user) {
    user.MoveTo(onRed);
  });
  EXPECT_TRUE(test::HandleEventsUntil([&] { return form.ShowsCursor(platform::TCursorShape::IBeam); }));
  test::RunAsUser([&](test::TXServerInput& user) {
    user.Click(button);
    user.MoveTo(onRed);
    user.MoveTo({onRed.X + 2, onRed.Y});
  });
  ASSERT_TRUE(test::HandleEventsUntil([] { return GetCommandManager()->GetCheckState(kPickFormatCommand) == 1; }));
  EXPECT_TRUE(test::HandleEventsUntil([&] { return board.PanelCommands().ItemCheckState(size_t(pick)) == 1; }));
  EXPECT_TRUE(test::HandleEventsUntil([&] { return !form.ShowsCursor(platform::TCursorShape::IBeam); }));

  test::RunAsUser([&](test::TXServerInput& user) { user.Click(onRed); });
  ASSERT_TRUE(test::HandleEventsUntil([&] { return palette.Count() == before + 1; }));
  const TStyle* added = palette.Item(before);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->Name, u"Format 1");
  EXPECT_EQ(added->CharFormat.Props, expected.Props);
  EXPECT_EQ(HighlightedPaletteItem(), before);
  EXPECT_EQ(panel->List().ControlItemCount(), before + 1) << "the panel lists the new item";
  EXPECT_TRUE(test::HandleEventsUntil([] { return GetCommandManager()->GetCheckState(kPickFormatCommand) == 0; }));
  EXPECT_TRUE(test::HandleEventsUntil([&] { return board.PanelCommands().ItemCheckState(size_t(pick)) == 0; }));
  EXPECT_TRUE(test::HandleEventsUntil([&] { return form.ShowsCursor(platform::TCursorShape::IBeam); }));
  EXPECT_FALSE(HasSelection(*GetActiveDoc())) << "the click picked, it selected nothing";
  platform::TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(*GetMainForm(), shot));
  test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/format_picker_new_item.png");

  // The stored palette keeps the item with its format.
  palette.StoreInSettings();
  const Bytes& stored = GetOptionsHolder().Components.FormatPalette;
  TFormatPalette reloaded;
  ASSERT_TRUE(reloaded.LoadFromRtf(std::string_view(reinterpret_cast<const char*>(stored.data()), stored.size())));
  ASSERT_EQ(reloaded.Count(), before + 1);
  EXPECT_EQ(reloaded.Item(before)->Name, u"Format 1");
  for (TCharProp prop : {TCharProp::Font, TCharProp::Size, TCharProp::Color})
    EXPECT_EQ(reloaded.Item(before)->CharFormat[prop], expected[prop]) << int(prop);

  // A right click ends the mode and adds nothing.
  test::RunAsUser([&](test::TXServerInput& user) {
    user.Click(button);
  });
  ASSERT_TRUE(test::HandleEventsUntil([] { return GetCommandManager()->GetCheckState(kPickFormatCommand) == 1; }));
  test::RunAsUser([&](test::TXServerInput& user) { user.Click(onRed, test::XModifier::None, 3); });
  EXPECT_TRUE(test::HandleEventsUntil([] { return GetCommandManager()->GetCheckState(kPickFormatCommand) == 0; }));
  EXPECT_EQ(palette.Count(), before + 1);
}

}  // namespace
}  // namespace qlx
