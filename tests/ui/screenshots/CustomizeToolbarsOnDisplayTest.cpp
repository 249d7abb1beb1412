// The Customize Toolbars window on a real display (Xvfb), opened by its command in the running
// program and worked with the X server's keys, clicks and drags: a toolbar switched off leaves
// the band at once, a larger button size makes the band taller, More Options switches the
// toolbar names, the classic style shows its two items; Esc gives back both toolbar sets and
// the style. A toolbar switched off with OK stays off after the program restarts, and Restore
// Default (answered Yes) brings it back, also across a restart. A command dragged from the
// palette onto a toolbar is there after a restart; dragged off again, it comes back with Esc.
// The customised toolbar wears a red frame whose handle, dragged, makes it wider, and stays
// above the main window when the user clicks there.
#include "foundation/forms/FormBase.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/FormStacking.h"
#include "platform/Surface.h"
#include "tests/platform/screenshots/DialogInput.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/XServerInput.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/dialogs/toolbars/CustomizeToolbarsDialog.h"
#include "ui/shell/bars/CommandBarBand.h"
#include "ui/shell/bars/MenuBar.h"
#include "ui/shell/bars/ToolbarCustomizing.h"
#include "ui/shell/bars/ToolbarManager.h"
#include "ui/shell/commands/CommandManager.h"
#include "ui/shell/window/MainForm.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qlx {
namespace {

namespace XKey = test::XKey;
constexpr int32_t kCustomizeToolbarsCommand = 645;
constexpr const char* kCustomizeForm = "CustomizeToolbarsForm";

void SaveToolbarShot(const platform::TSurface& shot, const std::string& name) {
  std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
  test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/customize_toolbars_" + name + ".png");
}

class CustomizeToolbarsOnDisplayTest : public testing::Test {
 protected:
  // Settings are saved at the end (no "-dss"): the restart reads what the first run kept.
  void SetUp() override { Start(); }
  void TearDown() override { Stop(); }
  void Start() {
    Session = test::StartTestShell({}, platform::ApplicationMode::Windowed);
    Boxes = test::InstallHeadlessBoxes();
    test::SettleEvents();
    ASSERT_TRUE(test::WaitExposed(*GetMainForm()));
    ASSERT_TRUE(Input.Ok());
  }
  void Stop() {
    SetModalFormObserver(nullptr);
    test::StopTestShell(std::move(Session));
  }
  TCommandBarBand& Band() { return GetMainForm()->Band(); }
  bool Shows(int toolbar) { return (Band().ShownToolbars() >> toolbar & 1u) != 0; }
  // The first regular toolbar the band shows now.
  int FirstShownToolbar() {
    for (int toolbar = 0; toolbar < 10; ++toolbar)
      if (Shows(toolbar)) return toolbar;
    return -1;
  }
  // Opens the window by its command; `drive` works it with the X server's input and ends it.
  // The window does not block the main window: the test goes on beside it, as the user does.
  bool RunCustomize(const std::function<void(TCustomizeToolbarsForm&)>& drive) {
    ExecuteCommand(kCustomizeToolbarsCommand);
    if (!test::SettleUntil([] { return CustomizeToolbarsWindow() && test::DialogIsUp(kCustomizeForm); }, 20000))
      return false;
    drive(*CustomizeToolbarsWindow());
    // The main window's idle pass finishes the window the user closed.
    return test::SettleUntil([] { return CustomizeToolbarsWindow() == nullptr; }, 20000);
  }
  // The user switches the toolbar's item in the list: picks it, then Space.
  void SwitchToolbar(int row) {
    Input.ChooseItem("ToolbarsLstBx", row);
    Input.Key(XKey::Space);
  }
  std::string StoredBands() { return GetToolbarManager()->BandSettings.SaveToText(); }

  // The middle of an item of a bar on the screen.
  static TPoint ItemOnScreen(TCommandBar& bar, size_t item) {
    const TRect& b = bar.Items()[item].Bounds;
    return bar.ClientToScreen({(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2});
  }
  const std::vector<int32_t>& Commands(int toolbar) { return GetToolbarManager()->ToolbarCommands(toolbar); }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
  test::TDialogInput Input;
};

TEST_F(CustomizeToolbarsOnDisplayTest, ChangesShowOnTheBandAtOnceAndEscGivesEverythingBack) {
  TToolbarManager& toolbars = *GetToolbarManager();
  const int toolbar = FirstShownToolbar();
  ASSERT_GE(toolbar, 0);
  const uint32_t shownBefore = Band().ShownToolbars();
  const int32_t heightBefore = Band().BandHeight();
  const std::string bandsBefore = StoredBands(), classicBefore = toolbars.ClassicSettings.SaveToText();
  const TToolbarStyle styleBefore = toolbars.Style;
  ASSERT_EQ(styleBefore, TToolbarStyle::Bands);

  const bool namesBefore = toolbars.BandSettings.ToolbarNames;
  bool goneWhileOpen = false, tallerWhileOpen = false, classicItems = false, namesSwitched = false;
  platform::TSurface dialogShot, bandShot;
  ASSERT_TRUE(RunCustomize([&](TCustomizeToolbarsForm& form) {
    SwitchToolbar(toolbar);  // the bands list the regular toolbars first, by number
    goneWhileOpen = test::SettleUntil([&] { return !Shows(toolbar); }, 10000);
    Input.ChooseItem("SizeCmbBx", 2);  // Large
    tallerWhileOpen = test::SettleUntil([&] { return Band().BandHeight() > heightBefore; }, 10000);
    // More Options, "Toolbar &names" by its access key.
    // The menu runs its own loop, in which the timers go on: one of them presses the key once
    // the menu is up.
    std::vector<std::unique_ptr<test::TOneShotTimer>> polls;
    std::function<void()> pressNames = [&] {
      if (PopupMenuNodeOpen()) Input.Key('n');
      else if (polls.size() < 100) polls.push_back(std::make_unique<test::TOneShotTimer>(100, pressNames));
    };
    polls.push_back(std::make_unique<test::TOneShotTimer>(100, pressNames));
    Input.ClickChild("MoreBtn");
    namesSwitched = test::SettleUntil([&] { return toolbars.BandSettings.ToolbarNames != namesBefore; }, 10000);
    test::CaptureShownWindow(kCustomizeForm, dialogShot);
    test::CaptureFromScreen(*GetMainForm(), bandShot);
    Input.ClickChild("ClassicRb");
    classicItems = test::SettleUntil(
        [&] { return form.ListedToolbars() == std::vector<int>{kClassicToolbar, kDocumentBarToolbar}; }, 10000);
    Input.Key(XKey::Escape);
  }));
  SaveToolbarShot(dialogShot, "dialog");
  SaveToolbarShot(bandShot, "large_buttons");
  EXPECT_TRUE(goneWhileOpen) << "the toolbar leaves the band as its item is cleared";
  EXPECT_TRUE(tallerWhileOpen) << "large buttons make the band taller";
  EXPECT_TRUE(classicItems) << "the classic style lists its toolbar and the document bar";
  EXPECT_TRUE(namesSwitched) << "More Options switches the toolbar names";
  EXPECT_EQ(toolbars.Style, styleBefore);
  EXPECT_EQ(StoredBands(), bandsBefore);
  EXPECT_EQ(toolbars.ClassicSettings.SaveToText(), classicBefore);
  EXPECT_TRUE(test::SettleUntil([&] { return Band().ShownToolbars() == shownBefore; }, 10000));
  EXPECT_EQ(Band().BandHeight(), heightBefore);
}

TEST_F(CustomizeToolbarsOnDisplayTest, AToolbarSwitchedOffStaysOffAfterARestartUntilRestoreDefault) {
  const int toolbar = FirstShownToolbar();
  ASSERT_GE(toolbar, 0);
  ASSERT_TRUE(RunCustomize([&](TCustomizeToolbarsForm&) {
    SwitchToolbar(toolbar);
    test::SettleUntil([&] { return !Shows(toolbar); }, 10000);
    Input.ClickChild(platform::kOKButton);
  }));
  EXPECT_FALSE(Shows(toolbar));
  Stop();
  Start();
  EXPECT_FALSE(Shows(toolbar)) << "kept after the restart";

  bool restorable = false, backWhileOpen = false;
  Boxes->Script = {ModalResult::Yes};  // "Do you want to restore the original toolbar settings ...?"
  ASSERT_TRUE(RunCustomize([&](TCustomizeToolbarsForm& form) {
    restorable = form.Form().Enabled("RestoreBtn");
    Input.ClickChild("RestoreBtn");
    backWhileOpen = test::SettleUntil([&] { return Shows(toolbar); }, 10000);
    Input.ClickChild(platform::kOKButton);
  }));
  EXPECT_TRUE(restorable) << "the set differs from the defaults";
  EXPECT_TRUE(backWhileOpen);
  ASSERT_EQ(Boxes->Shown.size(), 1u);
  EXPECT_NE(Boxes->Shown[0].Text.find("restore the original toolbar settings"), std::string::npos);
  Stop();
  Start();
  EXPECT_TRUE(Shows(toolbar)) << "the defaults are kept across a restart too";
}

// The palette offers what the chosen toolbar lacks; a command dragged from it onto the
// toolbar's left end becomes its first button at once and, kept with OK, after a restart.
// Dragged off the toolbar onto the document, it leaves the toolbar and returns to the palette;
// Esc brings it back.
TEST_F(CustomizeToolbarsOnDisplayTest, ACommandDraggedOntoAToolbarStaysAfterARestartAndEscUndoesADragOff) {
  // The first shown toolbar whose category has commands it lacks.
  int toolbar = -1;
  for (int index = 0; index < 10 && toolbar < 0; ++index)
    if (Shows(index) && ToolbarPaletteCommands(index, index).size() > 2) toolbar = index;
  ASSERT_GE(toolbar, 0);
  test::TXServerInput mouse;
  mouse.AfterInput = [] { test::RunEventsFor(60); };
  int32_t command = 0;
  bool onBarWhileOpen = false, leftPalette = false, onlyCommandsLacking = true;
  platform::TSurface dialogShot;
  ASSERT_TRUE(RunCustomize([&](TCustomizeToolbarsForm& form) {
    Input.ChooseItem("ToolbarsLstBx", toolbar);  // the bands list the regular toolbars first, by number
    ASSERT_TRUE(test::SettleUntil([&] { return form.CustomizedToolbar() == toolbar; }, 10000));
    const std::vector<int32_t> offered = form.PaletteCommands();
    for (int32_t id : offered)
      if (id != kToolbarSeparator && id != kToolbarRowBreak)
        onlyCommandsLacking = onlyCommandsLacking && std::count(Commands(toolbar).begin(), Commands(toolbar).end(), id) == 0;
    command = offered.front();
    TCommandBar& target = Band().Bar(toolbar);
    const TRect first = target.Items().front().Bounds;
    const TPoint leftEnd = target.ClientToScreen({first.Left + 2, (first.Top + first.Bottom) / 2});
    mouse.Drag(ItemOnScreen(form.Palette(), form.Palette().FindItem(command)), leftEnd);
    onBarWhileOpen = test::SettleUntil([&] { return Band().Bar(toolbar).FindItem(command) != SIZE_MAX; }, 10000);
    leftPalette = test::SettleUntil(
        [&] { return std::count(form.PaletteCommands().begin(), form.PaletteCommands().end(), command) == 0; }, 10000);
    test::CaptureShownWindow(kCustomizeForm, dialogShot);
    Input.ClickChild(platform::kOKButton);
  }));
  SaveToolbarShot(dialogShot, "palette");
  EXPECT_TRUE(onlyCommandsLacking) << "the palette never offers a command the toolbar shows";
  EXPECT_TRUE(onBarWhileOpen) << "the dropped command shows on the toolbar at once";
  EXPECT_TRUE(leftPalette) << "a command on the toolbar leaves the palette";
  ASSERT_FALSE(Commands(toolbar).empty());
  EXPECT_EQ(Commands(toolbar).front(), command) << "dropped at the left end, it comes first";

  Stop();
  Start();
  ASSERT_FALSE(Commands(toolbar).empty());
  EXPECT_EQ(Commands(toolbar).front(), command) << "kept after the restart";
  ASSERT_NE(Band().Bar(toolbar).FindItem(command), SIZE_MAX) << "shown after the restart";

  const std::string kept = StoredBands();
  bool goneWhileOpen = false, backInPalette = false;
  ASSERT_TRUE(RunCustomize([&](TCustomizeToolbarsForm& form) {
    Input.ChooseItem("ToolbarsLstBx", toolbar);
    test::SettleUntil([&] { return form.CustomizedToolbar() == toolbar; }, 10000);
    TCommandBar& bar = Band().Bar(toolbar);
    // Off the toolbars, onto the middle of the main window's document area.
    const TSize client = GetMainForm()->ClientSize();
    const TPoint document = GetMainForm()->ClientToScreen({client.Width / 2, Band().BandHeight() + 60});
    mouse.Drag(ItemOnScreen(bar, bar.FindItem(command)), document);
    goneWhileOpen = test::SettleUntil([&] { return Band().Bar(toolbar).FindItem(command) == SIZE_MAX; }, 10000);
    backInPalette = test::SettleUntil(
        [&] { return std::count(form.PaletteCommands().begin(), form.PaletteCommands().end(), command) == 1; }, 10000);
    Input.ClickChild("ToolbarsLstBx");
    Input.Key(XKey::Escape);
  }));
  EXPECT_TRUE(goneWhileOpen) << "dragged off, the button leaves the toolbar";
  EXPECT_TRUE(backInPalette) << "and the palette offers it again";
  EXPECT_EQ(StoredBands(), kept) << "Esc gives the toolbar back";
  EXPECT_TRUE(test::SettleUntil([&] { return Band().Bar(toolbar).FindItem(command) != SIZE_MAX; }, 10000));
}

// The customised toolbar is framed in red on the band; its handle, dragged to the right,
// widens it (the width is kept with OK and shown after a restart), and a double click on the
// handle gives it its default width back. Cancel leaves the width as it was. The window stays
// above the main window when the user clicks there.
TEST_F(CustomizeToolbarsOnDisplayTest, TheCustomisedToolbarIsFramedAndItsRedHandleSetsItsWidth) {
  const int toolbar = FirstShownToolbar();
  ASSERT_GE(toolbar, 0);
  test::TXServerInput mouse;
  mouse.AfterInput = [] { test::RunEventsFor(60); };
  const int32_t before = Band().Bar(toolbar).ClientSize().Width;
  constexpr int32_t kWider = 80;
  bool framed = false, handleOnlyThere = true, onTop = false, stillFramed = false;
  int32_t widened = 0;
  platform::TSurface bandShot;
  const auto dragHandle = [&](int32_t by) {
    TCommandBar& bar = Band().Bar(toolbar);
    const TRect handle = bar.ResizeHandleRect();
    const TPoint from = bar.ClientToScreen({(handle.Left + handle.Right) / 2, (handle.Top + handle.Bottom) / 2});
    mouse.Drag(from, {from.X + by, from.Y});
  };
  ASSERT_TRUE(RunCustomize([&](TCustomizeToolbarsForm& form) {
    Input.ChooseItem("ToolbarsLstBx", toolbar);
    ASSERT_TRUE(test::SettleUntil([&] { return form.CustomizedToolbar() == toolbar; }, 10000));
    framed = Band().Bar(toolbar).Marked && Band().Bar(toolbar).OnResize != nullptr;
    for (int other = 0; other < kToolbarCount; ++other)
      if (other != toolbar) handleOnlyThere = handleOnlyThere && !Band().Bar(other).Marked && !Band().Bar(other).OnResize;
    onTop = platform::FormStaysOnTop(form.Form());
    // A click on the main window leaves the window above it. The window, centred low on the
    // screen, may stand over the main window's middle: the click goes to the left of it, or it
    // would pick another toolbar in the window's list.
    const TSize client = GetMainForm()->ClientSize();
    mouse.Click(GetMainForm()->ClientToScreen({client.Width / 8, client.Height - 40}));
    stillFramed = Band().Bar(toolbar).Marked && Band().Bar(toolbar).OnResize != nullptr;
    dragHandle(kWider);
    test::SettleUntil([&] { return Band().Bar(toolbar).ClientSize().Width != before; }, 10000);
    widened = Band().Bar(toolbar).ClientSize().Width;
    test::CaptureFromScreen(*GetMainForm(), bandShot);
    Input.ClickChild(platform::kOKButton);
  }));
  SaveToolbarShot(bandShot, "resized_band");
  EXPECT_TRUE(framed) << "the customised toolbar is framed and has its handle";
  EXPECT_TRUE(handleOnlyThere);
  EXPECT_TRUE(onTop) << "the window stays above the main window";
  EXPECT_TRUE(stillFramed) << "a click on the main window keeps the customised toolbar";
  EXPECT_EQ(widened, before + kWider) << "the handle widens the toolbar at once";
  EXPECT_FALSE(Band().Bar(toolbar).Marked) << "the marks go with the window";
  EXPECT_FALSE(Band().Bar(toolbar).OnResize);

  Stop();
  Start();
  EXPECT_EQ(Band().Bar(toolbar).ClientSize().Width, before + kWider) << "kept after the restart";
  const std::string kept = StoredBands();
  ASSERT_TRUE(RunCustomize([&](TCustomizeToolbarsForm& form) {
    Input.ChooseItem("ToolbarsLstBx", toolbar);
    ASSERT_TRUE(test::SettleUntil([&] { return form.CustomizedToolbar() == toolbar; }, 10000));
    dragHandle(kWider);
    test::SettleUntil([&] { return Band().Bar(toolbar).ClientSize().Width != before + kWider; }, 10000);
    Input.ClickChild("ToolbarsLstBx");
    Input.Key(XKey::Escape);
  }));
  EXPECT_EQ(StoredBands(), kept) << "Cancel gives the width back";
  EXPECT_TRUE(test::SettleUntil([&] { return Band().Bar(toolbar).ClientSize().Width == before + kWider; }, 10000));

  ASSERT_TRUE(RunCustomize([&](TCustomizeToolbarsForm& form) {
    Input.ChooseItem("ToolbarsLstBx", toolbar);
    ASSERT_TRUE(test::SettleUntil([&] { return form.CustomizedToolbar() == toolbar; }, 10000));
    TCommandBar& bar = Band().Bar(toolbar);
    const TRect handle = bar.ResizeHandleRect();
    mouse.DoubleClick(bar.ClientToScreen({(handle.Left + handle.Right) / 2, (handle.Top + handle.Bottom) / 2}));
    test::SettleUntil([&] { return Band().Bar(toolbar).ClientSize().Width == before; }, 10000);
    Input.ClickChild(platform::kOKButton);
  }));
  EXPECT_EQ(Band().Bar(toolbar).ClientSize().Width, before) << "a double click on the handle gives the default width";
}

}  // namespace
}  // namespace qlx
