// The Spotlight through the real command path on the eight-page fixture: the first use runs
// the settings dialog (Cancel ends the command but the dialog is not asked again), the
// command toggles the document's own Spotlight and shows it checked, closing needs it on, and
// the painted view greys the text outside the caret's paragraph.
#include "ui/document/window/SpotlightMode.h"

#include "engine/layout/view/DocView.h"
#include "engine/layout/view/ViewPainter.h"
#include "engine/model/document/Doc.h"
#include "engine/operations/selection/ViewStates.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Application.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/dialogs/writing/SpotlightSettingsDialog.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/MainForm.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

class SpotlightCommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy("data/rtf/print_pages.rtf")});
    platform::ProcessPendingEvents();
    Doc = GetActiveDoc();
    ASSERT_NE(Doc, nullptr);
    Saved = ViewOptions();
  }
  void TearDown() override {
    SetSpotlightFormRunner(nullptr);
    ViewOptions() = Saved;
    test::StopTestShell(std::move(Session));
  }
  TDocForm& Form() { return *GetDocDispatcher()->FormOf(*Doc); }
  int Checked() { return GetCommandManager()->GetCheckState(8120); }

  std::unique_ptr<TShellSession> Session;
  TDoc* Doc = nullptr;
  TViewOptions Saved;
};

TEST_F(SpotlightCommandsTest, TheFirstUseAsksForTheSettingsOnceAndTheCommandTogglesTheDocument) {
  ViewOptions().Spotlight = 0x00C9;  // the defaults: not set up yet
  int shown = 0;
  bool answer = false;
  SetSpotlightFormRunner([&](TSpotlightForm&) {
    ++shown;
    return answer;
  });
  EXPECT_FALSE(GetCommandManager()->IsEnabled(8122)) << "nothing to close while the Spotlight is off";
  ExecuteCommand(8120);
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(SpotlightOn(*Doc)) << "Cancel ends the command";
  EXPECT_EQ(ViewOptions().Spotlight, 0x0049) << "but the first-use bit is gone";
  ExecuteCommand(8120);
  EXPECT_EQ(shown, 1) << "no dialog the second time";
  EXPECT_TRUE(SpotlightOn(*Doc));
  EXPECT_EQ(Checked(), 1);
  EXPECT_TRUE(Form().Painter().SpotlightOn) << "the window hands the painter its switch";
  EXPECT_GT(Form().View().SpotlightPadding, 0) << "a centring Spotlight pads the view";
  ASSERT_TRUE(GetCommandManager()->IsEnabled(8122));
  ExecuteCommand(8122);
  EXPECT_FALSE(SpotlightOn(*Doc));
  EXPECT_EQ(Checked(), 0);
  EXPECT_EQ(Form().View().SpotlightPadding, 0);
  // Confirming the first dialog switches it on at once.
  ViewOptions().Spotlight = 0x00C9;
  answer = true;
  ExecuteCommand(8120);
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(SpotlightOn(*Doc));
  EXPECT_EQ(ViewOptions().Spotlight & SpotlightBit::NotSetUp, 0);
  // The settings while it is on: the window paints without the effect during the dialog, and
  // OK arranges it anew (no centring, no padding).
  ASSERT_GT(Form().View().SpotlightPadding, 0);
  bool effectWhileOpen = true;
  SetSpotlightFormRunner([&](TSpotlightForm& form) {
    effectWhileOpen = Form().Painter().SpotlightOn;
    form.Form().Click("CenterChkBx");
    return true;
  });
  ASSERT_TRUE(ExecuteCommand(8121));
  EXPECT_FALSE(effectWhileOpen);
  EXPECT_EQ(ViewOptions().Spotlight & SpotlightBit::Centre, 0);
  EXPECT_EQ(Form().View().SpotlightPadding, 0);
  EXPECT_TRUE(Form().Painter().SpotlightOn);
}

// The darkest and brightest R + G + B of the surface's rows: the ink of the text there and
// its paper.
struct TRowsInk {
  int32_t Ink = 3 * 255;
  int32_t Paper = 0;
};
TRowsInk InkOfRows(const platform::TSurface& s, int32_t top, int32_t bottom) {
  TRowsInk out;
  for (int32_t y = std::max(top, 0); y < std::min(bottom, s.Height()); ++y)
    for (int32_t x = 0; x < s.Width(); ++x) {
      const platform::TPixel p = s.PixelAt(x, y);
      const int32_t sum = int32_t(p & 0xFF) + int32_t((p >> 8) & 0xFF) + int32_t((p >> 16) & 0xFF);
      out.Ink = std::min(out.Ink, sum);
      out.Paper = std::max(out.Paper, sum);
    }
  return out;
}

TEST_F(SpotlightCommandsTest, TextOutsideTheLitParagraphIsPaintedDimmer) {
  ViewOptions().Spotlight = 0x0028;  // strong dimming, the whole paragraph, no centring
  ExecuteCommand(8100);              // Draft: the paragraphs of every page follow each other
  ExecuteCommand(8120);
  ASSERT_TRUE(SpotlightOn(*Doc));
  TDocForm& form = Form();
  form.RepaintView();
  const TViewPainter& painter = form.Painter();
  ASSERT_FALSE(IsRangeEmpty(painter.SpotlightRange));
  TRect spot;
  TSpotlightOptions options = painter.Spotlight;
  ASSERT_TRUE(SpotlightRect(form.View(), painter.SpotlightRange, options, spot));
  const int32_t top = spot.Top - form.View().Scroll.Y, bottom = spot.Bottom - form.View().Scroll.Y;
  const platform::TSurface& surface = form.Painter().Surface();
  const TRowsInk inside = InkOfRows(surface, top, bottom);
  const TRowsInk outside = InkOfRows(surface, bottom + 2, surface.Height());
  EXPECT_LT(inside.Ink, 200) << "the lit text is dark";
  EXPECT_EQ(inside.Paper, 3 * 255) << "on white";
  EXPECT_LT(outside.Ink, 200) << "there is text outside";
  EXPECT_LE(outside.Paper, 3 * 255 * 3 / 6) << "and it is dimmed: its paper is grey";
}

}  // namespace
}  // namespace qlx
