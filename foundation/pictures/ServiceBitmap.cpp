/*
 * Draws fills, frames and dashed lines straight into the memory of one off-screen surface and
 * keeps the application-wide instance of it. The drawing calls first make sure the pixels exist,
 * give up quietly if they do not, and call Flush before touching a row. The clip rectangle is kept
 * inside the real or planned surface, so fills and lines that obey it need no other bounds check.
 * Every allocation resets that rectangle and reruns the measuring hook. A separate helper trims
 * blank margins from a finished preview.
 */
#include "foundation/pictures/ServiceBitmap.h"

#include <algorithm>
#include <array>

namespace qlx {

int32_t UILineThickness = 1;

namespace {

std::unique_ptr<TServiceBitmap> gServiceBitmap;

// Dash patterns: which segments of a kind are drawn; each segment is UILineThickness long.
struct TDashPattern {
  int Segments;
  std::array<bool, 8> Drawn;
};
// Indexed by the line kind. With a thickness of 2, kind 3 draws pixels 0-1 and 6-7, leaves 2-5 and
// 8-15 blank, and starts again at 16. A new row also needs the kind check in DrawPatternLine
// raised.
constexpr TDashPattern kPatterns[] = {
    {2, {1, 0}},
    {3, {1, 0, 0}},
    {5, {1, 0, 0, 0, 0}},
    {8, {1, 0, 0, 1, 0, 0, 0, 0}},
    {8, {1, 1, 0, 1, 1, 0, 0, 0}},
};

// Whether the pixel at distance d from the line's start is drawn.
bool DashDrawn(const TDashPattern& pattern, int64_t d, int32_t thickness) {
  // For d = 7, thickness 2 and 3 segments, 7 / 2 gives segment 3, which wraps to 0 and is drawn.
  // The caller guarantees d >= 0 and thickness > 0; otherwise the index could be negative or the
  // division fail.
  return pattern.Drawn[size_t((d / thickness) % pattern.Segments)];
}

}  // namespace

TServiceBitmap::TServiceBitmap(TSize monitorSize)
    : Width_(monitorSize.Width + 32), Height_(monitorSize.Height + 32) {}

bool TServiceBitmap::AllocateSurface() {
  const bool allocated = Surface_.Allocate(Width_, Height_);
  // Clip and hook are updated whether or not the allocation succeeded, so neither keeps referring
  // to the former state.
  Clip = Surface_.Bounds();
  if (MeasuringHook) MeasuringHook(Surface_.Canvas());
  return allocated;
}

void TServiceBitmap::AllocateOnFirstUse() {
  PixelsWanted = true;
  // The clip takes the planned size at once, so a caller can narrow it before any pixels exist.
  if (!Surface_.IsAllocated()) Clip = PlannedBounds();
}

void TServiceBitmap::AllocateLeftPixels() {
  // AllocateSurface resets Clip, so the rectangle set while the pixels were pending is saved and
  // put back. After a failure the surface is still unallocated, and the next drawing call tries
  // again.
  const TRect kept = Clip;
  if (AllocateSurface()) Clip = platform::IntersectRects(kept, Surface_.Bounds());
}

TRect TServiceBitmap::PlannedBounds() const {
  if (PixelsWanted && !Surface_.IsAllocated()) return TRect{0, 0, Width_, Height_};
  return Surface_.Bounds();
}

bool TServiceBitmap::GrowToCover(TSize windowSize) {
  // The size only grows: with a stored width of 1952, a window 1900 wide asks for 1932 and changes
  // nothing, while one 1930 wide raises it to 1962.
  const int32_t width = std::max(windowSize.Width + 32, Width_);
  const int32_t height = std::max(windowSize.Height + 32, Height_);
  if (width == Width_ && height == Height_ && Surface_.IsAllocated()) return true;
  Width_ = width;
  Height_ = height;
  // Pixels still waiting for their first use are simply made at the new size then.
  if (PixelsWanted && !Surface_.IsAllocated()) {
    Clip = PlannedBounds();
    return true;
  }
  return AllocateSurface();
}

void TServiceBitmap::SetClipRect(const TRect& rect) {
  // The painters may name any rectangle; direct writes must still stay inside the memory.
  Clip = platform::IntersectRects(rect, PlannedBounds());
}

void TServiceBitmap::ClipToBounds(TRect& rect) const { rect = platform::IntersectRects(rect, Clip); }

void TServiceBitmap::FillArea(int32_t left, int32_t top, TColor color, int32_t bottom, int32_t right) {
  EnsurePixels();
  if (!Surface_.IsAllocated()) return;
  left = std::max(left, Clip.Left);
  right = std::min(right, Clip.Right);
  // An inverted range must stop here, because std::fill would run past the row. Equal edges may
  // pass, as they write nothing.
  if (right < left) return;
  top = std::max(top, Clip.Top);
  bottom = std::min(bottom, Clip.Bottom);
  if (bottom < top) return;
  Surface_.Flush();
  const platform::TPixel pixel = platform::ColorToPixel(color);
  for (int32_t y = bottom - 1; y >= top; --y) {
    platform::TPixel* row = Surface_.Row(y);
    std::fill(row + left, row + right, pixel);
  }
}

void TServiceBitmap::FillBounds(int32_t x, int32_t y, TColor color, int32_t height, int32_t width) {
  FillArea(x, y, color, y + height, x + width);
}

void TServiceBitmap::FillRect(const TRect& rect, TColor color) {
  FillArea(rect.Left, rect.Top, color, rect.Bottom, rect.Right);
}

// Right and bottom are exclusive, so a frame from 10 to 20 paints columns 10 and 19. Each edge is
// clipped by itself: an edge outside the clip rectangle disappears instead of moving to its
// border. The corners are painted twice in the same colour.
void TServiceBitmap::FrameArea(int32_t left, int32_t top, TColor color, int32_t bottom, int32_t right) {
  FillArea(left, top, color, top + 1, right);
  FillArea(left, top, color, bottom, left + 1);
  FillArea(right - 1, top, color, bottom, right);
  FillArea(left, bottom - 1, color, bottom, right);
}

void TServiceBitmap::FrameBounds(int32_t x, int32_t y, TColor color, int32_t height, int32_t width) {
  FrameArea(x, y, color, y + height, x + width);
}

void TServiceBitmap::FrameRect(const TRect& rect, TColor color) {
  FrameArea(rect.Left, rect.Top, color, rect.Bottom, rect.Right);
}

void TServiceBitmap::FrameRectThick(const TRect& rect, TColor color) {
  // The frame thickens inwards and its outer edge stays put: thickness 3 on 0..20 draws 0..20,
  // 1..19 and 2..18.
  for (int32_t k = 0; k < UILineThickness; ++k) {
    FrameArea(rect.Left + k, rect.Top + k, color, rect.Bottom - k, rect.Right - k);
  }
}

void TServiceBitmap::SetPixel(int32_t x, int32_t y, TColor color) {
  EnsurePixels();
  if (!Surface_.IsAllocated() || x < 0 || y < 0 || x >= Surface_.Width() || y >= Surface_.Height()) {
    return;
  }
  Surface_.Flush();
  platform::TPixel& pixel = Surface_.Row(y)[x];
  // The top byte of the stored pixel is kept here, whereas the fills and dashed lines replace the
  // whole value.
  pixel = (pixel & 0xFF000000u) | platform::ColorToPixel(color);
}

void TServiceBitmap::DrawPatternLineH(int32_t x1, int32_t x2, int kind, TColor color, int32_t y) {
  DrawPatternLine(TLineAxis::Horizontal, x1, x2, y, kind, color);
}

void TServiceBitmap::DrawPatternLineV(int32_t x, int32_t y1, int kind, TColor color, int32_t y2) {
  DrawPatternLine(TLineAxis::Vertical, y1, y2, x, kind, color);
}

void TServiceBitmap::DrawPatternLine(TLineAxis axis, int32_t start, int32_t end, int32_t across, int kind,
                                     TColor color) {
  EnsurePixels();
  // The kind is an index into kPatterns and the thickness a divisor in DashDrawn, so both are
  // checked before the loops.
  if (!Surface_.IsAllocated() || kind < 0 || kind > 4 || UILineThickness <= 0) return;
  const bool horizontal = axis == TLineAxis::Horizontal;
  // The clip rectangle's limits along the line and across it.
  const int32_t alongFirst = horizontal ? Clip.Left : Clip.Top;
  const int32_t alongEnd = horizontal ? Clip.Right : Clip.Bottom;
  const int32_t acrossFirst = horizontal ? Clip.Top : Clip.Left;
  const int32_t acrossEnd = horizontal ? Clip.Bottom : Clip.Right;
  if (start >= alongEnd || end < alongFirst) return;
  // `end` is inclusive while the clip limit is exclusive, hence the minus one.
  end = std::min(end, alongEnd - 1);
  Surface_.Flush();
  const platform::TPixel pixel = platform::ColorToPixel(color);
  const TDashPattern& pattern = kPatterns[kind];
  // The 64-bit counter keeps across + thickness from overflowing. Bands outside the clip are
  // skipped one by one, so a thick line may be partly visible.
  for (int64_t band = across; band < int64_t(across) + UILineThickness; ++band) {
    if (band < acrossFirst || band >= acrossEnd) continue;
    // Start at the first visible pixel; the dash phase still counts from the line's start.
    for (int32_t at = std::max(start, alongFirst); at <= end; ++at) {
      // A kind 1 line of thickness 1 starting at -5 has distance 5 at pixel 0, which is blank, and
      // distance 6 at pixel 1, which is drawn.
      if (!DashDrawn(pattern, int64_t(at) - start, UILineThickness)) continue;
      if (horizontal) {
        Surface_.Row(int32_t(band))[at] = pixel;
      } else {
        Surface_.Row(at)[size_t(band)] = pixel;
      }
    }
  }
}

// Rows are trimmed before columns, so the row test still sees the full width and the column test
// the shortened height. If the first marked column is 40, Left stops at 35. An entirely blank 200
// x 100 bitmap shrinks to its last 5 x 5 pixels, never to nothing.
void TrimPreviewMargins(platform::TSurface& bitmap, TRect& rect, TColor background) {
  rect = bitmap.Bounds();
  if (!bitmap.IsAllocated()) return;
  bitmap.Flush();
  const platform::TPixel paper = platform::ColorToPixel(background);
  // A row counts from column 0 to rect.Right - 10, a column from row 5 to rect.Bottom - 5.
  auto rowUniform = [&](int32_t y) {
    for (int32_t x = 0; x <= std::min(rect.Right - 10, bitmap.Width() - 1); ++x) {
      if (bitmap.PixelAt(x, y) != paper) return false;
    }
    return true;
  };
  auto columnUniform = [&](int32_t x) {
    for (int32_t y = std::min(rect.Bottom - 5, bitmap.Height() - 1); y >= 5; --y) {
      if (bitmap.PixelAt(x, y) != paper) return false;
    }
    return true;
  };
  while (rect.Top < rect.Bottom - 5 && rowUniform(rect.Top + 5)) ++rect.Top;
  while (rect.Top + 10 < rect.Bottom && rowUniform(rect.Bottom - 5)) --rect.Bottom;
  while (rect.Left < rect.Right - 5 && columnUniform(rect.Left + 5)) ++rect.Left;
  while (rect.Left + 10 < rect.Right && columnUniform(rect.Right - 5)) --rect.Right;
}

TServiceBitmap* GetServiceBitmap() { return gServiceBitmap.get(); }

// Installing destroys the previous surface, and installing null just frees it; pointers obtained
// from GetServiceBitmap dangle afterwards.
void InstallServiceBitmap(std::unique_ptr<TServiceBitmap> bitmap) { gServiceBitmap = std::move(bitmap); }

}  // namespace qlx
