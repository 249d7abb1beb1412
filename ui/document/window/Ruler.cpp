/*
 * Turns the caret's page, paragraph, columns and table row into a TRulerState, lays that out in
 * pixels and paints it into a buffer that OnPaint copies to the window. Refresh takes a fresh
 * state and stops when neither it nor the colours have changed; otherwise PaintState lays the
 * state out and paints it. State lengths are twips, 1440 to the inch; the page's origin is already
 * in pixels. The painting functions read the shared gRulerColour, so PaintState fills it before
 * calling them. Left-button and move events go to the TRulerMouse object.
 */
#include "ui/document/window/Ruler.h"

#include "ui/shell/window/PersonalizeHighlight.h"
#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/view/DocView.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/lines/ParagraphLines.h"
#include "engine/layout/pagination/SectionColumns.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/model/sections/Section.h"
#include "engine/model/tables/TableRow.h"
#include "engine/operations/tables/TableQueries.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/units/MeasurementUnits.h"
#include "foundation/controls/RichTextFonts.h"
#include "foundation/text/TabTables.h"
#include "foundation/interface/MenuResources.h"
#include "platform/Canvas.h"
#include "ui/document/window/RulerMouse.h"
#include "ui/document/window/ViewPaletteColours.h"
#include "ui/commands/CommandMenus.h"
#include "ui/shell/bars/MenuBar.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

namespace qlx {
namespace {

// How one unit is numbered and divided. BaseInterval 3600 with 20 twips per unit means a number
// every 36 units, 720 twips apart. The two pixel minimums make ChooseRulerScale widen the interval
// or drop subdivisions when the scale gets small.
struct TRulerScaleRow {
  int32_t BaseInterval;   // hundredths of the unit between numbers
  int32_t MinNumberPixels;
  int32_t Subdivisions;
  int32_t MinTickPixels;
  double TwipsPerUnit;
};

// One row per measurement unit, in the unit's order.
constexpr std::array<TRulerScaleRow, 5> RulerScaleTable = {{
    {100, 16, 4, 6, 1440.0 / 2.54},
    {100, 16, 8, 6, 1440.0},
    {3600, 20, 6, 6, 20.0},
    {600, 16, 6, 6, 240.0},
    {2000, 16, 10, 6, 1440.0 / 25.4},
}};

// The colours of the ruler being painted, taken from the colour mode before each paint.
TRulerColours gRulerColour;

// Tab glyph width and hot spot (the column on the position), per kind.
struct TRulerTabGlyph {
  int32_t Width;
  int32_t HotSpot;
};
// Indexed by tab kind. The 6-pixel glyph with hot spot 4 has its two-pixel stem on its columns 4
// and 5, so the stem starts at the tab's position.
constexpr std::array<TRulerTabGlyph, 5> TabGlyphSizes = {{{6, 0}, {8, 3}, {6, 4}, {8, 3}, {2, 0}}};

const TRulerScaleRow& ScaleRowOf(uint8_t unit) { return RulerScaleTable[unit < RulerScaleTable.size() ? unit : 1]; }

int32_t RulerPpi(const TRulerState& state) { return state.PixelsPerInch > 0 ? state.PixelsPerInch : 96; }

// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3, and distances left of the origin
// mirror those right of it. The clamp keeps the value inside what int32_t can hold, as casting a
// larger double would be undefined.
int32_t RoundHalfAway(double value) {
  const double clamped = std::clamp(value, -1.0e9, 1.0e9);
  return static_cast<int32_t>(clamped < 0 ? -std::floor(-clamped + 0.5) : std::floor(clamped + 0.5));
}

// x of a position measured in twips from the caret column's left edge (the left margin
// without columns).
int32_t TextTwipsToRulerX(const TRulerState& state, double twips) {
  int32_t columnLeft = 0, columnWidth = 0;
  RulerColumnOffsets(state, columnLeft, columnWidth);
  // The twips are added up first and rounded once, so rounding errors don't pile up. With PageLeft
  // 10, a left margin of 1440, column offset 0 and 720 twips at 96 pixels per inch, x is 10 + 144
  // = 154.
  return state.PageLeft + RoundHalfAway((state.LeftMargin + columnLeft + twips) * RulerPpi(state) / 1440.0);
}

// Picks the number spacing first and the ticks from it. Centimetres at 38 pixels per inch give 15
// pixels per number, under 16, so the interval doubles to 200 and MajorPixels is 30; four
// subdivisions of 7 pixels then fit. Inches at 40 pixels per inch keep 40 pixels per number, but
// eight ticks would be 5 apart, so they are halved to four.
void ChooseRulerScale(const TRulerState& state, TRulerLayout& out) {
  const TRulerScaleRow& row = ScaleRowOf(state.Unit);
  const double pixelsPerHundredth = row.TwipsPerUnit * RulerPpi(state) / 1440.0 / 100.0;
  int32_t interval = row.BaseInterval;
  // Numbers closer than the minimum would run into each other: widen by doubling.
  while (interval < (1 << 24) && interval * pixelsPerHundredth < row.MinNumberPixels) interval *= 2;
  out.MajorInterval = interval;
  out.MajorPixels = RoundHalfAway(interval * pixelsPerHundredth);
  int32_t subdivisions = row.Subdivisions;
  while (subdivisions > 1 && out.MajorPixels / subdivisions < row.MinTickPixels) subdivisions /= 2;
  out.Subdivisions = subdivisions;
  // Whole-pixel spacing, rounded down; the painters place ticks from exact twips instead, as 38 /
  // 4 = 9 would fall 2 pixels short at each number.
  out.SubdivisionPixels = out.MajorPixels / subdivisions;
}

// Collects the paragraph's own tab marks, then the default stops. The stops are sorted in a copy,
// so the first mark beyond the ruler's width ends the loop and the state's list keeps its order.
void LayOutTabMarks(const TRulerState& state, int32_t rulerWidth, TRulerLayout& out) {
  std::vector<uint32_t> stops = state.TabStops;
  SortTabStops(stops);
  int32_t lastStop = 0;
  for (const uint32_t stop : stops) {
    const int32_t x = TextTwipsToRulerX(state, double(state.CellTextLeft) + TabStopPosition(stop));
    if (x > rulerWidth) break;
    // Kinds above 4 become 4, since PaintTabGlyph indexes a table of five with this value.
    out.Tabs.push_back({x, static_cast<uint8_t>(std::min<int>(TabStopKind(stop), 4))});
    // Kind 4 does not count as the last stop, so the default stops carry on from the last stop of
    // another kind.
    if (TabStopKind(stop) != 4) lastStop = std::max(lastStop, TabStopPosition(stop));
  }
  // Default stops continue after the paragraph's own; marks closer than the minimum
  // spacing are thinned to every n-th stop.
  if (state.DefaultTabWidth <= 0) return;
  int32_t columnLeft = 0, columnWidth = 0;
  RulerColumnOffsets(state, columnLeft, columnWidth);
  const int32_t textWidth = columnWidth - state.CellTextLeft - state.CellTextRight;
  const int32_t minTwips = RulerMetric::DefaultTabMinSpacing * 1440 / RulerPpi(state) + 1;
  // The smallest multiple of the default width that reaches the minimum spacing: width 720 and
  // minimum 1000 give (1000 + 719) / 720 = 2, so a mark is drawn every 1440 twips.
  const int32_t step = state.DefaultTabWidth * std::max(1, (minTwips + state.DefaultTabWidth - 1) / state.DefaultTabWidth);
  // Starts at the first multiple of step strictly beyond the last own stop: after 2000 with step
  // 1440 that is 2880, and after 1440 it is 2880 too. The 64-bit counter keeps the addition from
  // overflowing near the end of the int32_t range.
  for (int64_t position = (lastStop / step + 1) * int64_t(step); position < textWidth; position += step) {
    const int32_t x = TextTwipsToRulerX(state, static_cast<double>(position) + state.CellTextLeft);
    if (x > rulerWidth) break;
    out.DefaultTabs.push_back(x);
  }
}

// The program-wide font of the horizontal rulers' numbers, made on first use.
TRichTextFonts& RulerNumberFonts() {
  static std::unique_ptr<TRichTextFonts> fonts = [] {
    platform::TFontDescription description = DefaultRichTextFont();
    description.Height = -9;
    return std::make_unique<TRichTextFonts>(description);
  }();
  return *fonts;
}

void DrawRulerNumber(platform::TCanvas& canvas, int32_t centreX, int32_t top, int32_t value) {
  TRichTextFonts& fonts = RulerNumberFonts();
  const std::string digits = std::to_string(value);
  const String text(digits.begin(), digits.end());
  std::vector<int32_t> advances(text.size());
  int32_t width = 0;
  for (size_t i = 0; i < text.size(); ++i) width += advances[i] = fonts.UnitWidth(text, i, {});
  canvas.SetFont(fonts.CanvasFont({}));
  canvas.SetTextColor(gRulerColour.Text);
  canvas.SetTextAlign(platform::TTextAlign::Top);
  canvas.DrawText(centreX - width / 2, top, text, advances);
}

void PaintRulerScale(platform::TCanvas& canvas, const TRulerState& state, const TRulerLayout& layout) {
  const TRulerScaleRow& row = ScaleRowOf(state.Unit);
  const int32_t bandTop = RulerMetric::BandTop, bandBottom = bandTop + RulerMetric::BandHeight;
  const int32_t middle = bandTop + RulerMetric::BandHeight / 2;
  const double tickTwips = layout.MajorInterval / 100.0 * row.TwipsPerUnit / layout.Subdivisions;
  // The scale counts from the caret column's left edge.
  int32_t columnLeft = 0, columnWidth = 0;
  RulerColumnOffsets(state, columnLeft, columnWidth);
  const double pageTwipsLeft = -state.LeftMargin - columnLeft;
  const double pageTwipsRight = state.PageWidth - state.LeftMargin - columnLeft;
  const int32_t numberTop = bandTop + (RulerMetric::BandHeight - RulerNumberFonts().Height()) / 2;
  canvas.SaveClip();
  canvas.IntersectClipRect({layout.PageRect.Left, bandTop, layout.PageRect.Right, bandBottom});
  // Ceiling and floor keep the ticks on the page. Inches with eight subdivisions put ticks 180
  // twips apart; with a left margin of 1440 and a single column on a page 12240 wide, k runs from
  // -8 to 60, and tick 0 is the column's left edge.
  const int32_t first = static_cast<int32_t>(std::ceil(pageTwipsLeft / tickTwips));
  const int32_t last = static_cast<int32_t>(std::floor(pageTwipsRight / tickTwips));
  for (int32_t k = first; k <= last; ++k) {
    const int32_t x = TextTwipsToRulerX(state, k * tickTwips);
    // C++ remainders take the sign of k, so the sum brings negative ones back into range: -3 with
    // eight subdivisions gives (-3 + 8) % 8 = 5.
    const int32_t inInterval = ((k % layout.Subdivisions) + layout.Subdivisions) % layout.Subdivisions;
    if (inInterval == 0) {
      // Both sides count upwards from an unmarked zero. For k = -16, eight subdivisions and
      // interval 100 the number is 2 * 100 / 100 = 2.
      if (k != 0) DrawRulerNumber(canvas, x, numberTop, std::abs(k / layout.Subdivisions) * layout.MajorInterval / 100);
      continue;
    }
    const bool half = layout.Subdivisions % 2 == 0 && inInterval == layout.Subdivisions / 2;
    const int32_t length = half ? RulerMetric::HalfTick : RulerMetric::ShortTick;
    canvas.FillRect({x, middle - length / 2, x + 1, middle - length / 2 + length}, gRulerColour.Text);
  }
  canvas.RestoreClip();
}

// An indent marker: a pentagon pointing up (its point at top) or down (point at bottom).
void PaintIndentMarker(platform::TCanvas& canvas, int32_t x, int32_t top, bool pointUp) {
  const int32_t half = RulerMetric::MarkerWidth / 2;
  const int32_t bottom = top + RulerMetric::MarkerHeight - 1;
  // The sixth point repeats the first so that Polyline draws the closing edge of the outline.
  std::array<TPoint, 6> points;
  if (pointUp)
    points = {{{x, top}, {x + half, top + half}, {x + half, bottom}, {x - half, bottom}, {x - half, top + half}, {x, top}}};
  else
    points = {{{x - half, top}, {x + half, top}, {x + half, bottom - half}, {x, bottom}, {x - half, bottom - half}, {x - half, top}}};
  canvas.FillPolygon(points, gRulerColour.MarkerFace, platform::TFillMode::Alternate);
  canvas.Polyline(points, gRulerColour.Text);
}

void PaintTabGlyph(platform::TCanvas& canvas, const TRulerTabMark& tab, int32_t bottom, TColor colour) {
  // Kind must be a valid index into TabGlyphSizes; LayOutTabMarks caps it at 4 for this.
  const TRulerTabGlyph glyph = TabGlyphSizes[tab.Kind];
  // tab.X is the column of the tab position, not the glyph's left edge. For kind 2 at X 100, left
  // is 96, the stem covers 100 to 101 and the foot 96 to 101.
  const int32_t left = tab.X - glyph.HotSpot;
  const int32_t top = bottom - RulerMetric::TabGlyphHeight;
  const int32_t stroke = 2;
  const auto fill = [&](int32_t l, int32_t t, int32_t r, int32_t b) { canvas.FillRect({l, t, r, b}, colour); };
  switch (tab.Kind) {
    case 0:  // stem on the position, foot to the right
      fill(left, top, left + stroke, bottom);
      fill(left, bottom - stroke, left + glyph.Width, bottom);
      break;
    case 2:  // stem on the position, foot to the left
      fill(tab.X, top, tab.X + stroke, bottom);
      fill(left, bottom - stroke, tab.X + stroke, bottom);
      break;
    case 1:
    case 3:
      fill(tab.X, top, tab.X + stroke, bottom);
      fill(left, bottom - stroke, left + glyph.Width, bottom);
      if (tab.Kind == 3) fill(tab.X + stroke + 1, top + 1, tab.X + stroke + 3, top + 3);
      break;
    default:
      fill(tab.X, top, tab.X + stroke, bottom);
      break;
  }
}

void PaintRulerIndentsAndTabs(platform::TCanvas& canvas, const TRulerLayout& layout);
void PaintTabSelector(platform::TCanvas& canvas, uint8_t kind);

// A gap between text columns: margin-coloured between two background strips; between
// unequal columns a dotted grip to move it, and engraved lines inside a wide gap.
void PaintColumnGap(platform::TCanvas& canvas, const TRect& gap, bool unequal) {
  const int32_t strip = 2;
  canvas.FillRect({gap.Left - strip, gap.Top, gap.Left, gap.Bottom}, gRulerColour.Background);
  canvas.FillRect({gap.Right, gap.Top, gap.Right + strip, gap.Bottom}, gRulerColour.Background);
  canvas.FillRect(gap, gRulerColour.Margin);
  const int32_t grip = RulerMetric::ColumnGapGrip;
  if (unequal && gap.Width() > grip) {
    const int32_t left = (gap.Left + gap.Right - grip) / 2, top = (gap.Top + gap.Bottom - grip) / 2;
    for (int32_t y = 0; y < grip; y += 2)
      for (int32_t x = 0; x < grip; x += 2) canvas.SetPixel({left + x, top + y}, gRulerColour.Core);
  }
  if (gap.Width() > 2 * grip) {
    for (const int32_t x : {gap.Left + 3, gap.Right - 3 - 3}) {
      canvas.FillRect({x, gap.Top, x + 2, gap.Bottom}, gRulerColour.Core);
      canvas.FillRect({x + 2, gap.Top, x + 3, gap.Bottom}, gRulerColour.Background);
    }
  }
}

}  // namespace

int32_t RulerTextWidth(const TRulerState& state) { return state.PageWidth - state.LeftMargin - state.RightMargin; }

TColumnGeometry RulerColumnGeometry(const TRulerState& state, int32_t n) {
  TColumnGeometry out;
  // A negative Index or fewer than two columns means the text is one column: the whole text width
  // is returned and n is not looked at.
  if (state.Columns.Index < 0 || state.Columns.Block.ColumnCount < 2) {
    out.Width = RulerTextWidth(state);
    return out;
  }
  TPageFormat page;
  page.TextWidth = RulerTextWidth(state);
  CalcColumnGeometry(state.Columns.Block, page, n, out);
  return out;
}

void RulerColumnOffsets(const TRulerState& state, int32_t& left, int32_t& width) {
  const TColumnGeometry column = RulerColumnGeometry(state, std::max(0, state.Columns.Index));
  left = column.X;
  width = column.Width;
}

int32_t RulerTwipsToPixels(const TRulerState& state, int32_t twips) {
  return RoundHalfAway(static_cast<double>(twips) * RulerPpi(state) / 1440.0);
}

TRulerLayout LayoutHorizontalRuler(const TRulerState& state, int32_t rulerWidth) {
  TRulerLayout out;
  if (!state.HasPage) return out;
  const int32_t top = RulerMetric::BandTop, bottom = top + RulerMetric::BandHeight;
  const int32_t pageRight = state.PageLeft + RulerTwipsToPixels(state, state.PageWidth);
  const int32_t textLeft = state.PageLeft + RulerTwipsToPixels(state, state.LeftMargin);
  const int32_t textRight = state.PageLeft + RulerTwipsToPixels(state, state.PageWidth - state.RightMargin);
  out.PageRect = {state.PageLeft, top, pageRight, bottom};
  out.LeftMarginRect = {state.PageLeft, top, textLeft, bottom};
  out.RightMarginRect = {textRight, top, pageRight, bottom};
  out.TextRect = {textLeft, top, textRight, bottom};
  // The margin boundaries keep a grab zone on the margin side.
  if (out.LeftMarginRect.Width() > RulerMetric::MarginGrabZone) out.LeftMarginRect.Right -= RulerMetric::MarginGrabZone;
  // A margin no wider than the zone keeps its whole rectangle, so it can't turn inside out.
  if (out.RightMarginRect.Width() > RulerMetric::MarginGrabZone) out.RightMarginRect.Left += RulerMetric::MarginGrabZone;
  int32_t columnLeft = 0, columnWidth = 0;
  RulerColumnOffsets(state, columnLeft, columnWidth);
  out.TextColumnRect = {textLeft, 0, textRight, RulerMetric::Height};
  out.TabDragRect = {textLeft + RulerTwipsToPixels(state, columnLeft), 0, pageRight, RulerMetric::Height};
  // In a table cell the indents count from the cell's text edges.
  out.LeftIndentX = TextTwipsToRulerX(state, static_cast<double>(state.CellTextLeft) + state.LeftIndent);
  // The first line's indent counts from the left indent: 720 with a first indent of -360 puts the
  // marker 360 twips in, left of the other.
  out.FirstIndentX =
      TextTwipsToRulerX(state, static_cast<double>(state.CellTextLeft) + state.LeftIndent + state.FirstIndent);
  // Measured back from the column's right edge. With a left margin of 1440, a column 9360 wide at
  // offset 0 and a right indent of 720 outside a table, it is 10080 twips, or 672 pixels at 96 per
  // inch, from PageLeft.
  out.RightIndentX = state.PageLeft + RulerTwipsToPixels(state, state.LeftMargin + columnLeft + columnWidth -
                                                                    state.CellTextRight - state.RightIndent);
  // A strip at least one pixel wide for each cell boundary.
  for (const TRulerCellBoundary& strip : state.CellBoundaries) {
    const int32_t left = TextTwipsToRulerX(state, strip.Start);
    const int32_t right = std::max(left + 1, TextTwipsToRulerX(state, strip.End));
    out.BoundaryRects.push_back({left, top, right, bottom});
  }
  // The gaps after every column but the last, in Print Layout.
  if (state.Columns.ShowGaps) {
    const int32_t count = std::clamp(state.Columns.Block.ColumnCount, 1, kMaxSectionColumns);
    for (int32_t n = 0; n + 1 < count; ++n) {
      const TColumnGeometry column = RulerColumnGeometry(state, n);
      const int32_t left = textLeft + RulerTwipsToPixels(state, column.X + column.Width);
      const int32_t right = textLeft + RulerTwipsToPixels(state, column.X + column.Width + column.Gap);
      out.GapRects.push_back({left, top, std::max(left, right), bottom});
    }
  }
  out.TabSelector = TabSelectorRect();
  ChooseRulerScale(state, out);
  LayOutTabMarks(state, rulerWidth, out);
  return out;
}

void PaintHorizontalRuler(platform::TCanvas& canvas, const TRulerState& state, const TRulerLayout& layout,
                          TSize rulerSize) {
  canvas.FillRect({0, 0, rulerSize.Width, rulerSize.Height}, gRulerColour.Background);
  if (!state.HasPage) return;
  const TRect& page = layout.PageRect;
  // Fills up to TextRect instead of using LeftMarginRect, which can end short by the grab zone and
  // would then leave a strip in the background colour.
  canvas.FillRect({page.Left, page.Top, layout.TextRect.Left, page.Bottom}, gRulerColour.Margin);
  canvas.FillRect({layout.TextRect.Right, page.Top, page.Right, page.Bottom}, gRulerColour.Margin);
  canvas.FillRect(layout.TextRect, gRulerColour.Core);
  canvas.FrameRect({page.Left - 1, page.Top - 1, page.Right + 1, page.Bottom + 1}, gRulerColour.Frame);
  PaintRulerScale(canvas, state, layout);
  // Drawn after the scale so that boundaries and gaps cover ticks and numbers; the indent and tab
  // marks come later and stay on top.
  for (const TRect& strip : layout.BoundaryRects) canvas.FillRect(strip, gRulerColour.Margin);
  for (const TRect& gap : layout.GapRects) PaintColumnGap(canvas, gap, state.Columns.Block.EqualColumns == 0);
  // At the end of a row TakeRulerTableState sets no cell text edges, which the markers are
  // measured from.
  if (!state.AtRowEnd) PaintRulerIndentsAndTabs(canvas, layout);
  PaintTabSelector(canvas, state.TabSelector);
}

namespace {

void PaintRulerIndentsAndTabs(platform::TCanvas& canvas, const TRulerLayout& layout) {
  const int32_t bandBottom = RulerMetric::BandTop + RulerMetric::BandHeight;
  for (const int32_t x : layout.DefaultTabs)
    canvas.FillRect({x, bandBottom, x + 1, bandBottom + RulerMetric::DefaultTabMark}, gRulerColour.GrayedTab);
  for (const TRulerTabMark& tab : layout.Tabs) PaintTabGlyph(canvas, tab, bandBottom, gRulerColour.TabPosition);
  const int32_t lowerTop = bandBottom - RulerMetric::MarkerHeight;
  PaintIndentMarker(canvas, layout.FirstIndentX, RulerMetric::FirstMarkerTop, false);
  PaintIndentMarker(canvas, layout.LeftIndentX, lowerTop, true);
  const int32_t half = RulerMetric::MarkerWidth / 2;
  // The box starts on the marker's last pixel row, so the two look joined. The + 1 makes it as
  // wide as the marker, whose points at x - half and x + half both belong to the outline, while a
  // rectangle's right edge is exclusive.
  const TRect box{layout.LeftIndentX - half, bandBottom - 1, layout.LeftIndentX + half + 1,
                  bandBottom - 1 + RulerMetric::LeftBoxHeight};
  canvas.FillRect(box, gRulerColour.MarkerFace);
  canvas.FrameRect(box, gRulerColour.Text);
  PaintIndentMarker(canvas, layout.RightIndentX, lowerTop, true);
}

// The corner square: a framed 17 × 17 box holding the glyph of the kind a click adds.
void PaintTabSelector(platform::TCanvas& canvas, uint8_t kind) {
  const TRect corner = TabSelectorRect();
  canvas.FillRect(corner, gRulerColour.Background);
  const TRect box{3, 3, 20, 20};
  canvas.FillRect(box, gRulerColour.Core);
  canvas.FrameRect(box, gRulerColour.Margin);
  canvas.FillRect({box.Left + 1, box.Bottom - 2, box.Right - 1, box.Bottom - 1}, gRulerColour.Core);
  TRulerTabMark glyph;
  glyph.Kind = kind < kRulerTabKindCount ? kind : 0;
  // PaintTabGlyph subtracts the hot spot again, so it is added here to centre the glyph by its
  // width: kind 2 gets centre - 3 + 4 and its left edge lands at centre - 3.
  glyph.X = (corner.Left + corner.Right) / 2 - TabGlyphSizes[glyph.Kind].Width / 2 + TabGlyphSizes[glyph.Kind].HotSpot;
  PaintTabGlyph(canvas, glyph, (corner.Top + corner.Bottom + RulerMetric::TabGlyphHeight) / 2, gRulerColour.TabPosition);
}

}  // namespace

// The white band of the vertical ruler, twips from the page's top: the text between the
// margins, or the zone of the header or footer being edited.
void VerticalRulerZone(const TRulerState& state, int32_t& top, int32_t& bottom) {
  const int32_t height = state.PageHeight;
  switch (state.EditedZone) {
    case 1:
      top = state.HeaderDistance;
      // A header distance beyond the top margin gives an empty zone at the header distance, not a
      // negative one.
      bottom = std::max(state.TopMargin, state.HeaderDistance);
      break;
    case 2:
      // On a page 15840 high with footer distance 720 and bottom margin 1440 the zone runs from
      // min(15120, 14400) = 14400 to 15120.
      top = std::min(height - state.FooterDistance, height - state.BottomMargin);
      bottom = height - state.FooterDistance;
      break;
    default:
      top = state.TopMargin;
      bottom = height - state.BottomMargin;
      break;
  }
  // The footer zone runs from the bottom margin down to the footer distance (whichever of
  // the two lies higher starts it), mirroring the header zone.
  bottom = std::max(bottom, top);
}

TRulerLayout LayoutVerticalRuler(const TRulerState& state) {
  TRulerLayout out;
  if (!state.HasPage) return out;
  const int32_t left = RulerMetric::BandTop, right = left + RulerMetric::VerticalBandWidth;
  const int32_t top = state.PageTop;
  const int32_t bottom = top + RulerTwipsToPixels(state, state.PageHeight);
  int32_t zoneTop = 0, zoneBottom = 0;
  VerticalRulerZone(state, zoneTop, zoneBottom);
  const int32_t textTop = top + RulerTwipsToPixels(state, zoneTop);
  const int32_t textBottom = top + RulerTwipsToPixels(state, zoneBottom);
  out.PageRect = {left, top, right, bottom};
  out.TopArea = {left, top, right, textTop};
  out.BottomArea = {left, textBottom, right, bottom};
  out.TextRect = {left, textTop, right, textBottom};
  ChooseRulerScale(state, out);
  return out;
}

void PaintVerticalRuler(platform::TCanvas& canvas, const TRulerState& state, const TRulerLayout& layout,
                        TSize rulerSize) {
  canvas.FillRect({0, 0, rulerSize.Width, rulerSize.Height}, gRulerColour.Background);
  if (!state.HasPage) return;
  const TRect& page = layout.PageRect;
  canvas.FillRect(layout.TopArea, gRulerColour.Margin);
  canvas.FillRect(layout.BottomArea, gRulerColour.Margin);
  canvas.FillRect(layout.TextRect, gRulerColour.Core);
  canvas.FrameRect({page.Left - 1, page.Top - 1, page.Right + 1, page.Bottom + 1}, gRulerColour.Frame);
  // The scale counts from the top margin, up into it and down to the page's bottom.
  const TRulerScaleRow& row = ScaleRowOf(state.Unit);
  const double tickTwips = layout.MajorInterval / 100.0 * row.TwipsPerUnit / layout.Subdivisions;
  const int32_t centre = page.Left + RulerMetric::VerticalBandWidth / 2;
  const int32_t numberHeight = RulerNumberFonts().Height();
  canvas.SaveClip();
  canvas.IntersectClipRect(page);
  // Zero is the top of the zone, so while a header or footer is edited the scale starts there and
  // not at the top margin.
  int32_t zero = 0, zoneBottom = 0;
  VerticalRulerZone(state, zero, zoneBottom);
  const int32_t first = static_cast<int32_t>(std::ceil(-zero / tickTwips));
  const int32_t last = static_cast<int32_t>(std::floor((state.PageHeight - zero) / tickTwips));
  for (int32_t k = first; k <= last; ++k) {
    // Ticks start from the already rounded edge of the white band, so tick 0 falls exactly on it.
    const int32_t y = layout.TopArea.Bottom + RoundHalfAway(k * tickTwips * RulerPpi(state) / 1440.0);
    const int32_t inInterval = ((k % layout.Subdivisions) + layout.Subdivisions) % layout.Subdivisions;
    if (inInterval == 0) {
      if (k != 0)
        DrawRulerNumber(canvas, centre, y - numberHeight / 2, std::abs(k / layout.Subdivisions) * layout.MajorInterval / 100);
      continue;
    }
    const bool half = layout.Subdivisions % 2 == 0 && inInterval == layout.Subdivisions / 2;
    const int32_t length = half ? RulerMetric::HalfTick : RulerMetric::ShortTick;
    canvas.FillRect({centre - length / 2, y, centre - length / 2 + length, y + 1}, gRulerColour.Text);
  }
  canvas.RestoreClip();
}

namespace {

// The caret's table row: its cell boundaries and the caret cell's text edges, both measured
// from the text's edges as the indents are.
void TakeRulerTableState(TDoc& doc, int32_t par, TRulerState& state) {
  const TTableRow* row = TableRowOfParagraph(doc, par);
  if (!row) return;
  state.CellBoundaries = RulerCellBoundaries(row->Format);
  state.AtRowEnd = IsRowEndParagraph(doc, par);
  if (state.AtRowEnd) return;
  int32_t left = 0, right = 0;
  RulerCellTextEdges(row->Format, CellIndexOfParagraph(doc, par), left, right);
  state.CellTextLeft = left;
  int32_t columnLeft = 0, columnWidth = 0;
  RulerColumnOffsets(state, columnLeft, columnWidth);
  // Stored as an inset from the column's right edge, so that it subtracts like a right indent: a
  // cell whose text ends at 4000 in a column 9000 wide gives 5000.
  state.CellTextRight = columnWidth - right;
}

// The caret section's columns and the column of the caret's laid-out line; none while a
// header or footer is edited (its text spans the whole width).
void TakeRulerColumns(TDocView& view, int32_t par, TRulerState& state) {
  TDoc& doc = view.Doc;
  const TSection* section = doc.GetSectionOfParagraph(par);
  // The draft views lay the text out in one column.
  if (!section || view.EditedHeaderFooter() || doc.ViewMode != 0 || section->Columns.ColumnCount < 2) return;
  state.Columns.Block = section->Columns;
  // Stands when the caret's line is not laid out or its box has no usable column index; 255 is
  // treated as none, and a larger index than the section has is cut to the last column.
  state.Columns.Index = 0;
  if (const TLine* line = FindLineOfOffset(doc.Paragraph(par), doc.Caret.Offset, 0, false))
    if (line->Box)
      if (TBox* column = line->Box->GetColumnBox())
        if (column->ColumnIndex != 255) state.Columns.Index = std::min<int32_t>(column->ColumnIndex, section->Columns.ColumnCount - 1);
  state.Columns.ShowGaps = doc.ViewMode == 0;
}

}  // namespace

TRulerState TakeRulerState(TDocView& view, TPoint rulerOrigin) {
  TRulerState state;
  TDoc& doc = view.Doc;
  if (doc.ParagraphCount() == 0) return state;
  const int32_t parIndex = std::clamp(doc.Caret.Par, 0, doc.ParagraphCount() - 1);
  const TSection* section = doc.GetPageFormatSection(parIndex);
  const TRect pageRect = view.PageRect(doc.Caret.Page);
  if (!section || pageRect.IsEmpty()) return state;
  const TPageFormat& page = section->PageFormat;
  state.HasPage = true;
  // From view to ruler coordinates. With Area.Left 20, a page at 30, a scroll of 100 and the
  // ruler's origin at 20 this is -70: a page scrolled to the left starts before the ruler.
  state.PageLeft = view.Area.Left + pageRect.Left - view.Scroll.X - rulerOrigin.X;
  state.PageTop = view.Area.Top + pageRect.Top - view.Scroll.Y - rulerOrigin.Y;
  state.PageWidth = page.PageWidth;
  state.PageHeight = page.PageHeight;
  state.TopMargin = page.TopMargin;
  state.BottomMargin = page.BottomMargin;
  // Pages cut to their text show no top or bottom margin: the vertical ruler's white band
  // is the whole page there.
  if (view.Options.HideSpaceBetweenPages && !view.PrintPreview()) {
    // A page 15840 high with margins of 1440 each becomes 12960 high. Zeroing the margins below
    // makes the text zone span all of it.
    state.PageHeight = std::max(0, page.PageHeight - page.TopMargin - page.BottomMargin);
    state.TopMargin = state.BottomMargin = 0;
  }
  state.LeftMargin = page.LeftMargin;
  state.RightMargin = page.RightMargin;
  // Mirrored margins swap on the even-numbered (odd index) pages.
  if (page.MirrorMargins && doc.Caret.Page % 2 == 1) std::swap(state.LeftMargin, state.RightMargin);
  const TParFormat& format = doc.Paragraph(parIndex).Format;
  const auto field = [&format](TParProp prop) {
    const int32_t value = GetParFormatField(format, prop);
    return value == kUndefined32 ? 0 : value;
  };
  state.FirstIndent = field(TParProp::FirstIndent);
  state.LeftIndent = field(TParProp::LeftIndent);
  state.RightIndent = field(TParProp::RightIndent);
  if (const TTabManager* tabs = GetTabManager())
    if (const TTabTable* table = tabs->TableAt(field(TParProp::TabTable))) state.TabStops = *table;
  state.DefaultTabWidth = doc.DefaultTabInterval;
  state.PixelsPerInch = doc.TwipsToPixelsX(1440);
  state.Unit = static_cast<uint8_t>(CurrentMeasurementUnit());
  state.TabSelector = TabSelectorKind();
  state.HeaderDistance = page.HeaderDistance;
  state.FooterDistance = page.FooterDistance;
  // Columns come first: TakeRulerTableState reads the column's width to work out CellTextRight.
  TakeRulerColumns(view, parIndex, state);
  TakeRulerTableState(doc, parIndex, state);
  // The edited field is matched by address against the page's header and footer; with no match the
  // zone is 0, the text between the margins.
  if (const TField* edited = view.EditedHeaderFooter())
    if (const TPage* shown = DocLayout(doc).Page(view.EditedPage()))
      state.EditedZone = shown->HeaderField == edited ? 1 : shown->FooterField == edited ? 2 : 0;
  return state;
}

TRuler::TRuler(platform::TWindow* parent, TDocView& view, bool vertical)
    : TWindow(parent, platform::TWindowKind::Child), View_(view), Mouse(std::make_unique<TRulerMouse>(*this)),
      Vertical_(vertical) {
  SetTakesFocus(false);
}

// Defined here, where RulerMouse.h is included, because destroying the smart pointer Mouse needs
// the complete TRulerMouse type.
TRuler::~TRuler() = default;

void TRuler::OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint at) {
  if (button == platform::TMouseButton::Left) Mouse->Down(shift, at);
  else if (button == platform::TMouseButton::Right) ShowRulerMenu(at);
}

void TRuler::ShowRulerMenu(TPoint at) {
  Mouse->Cancel();
  TMenuNode menu;
  BuildRulerMenu(menu, Vertical_);
  BindMenu(&menu);
  PopupMenuNode(menu, ClientToScreen(at), this);
}

void TRuler::OnMouseMove(platform::TShiftState shift, TPoint at) { Mouse->Move(shift, at); }

void TRuler::OnMouseUp(platform::TMouseButton button, platform::TShiftState shift, TPoint at) {
  if (button == platform::TMouseButton::Left) Mouse->Up(shift, at);
}

void TRuler::OnDoubleClick(platform::TMouseButton button, platform::TShiftState, TPoint at) {
  if (button == platform::TMouseButton::Left) Mouse->DoubleClick(at);
}

void TRuler::OnCancelMode() { Mouse->Cancel(); }

void TRuler::Refresh() {
  // While the document's painting is frozen its window repaints everything afterwards,
  // the rulers included.
  if (View_.Doc.ModeFlag(ViewFlag::PaintingSuspended)) return;
  const TRect bounds = Bounds();
  TRulerState fresh = TakeRulerState(View_, {bounds.Left, bounds.Top});
  // Each ruler ignores what it does not show, so scrolling across it repaints nothing.
  if (Vertical_) {
    fresh.PageLeft = fresh.FirstIndent = fresh.LeftIndent = fresh.RightIndent = 0;
    fresh.TabStops.clear();
    fresh.CellBoundaries.clear();
    fresh.CellTextLeft = fresh.CellTextRight = 0;
    fresh.AtRowEnd = false;
    fresh.TabSelector = 0;
    fresh.Columns = {};
  } else {
    fresh.PageTop = 0;
    fresh.EditedZone = 0;
    fresh.HeaderDistance = fresh.FooterDistance = 0;
  }
  // Repaints nothing when the picture would be the same. The colours are compared too, since a
  // change of colour mode can leave the state equal, and StateShown_ is false after a resize,
  // which forces a new picture.
  if (StateShown_ && fresh == State_ && ColoursShown_ == TakeRulerPaletteColours(View_.Doc, View_.PrintPreview())) return;
  PaintState(fresh);
}

void TRuler::PaintState(const TRulerState& state) {
  State_ = state;
  // gRulerColour is shared by the rulers, so another one may have filled it since; ColoursShown_
  // remembers what this one used for the comparison in Refresh.
  gRulerColour = ColoursShown_ = TakeRulerPaletteColours(View_.Doc, View_.PrintPreview());
  const TSize size = ClientSize();
  Layout_ = Vertical_ ? LayoutVerticalRuler(State_) : LayoutHorizontalRuler(State_, size.Width);
  if (size.Width <= 0 || size.Height <= 0) return;
  if (Buffer.Width() != size.Width || Buffer.Height() != size.Height) Buffer.Allocate(size.Width, size.Height);
  if (!Buffer.IsAllocated()) return;
  if (Vertical_) PaintVerticalRuler(Buffer.Canvas(), State_, Layout_, size);
  else PaintHorizontalRuler(Buffer.Canvas(), State_, Layout_, size);
  // Set only after the buffer is painted; the returns above leave it unchanged, so a new or
  // resized ruler is tried again on its next paint.
  StateShown_ = true;
  Invalidate();
}

void TRuler::OnPaint(platform::TCanvas& canvas, const TRect&) {
  if (!StateShown_ || Buffer.Width() != ClientSize().Width || Buffer.Height() != ClientSize().Height) {
    Refresh();
    // Refresh may have painted nothing, for example while painting is suspended; plain background
    // is shown then and the next paint tries again.
    if (!StateShown_) {
      canvas.FillRect({0, 0, ClientSize().Width, ClientSize().Height}, gRulerColour.Background);
      return;
    }
  }
  canvas.CopyFrom({0, 0, Buffer.Width(), Buffer.Height()}, Buffer, {0, 0});
  // Drawn on the window and not into the buffer, so the highlight leaves the stored picture
  // unchanged.
  if (PersonalizeHighlighted(PersonalizeBit::Rulers)) DrawPersonalizeHighlight(canvas, ClientSize());
}

// The next paint sees the cleared flag and builds a buffer of the new size; the tab marks depend
// on the width as well.
void TRuler::OnResize(TSize) { StateShown_ = false; }

}  // namespace qlx
