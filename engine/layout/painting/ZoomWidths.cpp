#include "engine/layout/painting/ZoomWidths.h"
#include "platform/HookRegistry.h"

#include "engine/layout/lines/Line.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/paragraphs/TextBufferStack.h"
#include "foundation/units/IntMath.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace qlx {

namespace {

THook<TZoomLineMeasurer> gMeasurer{"painting: line widths at the zoom", THookFiller::Engine};
bool gExactPositions = false;
bool gJustifyNonBreakingSpaces = false;

// Reused across calls: the positions at the zoom and the measured widths.
std::vector<int32_t>& ScratchPositions() {
  static std::vector<int32_t> scratch;
  return scratch;
}
std::vector<uint16_t>& WidthBuffer() {
  static std::vector<uint16_t> buffer;
  return buffer;
}

struct TZoomPair {
  int32_t X = 100;
  int32_t Y = 100;
};

TZoomPair ZoomOf(const TLine& line) {
  const TDoc* doc = line.Par ? line.Par->Doc() : nullptr;
  const int32_t z = doc ? doc->Zoom() : 100;
  return {z, z};
}

bool AbsorbsDrift(char16_t c, int32_t alignment, bool justifyNbsp) {
  if (c == SpecialChar::Tab) return true;
  if (alignment == 3 && c == u' ') return true;
  return c == SpecialChar::NonBreakingSpace && justifyNbsp;
}

int32_t ParAlignment(const TPar& par) {
  const int32_t a = GetParFormatField(par.Format, TParProp::Alignment);
  return (a >= 0 && a <= 3) ? a : 0;
}

}  // namespace

void SetZoomLineMeasurer(TZoomLineMeasurer measurer) { gMeasurer = measurer; }
void SetExactTextPositions(bool on) { gExactPositions = on; }
bool ExactTextPositions() { return gExactPositions; }
void SetJustifyNonBreakingSpaces(bool on) { gJustifyNonBreakingSpaces = on; }

void SpreadZoomWidths(const TZoomSpreadLine& line, const uint16_t* measured, uint16_t* out) {
  const int64_t zX = line.ZoomX;
  const int32_t* P = line.Positions;
  // The pen is in pixels at the zoom; errors are in 1/1600 of such a pixel per percent.
  int64_t h = MulDiv(P[0], line.ZoomX, 1600);
  const int64_t r0 = h * 1600 - int64_t{P[0]} * zX;
  const int64_t t1 = zX * 16;  // one pixel at 100%
  const int64_t t0 = (line.Alignment == 0 || line.Alignment == 1) ? t1 * 2 : t1;
  for (int32_t i = 1; i <= line.Count; ++i) {
    const char16_t c = line.Text[i - 1];
    int64_t before = h;
    if (AbsorbsDrift(c, line.Alignment, line.JustifyNonBreakingSpaces)) {
      h = std::max<int64_t>(h, MulDiv(P[i], line.ZoomX, 1600));
    } else {
      h += measured[i - 1];
      const int64_t e = h * 1600 - int64_t{P[i]} * zX - r0;  // how far the pen runs ahead
      if (i > 1) {
        uint16_t& previous = out[i - 2];
        const char16_t pc = line.Text[i - 2];
        const int64_t ahead = (pc == u' ' || pc == SpecialChar::NonBreakingSpace) ? t1 : t0;
        if (e <= -t0 && previous < 0xFFFF) {
          ++previous;
          ++h;
          ++before;
        } else if (e >= ahead && previous > 0) {
          --previous;
          --h;
          --before;
        }
      }
    }
    out[i - 1] = static_cast<uint16_t>(std::clamp<int64_t>(h - before, 0, 0xFFFF));
  }
}

void EnsureZoomWidths(TLine& line) {
  TPar& par = *line.Par;
  const TZoomPair zoom = ZoomOf(line);
  const int32_t key = (zoom.Y & 0xFFFF) | (zoom.X << 16);
  auto& cache = par.WidthCache;
  const std::size_t slots = 1 + static_cast<std::size_t>(std::max(par.Length, 0));
  if (cache.size() != slots) {
    // A new buffer (or one of a paragraph whose length changed) holds nothing valid.
    cache.assign(slots, 0);
    cache[0] = ~key;
  }
  if (cache[0] != key) {
    cache[0] = key;
    for (TLine* l : par.Lines)
      if (l) l->Flags &= ~LineFlag::ZoomWidths;
    line.Flags &= ~LineFlag::ZoomWidths;
  }
  if (line.Has(LineFlag::ZoomWidths)) return;
  if (!gMeasurer) throw std::logic_error("zoom widths need the line formatter's measurer");
  // A line that does not fit in its paragraph (its text changed under it) gets no widths.
  const int32_t count = std::clamp(line.Count, 0, std::max(par.Length - line.Start, 0));
  if (line.Start < 0 || static_cast<int32_t>(line.Positions.size()) < count + 1) return;

  // The measurer runs the formatter over the line itself; keep its fields and positions.
  std::vector<int32_t> layoutPositions = std::move(line.Positions);
  // The measurer sees where the line starts in layout: a piece beside shapes starts at its
  // band's free interval, which nothing else on the line records.
  line.Positions.assign(1, layoutPositions[0]);
  const TLine saved = line;
  std::vector<int32_t>& zoomed = ScratchPositions();
  zoomed.clear();
  gMeasurer(line, zoom.X, zoom.Y, zoomed);
  line = saved;
  line.Positions = std::move(layoutPositions);
  if (static_cast<int32_t>(zoomed.size()) < count + 1) zoomed.resize(static_cast<std::size_t>(count) + 1, zoomed.empty() ? 0 : zoomed.back());

  std::vector<uint16_t>& measured = WidthBuffer();
  measured.resize(static_cast<std::size_t>(count) * 2 + 1);
  WidthsFromPositions(zoomed.data(), measured.data(), count);
  line.UnzoomedX = MulDiv(line.Positions[0], zoom.X, zoom.Y * 16);

  TTextBufferGuard guard;
  const char16_t* text = par.GetPlainText();
  TZoomSpreadLine spread;
  spread.Positions = line.Positions.data();
  spread.Text = text + line.Start;
  spread.Count = count;
  spread.Alignment = ParAlignment(par);
  spread.JustifyNonBreakingSpaces = gJustifyNonBreakingSpaces;
  spread.ZoomX = zoom.X;
  uint16_t* out = measured.data() + count;
  SpreadZoomWidths(spread, measured.data(), out);
  for (int32_t i = 0; i < count; ++i) cache[1 + static_cast<std::size_t>(line.Start + i)] = out[i];
  line.Flags |= LineFlag::ZoomWidths;
}

int32_t TLine::GetCharX(int32_t k) {
  k = std::clamp(k, 0, std::max(Count, 0));
  if (gExactPositions) {
    if (static_cast<int32_t>(Positions.size()) <= k) return 0;
    // Sixteenths to pixels, halves away from zero.
    const int32_t v = Positions[static_cast<std::size_t>(k)];
    return v >= 0 ? (v + 8) / 16 : -((-v + 8) / 16);
  }
  EnsureZoomWidths(*this);
  if (!Has(LineFlag::ZoomWidths)) return UnzoomedX;
  int64_t sum = 0;
  for (int32_t i = 0; i < k; ++i) sum += Par->WidthCache[1 + static_cast<std::size_t>(Start + i)];
  const int32_t zoom = ZoomOf(*this).Y;
  if (zoom == 100) return UnzoomedX + static_cast<int32_t>(sum);
  // Back to 100%; a remainder of 50 or more rounds up, as the caret code has always done.
  int64_t q = sum * 100 / zoom;
  if (sum * 100 % zoom >= 50) ++q;
  return UnzoomedX + static_cast<int32_t>(q);
}

}  // namespace qlx
