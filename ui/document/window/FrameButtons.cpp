/*
 * Lays out, hit-tests and paints a row of square buttons at the right end of a strip. The hit test
 * and the painting both take their rectangles from FrameButtonRects, so a button is hit exactly
 * where it is drawn. No state is kept: the strip and the colours come in with each call.
 */
#include "ui/document/window/FrameButtons.h"

#include <algorithm>

namespace qlx {

std::array<TRect, 3> FrameButtonRects(const TRect& strip) {
  const int32_t margin = std::max(1, strip.Height() / 8);
  // A strip 24 high gives margin 3 and size 18, so close spans Right - 21 to Right - 3 and the
  // next button ends at Right - 24. Too low a strip gives size 0 and empty rectangles.
  const int32_t size = std::max(0, strip.Height() - 2 * margin);
  std::array<TRect, 3> rects{};
  int32_t right = strip.Right - margin;
  // Stored in the enumeration's order: minimise, maximise, close.
  for (int i = 2; i >= 0; --i) {
    rects[size_t(i)] = {right - size, strip.Top + margin, right, strip.Top + margin + size};
    right -= size + margin;
  }
  return rects;
}

TFrameButton FrameButtonAt(const TRect& strip, TPoint point) {
  const std::array<TRect, 3> rects = FrameButtonRects(strip);
  for (size_t i = 0; i < rects.size(); ++i)
    if (rects[i].Contains(point)) return TFrameButton(i + 1);
  return TFrameButton::None;
}

void PaintFrameButtons(platform::TCanvas& canvas, const TRect& strip, bool maximized, TColor face, TColor ink) {
  const std::array<TRect, 3> rects = FrameButtonRects(strip);
  for (size_t i = 0; i < rects.size(); ++i) {
    const TRect& r = rects[i];
    if (r.IsEmpty()) continue;
    canvas.FillRect(r, face);
    canvas.FrameRect(r, ink);
    // The glyph fills the middle half of the button.
    const int32_t inset = std::max(2, r.Width() / 4);
    const TRect g{r.Left + inset, r.Top + inset, r.Right - inset, r.Bottom - inset};
    switch (TFrameButton(i + 1)) {
      case TFrameButton::Minimize:
        canvas.FillRect({g.Left, g.Bottom - 2, g.Right, g.Bottom}, ink);
        break;
      case TFrameButton::Maximize:
        if (maximized) {
          // Two overlapping windows: the restored size.
          const int32_t step = std::max(2, g.Width() / 3);
          canvas.FrameRect({g.Left + step, g.Top, g.Right, g.Bottom - step}, ink);
          // Clears the part of the rear window that the front one covers, so it must come between
          // the two frames.
          canvas.FillRect({g.Left, g.Top + step, g.Right - step, g.Bottom}, face);
          canvas.FrameRect({g.Left, g.Top + step, g.Right - step, g.Bottom}, ink);
          canvas.FillRect({g.Left, g.Top + step, g.Right - step, g.Top + step + 2}, ink);
        } else {
          canvas.FrameRect(g, ink);
          canvas.FillRect({g.Left, g.Top, g.Right, g.Top + 2}, ink);
        }
        break;
      case TFrameButton::Close:
        for (int32_t d = 0; d < 2; ++d) {
          canvas.DrawLine({g.Left + d, g.Top}, {g.Right + d, g.Bottom}, ink);
          // The right edge is exclusive, hence the start at Right - 1.
          canvas.DrawLine({g.Right - 1 + d, g.Top}, {g.Left - 1 + d, g.Bottom}, ink);
        }
        break;
      case TFrameButton::None:
        break;
    }
  }
}

}  // namespace qlx
