// The canvas calls that write the surface memory directly. Text, and the resampling of smooth
// stretches, are in the toolkit backend (platform/qt/CanvasToolkit.cpp).
#include "platform/Canvas.h"

#include "platform/Surface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace qlx::platform {

namespace {
constexpr uint32_t kColorBits = 0x00FFFFFFu;
}

template <typename TFn>
void TCanvas::ForEachClipped(const TRect& rect, TFn fn) {
  if (!Target_.IsAllocated()) return;
  for (const TRect& c : Clip.Rects()) {
    if (c.Top >= rect.Bottom) break;
    const TRect r = IntersectRects(c, rect);
    if (r.IsEmpty()) continue;
    for (int32_t y = r.Top; y < r.Bottom; ++y) fn(Target_.Row(y), y, r.Left, r.Right);
  }
}

void TCanvas::SetClipInternal(TRegion region) {
  Clip = region.Intersect(TRegion(Target_.Bounds()));
  ++ClipGeneration;
}

void TCanvas::ResetClip() { SetClipInternal(TRegion(Target_.Bounds())); }
void TCanvas::SetClipRect(const TRect& rect) { SetClipInternal(TRegion(rect)); }
void TCanvas::SetClipRegion(const TRegion& region) { SetClipInternal(region); }
void TCanvas::IntersectClipRect(const TRect& rect) { SetClipInternal(Clip.Intersect(TRegion(rect))); }
void TCanvas::ExcludeClipRect(const TRect& rect) { SetClipInternal(Clip.Subtract(TRegion(rect))); }

void TCanvas::SaveClip() { SavedClips.push_back(Clip); }

bool TCanvas::RestoreClip() {
  if (SavedClips.empty()) return false;
  SetClipInternal(std::move(SavedClips.back()));
  SavedClips.pop_back();
  return true;
}

void TCanvas::FillRect(const TRect& rect, TColor color) {
  if (Vector) return VectorFillRect(rect, color);
  const uint32_t pixel = ColorToPixel(color);
  ForEachClipped(rect, [pixel](uint32_t* row, int32_t, int32_t left, int32_t right) {
    std::fill(row + left, row + right, pixel);
  });
}

void TCanvas::FillRegion(const TRegion& region, TColor color) {
  for (const TRect& r : region.Rects()) FillRect(r, color);
}

void TCanvas::FrameRect(const TRect& rect, TColor color) {
  if (rect.IsEmpty()) return;
  FillRect(TRect{rect.Left, rect.Top, rect.Right, rect.Top + 1}, color);
  FillRect(TRect{rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom}, color);
  // The sides leave out the corners, which the rows above already painted.
  FillRect(TRect{rect.Left, rect.Top + 1, rect.Left + 1, rect.Bottom - 1}, color);
  FillRect(TRect{rect.Right - 1, rect.Top + 1, rect.Right, rect.Bottom - 1}, color);
}

void TCanvas::InvertRect(const TRect& rect) { XorRect(rect, 0x00FFFFFF); }

void TCanvas::XorRect(const TRect& rect, TColor color) {
  // Paper is white, so an inversion on a printed sheet is the mask's complement.
  if (Vector) return VectorFillRect(rect, ~color & 0x00FFFFFF);
  const uint32_t mask = ColorToPixel(color);
  ForEachClipped(rect, [mask](uint32_t* row, int32_t, int32_t left, int32_t right) {
    for (int32_t x = left; x < right; ++x) row[x] = (row[x] ^ mask) & kColorBits;
  });
}

void TCanvas::PutPixel(int32_t x, int32_t y, uint32_t pixel) {
  if (Vector) return VectorFillRect(TRect{x, y, x + 1, y + 1}, PixelToColor(pixel));
  if (!Target_.IsAllocated() || !Clip.Contains(TPoint{x, y})) return;
  Target_.Row(y)[x] = pixel;
}

void TCanvas::SetPixel(TPoint point, TColor color) { PutPixel(point.X, point.Y, ColorToPixel(color)); }

void TCanvas::DrawLineSegment(TPoint from, TPoint to, uint32_t pixel, TPenStyle style,
                              uint32_t& phase) {
  // Bresenham's walk, leaving out the end point. After k steps along the major axis the
  // minor axis has moved max(0, ceil((2 minor k - major) / (2 major))) times, so the walk can
  // start at the first visible step: a line from far outside costs only its visible part.
  // The dot phase counts every step, visible or not, so clipping never shifts the dots.
  const int64_t dx = std::llabs(int64_t(to.X) - from.X);
  const int64_t dy = std::llabs(int64_t(to.Y) - from.Y);
  const bool xMajor = dx >= dy;
  const int64_t major = xMajor ? dx : dy;
  const int64_t minor = xMajor ? dy : dx;
  const int64_t startPhase = phase;
  phase += uint32_t(major);
  const TRect bounds = Clip.Bounds();
  if (major == 0 || bounds.IsEmpty()) return;
  const int64_t majorStart = xMajor ? from.X : from.Y;
  const int64_t minorStart = xMajor ? from.Y : from.X;
  const int64_t majorStep = (xMajor ? to.X > from.X : to.Y > from.Y) ? 1 : -1;
  const int64_t minorStep = (xMajor ? to.Y > from.Y : to.X > from.X) ? 1 : -1;
  const int64_t low = xMajor ? bounds.Left : bounds.Top;
  const int64_t high = xMajor ? bounds.Right : bounds.Bottom;  // exclusive
  int64_t first = 0;
  int64_t last = major;  // exclusive
  if (majorStep > 0) {
    first = std::max(first, low - majorStart);
    last = std::min(last, high - majorStart);
  } else {
    first = std::max(first, majorStart - high + 1);
    last = std::min(last, majorStart - low + 1);
  }
  for (int64_t k = first; k < last; ++k) {
    if (style == TPenStyle::Dotted && ((startPhase + k) & 1) != 0) continue;
    const __int128 numerator = 2 * __int128(minor) * k - major;
    const __int128 denominator = 2 * __int128(major);
    __int128 moves = numerator / denominator;
    if (numerator % denominator != 0 && numerator > 0) ++moves;
    if (moves < 0) moves = 0;
    const int64_t a = majorStart + majorStep * k;
    const int64_t b = minorStart + minorStep * int64_t(moves);
    const int64_t x = xMajor ? a : b;
    const int64_t y = xMajor ? b : a;
    if (x < bounds.Left || x >= bounds.Right || y < bounds.Top || y >= bounds.Bottom) continue;
    PutPixel(int32_t(x), int32_t(y), pixel);
  }
}

void TCanvas::DrawLine(TPoint from, TPoint to, TColor color, TPenStyle style) {
  if (Vector) {
    const TPoint points[] = {from, to};
    return VectorLines(points, color, style);
  }
  uint32_t phase = 0;
  DrawLineSegment(from, to, ColorToPixel(color), style, phase);
}

void TCanvas::Polyline(std::span<const TPoint> points, TColor color, TPenStyle style) {
  if (Vector) return VectorLines(points, color, style);
  uint32_t phase = 0;
  const uint32_t pixel = ColorToPixel(color);
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    DrawLineSegment(points[i], points[i + 1], pixel, style, phase);
  }
}

void TCanvas::FillPolygon(std::span<const TPoint> points, TColor color, TFillMode mode) {
  if (Vector) return VectorPolygon(points, color, mode);
  FillRegion(TRegion::FromPolygon(points, mode, Clip.Bounds()), color);
}

void TCanvas::PutBlock(const TRect& destination, const uint32_t* pixels, int32_t stride,
                       TRasterOp op) {
  ForEachClipped(destination, [&](uint32_t* row, int32_t y, int32_t left, int32_t right) {
    const uint32_t* src = pixels + size_t(y - destination.Top) * size_t(stride) +
                          (left - destination.Left);
    uint32_t* dst = row + left;
    if (op == TRasterOp::Copy) {
      for (int32_t i = 0; i < right - left; ++i) dst[i] = src[i] & kColorBits;
    } else {
      for (int32_t i = 0; i < right - left; ++i) dst[i] = (dst[i] ^ src[i]) & kColorBits;
    }
  });
}

bool TCanvas::IsWithinClip(const TRect& rect) const {
  for (const TRect& c : Clip.Rects())
    if (IntersectRects(c, rect) == rect) return true;
  return false;
}

// A scroll moves most of the surface by a few rows: row by row in place, in the order that
// reads every source row before it is overwritten, needs no second buffer of the surface's
// size (a first scroll would map and fault one in while the user waits).
void TCanvas::MoveWithinTarget(const TRect& dest, int32_t srcLeft, int32_t srcTop) {
  const int32_t width = dest.Width();
  const auto moveRow = [&](int32_t y) {
    uint32_t* dst = Target_.Row(y) + dest.Left;
    const uint32_t* src = Target_.Row(srcTop + (y - dest.Top)) + srcLeft;
    std::memmove(dst, src, size_t(width) * sizeof(uint32_t));
    for (int32_t i = 0; i < width; ++i) dst[i] &= kColorBits;
  };
  if (srcTop >= dest.Top) {
    for (int32_t y = dest.Top; y < dest.Bottom; ++y) moveRow(y);
  } else {
    for (int32_t y = dest.Bottom - 1; y >= dest.Top; --y) moveRow(y);
  }
}

void TCanvas::CopyFrom(const TRect& destination, const TSurface& source, TPoint sourceOrigin,
                       TRasterOp op) {
  if (Vector) {
    const TRect sourceRect{sourceOrigin.X, sourceOrigin.Y, sourceOrigin.X + destination.Width(),
                           sourceOrigin.Y + destination.Height()};
    return VectorPicture(destination, source, sourceRect);
  }
  if (!source.IsAllocated() || destination.IsEmpty()) return;
  // Keep only the part whose source pixels exist (in 64 bits: far-off rectangles must not
  // overflow).
  const int64_t dx = int64_t(destination.Left) - sourceOrigin.X;
  const int64_t dy = int64_t(destination.Top) - sourceOrigin.Y;
  const int64_t left = std::max<int64_t>(destination.Left, dx);
  const int64_t top = std::max<int64_t>(destination.Top, dy);
  const int64_t right = std::min<int64_t>(destination.Right, dx + source.Width());
  const int64_t bottom = std::min<int64_t>(destination.Bottom, dy + source.Height());
  if (left >= right || top >= bottom) return;
  // Within the destination now, so every edge fits 32 bits again.
  const TRect dest{int32_t(left), int32_t(top), int32_t(right), int32_t(bottom)};
  const int32_t srcLeft = int32_t(dest.Left - dx);
  const int32_t srcTop = int32_t(dest.Top - dy);
  if (&source != &Target_) {
    PutBlock(dest, source.Row(srcTop) + srcLeft, source.Width(), op);
    return;
  }
  if (op == TRasterOp::Copy && IsWithinClip(dest)) {
    MoveWithinTarget(dest, srcLeft, srcTop);
    return;
  }
  // Within one surface the source may be overwritten before it is read: take a copy. The
  // buffer stays between calls: scrolling a view copies most of it, and a fresh buffer of
  // that size would be mapped, zeroed and faulted in on every step.
  static thread_local std::vector<uint32_t> copy;
  const size_t needed = size_t(dest.Width()) * size_t(dest.Height());
  if (copy.size() < needed) copy.resize(needed);
  for (int32_t y = 0; y < dest.Height(); ++y) {
    std::memcpy(copy.data() + size_t(y) * dest.Width(), source.Row(srcTop + y) + srcLeft,
                size_t(dest.Width()) * sizeof(uint32_t));
  }
  PutBlock(dest, copy.data(), dest.Width(), op);
}

void TCanvas::StretchFrom(const TRect& destination, const TSurface& source,
                          const TRect& sourceRect, TStretchMode mode) {
  if (Vector) return VectorPicture(destination, source, sourceRect);
  if (!source.IsAllocated() || destination.IsEmpty() || sourceRect.IsEmpty()) return;
  const TRect src = IntersectRects(sourceRect, source.Bounds());
  if (src != sourceRect) return;  // a source outside the surface has no pixels to scale
  const int64_t wideWidth = int64_t(destination.Right) - destination.Left;
  const int64_t wideHeight = int64_t(destination.Bottom) - destination.Top;
  if (mode == TStretchMode::Smooth) {
    // The whole target is resampled at once, so it must be a size we could allocate.
    if (wideWidth > TSurface::kMaxPixels || wideHeight > TSurface::kMaxPixels ||
        wideWidth * wideHeight > TSurface::kMaxPixels) {
      return;
    }
    const int32_t width = int32_t(wideWidth);
    const int32_t height = int32_t(wideHeight);
    const std::vector<uint32_t> scaled = SmoothScale(source, sourceRect, width, height);
    if (scaled.size() == size_t(width) * size_t(height)) {
      PutBlock(destination, scaled.data(), width, TRasterOp::Copy);
    }
    return;
  }
  // Each target pixel takes the source pixel under its centre; only the visible part is
  // computed.
  const TRect visible = IntersectRects(destination, Clip.Bounds());
  if (visible.IsEmpty()) return;
  std::vector<int32_t> columns(size_t(visible.Width()));
  for (int32_t x = visible.Left; x < visible.Right; ++x) {
    const int64_t k = 2 * (int64_t(x) - destination.Left) + 1;
    columns[x - visible.Left] = sourceRect.Left + int32_t(k * sourceRect.Width() / (2 * wideWidth));
  }
  std::vector<uint32_t> scaled(size_t(visible.Width()) * size_t(visible.Height()));
  for (int32_t y = visible.Top; y < visible.Bottom; ++y) {
    const int64_t k = 2 * (int64_t(y) - destination.Top) + 1;
    const uint32_t* row = source.Row(sourceRect.Top + int32_t(k * sourceRect.Height() / (2 * wideHeight)));
    uint32_t* out = scaled.data() + size_t(y - visible.Top) * visible.Width();
    for (size_t x = 0; x < columns.size(); ++x) out[x] = row[columns[x]];
  }
  PutBlock(visible, scaled.data(), visible.Width(), TRasterOp::Copy);
}

bool TCanvas::DrawTextEqualAdvances(int32_t x, int32_t y, StringView text, int32_t advance) {
  const std::vector<int32_t> advances(text.size(), advance);
  return DrawText(x, y, text, advances);
}

}  // namespace qlx::platform
