// The horizontal ruler of a document window on a real display (Xvfb): a paragraph with
// indents and one tab stop of every kind is shown at two zooms; the picture is compared
// with an expected image and checked on its own: every tab glyph's stem, the indent markers
// and the margin band stand at the pixels the twips of the file give at the zoom, and the
// ruler follows the caret into a paragraph without stops; the vertical ruler shows the
// page's top margin where the page's text begins.
#include "engine/layout/view/DocView.h"
#include "engine/model/document/Doc.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/units/MeasurementUnits.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/startup/StartupTable.h"
#include "platform/Surface.h"
#include "tests/ui/support/BoardOnDisplay.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/window/Ruler.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/startup/ShellStartup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace qlx {
namespace {

using platform::TSurface;
using test::TDisplayKey;

bool IsRulerInk(uint32_t pixel) { return (pixel & 0xFF) + ((pixel >> 8) & 0xFF) + ((pixel >> 16) & 0xFF) < 3 * 64; }

class RulerOnDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    SetCaretBlinkInterval(0);
    const String file = test::PrivateFixtureCopy("data/rtf/ruler_tabs.rtf");
    Session = test::StartTestShell({u"-dss", file}, platform::ApplicationMode::Windowed);
    test::CloseControlBoardAtStart();  // the documents need the room
    InstallMessageBoxBackend(std::make_unique<THeadlessMessageBoxes>());
    // The scale in inches whatever the locale's default: the numbers then stand on whole
    // inches, away from the fixture's stops at half inches.
    UnitBefore = CurrentMeasurementUnit();
    SetCurrentMeasurementUnit(TMeasurementUnit::Inches);
    test::SettleEvents();
    if (TDoc* doc = GetActiveDoc()) GetDocDispatcher()->FormOf(*doc)->SetClientSize({640, 200});
    test::SettleEvents();
  }
  void TearDown() override {
    test::StopTestShell(std::move(Session));
    SetCaretBlinkInterval(530);
    SetCurrentMeasurementUnit(UnitBefore);
  }

 public:
  TDocForm& Form() { return *GetDocDispatcher()->FormOf(*GetActiveDoc()); }

  // Window x of a position given in twips from the page's left edge, at the view's zoom.
  int32_t PageTwipsToWindowX(int32_t twips) {
    const TDocView& view = Form().View();
    return view.Area.Left + view.PageRect(0).Left - view.Scroll.X + Form().Document().TwipsToPixelsX(twips);
  }
  int32_t PageTwipsToWindowY(int32_t twips) {
    const TDocView& view = Form().View();
    return view.Area.Top + view.PageRect(0).Top - view.Scroll.Y + Form().Document().TwipsToPixelsY(twips);
  }


 protected:
  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  TMeasurementUnit UnitBefore = TMeasurementUnit::Inches;
};

// Every mark of the fixture's first paragraph: \margl1440 \li1080 \fi-720 \ri720 on a page
// of 8640 twips with \margr720, and stops left 720, centre 2160, bar 3600, right 5040,
// decimal 6120 (twips from the left margin).
void ExpectMarksOfFirstParagraph(RulerOnDisplayTest& test, TDocForm& form, const TSurface& shot) {
  const TRect ruler = form.HorizontalRuler().Bounds();
  const int32_t bandBottom = ruler.Top + RulerMetric::BandTop + RulerMetric::BandHeight;
  for (const int32_t stop : {720, 2160, 3600, 5040, 6120}) {
    const int32_t x = test.PageTwipsToWindowX(1440 + stop);
    SCOPED_TRACE(testing::Message() << "tab stop " << stop << " at x " << x);
    // Every glyph has a two-pixel stem, the glyph's height tall, standing on the position.
    for (int32_t y = bandBottom - RulerMetric::TabGlyphHeight; y < bandBottom; ++y) {
      EXPECT_TRUE(IsRulerInk(shot.PixelAt(x, y))) << "y " << y;
      EXPECT_TRUE(IsRulerInk(shot.PixelAt(x + 1, y))) << "y " << y;
    }
    EXPECT_FALSE(IsRulerInk(shot.PixelAt(x - 1, bandBottom - 3)));
    EXPECT_FALSE(IsRulerInk(shot.PixelAt(x + 2, bandBottom - 3)));
  }
  // The first-line marker's point and the hanging marker's point.
  EXPECT_TRUE(IsRulerInk(shot.PixelAt(test.PageTwipsToWindowX(1440 + 360), ruler.Top + RulerMetric::FirstMarkerTop +
                                                                                  RulerMetric::MarkerHeight - 1)));
  EXPECT_TRUE(IsRulerInk(shot.PixelAt(test.PageTwipsToWindowX(1440 + 1080), bandBottom - RulerMetric::MarkerHeight)));
  // The margin band is darker than the text band on each side of the left margin.
  const int32_t margin = test.PageTwipsToWindowX(1440);
  const int32_t row = ruler.Top + RulerMetric::BandTop + 1;
  EXPECT_NE(shot.PixelAt(margin - 2, row), shot.PixelAt(margin + 2, row));
  EXPECT_EQ(shot.PixelAt(margin + 2, row) & 0xFFFFFF, 0xFFFFFFu);
  // The vertical ruler's band: the top margin (\margt360) over the text band.
  const TRect vertical = form.VerticalRuler().Bounds();
  EXPECT_EQ(vertical.Right, form.ViewArea().Left);
  const int32_t column = vertical.Left + RulerMetric::BandTop + 1;
  const int32_t textTop = test.PageTwipsToWindowY(360);
  EXPECT_NE(shot.PixelAt(column, textTop - 2) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(shot.PixelAt(column, textTop + 2) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(RulerOnDisplayTest, ShowsTheCaretParagraphsIndentsAndTabStopsAtTheZoom) {
  TDocForm& form = Form();
  ASSERT_TRUE(test::WaitExposed(form));
  TRuler& ruler = form.HorizontalRuler();
  ASSERT_TRUE(ruler.StateShown());
  EXPECT_EQ(ruler.State().TabStops.size(), 5u);
  TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(form, shot));
  ExpectMarksOfFirstParagraph(*this, form, shot);
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "ruler_tabs"));

  // At 75 % every mark moves with the zoom.
  form.View().SetZoom(75);
  form.ArrangeViewControls();
  form.RepaintView();
  test::SettleEvents();
  EXPECT_EQ(ruler.State().PixelsPerInch, 72);
  EXPECT_EQ(ruler.State().Unit, 1);
  TSurface zoomed;
  ASSERT_TRUE(test::CaptureFromScreen(form, zoomed));
  ExpectMarksOfFirstParagraph(*this, form, zoomed);
  form.View().SetZoom(100);
  form.ArrangeViewControls();
  form.RepaintView();
  test::SettleEvents();

  // The caret moves into the paragraph without stops or indents: the ruler follows.
  test::SendKey(form, TDisplayKey::Down, 0, 116);
  test::SettleEvents();
  EXPECT_EQ(form.Document().Caret.Par, 1);
  EXPECT_TRUE(ruler.State().TabStops.empty());
  EXPECT_EQ(ruler.State().LeftIndent, 0);
  TSurface plain;
  ASSERT_TRUE(test::CaptureFromScreen(form, plain));
  const TRect bounds = ruler.Bounds();
  const int32_t bandBottom = bounds.Top + RulerMetric::BandTop + RulerMetric::BandHeight;
  const int32_t oldStopX = PageTwipsToWindowX(1440 + 720);
  EXPECT_FALSE(IsRulerInk(plain.PixelAt(oldStopX, bandBottom - 3))) << "a tab glyph stayed behind";
  // The hanging marker now stands at the left margin.
  EXPECT_TRUE(IsRulerInk(plain.PixelAt(PageTwipsToWindowX(1440), bandBottom - RulerMetric::MarkerHeight)));
}

}  // namespace
}  // namespace qlx
