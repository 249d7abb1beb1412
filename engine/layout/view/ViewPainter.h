// Painting a document view: the visible pages drawn into an off-screen surface of the
// document area's size and copied to the window, with four tinted highlight layers over the
// text (the selection, the locked selection in diagonal stripes, the other instances of the
// selected text and the find results in a checkerboard). A repaint of one fragment redraws
// and copies only the rows of its lines; a scroll moves the pixels already painted and
// paints only the strip that came into view. Pages are drawn by a page painter behind
// IPagePainting; layers 1 to 3 come from IViewHighlights, and, when that gives none, layer 1
// from the document's locked ranges, layer 2 from its highlight of the selected text's
// instances and layer 3 from the find panel's matches while the panel lists them.
#pragma once

#include "engine/layout/painting/Spotlight.h"
#include "engine/model/document/DocPos.h"
#include "platform/Region.h"
#include "platform/Surface.h"
#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace qlx {

class TCaretPainter;
class TCompoundFragment;
class TDocView;
class TPage;

namespace platform {
class TCanvas;
}

// Draws one page tree. The canvas clip limits what reaches the surface; with a fragment only
// the lines it covers need drawing.
class IPagePainting {
 public:
  virtual ~IPagePainting() = default;
  // origin: where the page's top-left falls on the canvas, in pixels.
  virtual void PaintPage(TPage& page, platform::TCanvas& canvas, TPoint origin, const TCompoundFragment* fragment) = 0;
};

namespace HighlightLayer {
inline constexpr int32_t Selection = 0;
inline constexpr int32_t LockedSelection = 1;
inline constexpr int32_t SelectionInstances = 2;
inline constexpr int32_t FindResults = 3;
inline constexpr int32_t Count = 4;
}  // namespace HighlightLayer

// The layers other subsystems keep up to date.
class IViewHighlights {
 public:
  virtual ~IViewHighlights() = default;
  // The fragment of layer 1, 2 or 3 while that layer is shown, else nullptr.
  virtual const TCompoundFragment* Layer(int32_t layer) = 0;
};

// The one selected floating shape whose wrap outline the view shows (the shape code keeps
// it): its wrap polygon in document pixels. False when no single current shape is selected.
class ISelectedShapeOutline {
 public:
  virtual ~ISelectedShapeOutline() = default;
  virtual bool WrapPolygon(std::vector<TPoint>& out) = 0;
};

// Palette entries the view paints with (colours 0x00BBGGRR).
struct TViewColours {
  TColor Selection = 0xD77800;       // "Selection": the tint of the highlight layers
  TColor PageBackground = 0xFFFFFF;  // "Page background": paper and the draft background
  TColor InterpageSpace = 0xC0C0C0;  // "Interpage space": around pages in Print Layout
  TColor PageBorder = 0x808080;      // "Page border"
  TColor AutoText = 0x000000;        // "Auto text": the fill of the outline's handles
  TColor BlinkFrame = 0x0000FF;      // "Ruler new tab position": the blinking preview's frame
};

// The tint of a layer: the selection colour, lightened for layers 1 to 3.
TColor LayerTint(TColor selection, int32_t layer);
// Tints the pixels of the region's rectangles (surface pixels) that the layer's pattern
// takes; the pattern runs from the document's origin (`scroll` is the view origin), so it
// stays in place while scrolling. A dark tint lightens text, a light one darkens it.
void TintRegion(platform::TSurface& surface, const platform::TRegion& region, int32_t layer, TColor selection,
                TPoint scroll);

class TViewPainter {
 public:
  TViewPainter(TDocView& view, IPagePainting& pages, IViewHighlights* highlights = nullptr);

  TViewColours Colours;
  // Pixels one line of scrolling moves at 100%.
  int32_t LinePixels = 16;
  // The window's caret (window pixels; not owned): hidden while the window's pixels change,
  // moved with them when the view scrolls.
  TCaretPainter* Caret = nullptr;
  // The selected shape's wrap outline (not owned; nullptr: none), drawn as a dotted red line
  // with square handles of HandleSize pixels on its vertices.
  ISelectedShapeOutline* ShapeOutline = nullptr;
  int32_t HandleSize = 8;
  // The preview highlight's blink phase (0 none, 1 set, 2 to 6 cycling; the editing code
  // drives it): in phases 3 and 5 the selection grows by 2 pixels and gets a 2-pixel frame.
  int32_t BlinkPhase = 0;

  // The Spotlight: while on (and not in print preview), everything outside the rectangle of
  // its range turns grey after the pages are painted, before the highlight layers. With its
  // centre option, a centre request (mode flag) first scrolls the spotlight to the middle.
  bool SpotlightOn = false;
  TDocRange SpotlightRange{};
  TSpotlightOptions Spotlight;

  // Repaints the whole view unless painting is suspended (mode flag), and tells the window.
  void RepaintView(platform::TSurface* window);
  // Lays everything out anew: leaves header/footer editing (the caret goes back to where it
  // was on entry), drops every line and page, places the caret again and repaints.
  void RelayoutAll(platform::TSurface* window);
  // Asks for a whole repaint once the delay (milliseconds from `now`) has passed; 0 or less:
  // at the next idle moment.
  void ScheduleRepaint(int32_t delay, int64_t now);
  // The window's idle handling: paints when a scheduled repaint is due; true when it did.
  bool RepaintIfDue(int64_t now, platform::TSurface* window);

  // Paints the whole view (no fragment) or the lines the fragment covers, and copies what was
  // painted to the window surface at the area's place (nullptr: no window). False, doing
  // nothing, when called while a paint runs.
  bool Paint(platform::TSurface* window, const TCompoundFragment* fragment = nullptr);

  // Direct painting for previews: the visible pages straight onto the caller's canvas, the
  // area's top-left at `at`, without the off-screen surface, highlights or Spotlight. With
  // the first-page-only mode flag just the first visible page; with the no-pagination flag
  // only pages laid out already. False while a paint runs.
  bool PaintDirect(platform::TCanvas& target, TPoint at);

  // Scrolls to an origin: the pixels already painted move and only what came into view is
  // painted, unless the distance is too large, when the whole view is painted. Returns the
  // area pixels painted (empty when the origin did not change).
  platform::TRegion ScrollTo(TPoint origin, platform::TSurface* window);
  platform::TRegion ScrollByLines(int32_t lines, platform::TSurface* window);
  platform::TRegion ScrollByScreens(int32_t screens, platform::TSurface* window);

  // The off-screen surface: the document area, its top-left at the view origin.
  platform::TSurface& Surface() { return Offscreen; }
  // The rectangles (area pixels) of a layer's fragment on the visible pages.
  std::vector<TRect> HighlightRects(const TCompoundFragment& fragment);
  // The selection's rectangles; a picture selected alone gives its frame instead.
  std::vector<TRect> SelectionRects(const TCompoundFragment& selection);
  bool SelectedInlinePicture(TRect& picture, bool& rule);
  // The area pixels painted by the last call.
  const platform::TRegion& LastPainted() const { return Painted; }

 private:
  void PaintRegion(const platform::TRegion& region, const TCompoundFragment* fragment);
  // The fragment a layer paints, or nullptr; `scratch` holds one the painter builds itself
  // (layer 1 from the document's locked ranges, layer 2 from its instances and layer 3 from
  // the find panel's matches when IViewHighlights gives none).
  const TCompoundFragment* LayerFragment(int32_t layer, TCompoundFragment& scratch);
  void PaintShapeOutline();
  bool CentreSpotlightIfAsked();
  void CopyToWindow(platform::TSurface* window, const platform::TRegion& region);
  bool EnsureSurface();

  TDocView& View;
  IPagePainting& Pages;
  IViewHighlights* Highlights;
  platform::TSurface Offscreen;
  platform::TRegion Painted;
  bool InPaint = false;
  int64_t RepaintDeadline = 0;
};

}  // namespace qlx
