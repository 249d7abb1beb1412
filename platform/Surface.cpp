#include "platform/Surface.h"

#include "platform/Canvas.h"
#include "platform/Region.h"

#include <algorithm>
#include <new>

namespace qlx::platform {

TSurface::TSurface() = default;

TSurface::TSurface(int32_t width, int32_t height) { Allocate(width, height); }

TSurface::~TSurface() = default;

bool TSurface::Allocate(int32_t width, int32_t height) {
  Free();
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
      int64_t(width) * height > kMaxPixels) {
    return false;
  }
  Pixels.reset(new (std::nothrow) TPixel[size_t(width) * size_t(height)]());
  if (!Pixels) return false;
  Width_ = width;
  Height_ = height;
  if (Canvas_) Canvas_->TargetChanged();
  return true;
}

void TSurface::Free() {
  // The canvas's painter must let go of the memory before it goes.
  Width_ = 0;
  Height_ = 0;
  Pending = {};
  if (Canvas_) Canvas_->TargetChanged();
  Pixels.reset();
}

void TSurface::SetVectorExtent(int32_t width, int32_t height) {
  Free();
  Width_ = std::max(0, width);
  Height_ = std::max(0, height);
  if (Canvas_) Canvas_->TargetChanged();
}

TPixel TSurface::PixelAt(int32_t x, int32_t y) const {
  if (!Pixels || x < 0 || y < 0 || x >= Width_ || y >= Height_) return 0;
  return Row(y)[x] & 0x00FFFFFFu;
}

void TSurface::MarkToolkitDrawn(const TRect& area) {
  const TRect a = IntersectRects(area, Bounds());
  if (a.IsEmpty()) return;
  if (Pending.IsEmpty()) {
    Pending = a;
    return;
  }
  Pending = TRect{std::min(Pending.Left, a.Left), std::min(Pending.Top, a.Top),
                  std::max(Pending.Right, a.Right), std::max(Pending.Bottom, a.Bottom)};
}

void TSurface::Flush() {
  // The toolkit marks the pixels it draws as opaque in the top byte; our pixels keep it 0
  // so that direct comparisons with 0x00RRGGBB values hold.
  if (Pending.IsEmpty() || !Pixels) return;
  for (int32_t y = Pending.Top; y < Pending.Bottom; ++y) {
    TPixel* row = Row(y);
    for (int32_t x = Pending.Left; x < Pending.Right; ++x) row[x] &= 0x00FFFFFFu;
  }
  Pending = {};
}

TCanvas& TSurface::Canvas() {
  if (!Canvas_) Canvas_.reset(new TCanvas(*this));  // the constructor is the surface's alone
  return *Canvas_;
}

}  // namespace qlx::platform
