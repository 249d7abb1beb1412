/*
 * Keeps one document's scroll origin, zoom and view mode, and maps its laid-out pages to document
 * pixels. Page sizes flow from the layout through Rearrange into Arranged, which page lookup,
 * scroll clamping and the visible page range read, so a change of zoom, area or page count needs a
 * new arrangement before those results hold. A mode change frees the layout, and
 * EnsureVisiblePages paginates as far as the area shows. Header and footer editing is recorded
 * both here and in the document's layout.
 */
#include "engine/layout/view/DocView.h"

#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/view/DocViewState.h"
#include "engine/layout/pagination/PageList.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "foundation/units/IntMath.h"
#include "foundation/units/Scaling.h"

#include <algorithm>

namespace qlx {

TDocView::TDocView(TDoc& doc, IDocWindow* window) : Doc(doc), Window(window) {}

void TDocView::Rearrange() {
  TArrangeInput in;
  in.ClientWidth = Area.Width;
  in.ClientHeight = Area.Height;
  in.ViewMode = Doc.ViewMode;
  in.ZoomFit = ZoomMode;
  in.PrintPreview = Preview;
  in.Options = Options;
  in.Origin = Scroll;
  in.SpotlightPadding = SpotlightPadding;
  TDocLayout& layout = DocLayout(Doc);
  in.PaginationComplete = layout.Complete;
  // Read before Arranged is overwritten below, so the new arrangement still knows the height the
  // last one had.
  in.PreviousTotalHeight = Arranged.TotalHeight;
  for (TPage* page : layout.Pages) {
    TArrangedPage p;
    p.Width = page->DeviceBounds.Width();
    p.PageHeight = page->DeviceBounds.Height();
    p.ContentHeight = p.PageHeight;
    p.Empty = page->IsEmpty();
    in.MaxPageWidth = std::max(in.MaxPageWidth, p.Width);
    in.MaxPageHeight = std::max(in.MaxPageHeight, p.PageHeight);
    in.Pages.push_back(p);
  }
  TPageExtent extent;
  Doc.GetMaxPageExtent(extent);
  in.FirstSectionPageHeight = extent.ZoomHeight;
  // With no page laid out the loop leaves both maxima unset, so the document's largest page extent
  // stands in for them.
  if (in.Pages.empty()) {
    in.MaxPageWidth = extent.ZoomWidth;
    in.MaxPageHeight = extent.ZoomHeight;
  }
  in.DraftTextWidth = Doc.TwipsToPixelsX(extent.TextWidth);
  Arranged = ArrangePages(in);
}

void TDocView::SyncArrangement() {
  // Only the page count is compared. A zoom or area change leaves it equal, so those callers must
  // use Rearrange directly.
  if (static_cast<int32_t>(Arranged.PageRects.size()) != DocLayout(Doc).PageCount()) Rearrange();
}

TRect TDocView::PageRect(int32_t page) const {
  if (page < 0 || page >= static_cast<int32_t>(Arranged.PageRects.size())) return {};
  return Arranged.PageRects[static_cast<std::size_t>(page)];
}

int32_t TDocView::FirstVisiblePage() const { return GetFirstVisiblePage(Arranged, Scroll.Y); }
int32_t TDocView::LastVisiblePage() const { return GetLastVisiblePage(Arranged, Scroll.Y, Area.Height); }

TRect TDocView::VisibleRect() const { return {Scroll.X, Scroll.Y, Scroll.X + Area.Width, Scroll.Y + Area.Height}; }

void TDocView::EnsureVisiblePages() {
  TDocLayout& layout = DocLayout(Doc);
  SyncArrangement();
  if (Doc.ModeFlag(ViewFlag::NoFurtherPagination)) return;
  // The arrangement reserves slots past the laid-out pages, so the last visible index is
  // known before those pages exist; each round lays out up to it, and the arrangement of
  // the new pages may show that still more are visible.
  for (int round = 0; round < 64; ++round) {
    // Asked again each round, because Rearrange may have changed which slot lies at the bottom of
    // the area.
    const int32_t last = LastVisiblePage();
    layout.LastVisiblePage = std::max(layout.LastVisiblePage, last);
    if (last < layout.PageCount() || layout.Complete) return;
    const int32_t before = layout.PageCount();
    Paginate(Doc, before, last);
    // Pagination that adds no page would repeat the same round, so the loop gives up here.
    if (layout.PageCount() == before) return;
    Rearrange();
  }
}

TPoint TDocView::ClampScroll(TPoint p) const {
  TScrollLimits limits;
  limits.ViewWidth = Arranged.TotalWidth;
  limits.ViewHeight = Arranged.TotalHeight;
  limits.ClientWidth = Area.Width;
  limits.ClientHeight = Area.Height;
  limits.Suppressed = Doc.ModeFlag(ViewFlag::NoScrollClamp) != 0;
  return ClampScrollPos(p, limits);
}

bool TDocView::ScrollTo(TPoint p) {
  p = ClampScroll(p);
  // Compared after clamping: a request past the end, made while already at the end, returns false
  // and the window hears nothing.
  if (p == Scroll) return false;
  Scroll = p;
  if (Window && !Doc.ModeFlag(ViewFlag::NoViewUpdates)) Window->ViewScrolled();
  return true;
}

// ---------------------------------------------------------------------------- zoom and modes

int32_t TDocView::GetFitZoom() const {
  TPageExtent extent;
  Doc.GetMaxPageExtent(extent);
  TFitZoomInput in;
  in.Zoom = Doc.Zoom();
  in.ZoomFit = ZoomMode;
  in.ViewMode = Doc.ViewMode;
  in.ClientWidth = Area.Width;
  in.ClientHeight = Area.Height;
  in.PageWidth = extent.PixWidth;
  in.PageHeight = extent.PixHeight;
  in.TextWidth = TwipsToScreenPixels(extent.TextWidth);
  return FitZoom(in);
}

// Example: going from 100% to 200% with the scroll at 70, the anchor at 120 and its page's top at
// 20, the anchor is 50 down the screen and 100 down the page. At 200% that is 200 down the page;
// if the page top stays at 20, the anchor lands at 220 and the scroll becomes 170.
void TDocView::SetZoomAnchored(int32_t percent, const TPoint* anchor) {
  // The anchor (the top-left without one) is kept relative to the page it lies on, at 100%:
  // the gaps between pages do not scale with the zoom.
  const TPoint at = anchor ? *anchor : Scroll;
  const TPoint onScreen{at.X - Scroll.X, at.Y - Scroll.Y};
  int32_t page = GetCurrentPage(Arranged, at.Y, 1);
  const TRect before = PageRect(page);
  // Without a page under the anchor, its whole document position is scaled instead.
  if (before.IsEmpty()) page = -1;
  const int32_t old = Doc.Zoom();
  const TPoint relative = page >= 0 ? TPoint{at.X - before.Left, at.Y - before.Top} : at;
  const TPoint unzoomed{MulDiv(relative.X, 100, old), MulDiv(relative.Y, 100, old)};
  Doc.SetZoom(std::clamp(percent, kMinZoom, kMaxZoom));
  if (ZoomMode != ZoomFit::Percent && Window) Doc.SetZoom(GetFitZoom());
  // Rearrange reads the pages' device bounds, so they must be converted to the new zoom first.
  for (TPage* p : DocLayout(Doc).Pages) p->UpdateDeviceRects();
  Rearrange();
  const int32_t zoom = Doc.Zoom();
  TPoint rezoomed{MulDiv(unzoomed.X, zoom, 100), MulDiv(unzoomed.Y, zoom, 100)};
  if (page >= 0) {
    const TRect after = PageRect(page);
    rezoomed = {rezoomed.X + after.Left, rezoomed.Y + after.Top};
  }
  // Silences ScrollTo so that the window is told once, below, even when the origin stays the same
  // and only the zoom changed.
  Doc.PushModeFlagOn(ViewFlag::NoViewUpdates);
  ScrollTo({rezoomed.X - onScreen.X, rezoomed.Y - onScreen.Y});
  Doc.PopModeFlag();
  if (Window) Window->ViewScrolled();
  if (Window && !Doc.ModeFlag(ViewFlag::NoRepaint)) Window->RepaintRequested();
}

void TDocView::FreeLayoutForNewMode() {
  FreeLayout(Doc);
  // Clearing first keeps the old mode's total height from reaching Rearrange as the previous
  // height.
  Arranged = {};
  Rearrange();
}

void TDocView::SetViewMode(int32_t mode) {
  if (mode == Doc.ViewMode) return;
  Doc.ViewMode = mode;
  FreeLayoutForNewMode();
  Scroll = ClampScroll(Scroll);
  if (Window) Window->ViewModeChanged();
}

void TDocView::SetPrintPreview(bool on) {
  if (on == Preview) return;
  if (on) {
    // Saved before anything changes; leaving the preview restores all four values.
    PreviewSaved = {Doc.ViewMode, Scroll, Doc.Zoom(), ZoomMode};
    Preview = true;
    ZoomMode = ZoomFit::WholePage;
    if (Doc.ViewMode != ViewMode::PrintLayout) {
      Doc.ViewMode = ViewMode::PrintLayout;
      FreeLayoutForNewMode();
    }
    SetZoom(kPreviewZoom);
  } else {
    Preview = false;
    // Restored before SetZoom, which replaces the percentage with the fit zoom while a fit mode is
    // set and there is a window.
    ZoomMode = PreviewSaved.ZoomMode;
    if (Doc.ViewMode != PreviewSaved.ViewMode) {
      Doc.ViewMode = PreviewSaved.ViewMode;
      FreeLayoutForNewMode();
    }
    SetZoom(PreviewSaved.Zoom);
    // Comes after SetZoom, which moves the origin to keep its own anchor in place.
    Scroll = PreviewSaved.Scroll;
    Scroll = ClampScroll(Scroll);
  }
  if (Window) Window->ViewModeChanged();
}

void TDocView::BeginTemporaryViewMode(int32_t mode) {
  if (mode != ViewMode::PrintLayout && EditingHeaderFooter()) EndHeaderFooterEditing();
  Temporary = {true, Doc.ViewMode, Scroll};
  Doc.ViewMode = mode;
  Doc.PushModeFlagOn(ViewFlag::NoViewUpdates);
  Doc.PushModeFlagOn(ViewFlag::NoRepaint);
  Doc.PushModeFlagOn(ViewFlag::NoScrollToCaret);
  Doc.PushModeFlagOff(ViewFlag::CaretUpdates);
  Doc.PushModeFlagOn(ViewFlag::PaintingSuspended);
  Doc.PushModeFlagOn(ViewFlag::NoScrollClamp);
  FreeLayoutForNewMode();
}

void TDocView::EndTemporaryViewMode(bool restore) {
  if (!Temporary.Active) return;
  Temporary.Active = false;
  if (restore) {
    Doc.ViewMode = Temporary.ViewMode;
    FreeLayoutForNewMode();
  }
  // Popped last, so the layout is freed and rearranged with updates still suppressed. The count
  // must match the pushes in BeginTemporaryViewMode, and the flags go even when nothing is
  // restored.
  Doc.PopModeFlags(kTemporaryModeFlags);
  if (restore) Scroll = Temporary.Scroll;
}

// ---------------------------------------------------------------------------- headers and footers

void TDocView::BeginHeaderFooterEditing(TField& container, int32_t page, const TDocPos& caret) {
  // Going straight from one header or footer to another keeps the caret of the first entry.
  if (!EditedContainer) CaretOnEntry = caret;
  if (Preview) SetPrintPreview(false);
  // Checked after the preview ends, since that can bring back another view mode. Both steps may
  // free the layout, so the edited container is recorded afterwards.
  if (Doc.ViewMode != ViewMode::PrintLayout) SetViewMode(ViewMode::PrintLayout);
  EditedContainer = &container;
  EditedPageIndex = page;
  TDocLayout& layout = DocLayout(Doc);
  layout.EditedHeaderFooter = &container;
  layout.EditedHeaderFooterPage = page;
}

TDocPos TDocView::EndHeaderFooterEditing() {
  EditedContainer = nullptr;
  EditedPageIndex = -1;
  TDocLayout& layout = DocLayout(Doc);
  layout.EditedHeaderFooter = nullptr;
  layout.EditedHeaderFooterPage = -1;
  // The caret is only handed back; placing it is left to the caller.
  return CaretOnEntry;
}

void TDocView::ScrollToEditedHeaderFooter() {
  if (!EditedContainer) return;
  TPage* page = DocLayout(Doc).Page(EditedPageIndex);
  if (!page) return;
  TBox* box = page->HeaderField == EditedContainer ? page->HeaderBox : page->FooterBox;
  if (!box) return;
  const TRect pageRect = PageRect(EditedPageIndex);
  const TPoint at = box->DeviceOffsetToAncestor(nullptr);
  const int32_t top = pageRect.Top + at.Y;
  const int32_t bottom = top + box->DeviceBounds.Height();
  // An area 320 high gives a margin of 40; from 400 up it stays at 50.
  const int32_t margin = std::min(50, Area.Height / 8);
  TPoint p = Scroll;
  // The top is tested first, so a box sticking out at both ends is shown from its top.
  if (top - margin < Scroll.Y)
    p.Y = top - margin;
  else if (bottom + margin > Scroll.Y + Area.Height)
    p.Y = bottom + margin - Area.Height;
  ScrollTo(p);
}

}  // namespace qlx
