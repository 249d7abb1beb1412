// A 32-bit off-screen pixel surface: rows top to bottom, one 0x00RRGGBB value per pixel, open
// to direct row access and, through its canvas, to drawing calls on the same memory. The
// surface can be re-created at another size; a test can save it as PNG and load one back.
#pragma once

#include "platform/Types.h"

#include <memory>
#include <string>

namespace qlx::platform {

// A pixel as stored in a surface: red in bits 16-23, green 8-15, blue 0-7; the top byte
// carries no colour and is 0 after Flush.
using TPixel = uint32_t;

// Document colours are 0x00BBGGRR; pixels swap red and blue. The top byte is dropped.
constexpr TPixel ColorToPixel(TColor color) {
  return ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}
constexpr TColor PixelToColor(TPixel pixel) { return ColorToPixel(pixel); }

class TCanvas;

class TSurface {
 public:
  // The largest surface we agree to allocate: a failed allocation must leave an empty
  // surface, never a pointer into nothing.
  static constexpr int32_t kMaxSide = 32768;
  static constexpr int64_t kMaxPixels = int64_t(1) << 28;

  TSurface();
  TSurface(int32_t width, int32_t height);
  ~TSurface();
  TSurface(const TSurface&) = delete;
  TSurface& operator=(const TSurface&) = delete;

  // Replaces the pixels by new ones of this size, all black (0). Returns false, leaving the
  // surface empty, for a non-positive or too large size or when memory runs out. The canvas
  // stays the same object; its clip is reset to the whole new surface.
  bool Allocate(int32_t width, int32_t height);
  void Free();
  // A size without memory, for a canvas that draws onto a vector device: the canvas's clip
  // and every geometry query see this size, and IsAllocated stays false.
  void SetVectorExtent(int32_t width, int32_t height);

  bool IsAllocated() const { return Pixels != nullptr; }
  int32_t Width() const { return Width_; }
  int32_t Height() const { return Height_; }
  TRect Bounds() const { return TRect{0, 0, Width_, Height_}; }

  // Direct access to row y (0 <= y < Height). Call Flush before writing or comparing pixels
  // after drawing text through the canvas.
  TPixel* Row(int32_t y) { return Pixels.get() + size_t(y) * size_t(Width_); }
  const TPixel* Row(int32_t y) const { return Pixels.get() + size_t(y) * size_t(Width_); }
  // The colour bits of one pixel; 0 outside the surface.
  TPixel PixelAt(int32_t x, int32_t y) const;

  // Finishes what the canvas has drawn with the toolkit, so that direct reads and writes see
  // plain 0x00RRGGBB values.
  void Flush();

  // The canvas that draws into this surface's memory (owned by the surface).
  TCanvas& Canvas();

 private:
  friend class TCanvas;
  // The canvas reports the area its toolkit drawing touched, to be tidied by Flush.
  void MarkToolkitDrawn(const TRect& area);

  std::unique_ptr<TPixel[]> Pixels;
  int32_t Width_ = 0;
  int32_t Height_ = 0;
  TRect Pending;  // area drawn by the toolkit since the last Flush
  std::unique_ptr<TCanvas> Canvas_;
};

// Writes the surface as a PNG file (UTF-8 path). False when it cannot be written.
bool SaveSurfaceAsPng(const TSurface& surface, const std::string& utf8Path);
// Reads a PNG (or any image the toolkit reads) into the surface, re-allocating it to the
// image's size. False, leaving the surface unchanged, when the file cannot be read.
bool LoadSurfaceFromPng(TSurface& surface, const std::string& utf8Path);
// A picture file of any kind the desktop reads (PNG, JPEG, BMP, GIF) for showing it: its
// natural size, and the picture scaled down with smooth resampling when it is larger than
// `fit` (each side at least 2 pixels; an empty `fit` keeps the natural size). False for a
// file that is no picture or whose size is out of reason; nothing is decoded then.
bool LoadPictureForDisplay(const String& path, TSize fit, TSurface& out, TSize& natural);

}  // namespace qlx::platform
