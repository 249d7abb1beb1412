// The Customize Toolbars window on a real display (Xvfb), opened by its command in the running
// program and worked with the X server's keys, clicks and drags: a toolbar switched off leaves
// the band at once, a larger button size makes the band taller, More Options switches the
// toolbar names, the classic style shows its two items; Esc gives back both toolbar sets and
// the style. A toolbar switched off with OK stays off after the program restarts, and Restore
// Default (answered Yes) brings it back, also across a restart. A command dragged from the
// palette onto a toolbar is there after a restart; dragged off again, it comes back with Esc.
// The customised toolbar wears a blue frame whose red handle, dragged, makes it wider, and the
// window stays above the main window when the user clicks there. With the toolbars at the
// left or right the handles set the side panel's width and the toolbar's rows (the window then offers no command
// rows of its own); the combo boxes' handles set their
// widths; a click on a toolbar chooses it in the window's list. A held rows handle keeps the
// toolbar's overflow window shut.
#include "foundation/forms/FormBase.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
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
#include "ui/commands/CommandManager.h"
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
  // The toolbars' place is a view option of the process: a test that moves them puts it back.
  void SetUp() override {
    KeptPosition = ViewOptions().Toolbars[2];
    Start();
  }
  void TearDown() override {
    Stop();
    ViewOptions().Toolbars[2] = KeptPosition;
  }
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
    if (!test::SettleUntil([] { return CustomizeToolbarsWindow() && test::DialogIsUp(kCustomizeForm); }))
      return false;
    drive(*CustomizeToolbarsWindow());
    // The main window's idle pass finishes the window the user closed.
    return test::SettleUntil([] { return CustomizeToolbarsWindow() == nullptr; });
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
  // The middle of a handle of a bar on the screen.
  static TPoint HandleOnScreen(TCommandBar& bar, const TRect& handle) {
    return bar.ClientToScreen({(handle.Left + handle.Right) / 2, (handle.Top + handle.Bottom) / 2});
  }
  // The toolbar the window's list has chosen.
  int ChosenInList(TCustomizeToolbarsForm& form) {
    const int32_t row = form.Form().Value("ToolbarsLstBx");
    return row >= 0 && size_t(row) < form.ListedToolbars().size() ? form.ListedToolbars()[size_t(row)] : -1;
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
  test::TDialogInput Input;
  uint8_t KeptPosition = 0;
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
  bool goneWhileOpen = false, tallerWhileOpen = false, classicItems = false, namesSwitched = false, rowsAtTop = false;
  platform::TSurface dialogShot, bandShot;
  ASSERT_TRUE(RunCustomize([&](TCustomizeToolbarsForm& form) {
    SwitchToolbar(toolbar);  // the bands list the regular toolbars first, by number
    goneWhileOpen = test::SettleUntil([&] { return !Shows(toolbar); });
    Input.ChooseItem("SizeCmbBx", 2);  // Large
    tallerWhileOpen = test::SettleUntil([&] { return Band().BandHeight() > heightBefore; });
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
    namesSwitched = test::SettleUntil([&] { return toolbars.BandSettings.ToolbarNames != namesBefore; });
    test::CaptureShownWindow(kCustomizeForm, dialogShot);
    test::CaptureFromScreen(*GetMainForm(), bandShot);
    rowsAtTop = form.Form().Visible("RowsLbl") && form.Form().Visible("RowsEdt");
    Input.ClickChild("ClassicRb");
    classicItems = test::SettleUntil(
        [&] { return form.ListedToolbars() == std::vector<int>{kClassicToolbar, kDocumentBarToolbar}; });
    Input.Key(XKey::Escape);
  }));
  SaveToolbarShot(dialogShot, "dialog");
  SaveToolbarShot(bandShot, "large_buttons");
  EXPECT_TRUE(goneWhileOpen) << "the toolbar leaves the band as its item is cleared";
  EXPECT_TRUE(tallerWhileOpen) << "large buttons make the band taller";
  EXPECT_TRUE(classicItems) << "the classic style lists its toolbar and the document bar";
  EXPECT_TRUE(namesSwitched) << "More Options switches the toolbar names";
  EXPECT_TRUE(rowsAtTop) << "toolbars across the top take their command rows from the window";
  EXPECT_EQ(toolbars.Style, styleBefore);
  EXPECT_EQ(StoredBands(), bandsBefore);
  EXPECT_EQ(toolbars.ClassicSettings.SaveToText(), classicBefore);
  EXPECT_TRUE(test::SettleUntil([&] { return Band().ShownToolbars() == shownBefore; }));
  EXPECT_EQ(Band().BandHeight(), heightBefore);
}

TEST_F(CustomizeToolbarsOnDisplayTest, AToolbarSwitchedOffStaysOffAfterARestartUntilRestoreDefault) {
  const int toolbar = FirstShownToolbar();
  ASSERT_GE(toolbar, 0);
  ASSERT_TRUE(RunCustomize([&](TCustomizeToolbarsForm&) {
    SwitchToolbar(toolbar);
    test::SettleUntil([&] { return !Shows(toolbar); });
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
    backWhileOpen = test::SettleUntil([&] { return Shows(toolbar); });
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
  mouse.AfterInput = [&mouse] { test::HandleOwnInput(mouse); };
  int32_t command = 0;
  bool onBarWhileOpen = false, leftPalette = false, onlyCommandsLacking = true;
  platform::TSurface dialogShot;
  ASSERT_TRUE(RunCustomize([&](TCustomizeToolbarsForm& form) {
    Input.ChooseItem("ToolbarsLstBx", toolbar);  // the bands list the regular toolbars first, by number
    ASSERT_TRUE(test::SettleUntil([&] { return form.CustomizedToolbar() == toolbar; }));
    const std::vector<int32_t> offered = form.PaletteCommands();
    for (int32_t id : offered)
      if (id != kToolbarSeparator && id != kToolbarRowBreak)
        onlyCommandsLacking = onlyCommandsLacking && std::count(Commands(toolbar).begin(), Commands(toolbar).end(), id) == 0;
    command = offered.front();
    TCommandBar& target = Band().Bar(toolbar);
    const TRect first = target.Items().front().Bounds;
    const TPoint leftEnd = target.ClientToScreen({first.Left + 2, (first.Top + first.Bottom) / 2});
    mouse.Drag(ItemOnScreen(form.Palette(), form.Palette().FindItem(command)), leftEnd);
    onBarWhileOpen = test::SettleUntil([&] { return Band().Bar(toolbar).FindItem(command) != SIZE_MAX; });
    leftPalette = test::SettleUntil(
        [&] { return std::count(form.PaletteCommands().begin(), form.PaletteCommands().end(), command) == 0; });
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
    test::SettleUntil([&] { return form.CustomizedToolbar() == toolbar; });
    TCommandBar& bar = Band().Bar(toolbar);
    // Off the toolbars, onto the middle of the main window's document area.
    const TSize client = GetMainForm()->ClientSize();
    const TPoint document = GetMainForm()->ClientToScreen({client.Width / 2, Band().BandHeight() + 60});
    mouse.Drag(ItemOnScreen(bar, bar.FindItem(command)), document);
    goneWhileOpen = test::SettleUntil([&] { return Band().Bar(toolbar).FindItem(command) == SIZE_MAX; });
    backInPalette = test::SettleUntil(
        [&] { return std::count(form.PaletteCommands().begin(), form.PaletteCommands().end(), command) == 1; });
    Input.ClickChild("ToolbarsLstBx");
    Input.Key(XKey::Escape);
  }));
  EXPECT_TRUE(goneWhileOpen) << "dragged off, the button leaves the toolbar";
  EXPECT_TRUE(backInPalette) << "and the palette offers it again";
  EXPECT_EQ(StoredBands(), kept) << "Esc gives the toolbar back";
  EXPECT_TRUE(test::SettleUntil([&] { return Band().Bar(toolbar).FindItem(command) != SIZE_MAX; }));
}

// The customised toolbar is framed in red on the band; its handle, dragged to the right,
// widens it (the width is kept with OK and shown after a restart), and a double click on the
// handle gives it its default width back. Cancel leaves the width as it was. The window stays
// above the main window when the user clicks there.
TEST_F(CustomizeToolbarsOnDisplayTest, TheCustomisedToolbarIsFramedAndItsRedHandleSetsItsWidth) {
  const int toolbar = FirstShownToolbar();
  ASSERT_GE(toolbar, 0);
  test::TXServerInput mouse;
  mouse.AfterInput = [&mouse] { test::HandleOwnInput(mouse); };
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
    ASSERT_TRUE(test::SettleUntil([&] { return form.CustomizedToolbar() == toolbar; }));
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
    test::SettleUntil([&] { return Band().Bar(toolbar).ClientSize().Width != before; });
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
    ASSERT_TRUE(test::SettleUntil([&] { return form.CustomizedToolbar() == toolbar; }));
    dragHandle(kWider);
    test::SettleUntil([&] { return Band().Bar(toolbar).ClientSize().Width != before + kWider; });
    Input.ClickChild("ToolbarsLstBx");
    Input.Key(XKey::Escape);
  }));
  EXPECT_EQ(StoredBands(), kept) << "Cancel gives the width back";
  EXPECT_TRUE(test::SettleUntil([&] { return Band().Bar(toolbar).ClientSize().Width == before + kWider; }));

  ASSERT_TRUE(RunCustomize([&](TCustomizeToolbarsForm& form) {
    Input.ChooseItem("ToolbarsLstBx", toolbar);
    ASSERT_TRUE(test::SettleUntil([&] { return form.CustomizedToolbar() == toolbar; }));
    TCommandBar& bar = Band().Bar(toolbar);
    const TRect handle = bar.ResizeHandleRect();
    mouse.DoubleClick(bar.ClientToScreen({(handle.Left + handle.Right) / 2, (handle.Top + handle.Bottom) / 2}));
    test::SettleUntil([&] { return Band().Bar(toolbar).ClientSize().Width == before; });
    Input.ClickChild(platform::kOKButton);
  }));
  EXPECT_EQ(Band().Bar(toolbar).ClientSize().Width, before) << "a double click on the handle gives the default width";
}


// With the toolbars at the left or right the customised toolbar keeps its frame; the handle
// on the panel's inner edge, dragged away from the panel's outer edge, widens the
// whole panel, and the one at the toolbar's bottom, dragged down by a row, gives it a row
// more. Both stay with OK and across a restart; Esc gives back what a drag changed; a double
// click on the bottom handle gives the toolbar the rows that hold all its buttons. While the window is open a
// click on another toolbar of the panel chooses it.
TEST_F(CustomizeToolbarsOnDisplayTest, AtASideTheHandlesSetThePanelWidthAndTheToolbarRows) {
  struct TSide {
    int32_t PositionCommand;
    int Position;
    int32_t Outward;  // the direction that widens the panel
    const char* Shot;
  };
  const TSide sides[] = {{6076, 1, +1, "left_panel"}, {6077, 2, -1, "right_panel"}};
  test::TXServerInput mouse;
  mouse.AfterInput = [&mouse] { test::HandleOwnInput(mouse); };
  // Each side widens the panel in turn: within a third of an unmaximised main window.
  constexpr int32_t kWider = 20;
  TToolbarSettings& settings = GetToolbarManager()->BandSettings;
  for (const TSide& side : sides) {
    SCOPED_TRACE(side.Shot);
    ASSERT_TRUE(ExecuteCommand(side.PositionCommand));
    test::SettleEvents();
    ASSERT_TRUE(TCommandBarBand::AtSide());
    const int toolbar = FirstShownToolbar();
    ASSERT_GE(toolbar, 0);
    int other = -1;  // another toolbar the panel shows
    for (int index = toolbar + 1; index < 10 && other < 0; ++index)
      if (Shows(index) && Band().Bar(index).IsVisible()) other = index;
    ASSERT_GE(other, 0);
    const TCommandBarMetrics& m = CommandBarMetrics();
    int32_t widthBefore = 0, widthWhileOpen = 0, heightBefore = 0, heightWhileOpen = 0, barWidthWhileOpen = 0;
    int rowsBefore = 0;
    bool framed = false, edgeRight = false, picked = false, rowsOffered = true;
    int32_t brightnessGap = -1, rowHeight = 0;
    platform::TSurface shot, dialogShot;
    ASSERT_TRUE(RunCustomize([&](TCustomizeToolbarsForm& form) {
      Input.ChooseItem("ToolbarsLstBx", toolbar);
      ASSERT_TRUE(test::SettleUntil([&] { return form.CustomizedToolbar() == toolbar; }));
      // The window is maximised while it is open: the sizes before the drags are taken there.
      test::SettleEvents();
      widthBefore = TCommandBarBand::SideWidth();
      rowsBefore = GetToolbarManager()->GetToolbarSideRows(toolbar);
      TCommandBar& bar = Band().Bar(toolbar);
      heightBefore = bar.ClientSize().Height;
      framed = bar.Marked && bar.OnResize && bar.OnRowsResize;
      // At a side the rows are each toolbar's own, set at its bottom handle.
      rowsOffered = form.Form().Visible("RowsLbl") || form.Form().Visible("RowsEdt");
      // Nor is a row's room left empty for them: the brightness follows the button size.
      const TRect sizeRow = form.Form().ControlBounds("SizeCmbBx"), brightness = form.Form().ControlBounds("BrightnessEdt");
      brightnessGap = brightness.Top - sizeRow.Bottom;
      rowHeight = sizeRow.Height();
      test::CaptureShownWindow(kCustomizeForm, dialogShot);
      const TRect edge = bar.ResizeHandleRect();
      edgeRight = edge.Left > bar.ClientSize().Width / 2;
      const TPoint from = HandleOnScreen(bar, edge);
      mouse.Drag(from, {from.X + side.Outward * kWider, from.Y});
      test::SettleUntil([&] { return TCommandBarBand::SideWidth() != widthBefore; });
      widthWhileOpen = TCommandBarBand::SideWidth();
      barWidthWhileOpen = Band().Bar(toolbar).ClientSize().Width;
      TCommandBar& resized = Band().Bar(toolbar);
      const TPoint bottom = HandleOnScreen(resized, resized.RowsHandleRect());
      mouse.Drag(bottom, {bottom.X, bottom.Y + m.ButtonPixels + m.GapPixels});
      test::SettleUntil([&] { return Band().Bar(toolbar).ClientSize().Height != heightBefore; });
      heightWhileOpen = Band().Bar(toolbar).ClientSize().Height;
      test::CaptureFromScreen(*GetMainForm(), shot);
      // The pointer rests on the bar's new bottom edge, where it opens the bar's overflow
      // window below the bar, over the next toolbar's top: it moves off the bars first, as a
      // user's does, and the click comes once that window has closed.
      const TRect label = form.Form().ControlBounds("ToolbarsLbl");
      const TPoint dialogCorner = form.Form().ScreenPosition();
      mouse.MoveTo({dialogCorner.X + label.Left + 2, dialogCorner.Y + (label.Top + label.Bottom) / 2});
      ASSERT_TRUE(test::SettleUntil([&] { return !Band().Bar(toolbar).Expanded(); }))
          << "the overflow window closes once the pointer has left the bar";
      // A click on another toolbar of the panel, between its buttons, chooses that one. The
      // window stands over the main window's lower part (a display without a window manager
      // leaves the main window unmaximised): the click goes to the toolbar's top end, above it.
      TCommandBar& next = Band().Bar(other);
      const TPoint between = next.ClientToScreen({1, m.LinePixels + 1});
      const TPoint corner = form.Form().ScreenPosition();
      const TSize size = form.Form().ClientSize();
      ASSERT_FALSE(TRect({corner.X, corner.Y, corner.X + size.Width, corner.Y + size.Height}).Contains(between));
      mouse.Click(between);
      picked = test::SettleUntil([&] { return form.CustomizedToolbar() == other && ChosenInList(form) == other; });
      Input.ClickChild(platform::kOKButton);
    }));
    SaveToolbarShot(shot, side.Shot);
    SaveToolbarShot(dialogShot, std::string(side.Shot) + "_dialog");
    EXPECT_FALSE(rowsOffered) << "the window offers no command rows for toolbars at a side";
    EXPECT_GE(brightnessGap, 0);
    EXPECT_LT(brightnessGap, rowHeight) << "no empty row where the command rows would stand";
    EXPECT_TRUE(framed) << "the customised side toolbar is framed, with its width and rows handles";
    EXPECT_EQ(edgeRight, side.Position == 1) << "the width handle stands on the panel's inner edge";
    EXPECT_EQ(widthWhileOpen, widthBefore + kWider) << "the handle widens the panel at once";
    EXPECT_EQ(barWidthWhileOpen, widthBefore + kWider) << "the toolbar takes the panel's width";
    EXPECT_EQ(heightWhileOpen, heightBefore + m.ButtonPixels + m.GapPixels) << "a row more";
    EXPECT_EQ(GetToolbarManager()->GetToolbarSideRows(toolbar), rowsBefore + 1);
    EXPECT_TRUE(picked) << "a click on a toolbar of the panel chooses it";
    EXPECT_EQ(settings.SidePanelWidth, widthBefore + kWider) << "kept with OK";
    EXPECT_EQ(settings.SideRows[size_t(toolbar)], rowsBefore + 1);
    EXPECT_FALSE(Band().Bar(toolbar).Marked || Band().Bar(toolbar).OnResize || Band().Bar(toolbar).OnRowsResize)
        << "the marks go with the window";
  }

  // The last side's sizes after a restart; then drags given back by Esc, and a double click
  // on the bottom handle.
  const int32_t outward = std::end(sides)[-1].Outward;
  const int toolbar = FirstShownToolbar();
  const int32_t keptWidth = settings.SidePanelWidth;
  const int keptRows = settings.SideRows[size_t(toolbar)];
  Stop();
  Start();
  TToolbarSettings& restarted = GetToolbarManager()->BandSettings;
  ASSERT_TRUE(TCommandBarBand::AtSide()) << "the toolbars stay at the side";
  EXPECT_EQ(TCommandBarBand::SideWidth(), keptWidth) << "kept after the restart";
  EXPECT_EQ(GetToolbarManager()->GetToolbarSideRows(toolbar), keptRows);
  const std::string kept = StoredBands();
  ASSERT_TRUE(RunCustomize([&](TCustomizeToolbarsForm& form) {
    Input.ChooseItem("ToolbarsLstBx", toolbar);
    ASSERT_TRUE(test::SettleUntil([&] { return form.CustomizedToolbar() == toolbar; }));
    test::SettleEvents();
    TCommandBar& bar = Band().Bar(toolbar);
    const TPoint from = HandleOnScreen(bar, bar.ResizeHandleRect());
    mouse.Drag(from, {from.X - outward * kWider, from.Y});  // narrower
    test::SettleUntil([&] { return TCommandBarBand::SideWidth() != keptWidth; });
    TCommandBar& resized = Band().Bar(toolbar);
    const TPoint bottom = HandleOnScreen(resized, resized.RowsHandleRect());
    const TCommandBarMetrics& m = CommandBarMetrics();
    mouse.Drag(bottom, {bottom.X, bottom.Y - m.ButtonPixels - m.GapPixels});
    test::SettleUntil([&] { return restarted.SideRows[size_t(toolbar)] != keptRows; });
    Input.ClickChild("ToolbarsLstBx");
    Input.Key(XKey::Escape);
  }));
  EXPECT_EQ(StoredBands(), kept) << "Esc gives back the panel's width and the rows";
  EXPECT_EQ(TCommandBarBand::SideWidth(), keptWidth);
  EXPECT_EQ(GetToolbarManager()->GetToolbarSideRows(toolbar), keptRows);

  // The kept rows show every item: a row fewer first leaves some to the overflow window, for
  // the double click to fit.
  bool leftOver = false;
  ASSERT_TRUE(RunCustomize([&](TCustomizeToolbarsForm& form) {
    Input.ChooseItem("ToolbarsLstBx", toolbar);
    ASSERT_TRUE(test::SettleUntil([&] { return form.CustomizedToolbar() == toolbar; }));
    test::SettleEvents();
    TCommandBar& bar = Band().Bar(toolbar);
    const TPoint bottom = HandleOnScreen(bar, bar.RowsHandleRect());
    const TCommandBarMetrics& m = CommandBarMetrics();
    mouse.Drag(bottom, {bottom.X, bottom.Y - m.ButtonPixels - m.GapPixels});
    ASSERT_TRUE(test::SettleUntil([&] { return restarted.SideRows[size_t(toolbar)] == keptRows - 1; }));
    TCommandBar& fewer = Band().Bar(toolbar);
    leftOver = fewer.OverflowBar() && !fewer.OverflowBar()->Items().empty();
    mouse.DoubleClick(HandleOnScreen(fewer, fewer.RowsHandleRect()));
    EXPECT_TRUE(test::SettleUntil([&] { return restarted.SideRows[size_t(toolbar)] != keptRows - 1; }))
        << "a double click on the bottom handle sets the rows";
    Input.ClickChild(platform::kOKButton);
  }));
  EXPECT_TRUE(leftOver) << "a row fewer leaves items to the overflow window";
  // The rows fit the contents: every item on the bar itself, its last row in use.
  TCommandBar& fitted = Band().Bar(toolbar);
  EXPECT_EQ(fitted.Items().size(), Commands(toolbar).size()) << "a double click fits the rows to the contents";
  EXPECT_TRUE(!fitted.OverflowBar() || fitted.OverflowBar()->Items().empty());
  EXPECT_EQ(restarted.SideRows[size_t(toolbar)], fitted.RowsUsed()) << "no row more than the contents need";
  EXPECT_EQ(TCommandBarBand::SideWidth(), keptWidth) << "and leaves the panel's width";
}

// The pointer resting on a side toolbar opens its overflow window below the bar. Taking the
// bar's bottom handle closes that window, and none opens while the handle is held: opened at
// the bar's old edge, it stayed there after the drop, over the row the drag added and the top
// of the toolbar below, where it took the click meant for that toolbar.
TEST_F(CustomizeToolbarsOnDisplayTest, AtASideAHeldRowsHandleKeepsTheOverflowWindowShut) {
  ASSERT_TRUE(ExecuteCommand(6076));  // the toolbars at the left
  test::SettleEvents();
  ASSERT_TRUE(TCommandBarBand::AtSide());
  const int toolbar = FirstShownToolbar();
  ASSERT_GE(toolbar, 0);
  test::TXServerInput mouse;
  mouse.AfterInput = [&mouse] { test::HandleOwnInput(mouse); };
  const TCommandBarMetrics& m = CommandBarMetrics();
  const int rowsBefore = GetToolbarManager()->GetToolbarSideRows(toolbar);
  bool leftOver = false, openedByRest = false, shutByPress = false, shutWhileHeld = false, openedAgain = false;
  int32_t overflowTop = 0, barBottom = 0;
  ASSERT_TRUE(RunCustomize([&](TCustomizeToolbarsForm& form) {
    Input.ChooseItem("ToolbarsLstBx", toolbar);
    ASSERT_TRUE(test::SettleUntil([&] { return form.CustomizedToolbar() == toolbar; }));
    test::SettleEvents();
    TCommandBar& bar = Band().Bar(toolbar);
    leftOver = bar.OverflowBar() && !bar.OverflowBar()->Items().empty();
    const TPoint handle = HandleOnScreen(bar, bar.RowsHandleRect());
    mouse.MoveTo(handle);
    openedByRest = test::SettleUntil([&] { return bar.Expanded(); });
    mouse.Press(1);
    shutByPress = !bar.Expanded();
    // Two ticks of the bar's timer: they open the window for a pointer resting on the bar.
    bar.UpdateOverflowState();
    bar.UpdateOverflowState();
    shutWhileHeld = !bar.Expanded();
    mouse.MoveTo({handle.X, handle.Y + m.ButtonPixels + m.GapPixels});
    mouse.Release(1);
    ASSERT_TRUE(test::SettleUntil([&] { return GetToolbarManager()->GetToolbarSideRows(toolbar) == rowsBefore + 1; }));
    // The pointer moves on over the bar and rests there: the window opens again, right below
    // the bar's new edge.
    TCommandBar& taller = Band().Bar(toolbar);
    mouse.MoveTo(taller.ClientToScreen({taller.ClientSize().Width / 2, taller.ClientSize().Height / 2}));
    openedAgain = test::SettleUntil([&] { return taller.Expanded(); });
    if (openedAgain) {
      overflowTop = taller.OverflowBar()->ClientToScreen({0, 0}).Y;
      barBottom = taller.ClientToScreen({0, taller.ClientSize().Height}).Y;
    }
    Input.ClickChild(platform::kCancelButton);
  }));
  ASSERT_TRUE(leftOver) << "the bar's default rows leave items to its overflow window";
  EXPECT_TRUE(openedByRest) << "the pointer resting on the bar opens its overflow window";
  EXPECT_TRUE(shutByPress) << "taking the bottom handle closes the overflow window";
  EXPECT_TRUE(shutWhileHeld) << "no overflow window opens while the handle is held";
  EXPECT_TRUE(openedAgain);
  EXPECT_EQ(overflowTop, barBottom) << "the overflow window stands below the bar, not over its new row";
  EXPECT_EQ(GetToolbarManager()->GetToolbarSideRows(toolbar), rowsBefore) << "Cancel gives the rows back";
}

// The customised toolbar wears a frame where it does not meet the band's rim: blue, with the
// edges that are handles in red (the one that sizes the toolbar or the panel, and at a side
// the bottom that sets the rows). Each red edge, dragged away from the toolbar with the
// pointer, makes it (or the panel) wider, or a row taller; Esc gives every drag back.
TEST_F(CustomizeToolbarsOnDisplayTest, TheFrameIsBlueAndItsHandleEdgesAreRedAndDragOutward) {
  enum class TEdge : uint8_t { None, Blue, Red };
  struct TCase {
    const char* Name;
    int32_t PositionCommand;
    int Toolbar;  // -1: the first toolbar shown
    TEdge Left, Right, Top, Bottom;
  };
  using enum TEdge;
  const TCase cases[] = {
      {"top", 6075, -1, Blue, Red, None, None},
      {"top_help", 6075, kHelpToolbar, Blue, Blue, None, Blue},
      {"left", 6076, -1, None, Red, Blue, Red},
      {"right", 6077, -1, Red, None, Blue, Red},
  };
  test::TXServerInput mouse;
  mouse.AfterInput = [&mouse] { test::HandleOwnInput(mouse); };
  constexpr int32_t kBy = 30;
  const auto edgeSeen = [](const platform::TSurface& shot, TPoint at) {
    const TColor colour = platform::PixelToColor(shot.PixelAt(at.X, at.Y));
    return colour == 0xFF0000 ? Blue : colour == 0x0000FF ? Red : None;
  };
  const auto name = [](TEdge edge) { return edge == Blue ? "blue" : edge == Red ? "red" : "none"; };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(ExecuteCommand(c.PositionCommand));
    test::SettleEvents();
    const int toolbar = c.Toolbar >= 0 ? c.Toolbar : FirstShownToolbar();
    ASSERT_TRUE(toolbar >= 0 && Shows(toolbar));
    const bool atSide = TCommandBarBand::AtSide();
    const std::string before = StoredBands();
    TEdge seen[4] = {};
    int32_t widthFrom = 0, widthTo = 0, heightFrom = 0, heightTo = 0;
    ASSERT_TRUE(RunCustomize([&](TCustomizeToolbarsForm& form) {
      const std::vector<int>& listed = form.ListedToolbars();
      const auto row = std::find(listed.begin(), listed.end(), toolbar);
      ASSERT_NE(row, listed.end());
      Input.ChooseItem("ToolbarsLstBx", int(row - listed.begin()));
      ASSERT_TRUE(test::SettleUntil([&] { return form.CustomizedToolbar() == toolbar; }));
      test::SettleEvents();
      // A toolbar beyond the band's end is brought into view with the band's forward arrow.
      const auto inView = [&] {
        const TRect placed = Band().Bar(toolbar).Bounds();
        const platform::TWindow& forward = Band().ScrollButton(true);
        return Band().Bar(toolbar).IsVisible() && (!forward.IsVisible() || placed.Right <= forward.Bounds().Left);
      };
      for (int step = 0; step < kToolbarCount && !inView(); ++step) {
        platform::TWindow& forward = Band().ScrollButton(true);
        mouse.Click(forward.ClientToScreen({forward.ClientSize().Width / 2, forward.ClientSize().Height / 2}));
      }
      ASSERT_TRUE(inView());
      TCommandBar& bar = Band().Bar(toolbar);
      platform::TSurface shot;
      ASSERT_TRUE(test::CaptureFromScreen(bar, shot));
      SaveToolbarShot(shot, std::string("frame_") + c.Name);
      const int32_t w = shot.Width(), h = shot.Height();
      seen[0] = edgeSeen(shot, {0, h / 2});
      seen[1] = edgeSeen(shot, {w - 1, h / 2});
      seen[2] = edgeSeen(shot, {w / 2, 0});
      seen[3] = edgeSeen(shot, {w / 2, h - 1});
      // The red side edge, pulled away from the toolbar.
      const auto barWidth = [&] { return atSide ? TCommandBarBand::SideWidth() : Band().Bar(toolbar).ClientSize().Width; };
      widthFrom = widthTo = barWidth();
      if (c.Left == Red || c.Right == Red) {
        const int32_t x = c.Left == Red ? 1 : w - 2;
        const TPoint from = bar.ClientToScreen({x, h / 2});
        mouse.Drag(from, {from.X + (c.Left == Red ? -kBy : kBy), from.Y});
        test::SettleUntil([&] { return barWidth() != widthFrom; });
        widthTo = barWidth();
      }
      // The red bottom, pulled down by a row.
      TCommandBar& now = Band().Bar(toolbar);
      heightFrom = heightTo = now.ClientSize().Height;
      if (c.Bottom == Red) {
        const TCommandBarMetrics& m = CommandBarMetrics();
        const TPoint from = now.ClientToScreen({now.ClientSize().Width / 2, heightFrom - 2});
        mouse.Drag(from, {from.X, from.Y + m.ButtonPixels + m.GapPixels});
        test::SettleUntil([&] { return Band().Bar(toolbar).ClientSize().Height != heightFrom; });
        heightTo = Band().Bar(toolbar).ClientSize().Height;
      }
      Input.ClickChild("ToolbarsLstBx");
      Input.Key(XKey::Escape);
    }));
    const TEdge expected[4] = {c.Left, c.Right, c.Top, c.Bottom};
    const char* edges[4] = {"left", "right", "top", "bottom"};
    for (int e = 0; e < 4; ++e) EXPECT_STREQ(name(seen[e]), name(expected[e])) << edges[e] << " edge";
    EXPECT_EQ(widthTo - widthFrom, c.Left == Red || c.Right == Red ? kBy : 0) << "the red side edge widens it";
    EXPECT_EQ(heightTo - heightFrom, c.Bottom == Red ? CommandBarMetrics().ButtonPixels + CommandBarMetrics().GapPixels : 0)
        << "the red bottom gives a row more";
    EXPECT_EQ(StoredBands(), before) << "Esc gives the drags back";
  }
}

// Every combo box on the band has a red handle while the window is open: dragged, it sets
// that box's width at once, whichever toolbar the list has chosen; a toolbar at the top too
// narrow for its wider box grows to hold it. The widths stay with OK and across a restart, Esc
// gives back a drag, and a double click gives a box its default width.
TEST_F(CustomizeToolbarsOnDisplayTest, TheComboBoxHandlesSetTheBoxWidths) {
  struct TBox {
    int Toolbar;
    int32_t Combo;
    int32_t By;
  };
  const TBox boxes[] = {{2, 212100, 30}, {2, 212200, -10}, {3, 209050, 30}};  // font, size, style
  test::TXServerInput mouse;
  mouse.AfterInput = [&mouse] { test::HandleOwnInput(mouse); };
  for (const TBox& box : boxes) ASSERT_TRUE(Shows(box.Toolbar) && Band().Bar(box.Toolbar).IsVisible());
  auto boxWidth = [&](const TBox& box) {
    TCommandBar& bar = Band().Bar(box.Toolbar);
    const size_t item = bar.FindItem(box.Combo);
    return item == SIZE_MAX ? -1 : bar.Items()[item].Bounds.Width();
  };
  auto dragBox = [&](const TBox& box, int32_t by) {
    TCommandBar& bar = Band().Bar(box.Toolbar);
    const size_t item = bar.FindItem(box.Combo);
    ASSERT_NE(item, SIZE_MAX);
    const TPoint from = HandleOnScreen(bar, bar.ComboHandleRect(item));
    mouse.Drag(from, {from.X + by, from.Y});
  };
  std::vector<int32_t> before, whileOpen;
  std::vector<bool> wholeOnBar;
  platform::TSurface shot;
  ASSERT_TRUE(RunCustomize([&](TCustomizeToolbarsForm&) {
    test::SettleEvents();
    for (const TBox& box : boxes) {
      before.push_back(boxWidth(box));
      const int32_t width = before.back();
      dragBox(box, box.By);
      test::SettleUntil([&] { return boxWidth(box) != width; });
      whileOpen.push_back(boxWidth(box));
      TCommandBar& bar = Band().Bar(box.Toolbar);
      wholeOnBar.push_back(bar.Items()[bar.FindItem(box.Combo)].Bounds.Right < bar.ClientSize().Width);
    }
    test::CaptureFromScreen(*GetMainForm(), shot);
    Input.ClickChild(platform::kOKButton);
  }));
  SaveToolbarShot(shot, "combo_widths");
  ASSERT_EQ(whileOpen.size(), std::size(boxes));
  for (size_t i = 0; i < std::size(boxes); ++i) {
    SCOPED_TRACE(boxes[i].Combo);
    EXPECT_EQ(whileOpen[i], before[i] + boxes[i].By) << "the handle sets the box's width at once";
    EXPECT_TRUE(wholeOnBar[i]) << "the toolbar holds the whole box";
    EXPECT_EQ(GetToolbarManager()->BandSettings.GetComboWidth(boxes[i].Toolbar, boxes[i].Combo), before[i] + boxes[i].By);
  }

  Stop();
  Start();
  for (size_t i = 0; i < std::size(boxes); ++i)
    EXPECT_EQ(boxWidth(boxes[i]), before[i] + boxes[i].By) << boxes[i].Combo << " kept after the restart";
  const std::string kept = StoredBands();
  ASSERT_TRUE(RunCustomize([&](TCustomizeToolbarsForm&) {
    test::SettleEvents();
    dragBox(boxes[0], 20);
    test::SettleUntil([&] { return boxWidth(boxes[0]) != before[0] + boxes[0].By; });
    Input.ClickChild("ToolbarsLstBx");
    Input.Key(XKey::Escape);
  }));
  EXPECT_EQ(StoredBands(), kept) << "Esc gives the box's width back";
  EXPECT_TRUE(test::SettleUntil([&] { return boxWidth(boxes[0]) == before[0] + boxes[0].By; }));

  ASSERT_TRUE(RunCustomize([&](TCustomizeToolbarsForm&) {
    test::SettleEvents();
    TCommandBar& bar = Band().Bar(boxes[1].Toolbar);
    mouse.DoubleClick(HandleOnScreen(bar, bar.ComboHandleRect(bar.FindItem(boxes[1].Combo))));
    test::SettleUntil([&] { return boxWidth(boxes[1]) == before[1]; });
    Input.ClickChild(platform::kOKButton);
  }));
  EXPECT_EQ(boxWidth(boxes[1]), before[1]) << "a double click gives the default width";
  EXPECT_EQ(boxWidth(boxes[0]), before[0] + boxes[0].By) << "the other boxes keep theirs";
}

// While the window is open a click on a toolbar of the band, on a button, a combo box or
// between the buttons, chooses that toolbar in the window's list and frames it; the click
// runs no command and opens no drop-down.
TEST_F(CustomizeToolbarsOnDisplayTest, AClickOnAToolbarChoosesItInTheList) {
  struct TPick {
    int Toolbar;
    int32_t Command;  // the item clicked; 0: between the buttons
  };
  const TPick picks[] = {{2, 212100}, {3, 0}, {1, -1}};  // -1: the toolbar's first button
  test::TXServerInput mouse;
  mouse.AfterInput = [&mouse] { test::HandleOwnInput(mouse); };
  for (const TPick& pick : picks) ASSERT_TRUE(Shows(pick.Toolbar) && Band().Bar(pick.Toolbar).IsVisible());
  const std::string before = StoredBands();
  std::vector<int> chosen, framed;
  bool dropDown = false;
  ASSERT_TRUE(RunCustomize([&](TCustomizeToolbarsForm& form) {
    test::SettleEvents();
    for (const TPick& pick : picks) {
      TCommandBar& bar = Band().Bar(pick.Toolbar);
      TPoint at = bar.ClientToScreen({1, bar.ClientSize().Height / 2});
      if (pick.Command != 0) {
        const size_t item = pick.Command > 0 ? bar.FindItem(pick.Command) : 0;
        ASSERT_NE(item, SIZE_MAX);
        const TRect b = bar.Items()[item].Bounds;
        at = bar.ClientToScreen({b.Left + 3, (b.Top + b.Bottom) / 2});
      }
      mouse.Click(at);
      test::SettleUntil([&] { return ChosenInList(form) == pick.Toolbar; });
      dropDown = dropDown || PopupMenuNodeOpen();
      chosen.push_back(ChosenInList(form));
      framed.push_back(form.CustomizedToolbar());
    }
    Input.ClickChild(platform::kOKButton);
  }));
  ASSERT_EQ(chosen.size(), std::size(picks));
  for (size_t i = 0; i < std::size(picks); ++i) {
    SCOPED_TRACE(picks[i].Toolbar);
    EXPECT_EQ(chosen[i], picks[i].Toolbar) << "the clicked toolbar is chosen in the list";
    EXPECT_EQ(framed[i], picks[i].Toolbar) << "and customised";
  }
  EXPECT_FALSE(dropDown) << "a click on a combo box picks its toolbar only";
  EXPECT_EQ(StoredBands(), before) << "choosing a toolbar changes no setting";
}
}  // namespace
}  // namespace qlx
