/*
 * Turns a rectangle, caret or text range into a scrolling decision in document pixels. The caret
 * path first widens the caret's rectangle by the context its mode wants, stops if that is already
 * visible, and otherwise has the origin computed and hands it to the view, which does the
 * scrolling. Computing an origin changes nothing in the view. The range test lays out the visible
 * pages and then compares line pieces with the visible rectangle.
 */
#include "engine/layout/view/ViewScrolling.h"

#include "engine/layout/view/CaretPlacement.h"
#include "engine/layout/view/DocView.h"
#include "engine/layout/lines/Line.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "foundation/units/IntMath.h"

#include <algorithm>

namespace qlx {

TPoint ComputeScrollToShow(const TDocView& view, TRect r, int32_t mode, int32_t commandBarCover) {
  TPoint p = view.Scroll;
  const int32_t w = view.Area.Width;
  const int32_t h = view.Area.Height;
  // Horizontal slack is pointless when the zoom fits the text to the window.
  const int32_t slack = mode == ShowMode::HorizontalSlack && view.ZoomMode != ZoomFit::TextWidth ? w / 5 : 0;
  if (r.Left < p.X) {
    p.X = r.Left - slack;
  } else if (r.Right > p.X + w) {
    if (r.Width() < w)
      p.X += r.Right - (p.X + w) + slack;
    else
      p.X = r.Left;
  }
  if (commandBarCover > 0 && !view.Doc.ModeFlag(ViewFlag::KeyboardMove)) r.Top -= commandBarCover;
  const int32_t oldY = p.Y;
  if (r.Top < p.Y) {
    p.Y = r.Top;
  } else if (mode == ShowMode::CentreBelowMiddle || mode == ShowMode::NearTop) {
    // The rectangle's bottom may lie at most d below the origin. With h = 600 and
    // CentreBelowMiddle d is 300, so a bottom 400 below the origin scrolls by 100.
    int32_t d = MulDiv(h, mode == ShowMode::CentreBelowMiddle ? 50 : 5, 100);
    // A rectangle taller than 5% of the window would otherwise have its top pushed out of view.
    if (mode == ShowMode::NearTop) d = std::max(d, r.Height());
    if (r.Bottom > p.Y + d) p.Y += r.Bottom - (p.Y + d);
  } else if (r.Bottom > p.Y + h) {
    if (r.Height() < h)
      p.Y += r.Bottom - (p.Y + h);
    else
      p.Y = r.Top;
  }
  // Keyboard moves keep a third of the window as context in the direction of travel.
  if (view.Doc.ModeFlag(ViewFlag::KeyboardContext)) {
    // With h = 600 and a height of 30, either direction adds 190 pixels.
    if (p.Y < oldY && r.Height() < h)
      p.Y -= (h - r.Height()) / 3;
    else if (r.Bottom > oldY + h && r.Height() < h)
      p.Y += (h + r.Top - r.Bottom) / 3;
  }
  const TPageArrangement& a = view.Arrangement();
  p.X = std::min(p.X, a.TotalWidth - w);
  p.Y = std::max(p.Y, 0);
  p.Y = std::min(p.Y, a.TotalHeight - h);
  return p;
}

bool ScrollToCaret(TDocView& view, const TCaretPoint& caret, int32_t mode, const TCaretScrollExtras& extras) {
  if (view.Doc.ModeFlag(ViewFlag::NoScrollToCaret)) return false;
  if (extras.SpotlightCentres || view.SpotlightCentres) {
    // The flag leaves the scrolling to the next paint, so the origin is unchanged here.
    view.Doc.SetModeFlag(ViewFlag::SpotlightScrollRequest, true);
    return false;
  }
  const TRect given = CaretRectOf(caret);
  TRect r = given;
  const int32_t h = view.Area.Height;
  switch (mode) {
    case ShowMode::CaretContext: {
      // Computed before Bottom changes, since both edges need the old values: 100 to 120 becomes
      // 60 to 160.
      const int32_t top = 3 * r.Top - 2 * r.Bottom;
      r.Bottom = 3 * r.Bottom - 2 * r.Top;
      r.Top = top;
      break;
    }
    case ShowMode::ContextAbove:
    case ShowMode::ContextBelow: {
      // The cap keeps the grown rectangle no taller than the window.
      const int32_t c = std::min(h - r.Height(), 6 * r.Height());
      if (mode == ShowMode::ContextAbove)
        r.Top -= c;
      else
        r.Bottom += c;
      break;
    }
    case ShowMode::CaretAtBottom:
      // A rectangle as tall as the window makes the origin follow its top, which puts the caret's
      // bottom on the window's lower edge.
      r.Top = r.Bottom - h;
      break;
    default:
      r.Bottom += extras.PaddedBorder + 4;
      break;
  }
  // Enough of the line above the caret's bottom to read the text the caret stands in.
  const int32_t above = std::min(MulDiv(h, 90, 100), MulDiv(extras.LineAscent, 110, 100));
  r.Top = std::min(r.Top, given.Bottom - above);
  if (extras.ListLabelWidth > 0) r.Left -= std::min(MulDiv(view.Area.Width, 90, 100), extras.ListLabelWidth);
  if (extras.CommandBarCover > 0 && !view.Doc.ModeFlag(ViewFlag::KeyboardMove)) r.Top -= extras.CommandBarCover;
  const TRect visible = view.VisibleRect();
  const bool inside = r.Left >= visible.Left && r.Top >= visible.Top && r.Right <= visible.Right &&
                      r.Bottom <= visible.Bottom;
  // These two modes place the caret at a set height, so being visible is not enough.
  if (mode != ShowMode::CentreBelowMiddle && mode != ShowMode::NearTop && inside) return false;
  // The command bar cover is left out because r.Top already includes it.
  return view.ScrollTo(ComputeScrollToShow(view, r, mode));
}

bool IsRangeOnScreen(TDocView& view, const TDocRange& range) {
  view.EnsureVisiblePages();
  TDoc& doc = view.Doc;
  const TRect visible = view.VisibleRect();
  const int32_t last = view.LastVisiblePage();
  for (int32_t page = view.FirstVisiblePage(); page <= last; ++page) {
    for (const TLinePlace& place : PageLines(view, page)) {
      TLine& line = *place.Line;
      const int32_t par = line.Par->GetIndex();
      if (par < range.Start.Par || par > range.End.Par) continue;
      const int32_t from = std::max(line.Start, par == range.Start.Par ? range.Start.Offset : 0);
      const int32_t to = std::min(line.Start + line.Count, par == range.End.Par ? range.End.Offset : line.Start + line.Count);
      // An empty range ends up here on every line, so it never counts as on screen.
      if (from >= to) continue;
      TRect r = place.Rect;
      r.Left = place.BoxX + doc.ScaleByZoom(line.GetCharX(from - line.Start));
      r.Right = place.BoxX + doc.ScaleByZoom(line.GetCharX(to - line.Start));
      // A 100 by 20 piece loses 10 pixels left and right and 4 above and below, so a sliver at the
      // window's edge does not count.
      const int32_t dx = std::min(10, r.Width() / 5);
      const int32_t dy = r.Height() / 5;
      r = {r.Left + dx, r.Top + dy, r.Right - dx, r.Bottom - dy};
      if (r.Left < visible.Right && r.Right > visible.Left && r.Top < visible.Bottom && r.Bottom > visible.Top) return true;
    }
  }
  return false;
}

}  // namespace qlx
