/*
 * Checks three pure calculations behind the document view: the zoom that fits a page or its text
 * into a window, the clamping of a scroll origin, and the decision to dim a paragraph. Each takes
 * its whole input as a small struct, so no document, window or fixture is needed. The zoom test
 * fills a fresh input for each case, while the other two change one input step by step and depend
 * on that order.
 */
#include "engine/layout/view/DocViewState.h"

#include "engine/layout/view/ViewGeometry.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

TEST(DocViewStateTest, FitZoomForEveryMode) {
  // A Letter page at 100% (816 x 1056 pixels) with 624 pixels of text.
  struct TCase {
    const char* Name;
    int32_t Fit, View, W, H, Want;
  };
  const TCase cases[] = {
      {"percentage keeps the zoom", ZoomFit::Percent, ViewMode::PrintLayout, 1000, 800, 130},
      {"page width", ZoomFit::PageWidth, ViewMode::PrintLayout, 1652, 800, 200},
      {"page width in a 20-pixel window", ZoomFit::PageWidth, ViewMode::PrintLayout, 20, 800, 10},
      {"text width", ZoomFit::TextWidth, ViewMode::PrintLayout, 1288, 800, 200},
      {"whole page limited by width", ZoomFit::WholePage, ViewMode::PrintLayout, 428, 2000, 50},
      {"whole page limited by height", ZoomFit::WholePage, ViewMode::PrintLayout, 2000, 548, 50},
      {"two pages", ZoomFit::TwoPages, ViewMode::PrintLayout, 849, 2000, 50},
      {"draft text width less the style area", ZoomFit::TextWidth, ViewMode::Draft, 724, 800, 100},
      {"draft ignores page fits", ZoomFit::WholePage, ViewMode::Draft, 400, 400, 130},
      {"huge window stops at 500", ZoomFit::PageWidth, ViewMode::PrintLayout, 100000, 800, 500},
  };
  // The window sizes are the wanted page size plus margins. For page width, 816 * 2 + 20 = 1652
  // gives 200; for draft, 624 + 100 of style area = 724 gives 100. A 20-pixel window leaves
  // nothing for the page and stops at the lower limit of 10.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFitZoomInput in;
    // No fitted case expects 130, so a result of 130 means the current zoom was left alone.
    in.Zoom = 130;
    in.ZoomFit = c.Fit;
    in.ViewMode = c.View;
    in.ClientWidth = c.W;
    in.ClientHeight = c.H;
    in.PageWidth = 816;
    in.PageHeight = 1056;
    in.TextWidth = 624;
    in.StyleAreaWidth = 100;
    EXPECT_EQ(FitZoom(in), c.Want);
  }
}

TEST(DocViewStateTest, ScrollOriginStaysInsideTheView) {
  TScrollLimits limits{2000, 5000, 800, 600};
  EXPECT_EQ(ClampScrollPos(TPoint{-5, -40}, limits), (TPoint{0, 0}));
  // The furthest origin is the view minus the window: 2000 - 800 = 1200 across and 5000 - 600 =
  // 4400 down.
  EXPECT_EQ(ClampScrollPos(TPoint{5000, 9000}, limits), (TPoint{1200, 4400}));
  EXPECT_EQ(ClampScrollPos(TPoint{300, 200}, limits), (TPoint{300, 200}));
  // A view smaller than the window scrolls nowhere.
  EXPECT_EQ(ClampScrollPos(TPoint{30, 20}, TScrollLimits{500, 400, 800, 600}), (TPoint{0, 0}));
  // Text-width fit: x stays at the page's text.
  TScrollLimits fixed = limits;
  fixed.FixedX = true;
  fixed.PageLeft = 100;
  fixed.PageLeftMargin = 96;
  // The requested x of 0 is ignored: 100 + 96 - 20 = 176 leaves 20 pixels in front of the text.
  EXPECT_EQ(ClampScrollPos(TPoint{0, 10}, fixed).X, 176);
  // Suppression wins over both the limits and the fixed x, so even negative values pass through.
  fixed.Suppressed = true;
  EXPECT_EQ(ClampScrollPos(TPoint{-7, -9}, fixed), (TPoint{-7, -9}));
}

TEST(DocViewStateTest, InactiveParagraphs) {
  TInactiveQuery q;
  q.DimInactiveOption = true;
  q.InHeaderFooterStory = true;
  EXPECT_TRUE(IsParagraphInactive(q));   // a header while the main text is edited
  q.EditingHeaderFooter = true;
  EXPECT_FALSE(IsParagraphInactive(q));
  q.InHeaderFooterStory = false;
  EXPECT_TRUE(IsParagraphInactive(q));   // the main text while a header is edited
  q.PrintPreview = true;
  EXPECT_FALSE(IsParagraphInactive(q));
  // Cleared again so that printing alone has to prevent the dimming.
  q.PrintPreview = false;
  q.Printing = true;
  EXPECT_FALSE(IsParagraphInactive(q));
  q.Printing = false;
  q.DimInactiveOption = false;
  EXPECT_FALSE(IsParagraphInactive(q));
}

}  // namespace
}  // namespace qlx
