/*
 * Checks the arithmetic that places pages in a view, without a document or window. Most tests
 * build an input of equal Letter pages, adjust a few fields and compare the rectangles, extents
 * and scroll steps that ArrangePages returns. The remaining ones cover the choice between moving
 * pixels and repainting, the swapping of mirrored margins and the widths of the draft text area.
 * Because inputs are reused and altered within a test, later expectations build on the fields set
 * earlier.
 */
#include "engine/layout/view/ViewGeometry.h"

#include "foundation/units/Scaling.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

// Letter pages (816 x 1056 px at 100%) at a zoom.
TArrangeInput LetterPages(int32_t zoom, int32_t clientWidth, int32_t pages) {
  TArrangeInput in;
  in.ClientWidth = clientWidth;
  in.ClientHeight = 900;
  // Whole-number division drops the fraction: at 133% the width is 1085, not 1085.28, and the
  // expected positions rely on that.
  in.MaxPageWidth = 816 * zoom / 100;
  in.MaxPageHeight = 1056 * zoom / 100;
  in.PaginationComplete = true;
  for (int32_t i = 0; i < pages; ++i)
    in.Pages.push_back({in.MaxPageWidth, in.MaxPageHeight, in.MaxPageHeight / 2, false});
  return in;
}

TEST(ViewGeometry, PagesPerRowFollowWindowWidthAndZoom) {
  struct Case {
    int32_t Zoom;
    int32_t ClientWidth;
    int32_t Pages;
    int32_t ZoomFit;
    int32_t PerRow;
    int32_t TotalWidth;
  };
  const Case cases[] = {
      {100, 1700, 5, ZoomFit::Percent, 2, 1700},     // (1700 - 10) / 826 = 2
      {100, 1600, 5, ZoomFit::Percent, 1, 1600},
      {100, 600, 5, ZoomFit::Percent, 1, 836},       // never fewer than one: the page scrolls
      {50, 1700, 5, ZoomFit::Percent, 4, 1700},      // (1690) / 418 = 4
      {50, 1700, 3, ZoomFit::Percent, 3, 1700},      // no more than there are pages
      {75, 1900, 9, ZoomFit::Percent, 3, 1900},      // W = 612: 1890 / 622 = 3
      {133, 2400, 5, ZoomFit::Percent, 2, 2400},     // W = 1085: 2390 / 1095 = 2
      {200, 1700, 5, ZoomFit::Percent, 1, 1700},
      {50, 1700, 5, ZoomFit::WholePage, 1, 1700},
      {50, 1700, 5, ZoomFit::TwoPages, 2, 1700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "zoom " << c.Zoom << " window " << c.ClientWidth << " fit " << c.ZoomFit);
    TArrangeInput in = LetterPages(c.Zoom, c.ClientWidth, c.Pages);
    in.ZoomFit = c.ZoomFit;
    // Under a percentage zoom a row takes (window - 10) / (page + 10) pages, at least one and at
    // most as many as exist. At 1600 pixels that is 1590 / 826, which rounds down to 1. The two
    // page fits set 1 and 2 per row, whatever the window would hold.
    const TPageArrangement a = ArrangePages(in);
    EXPECT_EQ(a.PagesPerRow, c.PerRow);
    EXPECT_EQ(a.TotalWidth, c.TotalWidth);
    ASSERT_EQ(a.PageRects.size(), static_cast<std::size_t>(c.Pages));
    const int32_t W = in.MaxPageWidth, H = in.MaxPageHeight;
    for (int32_t p = 0; p < c.Pages; ++p) {
      SCOPED_TRACE(p);
      const TRect& r = a.PageRects[static_cast<std::size_t>(p)];
      // Pages fill rows from left to right, with 10 pixels before each page and each row.
      EXPECT_EQ(r.Left, 10 + (p % c.PerRow) * (W + 10));
      EXPECT_EQ(r.Top, 10 + (p / c.PerRow) * (H + 10));
      EXPECT_EQ(r.Width(), W);
      EXPECT_EQ(r.Bottom - r.Top, H);
    }
    const int32_t rows = (c.Pages + c.PerRow - 1) / c.PerRow;
    EXPECT_EQ(a.RowTops.size(), static_cast<std::size_t>(rows));
    // Five pages at two per row make three rows, 3 * 1066 + 10 = 3208. Three half-size pages in
    // one row need only 548, so the window's 900 is used.
    EXPECT_EQ(a.TotalHeight, std::max(rows * (H + 10) + 10, in.ClientHeight));
  }
}

TEST(ViewGeometry, TitlePageStandsAloneUnderTwoPages) {
  TArrangeInput in = LetterPages(50, 1700, 3);
  in.ZoomFit = ZoomFit::TwoPages;
  in.Options.TitlePageAlone = true;
  const TPageArrangement a = ArrangePages(in);
  ASSERT_TRUE(a.BlankTitleSlot);
  ASSERT_EQ(a.PageRects.size(), 3u);
  // At 50% a page is 408 wide and takes 418 with its gap, so the first page starts at 428. The
  // blank slot uses up the left half of the row, which sends the second page to the next row at 10
  // + 528 + 10 = 548.
  EXPECT_EQ(a.PageRects[0].Left, 10 + 418) << "page 1 on the right of the blank slot";
  EXPECT_EQ(a.PageRects[0].Top, 10);
  EXPECT_EQ(a.PageRects[1].Left, 10);
  EXPECT_EQ(a.PageRects[1].Top, 10 + 528 + 10);
  EXPECT_EQ(a.VerticalPage, 528 + 10) << "two-page zoom scrolls by a page";
}

TEST(ViewGeometry, HiddenPageSpaceAndNarrowPages) {
  TArrangeInput in = LetterPages(100, 1000, 3);
  in.Options.HideSpaceBetweenPages = true;
  in.Pages[1].Empty = true;
  const TPageArrangement a = ArrangePages(in);
  // With the space hidden, a page takes its content height and not its full height: 1056 / 2 =
  // 528, so the second page starts at 5 + 528 + 2 = 535.
  const int32_t content = in.MaxPageHeight / 2;
  EXPECT_EQ(a.PageRects[0].Top, 5);
  EXPECT_EQ(a.PageRects[1].Top, 5 + content + 2);
  EXPECT_EQ(a.PageRects[2].Top, a.PageRects[1].Top) << "an empty page takes no room";
  EXPECT_EQ(a.TotalHeight, std::max(a.PageRects[2].Bottom + 5, 900));

  // One page per row: a narrower page is centred in the window.
  TArrangeInput narrow = LetterPages(100, 1000, 2);
  narrow.Pages[1].Width = 600;
  const TPageArrangement b = ArrangePages(narrow);
  // The widest page stays at the left margin although the window has room to spare; only the
  // narrower one is shifted, to 10 + (980 - 600) / 2 = 200.
  EXPECT_EQ(b.PageRects[0].Left, 10);
  EXPECT_EQ(b.PageRects[1].Left, 10 + (1000 - 20 - 600) / 2);
}

TEST(ViewGeometry, DraftRowsAbutAndReservedSlotsFillThePreviousHeight) {
  TArrangeInput in = LetterPages(100, 1000, 2);
  in.ViewMode = ViewMode::Draft;
  in.DraftMargin = 20;
  in.DraftTextWidth = 624;
  const TPageArrangement a = ArrangePages(in);
  EXPECT_EQ(a.PagesPerRow, 1);
  EXPECT_EQ(a.PageRects[0].Left, 20);
  EXPECT_EQ(a.PageRects[0].Top, 10);
  EXPECT_EQ(a.PageRects[1].Top, a.PageRects[0].Bottom) << "no gap between draft pages";
  // One pixel less than the content height, 528 - 1 = 527, so the second page starts at 10 + 527 =
  // 537.
  EXPECT_EQ(a.PageRects[0].Bottom - a.PageRects[0].Top, in.Pages[0].ContentHeight - 1);

  in.FirstParagraphInTable = true;
  in.ViewMode = ViewMode::DraftWrapped;
  EXPECT_EQ(ArrangePages(in).PageRects[0].Top, 20);
  // The centred width is the text plus a margin on both sides, 624 + 2 * 20 = 664, which leaves
  // 168 on the left.
  EXPECT_EQ(ArrangePages(in).PageRects[0].Left, (1000 - 664) / 2) << "wrapped draft is centred";

  TArrangeInput partial = LetterPages(100, 1000, 1);
  partial.PaginationComplete = false;
  // While pagination is unfinished, empty slots stand in up to the previous height, so the extent
  // does not shrink below 5000.
  partial.PreviousTotalHeight = 5000;
  const TPageArrangement p = ArrangePages(partial);
  ASSERT_FALSE(p.ReservedRects.empty());
  // A slot with its gap is 1056 + 10 = 1066 high, so the last one must end within one slot of the
  // old height and may not begin beyond it.
  EXPECT_GT(p.ReservedRects.back().Bottom, 5000 - 1066);
  EXPECT_LE(p.ReservedRects.back().Top, 5000);
  EXPECT_GE(p.TotalHeight, 5000);

  // A model page without height must not make the arrangement endless.
  partial.Options.HideSpaceBetweenPages = true;
  partial.Pages[0].Empty = true;
  partial.PreviousTotalHeight = 100000;
  EXPECT_FALSE(ArrangePages(partial).ReservedRects.empty());
}

TEST(ViewGeometry, OriginIsClampedToTheExtent) {
  TArrangeInput in = LetterPages(100, 1000, 2);
  in.Origin = {500, 99999};
  const TPageArrangement a = ArrangePages(in);
  EXPECT_EQ(a.Origin.X, 0);
  // Two pages make 2 * 1066 + 10 = 2142, so the origin stops at 2142 - 900 = 1242. A scroll page
  // is nine tenths of the window, 810 of 900 down and 900 of 1000 across.
  EXPECT_EQ(a.Origin.Y, a.TotalHeight - 900);
  EXPECT_EQ(a.VerticalPage, 810);
  EXPECT_EQ(a.HorizontalPage, 900);
}

TEST(ViewGeometry, SmallScrollsMovePixelsLargeOnesRepaint) {
  EXPECT_TRUE(ScrollMovesPixels(0, 800, 1000, false));   // 80%
  EXPECT_FALSE(ScrollMovesPixels(0, 900, 1000, false));  // 90%
  // The distance counts, not the direction: going back by 900 repaints just as going forward does.
  EXPECT_FALSE(ScrollMovesPixels(900, 0, 1000, false));
  EXPECT_FALSE(ScrollMovesPixels(0, 100, 1000, true)) << "a preview state always repaints";
}

TEST(ViewGeometry, MirrorMarginsSwapOnLeftPages) {
  TPageFormat f;
  f.LeftMargin = 1800;
  f.RightMargin = 1000;
  f.ZoomLeft = 120;
  f.ZoomRight = 67;
  const TPageMargins plain = GetPageMargins(f, true);
  EXPECT_EQ(plain.Left, 1800) << "without mirror margins nothing swaps";
  f.MirrorMargins = 1;
  // Passing true asks for a left page. The plain and the zoomed margins swap together, so both
  // pairs keep describing the same sides.
  const TPageMargins left = GetPageMargins(f, true);
  EXPECT_EQ(left.Left, 1000);
  EXPECT_EQ(left.Right, 1800);
  EXPECT_EQ(left.ZoomLeft, 67);
  EXPECT_EQ(GetPageMargins(f, false).Left, 1800);
}

TEST(DraftTextArea, MarginTextAndWrapWidths) {
  TDraftTextAreaInput in;
  in.SelectionBarWidth = 16;
  in.ClientWidthTwips = 12000;
  in.LargestTextWidth = 9360;
  // The margin is built with the same scaling helpers and not written as a number, because it
  // depends on the screen scale.
  const int32_t margin = ScreenPixelsToTwips(ScaleDesignPixels(8 + 24));
  EXPECT_EQ(ComputeDraftTextArea(in), (TDraftTextArea{margin, 9360, 9360})) << "the widest section";
  in.WrapToWindow = true;
  EXPECT_EQ(ComputeDraftTextArea(in), (TDraftTextArea{margin, 12000 - 2 * margin, 12000 - 2 * margin}));
  // Window wrapping is switched off again, since with it the width comes from the window and not
  // from the sections and tables.
  in.WrapToWindow = false;
  in.TableWidths = {8000, 11000};
  in.ShapeWidths = {10000};
  // The widest of 9360, 8000, 11000 and 10000 wins. Only the wrap width grows, and the text width
  // stays that of the widest section.
  EXPECT_EQ(ComputeDraftTextArea(in).WrapWidth, 11000) << "widened to the widest table";
  EXPECT_EQ(ComputeDraftTextArea(in).TextWidth, 9360);
}

}  // namespace
}  // namespace qlx
