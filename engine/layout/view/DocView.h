// A document's view without its window: the document area's size and place in the window,
// the scroll origin, zoom mode, view mode with print preview and a temporary view mode,
// header/footer editing, and where every laid-out page stands in document pixels (the
// pixels of the zoomed document; the window shows them from the scroll origin on). What only
// a window can do (move its pixels, scroll bars, rulers, command states) goes through
// IDocWindow; without one the view works alone.
#pragma once

#include "engine/layout/view/ViewGeometry.h"
#include "engine/model/document/DocPos.h"
#include "platform/Types.h"

#include <cstdint>

namespace qlx {

class TDoc;
class TField;
class TPage;

// Document mode flags the view, its painter and caret placement read.
namespace ViewFlag {
inline constexpr uint8_t DirectPaint = 3;
inline constexpr uint8_t KeyboardMove = 9;       // a keyboard caret move runs
inline constexpr uint8_t CaretUpdates = 11;
inline constexpr uint8_t KeyboardContext = 12;   // scroll-to-show keeps a third as context
inline constexpr uint8_t NoViewUpdates = 13;     // scrolling only stores the new origin
inline constexpr uint8_t NoRepaint = 16;
inline constexpr uint8_t FirstPageOnly = 20;
inline constexpr uint8_t NoFurtherPagination = 24;
inline constexpr uint8_t LayoutReset = 34;
inline constexpr uint8_t NoScrollToCaret = 39;
inline constexpr uint8_t ScrollWithSlack = 40;
inline constexpr uint8_t Painted = 74;
inline constexpr uint8_t RepaintPending = 119;
inline constexpr uint8_t PaintingSuspended = 120;
inline constexpr uint8_t NoScrollClamp = 121;
// A centring Spotlight does not scroll to the caret itself: it asks (scroll request), the main
// window's timer turns that into a centre request, and the next paint centres the spotlight.
inline constexpr uint8_t SpotlightCentreRequest = 158;
inline constexpr uint8_t SpotlightScrollRequest = 159;
}  // namespace ViewFlag

// What the view asks of its window. Every member has a do-nothing default.
class IDocWindow {
 public:
  virtual ~IDocWindow() = default;
  // The origin changed: scroll bars and rulers follow.
  virtual void ViewScrolled() {}
  // The view mode or print preview changed: the window re-arranges and refreshes commands.
  virtual void ViewModeChanged() {}
  virtual void RepaintRequested() {}
};

// Where the document area lies in the window, in window pixels.
struct TViewArea {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
};

class TDocView {
 public:
  explicit TDocView(TDoc& doc, IDocWindow* window = nullptr);

  TDoc& Doc;
  IDocWindow* Window;  // not owned; nullptr: no window
  TViewArea Area;
  TPoint Scroll;       // the document pixel shown at the area's top-left
  int32_t ZoomMode = ZoomFit::Percent;
  TArrangeOptions Options;
  // Set by the window while its Spotlight is on: the room added above the first page and
  // below the last (so that the first and last lines can be centred), and whether the
  // spotlight centres itself instead of the caret being scrolled into view.
  int32_t SpotlightPadding = 0;
  bool SpotlightCentres = false;

  // --- pages in document pixels ---
  // Arranges the laid-out pages again (after pagination, zoom or area changes).
  void Rearrange();
  // Arranges again only when pagination added or dropped pages since the last arrangement.
  void SyncArrangement();
  const TPageArrangement& Arrangement() const { return Arranged; }
  // The page's rectangle in document pixels; empty when it is not laid out.
  TRect PageRect(int32_t page) const;
  int32_t FirstVisiblePage() const;
  int32_t LastVisiblePage() const;
  // The visible part of the document in document pixels.
  TRect VisibleRect() const;
  // Paginates until the last visible page exists (unless pagination is switched off) and
  // arranges the pages again when pages were added.
  void EnsureVisiblePages();

  // --- scrolling ---
  TPoint ClampScroll(TPoint p) const;
  // Stores the clamped origin; true when it changed. The window is told unless view updates
  // are suppressed.
  bool ScrollTo(TPoint p);
  bool ScrollToY(int32_t y) { return ScrollTo({Scroll.X, y}); }

  // --- zoom and modes ---
  // Sets the zoom (the fit zoom while a fit mode applies), converts the device rectangles
  // and keeps the anchor (document pixels; nullptr: the top-left) where it was on screen.
  void SetZoomAnchored(int32_t percent, const TPoint* anchor);
  void SetZoom(int32_t percent) { SetZoomAnchored(percent, nullptr); }
  int32_t GetFitZoom() const;
  void SetViewMode(int32_t mode);
  bool PrintPreview() const { return Preview; }
  void SetPrintPreview(bool on);
  // Another layout for a while (exports, field updates): saves mode and origin, suppresses
  // layout and repaints; the end restores them when asked.
  void BeginTemporaryViewMode(int32_t mode);
  void EndTemporaryViewMode(bool restore);
  bool InTemporaryViewMode() const { return Temporary.Active; }

  // --- header/footer editing ---
  bool EditingHeaderFooter() const { return EditedContainer != nullptr; }
  TField* EditedHeaderFooter() const { return EditedContainer; }
  int32_t EditedPage() const { return EditedPageIndex; }
  // Starts editing the container on the page: the caret on entry is kept for the way back.
  void BeginHeaderFooterEditing(TField& container, int32_t page, const TDocPos& caret);
  // Stops editing; hands back the caret saved on entry.
  TDocPos EndHeaderFooterEditing();
  // Scrolls the edited header or footer box into view with a margin of min(50, height / 8)
  // above and below.
  void ScrollToEditedHeaderFooter();

 private:
  void FreeLayoutForNewMode();

  TPageArrangement Arranged;
  bool Preview = false;
  struct TPreviewSaved {
    int32_t ViewMode = 0;
    TPoint Scroll;
    int32_t Zoom = 100;
    int32_t ZoomMode = 0;
  } PreviewSaved;
  struct TTemporary {
    bool Active = false;
    int32_t ViewMode = 0;
    TPoint Scroll;
  } Temporary;
  TField* EditedContainer = nullptr;
  int32_t EditedPageIndex = -1;
  TDocPos CaretOnEntry{};
};

// The zoom preview uses when the options hold none.
inline constexpr int32_t kPreviewZoom = 100;
// Mode flags BeginTemporaryViewMode pushes (layout and repaint suppression).
inline constexpr int kTemporaryModeFlags = 6;

}  // namespace qlx
