// Full Screen mode on a real display (Xvfb): it keeps only the window elements the "FS_GUI"
// option keeps (menu, toolbars, rulers, scroll bars, document bar, status bar), the hidden
// toolbars float at the screen's top edge and come up under the pointer there, and leaving
// the mode brings every element back.
#include "foundation/settings/OptionRecords.h"
#include "foundation/controls/ScrollBarEx.h"
#include "platform/Files.h"
#include "platform/Pointer.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/window/Ruler.h"
#include "ui/shell/bars/CommandBarBand.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/DocBar.h"
#include "ui/document/window/FullScreenElements.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/bars/MenuBar.h"
#include "ui/shell/commands/ShellCommands.h"
#include "ui/shell/window/StatusBar.h"
#include "ui/shell/bars/ToolbarSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace qlx {
namespace {

bool WaitWithIdlePasses(const std::function<bool()>& done) {
  return test::IdleUntil(done, "the window's elements shown as expected");
}

// What the window shows of each element; compared as a whole so a failure names them all.
struct TElementsShown {
  bool Menu, Band, Rulers, ScrollBars, DocBar, StatusBar;
  bool operator==(const TElementsShown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TElementsShown& e) {
  return out << "menu " << e.Menu << ", band " << e.Band << ", rulers " << e.Rulers << ", scroll bars "
             << e.ScrollBars << ", document bar " << e.DocBar << ", status bar " << e.StatusBar;
}

TElementsShown ExpectedShown(uint8_t kept) {
  return {(kept & FullScreenKeeps::MainMenu) != 0,   (kept & FullScreenKeeps::Toolbars) != 0,
          (kept & FullScreenKeeps::Rulers) != 0,     (kept & FullScreenKeeps::ScrollBars) != 0,
          (kept & FullScreenKeeps::DocBar) != 0,     (kept & FullScreenKeeps::StatusBar) != 0};
}

class FullScreenElementsOnDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    Folder = platform::Utf8ToUtf16(test::MakeScratchFolder());
    Saved = ViewOptions();
    Session = test::StartTestShell({u"-dss", WriteRtf(u"first.rtf")}, platform::ApplicationMode::Windowed);
    Boxes = test::InstallHeadlessBoxes();
    // The document bar at the top, shown for the two documents; the toolbars shown above them.
    ViewOptions().DocBar = {1, 1, 1};
    ViewOptions().Toolbars[0] = 1;
    ASSERT_TRUE(GetDocDispatcher()->OpenDocument(WriteRtf(u"second.rtf")));
    Form = GetMainForm();
    ASSERT_NE(Form, nullptr);
    ASSERT_TRUE(test::WaitExposed(*Form));
    test::ResizeFromOutside(*Form, 900, 600);
    Form->ApplyToolbarLayout();
    Refresh();
  }
  void TearDown() override {
    if (Form && Form->FullScreen()) ExecuteCommand(Cmd::FullScreen);
    test::StopTestShell(std::move(Session));
    ViewOptions() = Saved;
  }

  String WriteRtf(const String& name) {
    const String path = Folder + u"/" + name;
    EXPECT_TRUE(platform::ReplaceFileAtomically(
        path, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Some text of the document.\\par}"));
    return path;
  }
  void Refresh() {
    test::SettleEvents();
    RunIdlePass();
    UpdateUI();
    test::SettleEvents();
  }
  TDocForm& Window() { return *GetDocDispatcher()->FormOf(*GetActiveDoc()); }
  // The band counts as shown when it stands docked, not when it floats out of sight.
  TElementsShown Shown() {
    TDocForm& window = Window();
    return {Form->MenuBar().IsVisible(),
            Form->Band().IsVisible() && !Form->IsCommandBandAutoHide(),
            window.HorizontalRuler().IsVisible() && window.VerticalRuler().IsVisible(),
            window.VerticalScrollBar().IsVisible(),
            Form->DocBar().IsVisible(),
            Form->StatusBar().IsVisible()};
  }
  // The pointer rests in the middle of the documents, away from every edge.
  void PointerAway() {
    const TSize client = Form->ClientSize();
    platform::MovePointerTo(Form->ClientToScreen({client.Width / 2, client.Height / 2}));
  }

  test::TFakeHome Home;
  String Folder;
  TViewOptions Saved;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
  TMainForm* Form = nullptr;
};

TEST_F(FullScreenElementsOnDisplayTest, KeepsOnlyTheChosenElementsAndLeavingRestoresAll) {
  const TElementsShown all{true, true, true, true, true, true};
  ASSERT_EQ(Shown(), all) << "the fixture shows every element";
  const uint8_t kTaskbar = FullScreenKeeps::Taskbar;
  const struct {
    const char* Name;
    uint8_t Kept;
  } cases[] = {
      {"the default: nothing kept", kTaskbar},
      {"everything kept", 0xFF},
      {"menu, scroll bars and status bar kept",
       kTaskbar | FullScreenKeeps::MainMenu | FullScreenKeeps::ScrollBars | FullScreenKeeps::StatusBar},
      {"toolbars, rulers and document bar kept",
       kTaskbar | FullScreenKeeps::Toolbars | FullScreenKeeps::Rulers | FullScreenKeeps::DocBar},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ViewOptions().FS_GUI = c.Kept;
    PointerAway();
    const TRect caretBefore = Window().Caret().Bounds();
    const TViewArea viewBefore = Window().ViewArea();
    ASSERT_TRUE(ExecuteCommand(Cmd::FullScreen));
    Refresh();
    ASSERT_TRUE(Form->FullScreen());
    EXPECT_EQ(Form->IsCommandBandAutoHide(), !(c.Kept & FullScreenKeeps::Toolbars));
    EXPECT_TRUE(WaitWithIdlePasses([&] { return Shown() == ExpectedShown(c.Kept); })) << Shown();
    if (!(c.Kept & FullScreenKeeps::Toolbars)) {
      EXPECT_FALSE(Form->Band().IsVisible()) << "the floating band waits for the pointer";
      // A floating band closes with a line below its bars.
      EXPECT_EQ(Form->Band().Bar(0).BorderSides(), BarBorder::Left | BarBorder::Right | BarBorder::Bottom);
    }
    // The text moves with the view area when rulers go, and the caret with it.
    const TViewArea view = Window().ViewArea();
    const TRect caret = Window().Caret().Bounds();
    EXPECT_EQ(caret.Left - caretBefore.Left, view.Left - viewBefore.Left);
    EXPECT_EQ(caret.Top - caretBefore.Top, view.Top - viewBefore.Top);
    // The documents take every pixel the hidden elements left.
    const TSize client = Form->ClientSize();
    const TRect area = Form->DocumentArea().Bounds();
    if (c.Kept == kTaskbar) {
      EXPECT_EQ(area, (TRect{0, 0, client.Width, client.Height}));
      platform::TSurface shot;
      ASSERT_TRUE(test::CaptureFromScreen(*Form, shot));
      EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "full_screen_bare", 8));
    }
    if (c.Kept & FullScreenKeeps::StatusBar) { EXPECT_EQ(area.Bottom, Form->StatusBar().Bounds().Top); }
    if (c.Kept & FullScreenKeeps::MainMenu && !(c.Kept & FullScreenKeeps::DocBar)) {
      EXPECT_EQ(area.Top, Form->MenuBar().Bounds().Bottom);
    }

    ASSERT_TRUE(ExecuteCommand(Cmd::FullScreen));
    Refresh();
    ASSERT_FALSE(Form->FullScreen());
    EXPECT_TRUE(WaitWithIdlePasses([&] { return Shown() == all; })) << Shown();
    EXPECT_EQ(Form->Band().Bar(0).BorderSides(), BarBorder::Left | BarBorder::Right);
    EXPECT_EQ(Form->DocumentArea().Bounds().Bottom, Form->StatusBar().Bounds().Top);
  }
}

// Moving the band gives each bar the lines of its new place; the line above a bar at a side
// moves its items down by the line's width, so the bar is built again there.
TEST_F(FullScreenElementsOnDisplayTest, ToolbarLinesFollowTheBandsPlace) {
  const TCommandBarMetrics& m = CommandBarMetrics();
  const struct {
    int32_t Command;
    uint8_t Sides;
    int32_t FirstItemTop;
  } places[] = {
      {6076, BarBorder::Right | BarBorder::Top | BarBorder::Bottom, m.LinePixels + m.GapPixels},
      {6077, BarBorder::Left | BarBorder::Top | BarBorder::Bottom, m.LinePixels + m.GapPixels},
      {6075, BarBorder::Left | BarBorder::Right, m.GapPixels},
  };
  for (const auto& place : places) {
    SCOPED_TRACE(place.Command);
    ASSERT_TRUE(ExecuteCommand(place.Command));
    Refresh();
    TCommandBar& file = Form->Band().Bar(0);
    EXPECT_EQ(file.BorderSides(), place.Sides);
    ASSERT_FALSE(file.Items().empty());
    EXPECT_EQ(file.Items().front().Bounds.Top, place.FirstItemTop);
  }
}

// Without the menu bar above it, the floating band comes up when the pointer reaches the
// screen's top edge, over the documents, and goes once the pointer has left.
TEST_F(FullScreenElementsOnDisplayTest, HiddenToolbarsComeUpAtTheTopEdge) {
  ViewOptions().FS_GUI = FullScreenKeeps::Taskbar;
  PointerAway();
  ASSERT_TRUE(ExecuteCommand(Cmd::FullScreen));
  Refresh();
  TCommandBarBand& band = Form->Band();
  ASSERT_TRUE(WaitWithIdlePasses([&] { return !band.IsVisible(); }));
  const TSize client = Form->ClientSize();
  platform::MovePointerTo(Form->ClientToScreen({client.Width / 2, 0}));
  ASSERT_TRUE(WaitWithIdlePasses([&] { return band.IsVisible(); }));
  EXPECT_EQ(band.Bounds().Top, 0);
  EXPECT_GT(band.Bounds().Bottom, 10);
  EXPECT_EQ(Form->DocumentArea().Bounds().Top, 0) << "the band floats over the documents";
  PointerAway();
  EXPECT_TRUE(WaitWithIdlePasses([&] { return !band.IsVisible(); }));
}

}  // namespace
}  // namespace qlx
