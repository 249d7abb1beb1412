/*
 * Turns the stored cursor options into a caret shape and keeps that shape on a surface by XOR.
 * CaretOptionsOf feeds BuildCaret, whose geometry and bitmap are then what SetShape takes. In the
 * painter, Drawn records whether the pixels are on the surface, Enabled_ whether the caret is
 * wanted, and PaintDepth how many painting brackets are open. While a bracket is open Drawn stays
 * false, so moves and shape changes touch no pixels.
 */
#include "engine/layout/painting/CaretPainter.h"

#include "foundation/settings/OptionRecords.h"
#include "platform/Canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qlx {

namespace {

using platform::TSurface;

constexpr TColor kInvert = 0xFFFFFF;
constexpr int32_t kFlashIndicatorStep = 9;
constexpr int32_t kIndicatorCanvas = 64;

// Rounds up for a non-negative a and a positive b: CeilDiv(18, 4) is 5.
int32_t CeilDiv(int32_t a, int32_t b) { return (a + b - 1) / b; }

// The indicator: a ring in the bar colour filled with the indicator colour, drawn large and
// scaled down smoothly so that small sizes stay round.
void DrawIndicator(TSurface& bitmap, TPoint at, int32_t size, TColor bar, TColor fill) {
  TSurface big(kIndicatorCanvas, kIndicatorCanvas);
  auto circle = [](double radius) {
    std::vector<TPoint> points;
    const double c = kIndicatorCanvas / 2.0;
    for (int i = 0; i < 64; ++i) {
      const double a = i * 2.0 * 3.14159265358979 / 64.0;
      points.push_back(TPoint{int32_t(std::lround(c + radius * std::cos(a))), int32_t(std::lround(c + radius * std::sin(a)))});
    }
    return points;
  };
  const std::vector<TPoint> outer = circle(30.0);
  const std::vector<TPoint> inner = circle(27.0);
  // The smaller disc covers the larger one, leaving a ring 3 units wide on the 64-unit canvas; the
  // order of the two fills matters.
  big.Canvas().FillPolygon(outer, bar, platform::TFillMode::Winding);
  big.Canvas().FillPolygon(inner, fill, platform::TFillMode::Winding);
  bitmap.Canvas().StretchFrom(TRect{at.X, at.Y, at.X + size, at.Y + size}, big,
                              TRect{0, 0, kIndicatorCanvas, kIndicatorCanvas}, platform::TStretchMode::Smooth);
}

}  // namespace

TCaretOptions CaretOptionsOf(const TEditOptions& edit) {
  TCaretOptions options;
  options.IndicatorOn = (edit.CaretFlags0 & CaretSettingFlag::Indicator) != 0;
  // Zero survives the clamp and makes BuildCaret fall back to the system caret width.
  options.StdThickness = std::clamp(edit.CaretFlags1, 0, 20);
  options.OvrThickness = std::clamp(edit.CaretFlags2, 0, 20);
  options.IndicatorSize = std::clamp(edit.CaretFlags3, 1, 9);
  // Black is the plain inverting cursor; the bitmap takes complements, so black inverts.
  options.StdColour = TColor(edit.CaretCol) & 0xFFFFFF;
  options.OvrColour = TColor(edit.CaretOvrCol) & 0xFFFFFF;
  options.IndicatorColour = TColor(edit.CaretIndCol) & 0xFFFFFF;
  return options;
}

TCaretGeometry BuildCaret(const TCaretOptions& options, const TCaretFont& font, uint32_t flags,
                          const TCaretEnvironment& environment, TSurface* bitmap) {
  // 1-2: thickness and colours; the bitmap holds complements, since it is XOR-ed.
  int32_t w = std::max(1, environment.SystemCaretWidth);
  TColor bar = kInvert;
  const TColor indicator = ~options.IndicatorColour & 0xFFFFFF;
  const bool overtype = (flags & CaretFlag::Overtype) != 0;
  const int32_t thickness = overtype ? options.OvrThickness : options.StdThickness;
  const TColor colour = (overtype ? options.OvrColour : options.StdColour) & 0xFFFFFF;
  if (thickness > 0) w = thickness;
  // The complement of 0xFFFFFF would be 0, which XORs to nothing and hides the caret, so that
  // colour keeps the inverting bar.
  if (colour != kInvert) bar = ~colour & 0xFFFFFF;

  // 3: the indicator's size, made the same parity as the bar so that it centres on it.
  int32_t e = 0;
  const bool flash = (flags & CaretFlag::Flash) != 0;
  if (options.IndicatorOn || flash) {
    const int32_t s = flash ? kFlashIndicatorStep : std::max(0, options.IndicatorSize);
    e = (2 * s + 5) * environment.ScreenDpi / 96;
    // Size step 2 at 96 dpi gives 9 pixels; with a bar 2 wide it grows to 10, leaving exactly 4 on
    // either side.
    if ((e % 2) != (w % 2)) ++e;
  }

  // 4-5: height (small capitals take the full-size font's) and the italic slant.
  int32_t h = font.Ascent + font.Descent;
  if (font.SmallCaps) h = h * 100 / 80;
  h = std::max(1, h);
  TCaretGeometry g;
  int32_t slant = 0;
  if (font.Italic && options.ItalicCursor) {
    // One pixel sideways for every 4 down, matching the strips drawn below: h = 18 gives a slant
    // of 5, and a bar 2 wide then needs 2 + 5 - 1 = 6 pixels.
    slant = CeilDiv(h, 4);
    g.Width = w + slant - 1;
    g.HotX = CeilDiv(std::max(0, font.Descent), 4) + 1;
  } else {
    g.Width = w;
  }
  g.Height = h;

  // 6: room for the indicator at both ends.
  int32_t barOffset = 0;
  if (e > 0) {
    if (slant > 0) {
      g.Width += e + 2;
      barOffset = CeilDiv(e, 2);
    } else if (w < e) {
      g.Width = e;
      barOffset = (e - w) / 2;
    }
    g.HotX += barOffset;
    // Each indicator overlaps the bar by one row, hence e - 1: the text position moves down by
    // that much and the height grows by twice as much.
    g.HotY = e - 1;
    g.Height = h + 2 * (e - 1);
  }

  // 7: the bitmap.
  if ((flags & CaretFlag::Draw) == 0 || bitmap == nullptr) return g;
  if (!bitmap->Allocate(g.Width, g.Height)) return g;
  platform::TCanvas& c = bitmap->Canvas();
  if (e > 0) {
    // The top indicator sits further right by the slant, so that it follows the upper end of the
    // leaning bar.
    DrawIndicator(*bitmap, TPoint{(g.Width - e - slant) / 2 + slant, 0}, e, bar, indicator);
    const int32_t bottomX = (g.Width - e - slant) / 2 - ((slant > 0 && (e % 2) == 1) ? 1 : 0);
    DrawIndicator(*bitmap, TPoint{bottomX, g.Height - e}, e, bar, indicator);
  }
  if (slant == 0) {
    c.FillRect(TRect{barOffset, g.HotY, barOffset + w, g.HotY + h}, bar);
  } else {
    // A staircase of 4-pixel strips, the lowest at the left.
    for (int32_t n = slant - 1; n >= 0; --n) {
      const int32_t x = n + barOffset;
      const int32_t y = g.Height - 4 * n - g.HotY - 4;
      // The top strip may reach above the bar and is cut at HotY: with h = 18 and slant 5, the
      // strip for n = 4 would start 2 pixels too high.
      c.FillRect(TRect{x, std::max(y, g.HotY), x + w, y + 4}, bar);
    }
  }
  return g;
}

void TCaretPainter::Xor(TSurface& target) {
  // Without a bitmap Drawn stays false, so it never claims pixels that were not put there.
  if (!Bitmap.IsAllocated()) return;
  const TRect r = Bounds();
  target.Canvas().CopyFrom(r, Bitmap, TPoint{0, 0}, platform::TRasterOp::Xor);
  Drawn = !Drawn;
}

TRect TCaretPainter::Bounds() const {
  const int32_t left = X - Geometry.HotX;
  const int32_t top = Y - Geometry.HotY;
  return TRect{left, top, left + Geometry.Width, top + Geometry.Height};
}

void TCaretPainter::SetShape(const TCaretGeometry& geometry, const TSurface& bitmap, TSurface& target) {
  const bool wasDrawn = Drawn;
  // The old caret must come off before Geometry and Bitmap change, since a second XOR restores the
  // pixels only with the same bitmap at the same place.
  if (Drawn) Xor(target);
  Geometry = geometry;
  if (bitmap.IsAllocated() && Bitmap.Allocate(bitmap.Width(), bitmap.Height())) {
    Bitmap.Canvas().CopyFrom(Bitmap.Bounds(), bitmap, TPoint{0, 0});
  } else {
    Bitmap.Free();
  }
  if (wasDrawn) Xor(target);
}

void TCaretPainter::MoveTo(int32_t x, int32_t y, TSurface& target) {
  const bool wasDrawn = Drawn;
  // Bounds depends on X and Y, so the erase has to use the old position.
  if (Drawn) Xor(target);
  X = x;
  Y = y;
  if (wasDrawn) Xor(target);
}

void TCaretPainter::Show(TSurface& target) {
  Enabled_ = true;
  // Inside a painting bracket only the wish is recorded; ShowAfterPainting draws the caret when
  // the outermost bracket closes.
  if (!Drawn && PaintDepth == 0) Xor(target);
}

void TCaretPainter::Hide(TSurface& target) {
  Enabled_ = false;
  if (Drawn) Xor(target);
}

void TCaretPainter::Blink(TSurface& target) {
  if (Enabled_ && PaintDepth == 0) Xor(target);
}

void TCaretPainter::HideForPainting(TSurface& target) {
  // Brackets may nest: only the outermost one takes the caret off.
  if (PaintDepth++ == 0 && Drawn) Xor(target);
}

void TCaretPainter::ShowAfterPainting(TSurface& target) {
  // An unmatched call is ignored, which keeps the depth from going negative.
  if (PaintDepth == 0) return;
  // Enabled_ is read now, so a Hide during painting keeps the caret off, while an enabled caret
  // returns even if the blink had it off before.
  if (--PaintDepth == 0 && Enabled_ && !Drawn) Xor(target);
}

}  // namespace qlx
