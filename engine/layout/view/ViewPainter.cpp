#include "engine/layout/view/ViewPainter.h"

#include "engine/layout/pagination/Box.h"
#include "engine/layout/painting/CaretPainter.h"
#include "engine/layout/view/CaretPlacement.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/view/DocView.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/pagination/PageList.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocSearchState.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/shapes/Shape.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/selection/ViewStates.h"
#include "foundation/units/IntMath.h"
#include "platform/Canvas.h"

#include <algorithm>

namespace qlx {

using platform::TPixel;
using platform::TRegion;
using platform::TSurface;

TColor LayerTint(TColor selection, int32_t layer) {
  if (layer == HighlightLayer::Selection) return selection & 0xFFFFFF;
  auto lighten = [](uint32_t c) { return std::max<uint32_t>(208, c + (255 - c) / 3); };
  const uint32_t r = lighten(selection & 0xFF), g = lighten((selection >> 8) & 0xFF), b = lighten((selection >> 16) & 0xFF);
  return r | (g << 8) | (b << 16);
}

namespace {

// The other instances of the selected text that the document's instance highlight found,
// while the document shows them, copied into `out`; nullptr when none is shown. The
// document's swap puts them in the selection's place, less the one that holds the selection
// (painted as the selection); it is taken back at once, so the paint leaves the selection as
// it found it.
const TCompoundFragment* PaintedSelectionInstances(TDoc& doc, TCompoundFragment& out) {
  if (!IsMatchHighlightShown(doc)) return nullptr;
  SwapMatchHighlightIn(doc);
  out = doc.Selection();
  SwapMatchHighlightIn(doc);
  return out.GetCount() > 0 ? &out : nullptr;
}

// The document's locked ranges while at least one holds text, else nullptr. A fragment with
// nothing in it still holds one empty range, so its count alone does not tell.
const TCompoundFragment* PaintedLockedRanges(TDoc& doc) {
  const TCompoundFragment& locked = LockedRanges(doc);
  for (int32_t i = 0; i < locked.GetCount(); ++i)
    if (!IsRangeEmpty(locked.GetRange(i))) return &locked;
  return nullptr;
}

// The find panel's matches of the document while the panel lists them, else nullptr.
const TCompoundFragment* PaintedFindResults(TDoc& doc) {
  const auto& shows = ViewStateServices().FindPanelShowsResults;
  if (!shows || !doc.SearchState || !shows(doc)) return nullptr;
  const TCompoundFragment& results = SearchStateOf(doc).PanelResults;
  return results.GetCount() > 0 && !IsEmpty(&results) ? &results : nullptr;
}

bool PatternTakes(int32_t layer, int64_t s) {
  if (layer == HighlightLayer::Selection) return true;
  if (layer == HighlightLayer::LockedSelection) return ((s % 6) + 6) % 6 < 2;
  return (s & 1) != 0;
}

}  // namespace

void TintRegion(TSurface& surface, const TRegion& region, int32_t layer, TColor selection, TPoint scroll) {
  if (!surface.IsAllocated() || region.IsEmpty()) return;
  surface.Flush();
  const TColor tint = LayerTint(selection, layer);
  const int32_t tr = tint & 0xFF, tg = (tint >> 8) & 0xFF, tb = (tint >> 16) & 0xFF;
  const bool dark = tr + tg + tb < 384;
  auto component = [dark](int32_t t, int32_t p) {
    return dark ? std::min(255, t + (255 - p)) : std::max(0, t - (255 - p) * 2 / 3);
  };
  // Text and paper repeat the same few pixels: the last input and output are kept.
  TPixel lastIn = 0, lastOut = 0;
  bool haveLast = false;
  for (const TRect& rect : region.Rects()) {
    const TRect r = platform::IntersectRects(rect, surface.Bounds());
    if (r.IsEmpty()) continue;
    for (int32_t y = r.Bottom - 1; y >= r.Top; --y) {
      TPixel* row = surface.Row(y);
      for (int32_t x = r.Left; x < r.Right; ++x) {
        if (!PatternTakes(layer, int64_t{x} + y + scroll.X + scroll.Y)) continue;
        const TPixel p = row[x] & 0xFFFFFF;
        if (!haveLast || p != lastIn) {
          lastIn = p;
          lastOut = (TPixel(component(tr, (p >> 16) & 0xFF)) << 16) | (TPixel(component(tg, (p >> 8) & 0xFF)) << 8) |
                    TPixel(component(tb, p & 0xFF));
          haveLast = true;
        }
        row[x] = lastOut;
      }
    }
  }
}

TViewPainter::TViewPainter(TDocView& view, IPagePainting& pages, IViewHighlights* highlights)
    : View(view), Pages(pages), Highlights(highlights) {}

bool TViewPainter::EnsureSurface() {
  const int32_t w = View.Area.Width, h = View.Area.Height;
  if (w <= 0 || h <= 0) return false;
  if (Offscreen.Width() == w && Offscreen.Height() == h) return true;
  return Offscreen.Allocate(w, h);
}

const TCompoundFragment* TViewPainter::LayerFragment(int32_t layer, TCompoundFragment& scratch) {
  if (layer == HighlightLayer::Selection) return HasSelection(View.Doc) ? &View.Doc.Selection() : nullptr;
  // The other layers are working aids of the editing view, not of the preview.
  if (View.PrintPreview()) return nullptr;
  if (Highlights)
    if (const TCompoundFragment* installed = Highlights->Layer(layer)) return installed;
  if (layer == HighlightLayer::LockedSelection) return PaintedLockedRanges(View.Doc);
  if (layer == HighlightLayer::SelectionInstances) return PaintedSelectionInstances(View.Doc, scratch);
  if (layer == HighlightLayer::FindResults) return PaintedFindResults(View.Doc);
  return nullptr;
}


std::vector<TRect> TViewPainter::HighlightRects(const TCompoundFragment& fragment) {
  std::vector<TRect> out;
  TDoc& doc = View.Doc;
  const TPoint scroll = View.Scroll;
  const int32_t last = View.LastVisiblePage();
  for (int32_t page = View.FirstVisiblePage(); page <= last; ++page) {
    for (const TLinePlace& place : PageLines(View, page)) {
      TLine& line = *place.Line;
      const int32_t par = line.Par->GetIndex();
      for (int32_t i = 0; i < fragment.GetCount(); ++i) {
        const TDocRange& r = fragment.GetRange(i);
        if (par < r.Start.Par || par > r.End.Par) continue;
        const int32_t lineEnd = line.Start + line.Count;
        const int32_t from = std::max(line.Start, par == r.Start.Par ? r.Start.Offset : 0);
        const int32_t to = std::min(lineEnd, par == r.End.Par ? r.End.Offset : lineEnd);
        if (from >= to) continue;
        TRect rect = place.Rect;
        rect.Left = place.BoxX + doc.ScaleByZoom(line.GetCharX(from - line.Start)) - scroll.X;
        rect.Right = place.BoxX + doc.ScaleByZoom(line.GetCharX(to - line.Start)) - scroll.X;
        rect.Top -= scroll.Y;
        rect.Bottom -= scroll.Y;
        if (!rect.IsEmpty()) out.push_back(rect);
      }
    }
  }
  return out;
}

namespace {

// A picture selected alone is not tinted: it shows its frame, square handles at its corners
// and edge middles and bands one pixel wide along its edges, which the mouse grabs to resize
// it. A horizontal rule shows the bands alone.
std::vector<TRect> InlinePictureFrame(const TRect& picture, int32_t handleSize) {
  const TRect& r = picture;
  std::vector<TRect> frame = {{r.Left, r.Top, r.Right, r.Top + 1},
                              {r.Left, r.Bottom - 1, r.Right, r.Bottom},
                              {r.Left, r.Top, r.Left + 1, r.Bottom},
                              {r.Right - 1, r.Top, r.Right, r.Bottom}};
  if (handleSize <= 0) return frame;
  const int32_t s = handleSize;
  const int32_t xs[3] = {r.Left, (r.Left + r.Right - s) / 2, r.Right - s};
  const int32_t ys[3] = {r.Top, (r.Top + r.Bottom - s) / 2, r.Bottom - s};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      if (row != 1 || col != 1) frame.push_back({xs[col], ys[row], xs[col] + s, ys[row] + s});
  return frame;
}

}  // namespace

bool TViewPainter::SelectedInlinePicture(TRect& picture, bool& rule) {
  TDoc& doc = View.Doc;
  if (View.PrintPreview() || !IsSingleObjectSelected(doc)) return false;
  const TDocRange& range = doc.Selection().GetRange(0);
  TShape* shape = doc.ShapeOf(GetShapeAtPos(doc, range.Start));
  if (!shape || shape->Props.IsFloating()) return false;
  TDocPos start = range.Start, end = range.Start;
  ++end.Offset;
  TCaretPoint left, right;
  if (!PosToPoint(View, start, left) || !PosToPoint(View, end, right)) return false;
  // As tall as the picture is drawn, standing on the line's baseline.
  const int32_t height = doc.ScaledTwipsToPixelsY(shape->Props.NaturalHeight, shape->Props.ScaleY);
  picture = {left.X - View.Scroll.X, left.Baseline - height - View.Scroll.Y, right.X - View.Scroll.X,
             left.Baseline - View.Scroll.Y};
  rule = shape->IsHorizontalRule();
  return !picture.IsEmpty();
}

std::vector<TRect> TViewPainter::SelectionRects(const TCompoundFragment& selection) {
  TRect picture;
  bool rule = false;
  if (!SelectedInlinePicture(picture, rule)) return HighlightRects(selection);
  return InlinePictureFrame(picture, rule ? 0 : HandleSize);
}

void TViewPainter::PaintRegion(const TRegion& region, const TCompoundFragment* fragment) {
  TDoc& doc = View.Doc;
  platform::TCanvas& canvas = Offscreen.Canvas();
  canvas.SetClipRegion(region);
  const bool draft = doc.ViewMode != ViewMode::PrintLayout;
  canvas.FillRect(region.Bounds(), draft ? Colours.PageBackground : Colours.InterpageSpace);
  const TRect bounds = region.Bounds();
  const int32_t last = View.LastVisiblePage();
  TDocLayout& layout = DocLayout(doc);
  for (int32_t index = View.FirstVisiblePage(); index <= last; ++index) {
    TPage* page = layout.Page(index);
    if (!page) break;
    TRect r = View.PageRect(index);
    r = {r.Left - View.Scroll.X, r.Top - View.Scroll.Y, r.Right - View.Scroll.X, r.Bottom - View.Scroll.Y};
    const TRect framed{r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1};
    if (platform::IntersectRects(framed, bounds).IsEmpty()) continue;
    if (!draft) canvas.FillRect(r, Colours.PageBackground);
    Pages.PaintPage(*page, canvas, {r.Left, r.Top}, fragment);
    if (!draft && !View.PrintPreview()) canvas.FrameRect(framed, Colours.PageBorder);
  }
  canvas.ResetClip();
  Offscreen.Flush();
  TRect spot;
  if (SpotlightOn && !View.PrintPreview() && Spotlight.DoesAnything() && !IsRangeEmpty(SpotlightRange) &&
      SpotlightRect(View, SpotlightRange, Spotlight, spot)) {
    spot = {spot.Left - View.Scroll.X, spot.Top - View.Scroll.Y, spot.Right - View.Scroll.X, spot.Bottom - View.Scroll.Y};
    for (const TRect& r : region.Rects()) ApplySpotlight(Offscreen, r, spot, Spotlight, r.Top, r.Bottom - 1);
  }
  TCompoundFragment layerScratch;
  for (int32_t layer = 0; layer < HighlightLayer::Count; ++layer) {
    const TCompoundFragment* f = LayerFragment(layer, layerScratch);
    if (!f) continue;
    std::vector<TRect> rects = layer == HighlightLayer::Selection ? SelectionRects(*f) : HighlightRects(*f);
    const bool blinking = layer == HighlightLayer::Selection && (BlinkPhase == 3 || BlinkPhase == 5);
    if (blinking)
      for (TRect& r : rects) r = {r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 2};
    const TRegion whole = TRegion::FromRects(rects).Intersect(TRegion(Offscreen.Bounds()));
    TintRegion(Offscreen, whole.Intersect(region), layer, Colours.Selection, View.Scroll);
    if (blinking) {
      // The frame is the region less the region shrunk by two pixels on every side.
      auto shifted = [&](int32_t dx, int32_t dy) {
        TRegion r = whole;
        r.Offset(dx, dy);
        return r;
      };
      const TRegion inner = whole.Intersect(shifted(2, 0)).Intersect(shifted(-2, 0)).Intersect(shifted(0, 2)).Intersect(shifted(0, -2));
      canvas.SetClipRegion(region);
      canvas.FillRegion(whole.Subtract(inner), Colours.BlinkFrame);
      canvas.ResetClip();
      Offscreen.Flush();
    }
  }
  canvas.SetClipRegion(region);
  PaintShapeOutline();
  canvas.ResetClip();
}

void TViewPainter::PaintShapeOutline() {
  std::vector<TPoint> polygon;
  if (!ShapeOutline || View.PrintPreview() || !ShapeOutline->WrapPolygon(polygon) || polygon.empty()) return;
  for (TPoint& p : polygon) p = {p.X - View.Scroll.X, p.Y - View.Scroll.Y};
  platform::TCanvas& canvas = Offscreen.Canvas();
  canvas.Polyline(polygon, 0x0000FF, platform::TPenStyle::Dotted);
  // Handles on every vertex but the last, which closes the polygon on the first.
  const int32_t size = HandleSize;
  const int32_t frames = std::max(1, MulDiv(size, 1, 7));
  for (std::size_t i = 0; i + 1 < polygon.size(); ++i) {
    TRect r{polygon[i].X - size / 2, polygon[i].Y - size / 2, 0, 0};
    r.Right = r.Left + size;
    r.Bottom = r.Top + size;
    for (int32_t f = 0; f < frames; ++f) canvas.FrameRect({r.Left + f, r.Top + f, r.Right - f, r.Bottom - f}, Colours.PageBackground);
    canvas.FillRect({r.Left + frames, r.Top + frames, r.Right - frames, r.Bottom - frames}, Colours.AutoText);
  }
}

void TViewPainter::CopyToWindow(TSurface* window, const TRegion& region) {
  if (!window) return;
  // The caret is XOR-ed onto the window: copied over, it would leave its inverse behind.
  if (Caret) Caret->HideForPainting(*window);
  platform::TCanvas& canvas = window->Canvas();
  for (const TRect& r : region.Rects())
    canvas.CopyFrom({r.Left + View.Area.Left, r.Top + View.Area.Top, r.Right + View.Area.Left, r.Bottom + View.Area.Top},
                    Offscreen, {r.Left, r.Top});
  if (Caret) Caret->ShowAfterPainting(*window);
}

void TViewPainter::RepaintView(TSurface* window) {
  if (View.Doc.ModeFlag(ViewFlag::PaintingSuspended)) return;
  Paint(window);
  if (View.Window && !View.Doc.ModeFlag(ViewFlag::NoViewUpdates)) View.Window->ViewScrolled();
}

void TViewPainter::RelayoutAll(TSurface* window) {
  TDoc& doc = View.Doc;
  TDocPos caret = doc.Caret;
  if (View.EditingHeaderFooter()) caret = View.EndHeaderFooterEditing();
  FreeLayout(doc);
  doc.SetModeFlag(ViewFlag::LayoutReset, true);
  View.Rearrange();
  // The caret's line and page pointed into the layout just dropped.
  doc.PushModeFlagOn(ViewFlag::NoViewUpdates);
  SetCaretAtParChar(View, caret.Par, caret.Offset, CaretSet::NoRefresh, caret.Line);
  doc.PopModeFlag();
  RepaintView(window);
}

void TViewPainter::ScheduleRepaint(int32_t delay, int64_t now) {
  RepaintDeadline = delay <= 0 ? delay : now + delay;
  View.Doc.SetModeFlag(ViewFlag::RepaintPending, true);
}

bool TViewPainter::RepaintIfDue(int64_t now, TSurface* window) {
  if (!View.Doc.ModeFlag(ViewFlag::RepaintPending) || now < RepaintDeadline) return false;
  View.Doc.SetModeFlag(ViewFlag::RepaintPending, false);
  RepaintView(window);
  return true;
}

bool TViewPainter::Paint(TSurface* window, const TCompoundFragment* fragment) {
  if (InPaint) return false;
  InPaint = true;
  Painted = {};
  View.EnsureVisiblePages();
  if (CentreSpotlightIfAsked()) {
    // The view moved: all of it is painted at its new place.
    fragment = nullptr;
    View.EnsureVisiblePages();
  }
  if (EnsureSurface()) {
    const TRect whole = Offscreen.Bounds();
    if (fragment) {
      // Whole rows of the lines the fragment touches: their highlight and marks change.
      std::vector<TRect> rows;
      const int32_t last = View.LastVisiblePage();
      for (int32_t page = View.FirstVisiblePage(); page <= last; ++page)
        for (const TLinePlace& place : PageLines(View, page)) {
          const int32_t par = place.Line->Par->GetIndex();
          for (int32_t i = 0; i < fragment->GetCount(); ++i) {
            const TDocRange& r = fragment->GetRange(i);
            if (par < r.Start.Par || par > r.End.Par) continue;
            const int32_t lineEnd = place.Line->Start + place.Line->Count;
            if (par == r.Start.Par && r.Start.Offset > lineEnd) continue;
            if (par == r.End.Par && r.End.Offset < place.Line->Start) continue;
            // A misspelling's wavy underline reaches below the line's box: half a line more
            // takes back a wave that is gone.
            const int32_t below = (place.Rect.Bottom - place.Rect.Top) / 2;
            rows.push_back({place.Rect.Left - View.Scroll.X, place.Rect.Top - View.Scroll.Y,
                            place.Rect.Right - View.Scroll.X, place.Rect.Bottom + below - View.Scroll.Y});
          }
        }
      Painted = TRegion::FromRects(rows).Intersect(TRegion(whole));
    } else {
      Painted = TRegion(whole);
    }
    if (!Painted.IsEmpty()) {
      PaintRegion(Painted, fragment);
      CopyToWindow(window, Painted);
    }
  }
  View.Doc.SetModeFlag(ViewFlag::Painted, true);
  InPaint = false;
  return true;
}

// The centre request is taken even when nothing can be centred, so that it does not linger;
// true when the view scrolled.
bool TViewPainter::CentreSpotlightIfAsked() {
  TDoc& doc = View.Doc;
  if (!doc.ModeFlag(ViewFlag::SpotlightCentreRequest)) return false;
  doc.SetModeFlag(ViewFlag::SpotlightCentreRequest, false);
  TRect spot;
  if (!SpotlightOn || View.PrintPreview() || !Spotlight.Centre || IsRangeEmpty(SpotlightRange) ||
      !SpotlightRect(View, SpotlightRange, Spotlight, spot))
    return false;
  const int32_t wanted = spot.Top - (View.Area.Height - spot.Height()) / 2;
  // Only the origin moves here; the paint that follows draws the view at its new place.
  doc.PushModeFlagOn(ViewFlag::NoViewUpdates);
  const bool moved = View.ScrollToY(wanted);
  doc.PopModeFlag();
  return moved;
}

bool TViewPainter::PaintDirect(platform::TCanvas& target, TPoint at) {
  if (InPaint) return false;
  InPaint = true;
  TDoc& doc = View.Doc;
  doc.PushModeFlagOn(ViewFlag::DirectPaint);
  View.EnsureVisiblePages();
  const TRect area{at.X, at.Y, at.X + View.Area.Width, at.Y + View.Area.Height};
  target.SaveClip();
  target.IntersectClipRect(area);
  // Previews show paper on paper: no interpage space, no frames.
  target.FillRect(area, Colours.PageBackground);
  TDocLayout& layout = DocLayout(doc);
  const int32_t first = View.FirstVisiblePage();
  const int32_t last = doc.ModeFlag(ViewFlag::FirstPageOnly) ? first : View.LastVisiblePage();
  for (int32_t index = first; index <= last; ++index) {
    TPage* page = layout.Page(index);
    if (!page) break;
    const TRect r = View.PageRect(index);
    Pages.PaintPage(*page, target, {at.X + r.Left - View.Scroll.X, at.Y + r.Top - View.Scroll.Y}, nullptr);
  }
  target.RestoreClip();
  doc.PopModeFlag();
  InPaint = false;
  return true;
}

TRegion TViewPainter::ScrollTo(TPoint origin, TSurface* window) {
  const TPoint old = View.Scroll;
  if (!View.ScrollTo(origin)) return {};
  const TPoint now = View.Scroll;
  const int32_t dx = now.X - old.X, dy = now.Y - old.Y;
  const int32_t w = View.Area.Width, h = View.Area.Height;
  // The caret stays with its text: it leaves the window before the pixels move and comes
  // back at its new place once they are painted.
  if (Caret && window) {
    Caret->HideForPainting(*window);
    const TPoint at = Caret->Position();
    Caret->MoveTo(at.X - dx, at.Y - dy, *window);
  }
  struct TShowCaret {
    TCaretPainter* Caret;
    TSurface* Window;
    ~TShowCaret() {
      if (Caret && Window) Caret->ShowAfterPainting(*Window);
    }
  } showCaret{Caret, window};
  const bool moves = Offscreen.IsAllocated() && Offscreen.Width() == w && Offscreen.Height() == h && !InPaint &&
                     ((dx == 0 && ScrollMovesPixels(old.Y, now.Y, h, false)) ||
                      (dy == 0 && ScrollMovesPixels(old.X, now.X, w, false)));
  if (!moves) {
    Paint(window);
    return Painted;
  }
  // What stays in view moves by the scroll distance; the strip that came in is painted.
  const TRect kept{std::max(0, -dx), std::max(0, -dy), w - std::max(0, dx), h - std::max(0, dy)};
  const TRect source{kept.Left + dx, kept.Top + dy, kept.Right + dx, kept.Bottom + dy};
  Offscreen.Canvas().CopyFrom(kept, Offscreen, {source.Left, source.Top});
  if (window) {
    const TRect windowKept{kept.Left + View.Area.Left, kept.Top + View.Area.Top, kept.Right + View.Area.Left,
                           kept.Bottom + View.Area.Top};
    window->Canvas().CopyFrom(windowKept, *window, {source.Left + View.Area.Left, source.Top + View.Area.Top});
  }
  InPaint = true;
  View.EnsureVisiblePages();
  Painted = TRegion(Offscreen.Bounds()).Subtract(TRegion(kept));
  PaintRegion(Painted, nullptr);
  CopyToWindow(window, Painted);
  InPaint = false;
  return Painted;
}

TRegion TViewPainter::ScrollByLines(int32_t lines, TSurface* window) {
  const int32_t step = View.Doc.ScaleByZoom(LinePixels);
  return ScrollTo({View.Scroll.X, View.Scroll.Y + lines * step}, window);
}

TRegion TViewPainter::ScrollByScreens(int32_t screens, TSurface* window) {
  return ScrollTo({View.Scroll.X, View.Scroll.Y + screens * View.Area.Height}, window);
}

}  // namespace qlx
