/*
 * Copies a decoded PNG resource into a surface that the window fills once, at construction, and
 * stretches over its whole client area at each paint.
 */
#include "ui/shell/help/ResourcePicture.h"

#include "foundation/colors/ControlTheme.h"
#include "foundation/pictures/GraphicsUtilities.h"
#include "foundation/units/Scaling.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

namespace qlx {

bool LoadResourceSurface(std::string_view name, platform::TSurface& picture) {
  platform::TBitmap bitmap;
  // Decoding comes first because the bitmap's size decides the allocation; when it fails,
  // `picture` is left untouched.
  if (!LoadPNGResource(name, bitmap) || !picture.Allocate(bitmap.Width(), bitmap.Height())) return false;
  // The mask keeps the low 24 bits: 0xFF102030 is stored as 0x102030.
  for (int32_t y = 0; y < bitmap.Height(); ++y)
    for (int32_t x = 0; x < bitmap.Width(); ++x) picture.Row(y)[x] = bitmap.GetPixel(x, y) & 0xFFFFFF;
  return true;
}

// A failed load is not reported here; ScaledSize and OnPaint test IsAllocated instead.
TResourcePicture::TResourcePicture(std::string_view name) { LoadResourceSurface(name, Picture); }

TSize TResourcePicture::ScaledSize() const {
  if (!Picture.IsAllocated()) return {0, 0};
  return {ScaleDesignPixels(Picture.Width()), ScaleDesignPixels(Picture.Height())};
}

void TResourcePicture::OnPaint(platform::TCanvas& canvas, const TRect&) {
  const TSize size = ClientSize();
  canvas.FillRect({0, 0, size.Width, size.Height}, ControlTheme().Window);
  if (Picture.IsAllocated())
    canvas.StretchFrom({0, 0, size.Width, size.Height}, Picture, Picture.Bounds(), platform::TStretchMode::Smooth);
}

}  // namespace qlx
