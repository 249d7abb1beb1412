// The rulers above and left of the document view: a snapshot of what it shows for the caret's
// page and paragraph (margins, indents, tab stops, default tab marks, a scale in the current
// measurement unit; the page's top and bottom margins on the vertical one), the pixel geometry laid out from that snapshot, and the control that
// paints it off-screen and repaints only when a fresh snapshot differs from the one on screen.
#pragma once

#include "engine/model/sections/Section.h"
#include "platform/Surface.h"
#include "platform/Types.h"
#include "platform/Window.h"
#include "ui/document/window/RulerMarks.h"
#include "ui/document/window/ViewPaletteColours.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qlx {

class TDocView;
class TRulerMouse;

// The caret section's text columns as the ruler shows them: the column block, and the column
// the caret's line stands in (-1 without columns, and while a header or footer is edited,
// where the whole text width counts).
struct TRulerColumns {
  TSectColumns Block{};
  int32_t Index = -1;
  bool ShowGaps = false;  // Print Layout with two or more columns
  friend bool operator==(const TRulerColumns& a, const TRulerColumns& b) {
    return a.Index == b.Index && a.ShowGaps == b.ShowGaps && SectColumnsEqual(a.Block, b.Block);
  }
};

// Everything the ruler shows, taken from the document; equal snapshots paint equal pixels.
struct TRulerState {
  int32_t PageLeft = 0;      // ruler pixels: the caret page's left edge
  int32_t PageWidth = 0;     // twips
  int32_t LeftMargin = 0;    // twips
  int32_t RightMargin = 0;   // twips
  int32_t FirstIndent = 0;   // twips, from the left indent
  int32_t LeftIndent = 0;    // twips, from the left margin
  int32_t RightIndent = 0;   // twips, from the right margin
  std::vector<uint32_t> TabStops;  // the paragraph's own stops (position, kind, leader)
  int32_t DefaultTabWidth = 720;   // twips
  int32_t PixelsPerInch = 96;      // at the zoom
  uint8_t Unit = 1;                // 0 cm, 1 in, 2 pt, 3 pc, 4 mm
  bool HasPage = false;
  // What the vertical ruler shows.
  int32_t PageTop = 0;       // ruler pixels: the caret page's top edge
  int32_t PageHeight = 0;    // twips
  int32_t TopMargin = 0;     // twips
  int32_t BottomMargin = 0;  // twips
  // The caret's table row: its cell boundary strips, and the caret cell's text edges as
  // distances from the text's left and right edges (0 outside tables).
  std::vector<TRulerCellBoundary> CellBoundaries;  // twips from the text's left edge
  int32_t CellTextLeft = 0;
  int32_t CellTextRight = 0;
  bool AtRowEnd = false;  // on a row's end mark: no indents or tabs
  uint8_t TabSelector = 0;  // the kind the selector shows
  // The horizontal ruler measures indents, tabs and cells from the caret's column.
  TRulerColumns Columns;
  // The header (1) or footer (2) being edited, whose zone the vertical ruler shows.
  uint8_t EditedZone = 0;
  int32_t HeaderDistance = 0;  // twips
  int32_t FooterDistance = 0;  // twips
  friend bool operator==(const TRulerState&, const TRulerState&) = default;
};

// The ruler's metrics in pixels at 96 dpi.
namespace RulerMetric {
inline constexpr int32_t Height = 24;
inline constexpr int32_t BandTop = 5;        // A
inline constexpr int32_t BandHeight = 13;    // B
inline constexpr int32_t VerticalBandWidth = 14;
inline constexpr int32_t HalfTick = 5;
inline constexpr int32_t ShortTick = 2;
inline constexpr int32_t DefaultTabMark = 3;
inline constexpr int32_t DefaultTabMinSpacing = 10;
inline constexpr int32_t MarginGrabZone = 3;
inline constexpr int32_t MarkerWidth = 9;    // W
inline constexpr int32_t MarkerHeight = 8;   // H
inline constexpr int32_t FirstMarkerTop = 2; // T = A + B - 2H
inline constexpr int32_t LeftBoxHeight = 6;
inline constexpr int32_t TabGlyphHeight = 6;
inline constexpr int32_t ColumnGapEdgeZone = 2;
inline constexpr int32_t ColumnGapGrip = 7;
}  // namespace RulerMetric

struct TRulerTabMark {
  int32_t X = 0;     // the pixel column standing on the tab position
  uint8_t Kind = 0;  // 0 left, 1 centre, 2 right, 3 decimal, 4 bar
};

// The pixel geometry of one snapshot, in ruler coordinates.
struct TRulerLayout {
  TRect PageRect;
  TRect LeftMarginRect, RightMarginRect;
  TRect TextRect;
  TRect TextColumnRect;
  TRect TabDragRect;
  int32_t FirstIndentX = 0;
  int32_t LeftIndentX = 0;
  int32_t RightIndentX = 0;
  std::vector<TRulerTabMark> Tabs;
  std::vector<int32_t> DefaultTabs;
  TRect TopArea, BottomArea;  // vertical ruler: the page's top and bottom margins
  std::vector<TRect> BoundaryRects;  // the cell boundary strips, for hit tests
  std::vector<TRect> GapRects;       // the gaps between text columns, over the band
  TRect TabSelector;
  int32_t MajorInterval = 0;  // hundredths of the unit between numbers
  int32_t MajorPixels = 0;
  int32_t Subdivisions = 0;
  int32_t SubdivisionPixels = 0;
};

// Twips to ruler pixels at the snapshot's resolution, rounded half away from zero.
int32_t RulerTwipsToPixels(const TRulerState& state, int32_t twips);
// The text width between the margins, twips.
int32_t RulerTextWidth(const TRulerState& state);
// Column n's place in the text width (the whole text width without columns).
TColumnGeometry RulerColumnGeometry(const TRulerState& state, int32_t n);
// The caret's column: its left edge from the text's left edge and its width, twips.
void RulerColumnOffsets(const TRulerState& state, int32_t& left, int32_t& width);
TRulerLayout LayoutHorizontalRuler(const TRulerState& state, int32_t rulerWidth);
// The vertical ruler: the page band down the left with its top and bottom margin areas.
TRulerLayout LayoutVerticalRuler(const TRulerState& state);
// The vertical ruler's white band in twips from the page's top: between the margins, or the
// zone of the header or footer being edited.
void VerticalRulerZone(const TRulerState& state, int32_t& top, int32_t& bottom);
// Paint the whole ruler (rulerSize) into the canvas.
void PaintHorizontalRuler(platform::TCanvas& canvas, const TRulerState& state, const TRulerLayout& layout,
                          TSize rulerSize);
void PaintVerticalRuler(platform::TCanvas& canvas, const TRulerState& state, const TRulerLayout& layout,
                        TSize rulerSize);
// The snapshot for the caret's paragraph and page; rulerOrigin is the ruler's top-left in
// the window, where the view area's offsets are measured from too.
TRulerState TakeRulerState(TDocView& view, TPoint rulerOrigin);

class TRuler final : public platform::TWindow {
 public:
  TRuler(platform::TWindow* parent, TDocView& view, bool vertical);
  bool Vertical() const { return Vertical_; }

  // Takes a fresh snapshot and repaints when it differs from the one on screen.
  void Refresh();
  // Stores the snapshot, lays it out and paints it.
  void PaintState(const TRulerState& state);
  const TRulerState& State() const { return State_; }
  const TRulerLayout& Layout() const { return Layout_; }
  bool StateShown() const { return StateShown_; }
  TDocView& View() { return View_; }

  // The snapshot at the press of a drag; the drag paints changed copies of it.
  TRulerState DragStart;
  // Called after a drag or a click changed the document.
  std::function<void()> OnEdited;
  // Where the guide line across the document stands during a drag (ruler x; -1 none).
  std::function<void(int32_t)> OnGuide;
  ~TRuler() override;

 protected:
  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  void OnResize(TSize clientSize) override;
  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint at) override;
  void OnMouseMove(platform::TShiftState shift, TPoint at) override;
  void OnMouseUp(platform::TMouseButton button, platform::TShiftState shift, TPoint at) override;
  void OnDoubleClick(platform::TMouseButton button, platform::TShiftState shift, TPoint at) override;
  void OnCancelMode() override;

 private:
  // The right button's menu: the ruler's dialogs, page settings and hiding the ruler.
  void ShowRulerMenu(TPoint at);
  TDocView& View_;
  std::unique_ptr<TRulerMouse> Mouse;
  TRulerState State_;
  TRulerLayout Layout_;
  platform::TSurface Buffer;
  bool StateShown_ = false;
  TRulerColours ColoursShown_;  // the colour mode's colours the buffer was painted in
  bool Vertical_ = false;
};

}  // namespace qlx
