// The auto-hiding toolbar band at the right edge, the caret panel's bookmark menu and Go To by
// bookmark, note and table on a real display (Xvfb): the desktop's pointer moved as a user
// moves it, a selection dragged with the toolkit's mouse events, the program put in the
// background by another client taking the keyboard focus, and the menu clicked as shown.
#include "engine/layout/view/CaretPlacement.h"
#include "engine/layout/view/DocView.h"
#include "engine/model/document/Doc.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Pointer.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/ui/support/BoardOnDisplay.h"
#include "tests/platform/screenshots/OwnWindowsOnScreen.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/dialogs/edit/GoToDialog.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/mouse/DocMouse.h"
#include "ui/shell/bars/CommandBarBand.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/startup/ShellStartup.h"
#include "ui/shell/window/StatusBar.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <functional>

namespace qlx {
namespace {

using platform::TSurface;

// The band's and the windows' changes come from the program's timers and the server's events:
// waited for as long as a busy machine takes, with a guard against a hang only.
bool WaitForSideBand(const std::function<bool()>& done) { return test::SettleUntil(done); }

// The desktop as another program sees it: the real pointer and its left button driven
// through the server's input extension (the toolkit gets them as from a mouse), each step
// handled before the next (the program answers the input's echo), and a window of that other
// program that takes the keyboard focus, as switching to it does.
class TSideBandDesktop {
 public:
  TSideBandDesktop() : Connection(xcb_connect(nullptr, nullptr)) {
    Hand.AfterInput = [this] { test::HandleOwnInput(Hand); };
    if (xcb_connection_has_error(Connection)) return;
    Screen = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data;
    Window = xcb_generate_id(Connection);
    xcb_create_window(Connection, XCB_COPY_FROM_PARENT, Window, Screen->root, 0, 0, 40, 40, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, Screen->root_visual, 0, nullptr);
    xcb_flush(Connection);
  }
  ~TSideBandDesktop() {
    if (Window) xcb_destroy_window(Connection, Window);
    xcb_disconnect(Connection);
  }
  bool Ok() const { return Window != 0 && !xcb_connection_has_error(Connection) && Hand.Ok(); }
  void TakeFocus() {
    xcb_map_window(Connection, Window);
    xcb_set_input_focus(Connection, XCB_INPUT_FOCUS_POINTER_ROOT, Window, XCB_CURRENT_TIME);
    xcb_flush(Connection);
  }
  void Withdraw() {
    xcb_unmap_window(Connection, Window);
    xcb_flush(Connection);
  }
  void MoveTo(TPoint screen) { Hand.MoveTo(screen); }
  void Press() { Hand.Press(1); }
  void Release() { Hand.Release(1); }

 private:
  xcb_connection_t* Connection;
  xcb_screen_t* Screen = nullptr;
  xcb_window_t Window = 0;
  test::TXServerInput Hand;
};

int32_t PixelsChangedIn(const TSurface& a, const TSurface& b, const TRect& area) {
  int32_t changed = 0;
  for (int32_t y = area.Top; y < area.Bottom; ++y)
    for (int32_t x = area.Left; x < area.Right; ++x) changed += a.PixelAt(x, y) != b.PixelAt(x, y);
  return changed;
}

class SideBandAndBookmarksOnDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    KeptPanels = ViewOptions().SBarPanels3;
    KeptToolbars = ViewOptions().Toolbars[0];
    KeptPosition = ViewOptions().Toolbars[2];
    Session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy("data/rtf/goto_kinds.rtf")},
                                   platform::ApplicationMode::Windowed);
    test::CloseControlBoardAtStart();  // the documents need the room
    Boxes = test::InstallHeadlessBoxes();
    test::SettleEvents();
    Form = GetMainForm();
    ASSERT_NE(Form, nullptr);
    ASSERT_TRUE(test::WaitExposed(*Form));
    test::ResizeFromOutside(*Form, 900, 600);
    Doc = GetActiveDoc();
    ASSERT_NE(Doc, nullptr);
    // The program is the one in front, as after a user's click into it.
    Form->Activate();
    ASSERT_TRUE(WaitForSideBand([&] { return Form->IsActive(); }));
  }
  void TearDown() override {
    ViewOptions().SBarPanels3 = KeptPanels;
    ViewOptions().Toolbars[0] = KeptToolbars;
    ViewOptions().Toolbars[2] = KeptPosition;
    test::StopTestShell(std::move(Session));
  }
  TDocForm& Window() { return *GetDocDispatcher()->FormOf(*Doc); }
  // Where a text stands in the document (the note marks are characters of the text).
  TDocPos At(const char16_t* text, int32_t plus = 0) {
    for (int32_t par = 0; par < Doc->ParagraphCount(); ++par) {
      const size_t found = Doc->Paragraph(par).PlainText().find(text);
      if (found != String::npos) return {par, int32_t(found) + plus};
    }
    ADD_FAILURE() << "no paragraph holds " << platform::Utf16ToUtf8(text);
    return {};
  }
  TPoint PointOf(const TDocPos& at) {
    TDocPos pos = at;
    TCaretPoint p;
    EXPECT_TRUE(PosToPoint(Window().View(), pos, p));
    return Window().DocToWindowPoint({p.X, (p.Top + p.Bottom) / 2});
  }
  void ExpectCaretAt(const TDocPos& expected) {
    EXPECT_EQ(Doc->Caret.Par, expected.Par);
    EXPECT_EQ(Doc->Caret.Offset, expected.Offset);
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
  TMainForm* Form = nullptr;
  TDoc* Doc = nullptr;
  uint32_t KeptPanels = 0;
  uint8_t KeptToolbars = 1, KeptPosition = 0;
};

// With the toolbars at the right in auto-hide mode the band floats over the right edge of the
// documents: the pointer in the right strip brings it up, a drag in the document or another
// program in front keeps it away.
TEST_F(SideBandAndBookmarksOnDisplayTest, RightBandAutoHidesAndComesUpFromTheRightStrip) {
  ASSERT_TRUE(ExecuteCommand(6077));  // toolbars at the right
  ASSERT_TRUE(ExecuteCommand(6072));  // auto-hide
  ASSERT_TRUE(Form->IsCommandBandAutoHide());
  TCommandBarBand& band = Form->Band();
  const TSize client = Form->ClientSize();
  const int32_t sideWidth = TCommandBarBand::SideWidth();
  ASSERT_GT(sideWidth, 20);
  EXPECT_EQ(Form->DocumentArea().Bounds().Right, client.Width) << "the floating band takes no room";

  const TPoint away = Form->ClientToScreen({client.Width / 3, client.Height / 2});
  const TPoint rightStrip = Form->ClientToScreen({client.Width - 3, client.Height / 2});
  platform::MovePointerTo(away);
  ASSERT_TRUE(WaitForSideBand([&] { return !band.IsVisible(); }));
  TSurface hidden;
  ASSERT_TRUE(test::CaptureFromScreen(*Form, hidden));
  EXPECT_TRUE(test::MatchesExpectedImage(hidden, "ui/screenshots/expected", "right_band_hidden", 8));

  platform::MovePointerTo(rightStrip);
  ASSERT_TRUE(WaitForSideBand([&] { return band.IsVisible(); }));
  test::SettleEvents();
  const TRect b = band.Bounds();
  const TRect area = Form->DocumentArea().Bounds();
  EXPECT_EQ(b.Right, client.Width);
  EXPECT_EQ(b.Left, client.Width - sideWidth);
  EXPECT_EQ(b.Top, area.Top);
  EXPECT_EQ(b.Bottom, area.Bottom);
  EXPECT_EQ(area.Right, client.Width);
  TSurface shown;
  ASSERT_TRUE(test::CaptureFromScreen(*Form, shown));
  EXPECT_GT(PixelsChangedIn(shown, hidden, b), (b.Right - b.Left) * (b.Bottom - b.Top) / 10)
      << "the band covers the document's edge";
  EXPECT_TRUE(test::MatchesExpectedImage(shown, "ui/screenshots/expected", "right_band_shown", 8));
  // The left edge is no hot strip for a band at the right.
  platform::MovePointerTo(Form->ClientToScreen({2, client.Height / 2}));
  ASSERT_TRUE(WaitForSideBand([&] { return !band.IsVisible(); }));

  // A selection dragged in the document with the mouse: the pointer may pass the strip, the
  // band stays away until the button is let go.
  TSideBandDesktop desktop;
  ASSERT_TRUE(desktop.Ok());
  TDocForm& window = Window();
  const TPoint from = window.ClientToScreen(PointOf(At(u"Opening words")));
  const TPoint to = window.ClientToScreen(PointOf(At(u"Opening words", 7)));
  desktop.MoveTo(from);
  desktop.Press();
  desktop.MoveTo({from.X + 10, from.Y});
  desktop.MoveTo(to);
  ASSERT_TRUE(window.Mouse().InAction());
  desktop.MoveTo(rightStrip);
  // The band comes up from the program's idle pass, which asks where the pointer is: once a
  // pass has run with the pointer in the strip, a band that ignored the drag would show.
  ASSERT_TRUE(test::WaitForIdle());
  EXPECT_TRUE(window.Mouse().InAction());
  EXPECT_FALSE(band.IsVisible()) << "no band during the drag";
  // The drag scrolls the document by its own pace: only the band's place is compared.
  TSurface dragging;
  ASSERT_TRUE(test::CaptureFromScreen(*Form, dragging));
  EXPECT_EQ(PixelsChangedIn(dragging, hidden, b), 0) << "the band's place shows the workspace";
  desktop.Release();
  EXPECT_FALSE(window.Mouse().InAction());
  EXPECT_TRUE(Doc->Selection().GetCount() > 0) << "the drag selected text";
  ASSERT_TRUE(WaitForSideBand([&] { return band.IsVisible(); })) << "the drag is over, the pointer is in the strip";

  // Another program takes the focus: the band goes although the pointer stays in the strip,
  // and comes back when the program is in front again.
  desktop.TakeFocus();
  ASSERT_TRUE(WaitForSideBand([&] { return !band.IsVisible(); })) << "no band while the program is in the background";
  TSurface inactive;
  ASSERT_TRUE(test::CaptureFromScreen(*Form, inactive));
  EXPECT_EQ(PixelsChangedIn(inactive, hidden, b), 0) << "the band's place shows the workspace";
  // The user comes back with the mouse (the move gives the program a fresh event time, which
  // the server wants of a window that takes the focus).
  desktop.Withdraw();
  desktop.MoveTo({rightStrip.X - 1, rightStrip.Y});
  Form->Activate();
  ASSERT_TRUE(WaitForSideBand([&] { return band.IsVisible(); }));
}

// A right click on the caret panel lists the bookmarks; the chosen one takes the caret.
TEST_F(SideBandAndBookmarksOnDisplayTest, CaretPanelRightClickGoesToTheChosenBookmark) {
  ViewOptions().SBarPanels3 = KeptPanels | (1u << StatusPanel::Position) | (1u << StatusPanel::Line);
  UpdateUI();
  test::SettleEvents();
  TStatusBar& status = Form->StatusBar();
  const TRect panel = status.GetPanelRect(StatusPanel::Position);
  ASSERT_GT(panel.Right, panel.Left);
  const TPoint point{(panel.Left + panel.Right) / 2, (panel.Top + panel.Bottom) / 2};
  EXPECT_EQ(status.PanelHint(StatusPanel::Position, point),
            "Caret position in document.\r\rClick to go to another document location.\r\rRight-click to go to a "
            "bookmarked location.");
  TSurface menuShot;
  bool captured = false, clicked = false;
  test::TOneShotTimer user(300, [&] {
    captured = test::CapturePopupMenu(menuShot);
    clicked = test::ClickPopupMenuItem("apple");
  });
  test::PressAt(status, point, test::TDisplayButton::Right);
  test::ReleaseAt(status, point, test::TDisplayButton::Right);
  ASSERT_TRUE(captured);
  EXPECT_TRUE(clicked);
  EXPECT_TRUE(test::MatchesExpectedImage(menuShot, "ui/screenshots/expected", "caret_panel_bookmark_menu", 8));
  ExpectCaretAt(At(u"fruit"));
  ASSERT_EQ(Doc->Selection().GetCount(), 1);
  EXPECT_EQ(Doc->Selection().GetRange(0).End.Offset, At(u"fruit", 5).Offset);
  EXPECT_TRUE(GoToDialog() == nullptr || !GoToDialog()->Form().IsOpen()) << "the menu only, no Go To";
}

// Go To by bookmark, by footnote number and to the second table, through the window's own
// controls as shown on the display.
TEST_F(SideBandAndBookmarksOnDisplayTest, GoToBookmarkFootnoteAndSecondTable) {
  TVarCommandParam bookmarkKind;
  bookmarkKind.Number = GoToKind::Bookmark;
  ASSERT_TRUE(ExecuteCommandWithParam(203600, bookmarkKind));
  TGoToForm* window = GoToDialog();
  ASSERT_NE(window, nullptr);
  platform::TForm& f = window->Form();
  ASSERT_TRUE(WaitForSideBand([&] { return f.IsOpen(); }));

  EXPECT_EQ(window->Kind(), GoToKind::Bookmark);
  ASSERT_EQ(f.ItemCount("NameCmbBx"), 2);
  f.SetValue("NameCmbBx", 0);  // "zebra", first by place
  test::SettleEvents();
  TSurface bookmarkShot;
  ASSERT_TRUE(test::CaptureShownWindow("GoToForm", bookmarkShot));
  EXPECT_TRUE(test::MatchesExpectedImage(bookmarkShot, "ui/screenshots/expected", "goto_bookmark", 8));
  ASSERT_TRUE(f.Click("GoToBtn"));
  ExpectCaretAt(At(u"striped text"));

  window->SelectKind(GoToKind::Footnote);
  f.SetText("NumUpDnEdt", "2");
  ASSERT_TRUE(f.Click("GoToBtn"));
  ExpectCaretAt(At(u"second note", 11));

  window->SelectKind(GoToKind::Table);
  f.SetText("NumUpDnEdt", "2");
  test::SettleEvents();
  TSurface tableShot;
  ASSERT_TRUE(test::CaptureShownWindow("GoToForm", tableShot));
  EXPECT_TRUE(test::MatchesExpectedImage(tableShot, "ui/screenshots/expected", "goto_table", 8));
  ASSERT_TRUE(f.Click("GoToBtn"));
  ExpectCaretAt(At(u"Second A"));
  f.Click("CloseBtn");
  UpdateUI();
  test::SettleEvents();
  TSurface documentShot;
  ASSERT_TRUE(test::CaptureFromScreen(Window(), documentShot));
  EXPECT_TRUE(test::MatchesExpectedImage(documentShot, "ui/screenshots/expected", "goto_second_table_caret", 8));
}

}  // namespace
}  // namespace qlx
