// The status bar's position panels and the auto-hiding toolbar band on a real display (Xvfb):
// the panels' texts checked against where the fixture puts the caret and clicked with the
// toolkit's own mouse events to open Go To; the band hidden and shown by moving the desktop's
// pointer itself, as a user does.
#include "engine/layout/view/CaretPlacement.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/model/document/Doc.h"
#include "foundation/units/MeasurementUnits.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Pointer.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/ui/support/BoardOnDisplay.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/dialogs/edit/GoToDialog.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/shell/bars/CommandBarBand.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/bars/MenuBar.h"
#include "ui/shell/startup/ShellStartup.h"
#include "ui/shell/window/StatusBar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace qlx {
namespace {

using platform::TSurface;

// The printing fixture: eight A4 pages with margins of one inch, each page's text one
// paragraph ("Alpha marks page 1 ...", "Bravo marks page 2 ...").
class StatusPositionOnDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy("data/rtf/print_pages.rtf")},
                                   platform::ApplicationMode::Windowed);
    Boxes = test::InstallHeadlessBoxes();
    test::SettleEvents();
    Form = GetMainForm();
    ASSERT_NE(Form, nullptr);
    ASSERT_TRUE(test::WaitExposed(*Form));
    // The board a new user finds open is closed, so the image shows the bars and documents alone.
    test::CloseControlBoardAtStart();
    test::ResizeFromOutside(*Form, 900, 600);
    Doc = GetActiveDoc();
    ASSERT_NE(Doc, nullptr);
    KeptPanels = ViewOptions().SBarPanels3;
    KeptToolbars = ViewOptions().Toolbars[0];
  }
  void TearDown() override {
    ViewOptions().SBarPanels3 = KeptPanels;
    ViewOptions().Toolbars[0] = KeptToolbars;
    test::StopTestShell(std::move(Session));
  }
  // Where the word begins the text of a paragraph (after a page break character there).
  TDocPos WordStart(const char16_t* word) {
    for (int32_t par = 0; par < Doc->ParagraphCount(); ++par) {
      const size_t at = Doc->Paragraph(par).PlainText().find(word);
      if (at <= 1) return {par, int32_t(at)};
    }
    ADD_FAILURE() << "no paragraph starts with " << platform::Utf16ToUtf8(word);
    return {};
  }
  int32_t ParagraphStarting(const char16_t* word) { return WordStart(word).Par; }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
  TMainForm* Form = nullptr;
  TDoc* Doc = nullptr;
  uint32_t KeptPanels = 0;
  uint8_t KeptToolbars = 1;
};

TEST_F(StatusPositionOnDisplayTest, PanelsShowTheCaretAndTheirClicksOpenGoTo) {
  ViewOptions().SBarPanels3 = KeptPanels | (1u << StatusPanel::Position) | (1u << StatusPanel::Line);
  TDocForm& window = *GetDocDispatcher()->FormOf(*Doc);
  // "Charlie" begins page 3; the caret after "Char" stands in column 5 of the page's first
  // line, whose top is the top margin.
  SetCaretAtParChar(window.View(), ParagraphStarting(u"Charlie"), WordStart(u"Charlie").Offset + 4,
                    CaretSet::ClearSelection);
  window.AfterCaretMove();
  // The count is of the pages laid out so far: let the background pagination finish.
  PaginateToEnd(*Doc);
  UpdateUI();
  test::SettleEvents();
  TStatusBar& status = Form->StatusBar();
  EXPECT_EQ(status.PanelText(StatusPanel::Position), "Page 3/8   Sec 1/1");
  EXPECT_EQ(status.PanelText(StatusPanel::Line), "At " + FormatMeasurement(1440) + "  Line 1  Col 5");
  TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(status, shot));
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "status_bar_position_panels"));

  // The left half of the page panel goes to a page, the line panel to a line.
  const TRect page = status.GetPanelRect(StatusPanel::Position);
  const TRect line = status.GetPanelRect(StatusPanel::Line);
  ASSERT_GT(page.Right, page.Left);
  ASSERT_GT(line.Right, line.Left);
  test::ClickAt(status, {page.Left + 4, (page.Top + page.Bottom) / 2});
  ASSERT_TRUE(test::SettleUntil([] { return GoToDialog() && GoToDialog()->Form().IsOpen(); }));
  EXPECT_EQ(GoToDialog()->Kind(), GoToKind::Page);
  test::ClickAt(status, {(line.Left + line.Right) / 2, (line.Top + line.Bottom) / 2});
  test::SettleEvents();
  EXPECT_EQ(GoToDialog()->Kind(), GoToKind::Line);
  // Going to page 5 moves the caret there, and the panel says so.
  GoToDialog()->SelectKind(GoToKind::Page);
  GoToDialog()->Form().SetText("NumUpDnEdt", "5");
  ASSERT_TRUE(GoToDialog()->Form().Click("GoToBtn"));
  UpdateUI();
  test::SettleEvents();
  EXPECT_EQ(Doc->Caret.Par, ParagraphStarting(u"Echo"));
  EXPECT_EQ(status.PanelText(StatusPanel::Position), "Page 5/8   Sec 1/1");
  EXPECT_EQ(status.PanelText(StatusPanel::Line), "At " + FormatMeasurement(1440) + "  Line 1  Col 1");
  GoToDialog()->Form().Click("CloseBtn");
}

// In auto-hide mode the band floats over the documents: away from it the pointer leaves it
// hidden, near it (in the strip of the menu bar, or on its place) the band comes up.
TEST_F(StatusPositionOnDisplayTest, AutoHiddenBandAppearsWhenThePointerNearsIt) {
  // The page count in the status bar is final once pagination has finished.
  PaginateToEnd(*Doc);
  ASSERT_TRUE(ExecuteCommand(6072));
  ASSERT_TRUE(Form->IsCommandBandAutoHide());
  TCommandBarBand& band = Form->Band();
  const TRect area = Form->DocumentArea().Bounds();
  const int32_t menuBottom = Form->MenuBar().Bounds().Bottom;
  EXPECT_EQ(area.Top, menuBottom) << "the floating band takes no room from the documents";
  const TSize client = Form->ClientSize();

  platform::MovePointerTo(Form->ClientToScreen({client.Width / 2, client.Height - 60}));
  ASSERT_TRUE(test::SettleUntil([&] { return !band.IsVisible(); }));
  TSurface hidden;
  ASSERT_TRUE(test::CaptureFromScreen(*Form, hidden));
  EXPECT_TRUE(test::MatchesExpectedImage(hidden, "ui/screenshots/expected", "auto_hidden_band_hidden", 8));

  // Into the menu bar's strip: the band comes up over the top of the document area.
  platform::MovePointerTo(Form->ClientToScreen({client.Width / 2, menuBottom / 2}));
  ASSERT_TRUE(test::SettleUntil([&] { return band.IsVisible(); }));
  test::SettleEvents();
  EXPECT_EQ(band.Bounds().Top, menuBottom);
  EXPECT_GT(band.Bounds().Bottom, menuBottom + 10);
  EXPECT_EQ(Form->DocumentArea().Bounds().Top, menuBottom);
  TSurface shown;
  ASSERT_TRUE(test::CaptureFromScreen(*Form, shown));
  // The band's pixels cover what the document showed there before.
  int32_t changed = 0;
  const TRect b = band.Bounds();
  for (int32_t y = b.Top; y < b.Bottom; ++y)
    for (int32_t x = b.Left; x < b.Right; ++x) changed += shown.PixelAt(x, y) != hidden.PixelAt(x, y);
  EXPECT_GT(changed, (b.Right - b.Left) * (b.Bottom - b.Top) / 10);
  EXPECT_TRUE(test::MatchesExpectedImage(shown, "ui/screenshots/expected", "auto_hidden_band_shown", 8));

  // Onto the band itself it stays; away again it goes.
  // The idle pass decides whether the band stays, from where the pointer is: once one has run
  // with the pointer on the band, a band that left would be gone.
  platform::MovePointerTo(Form->ClientToScreen({client.Width / 3, (b.Top + b.Bottom) / 2}));
  ASSERT_TRUE(test::WaitForIdle());
  EXPECT_TRUE(band.IsVisible());
  platform::MovePointerTo(Form->ClientToScreen({client.Width / 2, client.Height - 60}));
  ASSERT_TRUE(test::SettleUntil([&] { return !band.IsVisible(); }));
  ASSERT_TRUE(ExecuteCommand(6071));
  EXPECT_TRUE(band.IsVisible());
  EXPECT_EQ(Form->DocumentArea().Bounds().Top, band.Bounds().Bottom);
}

}  // namespace
}  // namespace qlx
