/*
 * Flips pixels in place to show a drag, and works out the texts and resting positions that go with
 * it. Both outline functions end in the same bounds-checked flip, so no background is saved: the
 * caller erases an outline by repeating the call with the same arguments before the surface is
 * repainted. The status texts and the border snapping are plain computations that keep no state
 * between calls.
 */
#include "ui/document/mouse/DragFeedback.h"

#include "foundation/interface/UiTexts.h"

#include "engine/model/document/ModelConstants.h"
#include "engine/model/sections/RulerSnap.h"
#include "foundation/units/IntMath.h"
#include "platform/Surface.h"

#include <cstdio>

namespace qlx {
namespace {

// The mask flips the three low bytes of the pixel and leaves the top byte alone. The bounds test
// clips outlines that run partly off the surface.
void InvertFeedbackPixel(platform::TSurface& surface, int32_t x, int32_t y) {
  if (x >= 0 && y >= 0 && x < surface.Width() && y < surface.Height()) surface.Row(y)[x] ^= 0x00FFFFFFu;
}

}  // namespace

// Each pixel of the frame is visited once (corners included), so a second call restores
// exactly what the first changed.
void InvertFocusFrame(platform::TSurface& surface, const TRect& frame) {
  if (frame.IsEmpty() || !surface.IsAllocated()) return;
  const auto dot = [&](int32_t x, int32_t y) {
    if (((x - frame.Left) + (y - frame.Top)) % 2 == 0) InvertFeedbackPixel(surface, x, y);
  };
  for (int32_t x = frame.Left; x < frame.Right; ++x) {
    dot(x, frame.Top);
    // A frame one pixel high has the same top and bottom row; flipping it twice would erase it.
    if (frame.Bottom - 1 > frame.Top) dot(x, frame.Bottom - 1);
  }
  // The corners belong to the horizontal edges, so the sides leave out the first and last row.
  for (int32_t y = frame.Top + 1; y < frame.Bottom - 1; ++y) {
    dot(frame.Left, y);
    if (frame.Right - 1 > frame.Left) dot(frame.Right - 1, y);
  }
}

void InvertDottedGuide(platform::TSurface& surface, const TRect& span, bool horizontal, int32_t at) {
  if (span.IsEmpty() || !surface.IsAllocated()) return;
  const int32_t from = horizontal ? span.Left : span.Top;
  const int32_t to = horizontal ? span.Right : span.Bottom;
  for (int32_t p = from; p < to; ++p) {
    const int32_t phase = (p - from) % 8;
    // A span from 100 to 112 flips 100, 102, 104, 108 and 110.
    if (phase != 0 && phase != 2 && phase != 4) continue;
    if (horizontal) InvertFeedbackPixel(surface, p, at);
    else InvertFeedbackPixel(surface, at, p);
  }
}

std::string DropStatusText(TDragSource source, bool targetInserts, bool copies) {
  // Inserting from another window is tested first, so `copies` has no say there.
  if (source == TDragSource::OtherWindow && targetInserts) return std::string(DragDropPrompts[2]);
  return std::string(DragDropPrompts[copies ? 1 : 0]);
}

std::string PictureSizeStatusText(int32_t frameWidthTwips, int32_t frameHeightTwips, int32_t ownWidthTwips,
                                  int32_t ownHeightTwips) {
  // The test also avoids a division by zero. A frame of 2880 twips against an own size of 1440
  // gives 200.
  const auto percent = [](int32_t twips, int32_t own) { return own > 0 ? MulDiv(twips, 100, own) : 100; };
  char text[96];
  std::snprintf(text, sizeof text, "Picture size: %d%% on width, %d%% on height",
                static_cast<int>(percent(frameWidthTwips, ownWidthTwips)),
                static_cast<int>(percent(frameHeightTwips, ownHeightTwips)));
  return text;
}

int32_t SnapColumnBorder(int32_t twips, std::span<const int32_t> otherBorders, TBorderSnap snap,
                         TMeasurementUnit unit) {
  return SnapRulerPosition(twips, kUndefined32, otherBorders,
                           snap == TBorderSnap::Free ? TRulerSnapMode::KeepPosition : TRulerSnapMode::Snap, unit);
}

int32_t SnapRowBorderOffset(int32_t offsetTwips, TBorderSnap snap, TMeasurementUnit unit) {
  // The distance moved is snapped, not the border's position, and the empty list leaves no other
  // border to snap to.
  return SnapRulerPosition(offsetTwips, kUndefined32, {},
                           snap == TBorderSnap::Free ? TRulerSnapMode::KeepPosition : TRulerSnapMode::Snap, unit);
}

}  // namespace qlx
