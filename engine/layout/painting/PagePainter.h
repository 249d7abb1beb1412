// Painting one laid-out page (its box tree) onto a canvas at the target's own resolution and
// zoom: the page background and margin shading, header and footer, section bands with their
// column separators, body text through the line painter with list labels and line numbers,
// paragraph shading and borders (joined inside a run of paragraphs with equal borders), table
// cell shading and borders with the stronger border winning where two meet, note separators,
// text boundaries and the labels shown while a header or footer is edited. The screen, print
// preview and the printer use the same painter; only the target differs, and every length is
// converted from twips at the target's resolution, never the screen's.
#pragma once

#include "engine/layout/painting/LinePainter.h"
#include "engine/model/document/ModelConstants.h"
#include "platform/Types.h"

#include <cstdint>

namespace qlx {

namespace platform {
class TCanvas;
}

class ICellPaintStyles;
class IPageShapePainter;
class TFontManager;
class TPage;

// The device a page is painted on.
struct TPageTarget {
  platform::TCanvas* Canvas = nullptr;
  int32_t DpiX = 96;   // the target's pixels per inch (a printer's own, a preview's scale)
  int32_t DpiY = 96;
  int32_t Zoom = 100;  // percent
  TTextPath Path = TTextPath::Advances;
  // The editing screen. Printing and previews (false) leave out what only helps editing
  // (marks, gridlines, text boundaries, labels, dimming) and draw automatic borders black.
  bool Screen = true;
};

// A colour that is not painted.
inline constexpr TColor kNoPaint = kColorAuto;

enum class TPageView : uint8_t { PrintLayout, Draft };

struct TPagePaintOptions {
  TLinePaintOptions Lines;  // formatting marks, field shading, spelling, colours of the lines
  TPageView View = TPageView::PrintLayout;
  bool PrintPreview = false;
  TColor PageColor = 0xFFFFFF;      // the page's background; kNoPaint keeps what the target holds
  TColor PageEdgeColor = kNoPaint;  // a one-unit frame around the page
  TColor MarginColor = kNoPaint;    // the colour mode's shading of the four margins
  bool ShowTextBoundaries = false;
  TColor TextBoundaryColor = 0xC0C0C0;
  bool ShowGridlines = false;       // dashed lines where table cells have no border
  // Inactive parts (headers and footers while the body is edited, the body while a header or
  // footer is edited) are drawn pale on the screen when this is on.
  bool DimInactive = true;
  bool EditingHeaderFooter = false;
  bool HideBodyWhileEditingHeaderFooter = false;
  TColor HeaderFooterBoundaryColor = 0x808080;
  // The document's flags for the note separators.
  bool FootnoteSeparator = true;
  bool EndnoteSeparator = true;
  const ICellPaintStyles* Cells = nullptr;  // nullptr: every cell paints its own record
  IPageShapePainter* Shapes = nullptr;      // nullptr: no floating shapes are painted
};

// Twips to target pixels, rounded half up (negative values symmetrically). The one
// conversion the page painter and the shape painter use, so edges of neighbouring boxes meet.
int32_t TargetPixelsX(int32_t twips, const TPageTarget& target);
int32_t TargetPixelsY(int32_t twips, const TPageTarget& target);
// The page's size in target pixels.
TSize PagePixelSize(const TPage& page, const TPageTarget& target);

// Paints the page with its top-left corner at (x, y) on the target's canvas. Painting is
// limited to the canvas's clip; boxes wholly outside it are skipped. The page must be laid
// out; painting never fails on bad data: what cannot be drawn is left out.
void PaintPage(TPage& page, TFontManager& fonts, const TPageTarget& target, int32_t x, int32_t y,
               const TPagePaintOptions& options);

}  // namespace qlx
