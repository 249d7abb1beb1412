/*
 * Loads three resource pictures once at construction and paints them in a column on a framed card,
 * with size and places computed afresh from the interface's scale at each call.
 */
#include "ui/dialogs/install/InstallPicture.h"

#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "ui/shell/help/ResourcePicture.h"

namespace qlx {
namespace {

// The pictures are drawn 32 design pixels square, with a margin of 12 around them and 6
// between them, on white framed in grey.
constexpr int32_t kInstallPictureSide = 32, kInstallCardMargin = 12, kInstallPictureGap = 6;
constexpr TColor kInstallCardFace = 0xFFFFFF, kInstallCardFrame = 0xA0A0A0;

}  // namespace

// PictureNames reads Direction, so it must be set first; index i then means the same picture in
// the names, Pictures and PicturePlaces.
TInstallPicture::TInstallPicture(TInstallDirection direction) : TWindow(nullptr, platform::TWindowKind::Child), Direction(direction) {
  const std::array<const char*, 3> names = PictureNames();
  for (size_t i = 0; i < names.size(); ++i) LoadResourceSurface(names[i], Pictures[i]);
}

std::array<const char*, 3> TInstallPicture::PictureNames() const {
  if (Direction == TInstallDirection::ToComputer) return {"FLASHDRIVE", "DOWNARROW", "PC"};
  return {"PC", "DOWNARROW", "FLASHDRIVE"};
}

// Unscaled this gives 56 by 132: 32 + 2 * 12 across, 3 * 32 + 2 * 6 + 2 * 12 down. Each part is
// scaled before summing, as in PicturePlaces, so rounding cannot make the two disagree.
TSize TInstallPicture::CardSize() const {
  const int32_t side = ScaleDesignPixels(kInstallPictureSide), margin = ScaleDesignPixels(kInstallCardMargin);
  return {side + 2 * margin, 3 * side + 2 * ScaleDesignPixels(kInstallPictureGap) + 2 * margin};
}

// Unscaled the tops are 12, 50 and 88; the last picture ends at 120, leaving the bottom margin of
// 12.
std::array<TRect, 3> TInstallPicture::PicturePlaces() const {
  const int32_t side = ScaleDesignPixels(kInstallPictureSide), margin = ScaleDesignPixels(kInstallCardMargin);
  const int32_t step = side + ScaleDesignPixels(kInstallPictureGap);
  std::array<TRect, 3> places;
  for (int32_t i = 0; i < 3; ++i) places[size_t(i)] = {margin, margin + i * step, margin + side, margin + i * step + side};
  return places;
}

void TInstallPicture::OnPaint(platform::TCanvas& canvas, const TRect&) {
  const TSize size = ClientSize();
  canvas.FillRect({0, 0, size.Width, size.Height}, kInstallCardFace);
  canvas.FrameRect({0, 0, size.Width, size.Height}, kInstallCardFrame);
  const std::array<TRect, 3> places = PicturePlaces();
  // A picture without a surface leaves its place white, and the others don't move up.
  for (size_t i = 0; i < Pictures.size(); ++i)
    if (Pictures[i].IsAllocated())
      canvas.StretchFrom(places[i], Pictures[i], Pictures[i].Bounds(), platform::TStretchMode::Smooth);
}

}  // namespace qlx
