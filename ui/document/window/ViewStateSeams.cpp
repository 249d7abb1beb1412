/*
 * Gives the engine's view state services working callbacks, which find a document's window through
 * the one dispatcher pointer kept here and then read, scroll or repaint its view. A document
 * without a window makes each callback do nothing. The pointer is not owned, so the dispatcher has
 * to stay alive from the install call until the remove call.
 */
#include "ui/document/window/ViewStateSeams.h"

#include "engine/layout/view/CaretPlacement.h"
#include "engine/layout/view/DocView.h"
#include "engine/layout/view/ViewScrolling.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/Doc.h"
#include "engine/operations/selection/ViewStates.h"
#include "foundation/units/Scaling.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/window/SplitWindow.h"

#include <cstdint>

namespace qlx {
namespace {

TDocDispatcher* gViewStateDocuments = nullptr;

TDocForm* ViewStateFormOf(TDoc& doc) { return gViewStateDocuments ? gViewStateDocuments->FormOf(doc) : nullptr; }

// A zoom of zero or less counts as 100, which also keeps the division in ViewPixelsToTwips from
// dividing by zero.
int32_t ZoomOfView(TDoc& doc) { return doc.Zoom() > 0 ? doc.Zoom() : 100; }

// Document pixels at the view's zoom and twips, both ways.
int32_t ViewPixelsToTwips(int32_t pixels, int32_t zoom) {
  // At 96 pixels per inch and zoom 150, 200 pixels give 200 * 144000 / 14400 = 2000 twips, and
  // TwipsToViewPixels turns 2000 back into 200. Both divisions truncate, so other zooms can lose a
  // pixel on the way back. The products are 64-bit because 20000 pixels * 144000 already passes
  // the 32-bit range.
  return static_cast<int32_t>(int64_t(pixels) * 1440 * 100 / (int64_t(ScreenPixelsPerInch()) * zoom));
}
int32_t TwipsToViewPixels(int32_t twips, int32_t zoom) {
  return static_cast<int32_t>(int64_t(twips) * ScreenPixelsPerInch() * zoom / (int64_t(1440) * 100));
}

// Without a window x and y keep the values the caller gave them.
void ReadViewOrigin(TDoc& doc, int32_t& x, int32_t& y) {
  TDocForm* form = ViewStateFormOf(doc);
  if (!form) return;
  const TPoint scroll = form->View().Scroll;
  x = ViewPixelsToTwips(scroll.X, ZoomOfView(doc));
  y = ViewPixelsToTwips(scroll.Y, ZoomOfView(doc));
}

void AfterViewScrolled(TDocForm& form) {
  form.SyncScrollBars();
  form.RepaintView();
}

void ScrollViewToOrigin(TDoc& doc, int32_t x, int32_t y) {
  TDocForm* form = ViewStateFormOf(doc);
  if (!form) return;
  const int32_t zoom = ZoomOfView(doc);
  TDocView& view = form->View();
  view.EnsureVisiblePages();
  // The bars and the picture are refreshed only when ScrollTo returns true.
  if (view.ScrollTo({TwipsToViewPixels(x, zoom), TwipsToViewPixels(y, zoom)})) AfterViewScrolled(*form);
}

// The fragment's first part is brought into view a little below the middle, as a jump shows it.
void ScrollViewToFragment(TDoc& doc, const TCompoundFragment& fragment) {
  TDocForm* form = ViewStateFormOf(doc);
  if (!form || fragment.GetCount() <= 0) return;
  TDocPos start = fragment.GetRange(0).Start;
  if (start.Par < 0 || start.Par >= doc.ParagraphCount()) return;
  TDocView& view = form->View();
  TCaretPoint point;
  // A position that cannot be turned into a point on the view leaves the scroll as it is.
  if (!PosToPoint(view, start, point)) return;
  if (view.ScrollTo(ComputeScrollToShow(view, CaretRectOf(point), ShowMode::CentreBelowMiddle))) AfterViewScrolled(*form);
}

void RepaintInactivePane(TDoc& doc) {
  TDocForm* form = ViewStateFormOf(doc);
  if (!form || !form->Split().On()) return;
  form->Split().Outdate();
  form->RepaintView();
}

}  // namespace

void InstallViewStateSeams(TDocDispatcher& documents) {
  gViewStateDocuments = &documents;
  TViewStateServices& views = ViewStateServices();
  views.ViewOrigin = ReadViewOrigin;
  views.ScrollTo = ScrollViewToOrigin;
  views.ScrollToFragment = ScrollViewToFragment;
  views.PaintInactivePane = RepaintInactivePane;
}

void RemoveViewStateSeams() {
  TViewStateServices& views = ViewStateServices();
  views.ViewOrigin = nullptr;
  views.ScrollTo = nullptr;
  views.ScrollToFragment = nullptr;
  views.PaintInactivePane = nullptr;
  gViewStateDocuments = nullptr;
}

}  // namespace qlx
