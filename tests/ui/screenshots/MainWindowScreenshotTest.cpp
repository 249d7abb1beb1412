// The program's main window on a real display (Xvfb): captured from the screen and compared
// with an expected image plus a geometry and colour check of its own, and driven by key
// events that go through the toolkit's key path to the hot keys.
#include "engine/layout/pagination/Pagination.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/forms/FormBase.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/units/Scaling.h"
#include "foundation/startup/StartupTable.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/ui/support/BoardOnDisplay.h"
#include "tests/platform/screenshots/OwnWindowsOnScreen.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "ui/document/files/DocDispatcher.h"
#include "engine/find/FindSession.h"
#include "ui/panels/find/FindPanel.h"
#include "ui/shell/bars/CommandBar.h"
#include "ui/shell/bars/CommandBarBand.h"
#include "ui/commands/CommandManager.h"
#include "ui/commands/HotKeyManager.h"
#include "ui/shell/bars/MenuBar.h"
#include "ui/shell/window/StatusBar.h"
#include "ui/shell/bars/ToolbarManager.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/startup/ShellStartup.h"
#include "tests/support/ScriptedBoxes.h"

#include <gtest/gtest.h>


#include <chrono>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <functional>

namespace qlx {
namespace {

using platform::TSurface;

int gArgc = 1;
char gProgram[] = "quillora";
char* gArgv[] = {gProgram, nullptr};

using test::CaptureFromScreen;
using test::DisplayModifier::AltGr;
using test::DisplayModifier::Alt;
using test::DisplayModifier::Ctrl;
using test::DisplayModifier::Keypad;
using test::TDisplayKey;
using test::WaitExposed;

void Settle() { test::SettleEvents(); }

class MainWindowOnDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    TShellOptions options;
    options.Mode = platform::ApplicationMode::Windowed;
    options.OwnsToolkit = false;
    options.RestorePlacement = Placement;
    const String file = test::PrivateFixtureCopy("data/rtf/char_format.rtf");
    Session = StartShell(gArgc, gArgv, {u"-dss", file}, options);
    test::FrameDocumentWindows();
    Boxes = test::InstallHeadlessBoxes();
    Settle();
    // The board a new user finds open is closed, so the image shows the bars and documents alone.
    test::CloseControlBoardAtStart();
  }
  void TearDown() override {
    TShellOptions options;
    options.OwnsToolkit = false;
    options.RestorePlacement = Placement;
    StopShell(std::move(Session), options);
    test::ForgetShellStartup();
  }

  // A key press as the X server sends it: the key, modifiers and X key code.
  void Key(TDisplayKey key, unsigned modifiers, uint32_t xKeyCode, const std::u16string& text = {}) {
    test::SendKey(*GetMainForm(), key, modifiers, xKeyCode, text);
  }

  test::TFakeHome Home;
  bool Placement = false;  // design size unless a test asks for the stored placement
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
};

TEST_F(MainWindowOnDisplayTest, DefaultSizeWithTheDocumentAreaAndStatusStrip) {
  TMainForm& form = *GetMainForm();
  // The status bar counts the pages laid out so far: the picture waits for all of them.
  PaginateToEnd(*GetActiveDoc());
  UpdateUI();
  Settle();
  TSurface shot;
  ASSERT_TRUE(CaptureFromScreen(form, shot));
  const int32_t width = ScaleDesignPixels(kMainDesignClientSize.Width);
  const int32_t height = ScaleDesignPixels(kMainDesignClientSize.Height);
  ASSERT_EQ(shot.Width(), width);
  ASSERT_EQ(shot.Height(), height);
  // Independently of the expected image: the menu bar in the menu colour across the top, the
  // workspace grey right of the cascaded document, the light status strip along the bottom,
  // and the document's title strip below the bars.
  const int32_t barsBottom = form.DocumentArea().Bounds().Top;
  ASSERT_GT(barsBottom, 0);
  EXPECT_EQ(shot.PixelAt(width - 5, 3), 0xE5E5E5u);
  EXPECT_EQ(shot.PixelAt(width - 5, height / 2), 0x808080u);
  // The status bar: a grey top line, then the white interface colour at 90 % down to the
  // bottom, with the zoom panel's "100%" near the right end.
  const int32_t statusTop = height - form.StatusBar().BarHeight();
  EXPECT_EQ(shot.PixelAt(width / 2, statusTop), 0x808080u);
  EXPECT_EQ(shot.PixelAt(width / 2, height - 2), 0xE6E6E6u);
  EXPECT_EQ(form.StatusBar().PanelText(18), "100%");
  EXPECT_EQ(form.StatusBar().GetPanelRect(19).Right, width);
  // The toolbars between the menu bar and the documents, in the white face colour.
  EXPECT_EQ(form.Band().Bounds().Top, form.MenuBar().Bounds().Bottom);
  EXPECT_EQ(barsBottom, form.Band().Bounds().Bottom);
  EXPECT_EQ(shot.PixelAt(width / 3, barsBottom + 5), 0x3A6A9Cu);  // BGR 0x9C6A3A as the screen shows it
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "main_window"));

  // The user cannot make it smaller than the least size.
  test::ResizeFromOutside(form, 100, 100);
  const int32_t minimum = ScaleDesignPixels(kMainMinimumDesignSize);
  EXPECT_GE(form.ClientSize().Width, minimum);
  EXPECT_GE(form.ClientSize().Height, minimum);
}

TEST_F(MainWindowOnDisplayTest, HotKeysAndChordsThroughTheToolkit) {
  TMainForm& form = *GetMainForm();
  ASSERT_TRUE(WaitExposed(form));
  // F9 is Full Screen; Esc leaves it before anything else sees the key.
  Key(TDisplayKey::F9, 0, 75);
  EXPECT_TRUE(form.FullScreen());
  Key(TDisplayKey::Escape, 0, 9);
  EXPECT_FALSE(form.FullScreen());

  // Ctrl+K then Z (zoom list): the band here has no zoom box, and the Zoom dialog stands in
  // for it.
  bool zoomDialog = false;
  SetModalFormObserver([&](TFormEx& dialog) {
    if (!dialog.Form().HasControl("Zoom200RadBtn")) return;
    zoomDialog = true;
    dialog.Form().EndModal(platform::FormResult::Cancel);
  });
  Key(TDisplayKey::Control, Ctrl, 37);
  Key(TDisplayKey::K, Ctrl, 45, u"\x0b");
  EXPECT_TRUE(Boxes->Shown.empty());
  Key(TDisplayKey::Z, 0, 52, u"z");
  SetModalFormObserver(nullptr);
  EXPECT_TRUE(zoomDialog);
  EXPECT_TRUE(Boxes->Shown.empty());
  // Ctrl+K then Q is bound to nothing: swallowed without a word.
  Key(TDisplayKey::K, Ctrl, 45, u"\x0b");
  Key(TDisplayKey::Q, 0, 24, u"q");
  EXPECT_TRUE(Boxes->Shown.empty());

  // The keypad's 5 and the main 5 are different keys, whatever Num Lock does: bound by the
  // user, Ctrl with the keypad 5 tiles the document windows, while Ctrl+5 gives the caret's
  // paragraph 1.5 line spacing and leaves the windows alone.
  GetHotKeyManager()->SetCommandHotKeys(90040, {0x6504});
  Boxes->Shown.clear();
  Key(TDisplayKey::KeypadClear, Ctrl | Keypad, 84);  // Num Lock off
  ASSERT_EQ(form.DocumentFrames().size(), 1u);
  const TSize area = form.DocumentArea().ClientSize();
  EXPECT_EQ(form.DocumentFrames()[0]->Bounds().Width(), area.Width);
  EXPECT_TRUE(Boxes->Shown.empty());
  Key(TDisplayKey::Digit5, Ctrl, 14, u"5");
  EXPECT_TRUE(Boxes->Shown.empty());
  ASSERT_NE(GetActiveDoc(), nullptr);
  const TDoc& doc = *GetActiveDoc();
  EXPECT_EQ(GetParFormatField(doc.Paragraph(doc.Caret.Par).Format, TParProp::LineSpacing), 360);
  EXPECT_EQ(form.DocumentFrames()[0]->Bounds().Width(), area.Width);

  // AltGr selects characters and is not Ctrl+Alt: AltGr+Y is no hot key, while Ctrl+Alt+Y
  // (replace all next) is one: with no replacement run yet it opens the search tool, the
  // find panel by default, at its replace part.
  Boxes->Shown.clear();
  Key(TDisplayKey::AltGr, AltGr, 108);
  Key(TDisplayKey::Y, AltGr, 29, u"\u2190");
  EXPECT_TRUE(Boxes->Shown.empty());
  EXPECT_FALSE(FindPanelShown());
  Key(TDisplayKey::Y, Ctrl | Alt, 29);
  EXPECT_TRUE(Boxes->Shown.empty());
  EXPECT_TRUE(FindPanelShown());
  EXPECT_TRUE(FindSession().More);
}

// Closing the main window ends the message loop (the program), through the toolkit's own
// close path; a safety timer would end it otherwise and say so.
TEST_F(MainWindowOnDisplayTest, ClosingTheMainWindowEndsTheLoop) {
  ASSERT_TRUE(WaitExposed(*GetMainForm()));
  bool safetyFired = false;
  test::TOneShotTimer safety(5000, [&] {  // stops with the test
    safetyFired = true;
    platform::QuitMessageLoop(1);
  });
  platform::PostTask([] { test::CloseFromOutside(*GetMainForm()); });
  EXPECT_EQ(platform::RunMessageLoop(), 0);
  EXPECT_FALSE(safetyFired);
  EXPECT_FALSE(GetMainForm()->IsVisible());
}

}  // namespace
}  // namespace qlx

namespace qlx {
namespace {

// Runs the toolkit's loop until the condition holds (a minute at most, against a hang).
bool SettleUntil(const std::function<bool()>& done) { return test::SettleUntil(done); }

TPoint CentreOf(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

TEST_F(MainWindowOnDisplayTest, AMenuDropsDownAndItsItemRunsTheCommand) {
  TMainForm& form = *GetMainForm();
  ASSERT_TRUE(WaitExposed(form));
  TMenuBar& bar = form.MenuBar();
  size_t view = SIZE_MAX;
  for (size_t i = 0; i < form.MainMenu().Items.size(); ++i)
    if (form.MainMenu().Items[i]->Caption == "&View") view = i;
  ASSERT_NE(view, SIZE_MAX);

  TSurface menuShot;
  bool captured = false, clicked = false;
  // The menu loop runs inside the click; the timer acts in it as the user would.
  test::TOneShotTimer user(300, [&] {
    captured = test::CapturePopupMenu(menuShot);
    clicked = test::ClickPopupMenuItem("Full Screen");
  });
  test::ClickAt(bar, CentreOf(bar.ItemRect(view)));
  ASSERT_TRUE(captured);
  EXPECT_TRUE(clicked);
  EXPECT_FALSE(test::PopupMenuOpen());
  EXPECT_TRUE(form.FullScreen());
  Key(TDisplayKey::Escape, 0, 9);
  EXPECT_FALSE(form.FullScreen());

  // The View menu lists its items one below another: taller than wide, and far taller than one
  // row of the bar.
  EXPECT_GT(menuShot.Height(), menuShot.Width());
  EXPECT_GT(menuShot.Height(), 10 * bar.BarHeight());
  EXPECT_TRUE(test::MatchesExpectedImage(menuShot, "ui/screenshots/expected", "open_menu"));
}

TEST_F(MainWindowOnDisplayTest, AToolbarButtonRunsItsCommandAndARefusedOneSaysWhy) {
  TMainForm& form = *GetMainForm();
  ASSERT_TRUE(WaitExposed(form));
  test::ResizeFromOutside(form, 1000, 500);
  size_t item = SIZE_MAX;
  TCommandBar* viewBar = form.Band().FindCommand(7000, &item);
  ASSERT_NE(viewBar, nullptr);
  ASSERT_TRUE(viewBar->IsVisible());
  EXPECT_TRUE(viewBar->ItemEnabled(item));
  test::ClickAt(*viewBar, CentreOf(viewBar->Items()[item].Bounds));
  EXPECT_TRUE(form.FullScreen());
  Key(TDisplayKey::Escape, 0, 9);
  EXPECT_FALSE(form.FullScreen());
  test::LeaveWindow(*viewBar);

  // A refused command: resting on its button brings the rich tooltip that ends with the
  // reason, and a click runs nothing. The first such button the shown toolbars hold is taken,
  // so that building one more command never turns this test into a dialog left waiting.
  TCommandBar* refusedBar = nullptr;
  size_t refusedItem = SIZE_MAX;
  std::string reason;
  for (int bar = 0; bar < 32 && !refusedBar; ++bar) {
    if (!(form.Band().ShownToolbars() & (1u << bar)) || !form.Band().Bar(bar).IsVisible()) continue;
    for (size_t i = 0; i < form.Band().Bar(bar).Items().size() && !refusedBar; ++i) {
      const TBarItem& item = form.Band().Bar(bar).Items()[i];
      if (item.Command <= 0 || item.Bounds.IsEmpty() || !item.Arrow.IsEmpty() || item.Combo) continue;
      if (GetCommandManager()->IsEnabled(item.Command)) continue;
      refusedBar = &form.Band().Bar(bar), refusedItem = i;
      reason = GetCommandManager()->GetUnavailableReasonText();
    }
  }
  ASSERT_NE(refusedBar, nullptr) << "no shown toolbar holds a refused command";
  const int32_t refused = refusedBar->Items()[refusedItem].Command;
  EXPECT_FALSE(refusedBar->ItemEnabled(refusedItem));
  test::MoveMouse(*refusedBar, CentreOf(refusedBar->Items()[refusedItem].Bounds));
  ASSERT_TRUE(SettleUntil([&] { return refusedBar->RichHintShown(); })) << refused;
  EXPECT_TRUE(refusedBar->RichHintText().starts_with("^b")) << refusedBar->RichHintText();
  EXPECT_NE(refusedBar->RichHintText().find("^p^p^D" + reason + "^A"), std::string::npos) << refusedBar->RichHintText();
  int32_t ran = 0;
  refusedBar->OnCommand = [&ran](int32_t command) { ran = ExecuteCommand(command) ? command : -command; };
  test::ClickAt(*refusedBar, CentreOf(refusedBar->Items()[refusedItem].Bounds));
  EXPECT_EQ(ran, -refused);  // handed to the command manager, which refused it
  test::LeaveWindow(*refusedBar);
  EXPECT_TRUE(SettleUntil([&] { return !refusedBar->RichHintShown(); }));
}

TEST_F(MainWindowOnDisplayTest, ANarrowToolbarShowsTheRestInItsOverflowWindow) {
  TMainForm& form = *GetMainForm();
  ASSERT_TRUE(WaitExposed(form));
  // The Edit toolbar holds 27 commands in three rows of its narrow default width.
  TCommandBar& edit = form.Band().Bar(1);
  ASSERT_TRUE(edit.IsVisible());
  TCommandBar* overflow = edit.OverflowBar();
  ASSERT_NE(overflow, nullptr);
  EXPECT_EQ(edit.Items().size() + overflow->Items().size(), 27u);
  EXPECT_EQ(edit.RowsUsed(), 3);
  EXPECT_FALSE(overflow->Items().empty());
  EXPECT_FALSE(edit.Expanded());

  test::MoveMouse(edit, {5, 5});
  ASSERT_TRUE(SettleUntil([&] { return edit.Expanded(); }));
  ASSERT_TRUE(WaitExposed(*overflow));
  // Directly below the bar, as wide as it, its items continuing the list.
  const TPoint barBottom = edit.ClientToScreen({0, edit.ClientSize().Height});
  EXPECT_EQ(overflow->ClientToScreen({0, 0}).Y, barBottom.Y);
  EXPECT_EQ(overflow->ClientSize().Width, edit.ClientSize().Width);
  EXPECT_EQ(overflow->Items().front().ListIndex, edit.Items().back().ListIndex + 1);
  TSurface shot;
  ASSERT_TRUE(CaptureFromScreen(*overflow, shot));
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "toolbar_overflow"));
  // The toolbar's name stands right below the overflow window.
  const platform::TWindow* name = ToolbarNameWindow();
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->Bounds().Top, overflow->Bounds().Bottom);
  EXPECT_EQ(name->Bounds().Left, overflow->Bounds().Left);

  // Leaving both closes it, and the name with it, after the delay.
  test::LeaveWindow(edit);
  EXPECT_TRUE(SettleUntil([&] { return !edit.Expanded(); }));
  EXPECT_EQ(ToolbarNameWindow(), nullptr);
}

// A leave the bar never heard of (a drop-down held the pointer while it moved off the bar):
// the bar believes the pointer rests on it, while the real one is far away. Its overflow
// window must not open where the pointer is not; the bar's timer, which runs while it
// believes the pointer is on it, stops once it knows better.
TEST_F(MainWindowOnDisplayTest, TheOverflowWindowStaysShutWhenThePointerLeftUnheard) {
  TMainForm& form = *GetMainForm();
  ASSERT_TRUE(WaitExposed(form));
  TCommandBar& edit = form.Band().Bar(1);
  ASSERT_TRUE(edit.IsVisible());
  ASSERT_NE(edit.OverflowBar(), nullptr);
  ASSERT_FALSE(edit.OverflowBar()->Items().empty());
  test::LeaveWindow(edit);
  test::DeliverMoveWithoutPointer(edit, {5, 5});
  EXPECT_TRUE(SettleUntil([&] { return edit.Expanded() || !edit.WatchesPointer(); }));
  EXPECT_FALSE(edit.Expanded());
}

}  // namespace
}  // namespace qlx

namespace qlx {
namespace {

TEST_F(MainWindowOnDisplayTest, ToolbarsThatDoNotFitScrollWithTheBandsArrows) {
  TMainForm& form = *GetMainForm();
  ASSERT_TRUE(WaitExposed(form));
  TCommandBarBand& band = form.Band();
  ASSERT_TRUE(band.Scrolling());  // the design width holds a few of the eight toolbars
  EXPECT_EQ(band.FirstShown(), 0);
  EXPECT_FALSE(band.Bar(kHelpToolbar).IsVisible());
  test::ClickAt(band.ScrollButton(true), {5, 5});
  EXPECT_EQ(band.FirstShown(), 1);
  EXPECT_FALSE(band.Bar(0).IsVisible());
  EXPECT_TRUE(band.Bar(1).IsVisible());
  // Wide enough for all: no arrows, and the Help toolbar ends at the band's right edge.
  test::ResizeFromOutside(form, 1020, 500);
  EXPECT_FALSE(band.Scrolling());
  EXPECT_FALSE(band.ScrollButton(true).IsVisible());
  ASSERT_TRUE(band.Bar(kHelpToolbar).IsVisible());
  EXPECT_EQ(band.Bar(kHelpToolbar).Bounds().Right, band.ClientSize().Width);
}

}  // namespace
}  // namespace qlx
