// The view painter over the caret test document: the four tinted highlight layers (a golden
// image of a selection through a table), the tint arithmetic and patterns, scrolling that
// paints only the strip that came into view, fragment repaints and the re-entry guard.
#include "engine/layout/view/ViewPainter.h"

#include "engine/layout/painting/CaretPainter.h"
#include "engine/layout/view/DocView.h"
#include "engine/layout/pagination/PageList.h"
#include "engine/model/fields/Field.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/ViewStates.h"
#include "platform/Canvas.h"
#include "tests/engine/layout/CaretTestDocument.h"
#include "tests/support/RenderToPng.h"
#include "engine/layout/view/ViewPagePainter.h"
#include "tests/support/StandInPagePainter.h"

#include <gtest/gtest.h>

namespace qlx::test {
namespace {

using platform::TPixel;
using platform::TSurface;

// Keeps one fragment per highlight layer and answers null for a layer until Set has been called on
// it, so a test shows just the layers it names. The painter gets a pointer to this object and sees
// later changes without being told.
class TTestHighlights final : public IViewHighlights {
 public:
  TCompoundFragment Fragments[HighlightLayer::Count];
  bool Shown[HighlightLayer::Count] = {};
  const TCompoundFragment* Layer(int32_t layer) override { return Shown[layer] ? &Fragments[layer] : nullptr; }
  // Replaces the layer's single range and turns the layer on; nothing here turns it off again, so
  // a layer stays shown for the rest of the test.
  void Set(int32_t layer, const TDocRange& r) {
    Fragments[layer].SetSingleRange(r.Start.Par, r.Start.Offset, r.End.Par, r.End.Offset);
    Shown[layer] = true;
  }
};

// The view's real page painter, counting the pages it is asked for.
class TCountingPagePainter final : public IPagePainting {
 public:
  // The view is handed on to the real painter, so the pages come out as the view draws them and
  // pixel comparisons stay meaningful.
  TCountingPagePainter(TFontManager& fonts, const TDocView* view) : Real(fonts, view) {}
  // Runs on for the life of the object; a test has to note the value before a step and compare it
  // afterwards.
  int32_t Pages = 0;
  void PaintPage(TPage& page, platform::TCanvas& canvas, TPoint origin, const TCompoundFragment* fragment) override {
    ++Pages;
    Real.PaintPage(page, canvas, origin, fragment);
  }

 private:
  TViewPagePainter Real;
};

// Joins the caret document to a painter with counted pages and settable highlight layers. The
// usual test paints incrementally through Painter, then compares the result with a painter made on
// the spot, which has no earlier pixels to reuse.
class ViewPainterTest : public CaretTestDocument {
 protected:
  // Hides the base class's Build and has to run it first, because Fonts, View and the document's
  // paragraphs are used right after. Each test calls it itself, before touching Painter or Pages.
  void Build() {
    CaretTestDocument::Build();
    Pages = std::make_unique<TCountingPagePainter>(Fonts, View.get());
    Painter = std::make_unique<TViewPainter>(*View, *Pages, &Highlights);
  }
  // The selection from the middle of the paragraph above the table, through it, into the
  // text below; the other three layers on text around it.
  void SelectThroughTheTable() {
    // The arguments run start paragraph, start offset, flag, end offset, end paragraph: here from
    // offset 6 of Second to offset 10 of After. The selection layer comes from the document, so
    // Highlights is set for the other three layers only.
    SetSelection(*Doc, Second, 6, SelectFlag::Silent, 10, After);
    Highlights.Set(HighlightLayer::LockedSelection, {{First, 0}, {First, 17}});
    Highlights.Set(HighlightLayer::SelectionInstances, {{Short, 0}, {Short, 5}});
    Highlights.Set(HighlightLayer::FindResults, {{Filler, 0}, {Filler, 11}});
  }
  // A fresh painter's whole view at the current origin.
  void PaintFresh(TSurface& out) {
    // Shares Pages with the painter under test, so its work raises the same counter; check page
    // counts before calling this. It is given no caret, shape outline or blink phase, so the
    // reference image holds none of them.
    TViewPainter fresh(*View, *Pages, &Highlights);
    // A fatal assertion returns from this helper only, not from the calling test, which then goes
    // on with whatever the output surface held.
    ASSERT_TRUE(fresh.Paint(nullptr));
    out.Allocate(View->Area.Width, View->Area.Height);
    out.Canvas().CopyFrom(out.Bounds(), fresh.Surface(), {0, 0});
  }
  // Counts the pixels that differ, walking the width and height of the first surface; the second
  // must be at least as large. Both are flushed first so that drawing still pending on a canvas is
  // in the pixels when they are read directly.
  static int64_t DifferentPixels(TSurface& a, TSurface& b) {
    a.Flush();
    b.Flush();
    int64_t n = 0;
    for (int32_t y = 0; y < a.Height(); ++y)
      for (int32_t x = 0; x < a.Width(); ++x) n += (a.PixelAt(x, y) != b.PixelAt(x, y));
    return n;
  }

  // Throws the document's page layout away and lets the view arrange itself without it, which
  // gives the direct painting test a document with nothing laid out.
  void FreeLayoutForTest() {
    FreeLayout(*Doc);
    View->Rearrange();
  }

  // Members are destroyed in reverse order, so Painter goes before the page painter and the
  // highlights it refers to. Keep it declared last.
  TTestHighlights Highlights;
  std::unique_ptr<TCountingPagePainter> Pages;
  std::unique_ptr<TViewPainter> Painter;
};

TEST_F(ViewPainterTest, SelectionThroughATableWithTheOtherLayers) {
  Build();
  // An area of 320 by 260 at (6, 4) inside a window of 332 by 270 leaves a margin of 6 pixels
  // left, right and below, and 4 above.
  View->Area = {6, 4, 320, 260};
  View->Rearrange();
  SelectThroughTheTable();
  TSurface window(332, 270);
  // Black shows up against white paper, so the expected image also records that painting stays off
  // the margin.
  window.Canvas().FillRect(window.Bounds(), 0x000000);
  ASSERT_TRUE(Painter->Paint(&window));
  EXPECT_TRUE(MatchesExpectedPng(window, "view_selection_table_layers"));
}

// Tints a white row of six pixels and reads back which ones changed. In these cases s is the
// pixel's x plus y plus both scroll components, which ties the pattern to the document instead of
// the window. For the locked layer scrolled by one, x = 0 gives s = 1 (tinted), x = 1 gives 2
// (not) and x = 5 gives 6, which is 0 modulo 6 (tinted): "x....x". Without that anchoring, pixels
// moved by a scroll would not match the newly painted strip.
TEST_F(ViewPainterTest, TintsFollowTheLayerPatternFromTheDocumentOrigin) {
  struct {
    const char* Name;
    int32_t Layer;
    TPoint Scroll;
    const char* Tinted;  // which of the first six pixels of row 0 change
  } cases[] = {
      {"selection: all", HighlightLayer::Selection, {0, 0}, "xxxxxx"},
      {"locked: s mod 6 < 2", HighlightLayer::LockedSelection, {0, 0}, "xx...."},
      {"locked, scrolled by one", HighlightLayer::LockedSelection, {0, 1}, "x....x"},
      {"instances: odd s", HighlightLayer::SelectionInstances, {0, 0}, ".x.x.x"},
      {"find results, scrolled by one", HighlightLayer::FindResults, {1, 0}, "x.x.x."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TSurface s(6, 1);
    s.Canvas().FillRect(s.Bounds(), 0xFFFFFF);
    TintRegion(s, platform::TRegion(s.Bounds()), c.Layer, 0xD77800, c.Scroll);
    std::string seen;
    // Any change from white counts as tinted; the shade itself is checked in the second table.
    for (int32_t x = 0; x < 6; ++x) seen += s.PixelAt(x, 0) == 0xFFFFFF ? '.' : 'x';
    EXPECT_EQ(c.Tinted, seen);
  }
  // Layers 1-3 lighten each component to at least 208.
  EXPECT_EQ(0xF5D0D0u, LayerTint(0xF00000, HighlightLayer::FindResults));
  // TColor has blue in its high byte and TPixel has red there, so the tint 0x800000 turns white
  // paper into the pixel 0x000080, and 0xFFE0C0 turns it into 0xC0E0FF. Expected values have to be
  // written in pixel order.
  struct {
    TColor Selection;
    TPixel Pixel;
    TPixel Expected;
  } tints[] = {
      {0x800000, 0x000000, 0xFFFFFF},  // dark tint (navy): black text turns white
      {0x800000, 0xFFFFFF, 0x000080},  // paper takes the tint
      {0xFFE0C0, 0x000000, 0x163655},  // light tint: black text darkens, never below 0
      {0xFFE0C0, 0xFFFFFF, 0xC0E0FF},
  };
  for (const auto& t : tints) {
    SCOPED_TRACE(t.Pixel);
    TSurface s(1, 1);
    // Written straight into the pixel row, so the starting value is exact and no canvas colour
    // conversion takes part.
    s.Row(0)[0] = t.Pixel;
    TintRegion(s, platform::TRegion(s.Bounds()), HighlightLayer::Selection, t.Selection, {0, 0});
    EXPECT_EQ(t.Expected, s.PixelAt(0, 0));
  }
}

// The document window installs no layer source: layer 2 then shows the instances of the
// selected text the document's highlight found, checkered, all but the selected one (which
// is painted as the selection only); a single instance shows nothing more. Painting leaves
// the selection as it was.
TEST_F(ViewPainterTest, TheDocumentsInstancesOfTheSelectedTextArePaintedAsLayerTwo) {
  Build();
  // A null layer source makes the painter fall back on the document's own match highlight. The
  // fixture's Painter has Highlights installed and would not take that path.
  TViewPainter painter(*View, *Pages, nullptr);
  SetSelection(*Doc, First, 6, SelectFlag::Silent, 11, First);  // "bbbbb"
  const TDocRange selected{{First, 6}, {First, 11}};
  const TDocRange others[] = {{{Short, 0}, {Short, 5}}, {{Second, 6}, {Second, 11}}};
  // Runs one whole highlight round: arm it from the selection, hand in the matches, paint, copy
  // the picture out, then check that the selection is back to its one range. The lambda returns
  // nothing because ASSERT macros need a void function, and a failed one leaves the lambda only.
  const auto paintWith = [&](std::vector<TDocRange> matches, TSurface& out) {
    StartMatchHighlight(*Doc);
    ASSERT_GE(MatchHighlightState(*Doc), 0) << "the selection arms the highlight";
    TCompoundFragment found;
    // A new fragment already holds one empty range; it has to go, or it would be counted as a
    // match beside the real ones.
    found.SetCount(0);
    for (const TDocRange& m : matches) found.AppendRange(m);
    SetMatchHighlightResults(*Doc, found);
    ASSERT_TRUE(painter.Paint(nullptr));
    out.Allocate(View->Area.Width, View->Area.Height);
    out.Canvas().CopyFrom(out.Bounds(), painter.Surface(), {0, 0});
    out.Flush();
    ASSERT_EQ(Doc->Selection().GetCount(), 1);
    EXPECT_TRUE(SamePos(Doc->Selection().GetRange(0).Start, selected.Start));
    EXPECT_TRUE(SamePos(Doc->Selection().GetRange(0).End, selected.End));
    EXPECT_EQ(Doc->ModeFlag(156), 0) << "the swap is taken back";
  };
  // Gives the share of pixels inside a range's highlight rectangles that differ between two
  // pictures. The rectangles index the surfaces directly, so both must have been painted at the
  // present scroll position. Without rectangles the area stays 0; that fails the expectation and
  // returns 0.0 in place of a division by zero.
  const auto changedIn = [&](TSurface& a, TSurface& b, const TDocRange& r) {
    TCompoundFragment one;
    one.SetSingleRange(r.Start.Par, r.Start.Offset, r.End.Par, r.End.Offset);
    int64_t changed = 0, area = 0;
    for (const TRect& rect : painter.HighlightRects(one))
      for (int32_t y = rect.Top; y < rect.Bottom; ++y)
        for (int32_t x = rect.Left; x < rect.Right; ++x, ++area) changed += a.PixelAt(x, y) != b.PixelAt(x, y);
    EXPECT_GT(area, 0);
    return area == 0 ? 0.0 : static_cast<double>(changed) / static_cast<double>(area);
  };
  // The picture with no matches is the yardstick: it has the selection but no instances, so any
  // difference from it comes from layer 2.
  TSurface plain, shown, single;
  paintWith({}, plain);
  paintWith({selected, others[0], others[1]}, shown);
  paintWith({selected}, single);
  // The checkered pattern tints one pixel in two, so about half of the area can change; the limit
  // of 0.3 leaves room for pixels the tint does not alter.
  for (const TDocRange& other : others) EXPECT_GT(changedIn(plain, shown, other), 0.3) << "an instance is tinted";
  EXPECT_EQ(changedIn(plain, shown, selected), 0.0) << "the selected instance is the selection only";
  EXPECT_EQ(0, DifferentPixels(plain, single)) << "one instance: nothing more to show";
}

// Each scroll step is checked twice: the returned region says what had to be painted, and the
// comparison with a fresh painter shows that moved and painted pixels fit together, tint patterns
// included.
TEST_F(ViewPainterTest, ScrollingByLinesPaintsOnlyTheNewStripAndMatchesAFullPaint) {
  Build();
  SelectThroughTheTable();
  TSurface window(View->Area.Width, View->Area.Height);
  ASSERT_TRUE(Painter->Paint(&window));
  // Taken after the full paint, so a higher count later can only come from painting the strip.
  const int32_t pagesBefore = Pages->Pages;
  const platform::TRegion strip = Painter->ScrollByLines(3, &window);
  // A line step is 16 pixels here, so three lines uncover the bottom 48 pixels of the area.
  EXPECT_EQ((TRect{0, View->Area.Height - 48, View->Area.Width, View->Area.Height}), strip.Bounds());
  EXPECT_EQ(48, View->Scroll.Y);
  // Has to stand before PaintFresh, which would raise the counter by itself.
  EXPECT_GT(Pages->Pages, pagesBefore);
  TSurface fresh;
  PaintFresh(fresh);
  EXPECT_EQ(0, DifferentPixels(Painter->Surface(), fresh)) << "moved pixels and the strip make the whole view";
  EXPECT_EQ(0, DifferentPixels(window, fresh)) << "the window got the same";
  // Back up: the strip at the top.
  EXPECT_EQ((TRect{0, 0, View->Area.Width, 32}), Painter->ScrollByLines(-2, &window).Bounds());
  // The fresh picture is made again after each scroll because it is painted at the view's current
  // origin; by now that is 48 - 32 = 16.
  PaintFresh(fresh);
  EXPECT_EQ(0, DifferentPixels(window, fresh));
  // A screen at once is too far to move pixels: everything is painted.
  EXPECT_EQ(TRect(Painter->Surface().Bounds()), Painter->ScrollByScreens(1, &window).Bounds());
  PaintFresh(fresh);
  EXPECT_EQ(0, DifferentPixels(window, fresh));
  // The target equals the present position, so the region comes back empty, and a caller can take
  // that as nothing to do.
  EXPECT_TRUE(Painter->ScrollTo(View->Scroll, &window).IsEmpty()) << "no move, no paint";
}

TEST_F(ViewPainterTest, AFragmentRepaintCoversOnlyItsLines) {
  Build();
  TSurface window(View->Area.Width, View->Area.Height);
  ASSERT_TRUE(Painter->Paint(&window));
  // The selection changes after the full paint, so the window still shows the old state when the
  // fragment repaint starts.
  SetSelection(*Doc, Short, 1, SelectFlag::Silent, 4, Short);
  TCompoundFragment changed;
  // The fragment takes in offsets 0 to 5 and so encloses the selected characters 1 to 4. The
  // repainted region follows the fragment that is passed in, which is why it has to cover all that
  // changed.
  changed.SetSingleRange(Short, 0, Short, 5);
  ASSERT_TRUE(Painter->Paint(&window, &changed));
  TCaretPoint caret;
  TDocPos pos{Short, 0};
  // Gives the line's top and bottom in document pixels; the scroll offset comes off below because
  // the painted region is in window pixels.
  ASSERT_TRUE(PosToPoint(*View, pos, caret));
  const TRect painted = Painter->LastPainted().Bounds();
  EXPECT_EQ(caret.Top - View->Scroll.Y, painted.Top);
  // Half a line below it too, where a misspelling's wavy underline reaches.
  EXPECT_EQ(caret.Bottom + (caret.Bottom - caret.Top) / 2 - View->Scroll.Y, painted.Bottom);
  TSurface fresh;
  PaintFresh(fresh);
  // Equality over the whole window shows that the lines outside the fragment did not need painting
  // either.
  EXPECT_EQ(0, DifferentPixels(window, fresh));
}

TEST_F(ViewPainterTest, TheCaretSurvivesPaintsAndScrollsWithItsText) {
  Build();
  TSurface window(View->Area.Width, View->Area.Height);
  ASSERT_TRUE(Painter->Paint(&window));
  TSurface bitmap;
  // The shape and the bitmap are made together and handed on together to SetShape; the window they
  // are given is the one the caret is drawn on.
  const TCaretGeometry shape = BuildCaret({}, {.Ascent = 12, .Descent = 3}, CaretFlag::Draw, {}, &bitmap);
  TCaretPainter caret;
  caret.SetShape(shape, bitmap, window);
  caret.MoveTo(100, 120, window);
  caret.Show(window);
  // From here on the painter knows the caret and has to keep its drawn pixels out of every paint
  // and pixel move; a scroll that copied them along would leave a ghost.
  Painter->Caret = &caret;
  TSurface fresh;
  struct {
    const char* Name;
    // The steps build on each other: 3 lines of 16 pixels move the caret from 120 to 72, and 12
    // more lines take 192 off that, giving -120. The x coordinate stays at 100.
    int32_t Lines;  // 0: a whole repaint
    TPoint Expected;
  } steps[] = {{"repaint", 0, {100, 120}}, {"three lines down", 3, {100, 72}}, {"a screen down", 12, {100, -120}}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.Name);
    if (step.Lines == 0)
      ASSERT_TRUE(Painter->Paint(&window));
    else
      Painter->ScrollByLines(step.Lines, &window);
    // Still true at y = -120, above the window: the caret counts as shown even when none of it
    // falls inside, so a scroll back can bring it into view.
    EXPECT_TRUE(caret.OnScreen());
    EXPECT_EQ(step.Expected, caret.Position());
    // The reference picture has no caret, so it must be taken off before comparing; it is shown
    // again below because the next step has to start with a visible one.
    caret.Hide(window);
    PaintFresh(fresh);
    EXPECT_EQ(0, DifferentPixels(window, fresh)) << "nothing of the caret is left behind";
    caret.Show(window);
  }
}

TEST_F(ViewPainterTest, AScheduledRepaintWaitsForItsDeadline) {
  Build();
  TSurface window(View->Area.Width, View->Area.Height);
  // The first argument is the delay and the second the present time, so the repaint falls due at
  // 1000 + 200 = 1200; a call at 1199 is refused and one at exactly 1200 runs.
  Painter->ScheduleRepaint(200, 1000);
  EXPECT_FALSE(Painter->RepaintIfDue(1199, &window));
  EXPECT_TRUE(Painter->RepaintIfDue(1200, &window));
  EXPECT_FALSE(Painter->RepaintIfDue(5000, &window)) << "once";
  Doc->PushModeFlagOn(ViewFlag::PaintingSuspended);
  // Cleared beforehand so that a paint which did go through would be noticed. RepaintIfDue still
  // answers true under suspension: it tells that the deadline was used up, not that pixels were
  // drawn.
  Doc->SetModeFlag(ViewFlag::Painted, false);
  Painter->ScheduleRepaint(0, 1000);
  EXPECT_TRUE(Painter->RepaintIfDue(1000, &window));
  EXPECT_FALSE(Doc->ModeFlag(ViewFlag::Painted)) << "painting is suspended";
  Doc->PopModeFlag();
}

TEST_F(ViewPainterTest, RelayoutAllLaysOutAnewAndPaintsTheSame) {
  Build();
  SelectThroughTheTable();
  TSurface before(View->Area.Width, View->Area.Height);
  ASSERT_TRUE(Painter->Paint(&before));
  TField& header = *Doc->RangeObjectOf(FirstSection().Slot(THeaderFooterSlot::Header));
  // The last argument is the place in the body to return to. The caret is then put into the
  // header, so the body position checked below can only come from leaving header editing.
  View->BeginHeaderFooterEditing(header, 0, {OnPage2, 7});
  Doc->Caret = {HeaderPar, 2};
  TSurface after(View->Area.Width, View->Area.Height);
  // Has to end header editing as well, since the layout that was being edited in is thrown away.
  Painter->RelayoutAll(&after);
  EXPECT_FALSE(View->EditingHeaderFooter());
  EXPECT_EQ(OnPage2, Doc->Caret.Par);
  EXPECT_EQ(7, Doc->Caret.Offset);
  EXPECT_EQ(1, Doc->Caret.Page) << "located again on the new pages";
  EXPECT_TRUE(Doc->ModeFlag(ViewFlag::LayoutReset));
  // Header lines are left out of the new layout (see the fixture), the rest is as it was.
  TSurface fresh;
  // The reference is painted after the relayout too, so both pictures come from the new layout,
  // without header lines.
  PaintFresh(fresh);
  EXPECT_EQ(0, DifferentPixels(after, fresh));
  EXPECT_GT(DocLayout(*Doc).PageCount(), 0);
}

TEST_F(ViewPainterTest, DirectPaintingForPreviewsDrawsPagesOnlyWhereAsked) {
  Build();
  SelectThroughTheTable();
  View->Area = {0, 0, 320, 620};  // two pages tall
  View->Rearrange();
  // Pages is the number of PaintPage calls expected. Dropping the layout happens anew in each case
  // that asks for it, so the last case does not depend on what the one before left behind.
  struct {
    const char* Name;
    bool FirstPageOnly;
    bool NoPagination;
    bool DropPages;
    int32_t Pages;
  } cases[] = {
      {"every visible page", false, false, false, 2},
      {"the first page only", true, false, false, 1},
      {"nothing laid out and no pagination: nothing", false, true, true, 0},
      {"nothing laid out: pagination runs", false, false, true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.DropPages) {
      // Must come before the mode flags are pushed, so that the view is rearranged under ordinary
      // conditions and the flags affect the preview alone.
      FreeLayoutForTest();
    }
    if (c.FirstPageOnly) Doc->PushModeFlagOn(ViewFlag::FirstPageOnly);
    if (c.NoPagination) Doc->PushModeFlagOn(ViewFlag::NoFurtherPagination);
    // A new counter for each case, so the count needs no reset.
    TStandInPagePainter pages(Fonts);
    TViewPainter preview(*View, pages, &Highlights);
    TSurface target(340, 640);
    target.Canvas().FillRect(target.Bounds(), 0x000000);
    // The area of 320 by 620 lands at (10, 10) on a target of 340 by 640, which leaves a black
    // border of 10 pixels. Pixel (5, 5) is in that border and (12, 12) is just inside the area; it
    // is white even in the case that paints no page.
    ASSERT_TRUE(preview.PaintDirect(target.Canvas(), {10, 10}));
    EXPECT_EQ(c.Pages, pages.Pages);
    EXPECT_EQ(0x000000u, target.PixelAt(5, 5)) << "nothing outside the area";
    EXPECT_EQ(0xFFFFFFu, target.PixelAt(12, 12)) << "paper, not interpage space";
    // Popping takes no name, so pushes and pops have to balance; otherwise a flag would leak into
    // the next case.
    if (c.FirstPageOnly) Doc->PopModeFlag();
    if (c.NoPagination) Doc->PopModeFlag();
    // The flag may be up only while the call runs; left set, it would affect later ordinary
    // paints.
    EXPECT_FALSE(Doc->ModeFlag(ViewFlag::DirectPaint));
  }
}

TEST_F(ViewPainterTest, ABlinkingSelectionGrowsAndIsFramedInItsPhases) {
  Build();
  SetSelection(*Doc, Short, 0, SelectFlag::Silent, 5, Short);
  // The rectangle of the plain selection, against which the growth is measured; it does not depend
  // on the phase.
  const TRect rect = Painter->HighlightRects(Doc->Selection()).front();
  struct {
    int32_t Phase;
    TPixel OutsideBy1;  // one pixel left of the selection
    // Of the phases tried, 3 and 5 draw a red frame outside the selection, while 0 and 4 leave
    // white paper there.
    bool Framed;
  } cases[] = {{0, 0xFFFFFF, false}, {3, 0xFF0000, true}, {4, 0xFFFFFF, false}, {5, 0xFF0000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Phase);
    Painter->BlinkPhase = c.Phase;
    ASSERT_TRUE(Painter->Paint(nullptr));
    TSurface& s = Painter->Surface();
    // Four pixels below the top edge, this probe meets the left side of the frame; the next one,
    // two pixels above the top, meets the upper side.
    EXPECT_EQ(c.OutsideBy1, s.PixelAt(rect.Left - 1, rect.Top + 4));
    EXPECT_EQ(c.Framed, s.PixelAt(rect.Left, rect.Top - 2) == 0xFF0000u);
    EXPECT_NE(0xFF0000u, s.PixelAt(rect.Left + 3, rect.Top + 3)) << "inside stays tinted";
  }
}

// Supplies a fixed right triangle in document pixels; returning true tells the painter that there
// is an outline to draw.
class TTriangle final : public ISelectedShapeOutline {
 public:
  bool WrapPolygon(std::vector<TPoint>& out) override {
    // The first point is repeated at the end to close the polygon.
    out = {{100, 60}, {180, 60}, {100, 140}, {100, 60}};
    return true;
  }
};

TEST_F(ViewPainterTest, TheSelectedShapesWrapOutlineIsDottedWithHandles) {
  Build();
  TTriangle triangle;
  Painter->ShapeOutline = &triangle;
  // Shifts window pixels by 20, so the document corner (180, 60) appears at (180, 40) and (100,
  // 140) at (100, 120).
  View->ScrollTo({0, 20});
  ASSERT_TRUE(Painter->Paint(nullptr));
  TSurface& s = Painter->Surface();
  // Window pixels: document pixels less the origin.
  struct {
    // The first two probes are neighbours on the top edge, one on a dot and one in a gap. The
    // frame probe lies 4 pixels up and left of the corner at (180, 40), whose centre is the black
    // fill.
    const char* Name;
    TPoint At;
    TPixel Expected;
  } cases[] = {
      {"dotted line: on", {140, 40}, 0xFF0000},
      {"dotted line: off", {141, 40}, 0xFFFFFF},
      {"handle frame", {176, 36}, 0xFFFFFF},
      {"handle fill", {180, 40}, 0x000000},
      {"handle on the corner", {100, 120}, 0x000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Expected, s.PixelAt(c.At.X, c.At.Y));
  }
  View->SetPrintPreview(true);
  // Scrolled again after the switch, so that (180, 40) is probed at the same document origin
  // whatever the mode change did to it.
  View->ScrollTo({0, 20});
  ASSERT_TRUE(Painter->Paint(nullptr));
  EXPECT_NE(0x000000u, Painter->Surface().PixelAt(180, 40)) << "print preview shows no outline";
}

// Asks for another paint from inside a paint and counts the refusals. Painter must be set before
// the first page is drawn; it cannot come through the constructor, because the painter itself
// needs this object first.
class TReentrantPages final : public IPagePainting {
 public:
  TViewPainter* Painter = nullptr;
  int32_t Refused = 0;
  void PaintPage(TPage&, platform::TCanvas&, TPoint, const TCompoundFragment*) override {
    if (!Painter->Paint(nullptr)) ++Refused;
  }
};

TEST_F(ViewPainterTest, APaintRequestDuringAPaintDoesNothing) {
  Build();
  TReentrantPages pages;
  TViewPainter painter(*View, pages);
  pages.Painter = &painter;
  // The outer paint still succeeds although the nested requests were turned down.
  ASSERT_TRUE(painter.Paint(nullptr));
  // Also proves that at least one page was asked for; with none, the guard would not have been
  // tried.
  EXPECT_GT(pages.Refused, 0);
}

}  // namespace
}  // namespace qlx::test
