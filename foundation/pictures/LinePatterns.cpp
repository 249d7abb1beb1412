/*
 * Works out rectangles and wave vertices as plain integer geometry for a caller to draw. Dotted
 * lines step along one axis, and patterned underlines repeat a list of dashes measured in line
 * thicknesses. UnderlineSample turns a kind number into bars, a text marker or wave specs; it does
 * not compute the waves' vertices, which come from passing such a spec to WavyLineVertices.
 * Positions are stepped in 64 bits and narrowed when stored, so a loop close to the 32-bit limit
 * still ends.
 */
#include "foundation/pictures/LinePatterns.h"

#include <algorithm>
#include <initializer_list>

namespace qlx {

namespace {

constexpr int32_t kDotSpacing = 5;

// x mod period, always in 0..period − 1, so the grid works left of the origin too.
int64_t FloorMod(int64_t x, int64_t period) {
  // In C++ the remainder takes the sign of x: −3 % 4 is −3, which the next line turns into 1.
  const int64_t r = x % period;
  return r < 0 ? r + period : r;
}

// A flat apex is two vertices one pen width apart around x: with pen 3 and x = 10 they lie at 9
// and 12.
void AddApex(std::vector<TPoint>& vertices, int64_t x, int32_t y, const TWavyLineSpec& spec, bool flatApexes) {
  if (!flatApexes) {
    vertices.push_back({static_cast<int32_t>(x), y});
    return;
  }
  const int64_t left = x - spec.PenWidth / 2;
  vertices.push_back({static_cast<int32_t>(left), y});
  vertices.push_back({static_cast<int32_t>(left + spec.PenWidth), y});
}

struct TDash {
  int32_t Offset;  // in line thicknesses from the start of the period
  int32_t Length;
};

// One row of bars repeating every period across the rectangle, each cut at its right edge.
void AddPattern(std::vector<TRect>& bars, const TRect& rect, int32_t top, int32_t height, int32_t u, int32_t period,
                std::initializer_list<TDash> dashes) {
  for (int64_t start = rect.Left; start < rect.Right; start += int64_t{period} * u) {
    for (const TDash& dash : dashes) {
      const int64_t left = start + int64_t{dash.Offset} * u;
      // Leaving the loop here relies on the dashes being listed by rising offset; in another order
      // a later dash that still fits would be lost.
      if (left >= rect.Right) break;
      const int64_t right = std::min<int64_t>(left + int64_t{dash.Length} * u, rect.Right);
      bars.push_back({static_cast<int32_t>(left), top, static_cast<int32_t>(right), top + height});
    }
  }
}

// A height larger than the rectangle gives a top above rect.Top, since nothing is clipped
// vertically.
int32_t CentredTop(const TRect& rect, int32_t height) { return rect.Top + (rect.Height() - height) / 2; }

}  // namespace

std::vector<TRect> DottedHLineDots(int32_t x1, int32_t x2, int32_t y, int32_t thickness) {
  std::vector<TRect> dots;
  // Only the start of a dot is tested against x2, so the last may reach past it: from 0 to 11 with
  // thickness 3, dots start at 0, 5 and 10, and the last ends at 13.
  for (int64_t x = x1; x < x2; x += kDotSpacing)
    dots.push_back({static_cast<int32_t>(x), y, static_cast<int32_t>(x + thickness), y + thickness});
  return dots;
}

std::vector<TRect> DottedVLineDots(int32_t x, int32_t y1, int32_t y2, int32_t thickness) {
  std::vector<TRect> dots;
  for (int64_t y = y1; y < y2; y += kDotSpacing)
    dots.push_back({x, static_cast<int32_t>(y), x + thickness, static_cast<int32_t>(y + thickness)});
  return dots;
}

TWavyLineBand WavyLineVertices(const TWavyLineSpec& spec, std::vector<TPoint>& vertices) {
  vertices.clear();
  const TWavyLineBand band{spec.BaselineY - 2 * spec.Amplitude - spec.PenWidth - 1,
                           spec.BaselineY + 2 * spec.Amplitude + spec.PenWidth + 2};
  // The band is still returned here, with the vertices already cleared. A period below 2 would
  // make the half period zero, and a period of zero would also divide by zero in FloorMod.
  if (spec.Period < 2 || spec.X2 <= spec.X1) return band;
  const int64_t period = spec.Period;
  const int64_t half = period / 2;
  const int64_t first = spec.X1 - FloorMod(int64_t{spec.X1} + spec.PhaseOrigin, period);
  // The outer remainder keeps an X2 already on the grid where it is. With period 4 and origin 0,
  // X1 = 10 and X2 = 17 give first = 8 and last = 20, so the polyline can stick out at both ends.
  const int64_t last = spec.X2 + (period - FloorMod(int64_t{spec.X2} + spec.PhaseOrigin, period)) % period;
  const bool flatApexes = spec.PenWidth >= 3 && spec.Amplitude >= 3 && spec.Period >= 3;
  for (int64_t x = first; x <= last; x += period) {
    AddApex(vertices, x, spec.BaselineY + spec.Amplitude, spec, flatApexes);
    // Both ends are on the grid, so x meets last exactly; the half-period vertex is skipped there
    // to end the line at last.
    if (x < last) AddApex(vertices, x + half, spec.BaselineY - spec.Amplitude, spec, flatApexes);
  }
  return band;
}

TUnderlineSample UnderlineSample(const TRect& rect, int32_t kind, int32_t u) {
  // AddPattern advances by period × u, so a thickness of zero would keep its loop from ever moving
  // on.
  u = std::max(u, 1);
  TUnderlineSample sample;
  const bool heavy = kind == 20 || kind == 23 || kind == 25 || kind == 26 || kind == 55;
  const int32_t barHeight = heavy ? 2 * u : u;
  const int32_t top = CentredTop(rect, barHeight);
  switch (kind) {
    case 0: sample.Text = TUnderlineSample::TText::NoUnderline; break;
    case 2: sample.Text = TUnderlineSample::TText::WordsOnly; break;
    case 1:
    case 6: {
      const int32_t height = kind == 6 ? 2 * u : u;
      const int32_t y = CentredTop(rect, height);
      sample.Bars.push_back({rect.Left, y, rect.Right, y + height});
      break;
    }
    case 3: {
      // Two thin bars with a gap of two thicknesses between them.
      const int32_t y = CentredTop(rect, 4 * u);
      sample.Bars.push_back({rect.Left, y, rect.Right, y + u});
      sample.Bars.push_back({rect.Left, y + 3 * u, rect.Right, y + 4 * u});
      break;
    }
    case 4:
    case 20: AddPattern(sample.Bars, rect, top, barHeight, u, 4, {{0, 2}}); break;
    case 7:
    case 23: AddPattern(sample.Bars, rect, top, barHeight, u, 12, {{0, 8}}); break;
    case 9:
    case 25: AddPattern(sample.Bars, rect, top, barHeight, u, 14, {{0, 8}, {10, 2}}); break;
    case 10:
    // In units of u: dash 0–8, dot 10–12, dot 14–16, then a gap of 2 before the period restarts at
    // 18.
    case 26: AddPattern(sample.Bars, rect, top, barHeight, u, 18, {{0, 8}, {10, 2}, {14, 2}}); break;
    case 39:
    case 55: AddPattern(sample.Bars, rect, top, barHeight, u, 20, {{0, 12}}); break;
    case 11:
    case 27:
    case 43: {
      const int32_t centre = rect.Top + rect.Height() / 2;
      // The phase origin −rect.Left puts the grid's zero on the left edge, so the wave starts
      // there with a full period wherever the item lies. Kind 27 doubles only the pen; the
      // amplitude stays u.
      TWavyLineSpec wave{rect.Left, rect.Right, kind == 27 ? 2 * u : u, u, 6 * u, -rect.Left, centre};
      // Kind 43 adds its upper wave here and leaves the lower one, 4 × u further down, to the push
      // below.
      if (kind == 43) {
        wave.BaselineY = centre - 2 * u;
        sample.Waves.push_back(wave);
        wave.BaselineY = centre + 2 * u;
      }
      sample.Waves.push_back(wave);
      break;
    }
    default: break;
  }
  return sample;
}

}  // namespace qlx
