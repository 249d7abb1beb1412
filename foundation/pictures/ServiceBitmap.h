// The shared off-screen surface a little larger than the monitor: document views paint into
// it and copy the result to the window in one step, and the interface draws frames, guides
// and dashed lines straight into its memory. Its canvas is also where fonts are selected
// for measuring, so the font registry is told whenever the surface is made anew. The
// program's surface gets its pixels (several megabytes) only when something first draws:
// a run that only prints from the command line never needs them.
#pragma once

#include "platform/Canvas.h"
#include "platform/Surface.h"
#include "platform/Types.h"

#include <functional>
#include <memory>

namespace qlx {

// The interface line thickness in pixels: frame and dashed-line patterns repeat that often.
extern int32_t UILineThickness;

class TServiceBitmap {
 public:
  // Told, after every allocation, that the canvas is the measuring context (again).
  using TMeasuringContextHook = std::function<void(platform::TCanvas& measuringCanvas)>;

  // Width and height are the monitor's plus 32; no pixels yet.
  explicit TServiceBitmap(TSize monitorSize);

  // Pixels of the stored size, the clip rectangle reset to the whole surface. False when the
  // memory cannot be had: the surface stays empty and every drawing call does nothing.
  bool AllocateSurface();
  // Keeps the size and leaves the pixels for the first use that needs them: Surface(),
  // Canvas() and the drawing calls allocate them then. Measuring needs no pixels.
  void AllocateOnFirstUse();
  bool HasPixels() const { return Surface_.IsAllocated(); }
  // Raises the size to cover a window (its size plus 32) and allocates again when it grew.
  bool GrowToCover(TSize windowSize);
  // A new surface of the same size, after the desktop's colours changed.
  bool RecreateSurface() { return AllocateSurface(); }

  void SetMeasuringContextHook(TMeasuringContextHook hook) { MeasuringHook = std::move(hook); }

  int32_t Width() const { return Width_; }
  int32_t Height() const { return Height_; }
  platform::TSurface& Surface() {
    EnsurePixels();
    return Surface_;
  }
  platform::TCanvas& Canvas() {
    EnsurePixels();
    return Surface_.Canvas();
  }
  // The same canvas for selecting fonts and measuring text, without making the pixels.
  platform::TCanvas& MeasuringCanvas() { return Surface_.Canvas(); }

  // The rectangle every fill and line is limited to (right and bottom exclusive). It never
  // reaches outside the surface.
  const TRect& ClipRect() const { return Clip; }
  void SetClipRect(const TRect& rect);
  void ClipToBounds(TRect& rect) const;

  // Fills columns left..right-1 of rows top..bottom-1 (the argument order is the callers').
  void FillArea(int32_t left, int32_t top, TColor color, int32_t bottom, int32_t right);
  void FillBounds(int32_t x, int32_t y, TColor color, int32_t height, int32_t width);
  void FillRect(const TRect& rect, TColor color);
  // One-pixel frames drawn as four fills.
  void FrameArea(int32_t left, int32_t top, TColor color, int32_t bottom, int32_t right);
  void FrameBounds(int32_t x, int32_t y, TColor color, int32_t height, int32_t width);
  void FrameRect(const TRect& rect, TColor color);
  // UILineThickness nested frames, each one pixel further in.
  void FrameRectThick(const TRect& rect, TColor color);
  // Writes one pixel anywhere on the surface, whatever the clip rectangle.
  void SetPixel(int32_t x, int32_t y, TColor color);
  // Dashed lines from x1 to x2 (or y1 to y2) inclusive, pattern kinds 0-4; the pattern is
  // anchored at the start, so clipping never moves the dashes.
  void DrawPatternLineH(int32_t x1, int32_t x2, int kind, TColor color, int32_t y);
  void DrawPatternLineV(int32_t x, int32_t y1, int kind, TColor color, int32_t y2);

 private:
  enum class TLineAxis { Horizontal, Vertical };
  // One dashed line from `start` to `end` along the axis, UILineThickness pixels wide from
  // `across` on.
  void DrawPatternLine(TLineAxis axis, int32_t start, int32_t end, int32_t across, int kind, TColor color);
  // Allocates the pixels when they were left for the first use and are not there yet,
  // keeping the clip rectangle set meanwhile.
  void EnsurePixels() {
    if (PixelsWanted && !Surface_.IsAllocated()) AllocateLeftPixels();
  }
  void AllocateLeftPixels();
  // The surface's rectangle, also while its pixels wait for their first use.
  TRect PlannedBounds() const;

  int32_t Width_;
  int32_t Height_;
  platform::TSurface Surface_;
  TRect Clip;
  TMeasuringContextHook MeasuringHook;
  bool PixelsWanted = false;
};

// Trims a rendered preview's margins of the background colour: rect starts as the whole
// bitmap and shrinks while the row or column 5 pixels inside each edge is all background.
void TrimPreviewMargins(platform::TSurface& bitmap, TRect& rect, TColor background);

// The application-wide surface: installed once at start-up, freed at shutdown.
TServiceBitmap* GetServiceBitmap();
void InstallServiceBitmap(std::unique_ptr<TServiceBitmap> bitmap);

}  // namespace qlx
