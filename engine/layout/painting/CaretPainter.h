// The text cursor: its size and hot spot for the character format at the caret (a bar of the
// chosen thickness, slanted in italic text, with an optional round indicator at both ends),
// its bitmap, and a painter that XORs that bitmap onto a surface, so that drawing it twice
// puts the pixels back. The painter blinks it and hides it around painting.
#pragma once

#include "platform/Surface.h"
#include "platform/Types.h"

#include <cstdint>
#include <memory>

namespace qlx {

struct TEditOptions;

// The user's text cursor options.
struct TCaretOptions {
  bool IndicatorOn = false;
  int32_t StdThickness = 0;       // pixels; 0 or less: the system caret width
  TColor StdColour = 0xFFFFFF;    // 0xFFFFFF: plain inversion
  int32_t OvrThickness = 0;
  TColor OvrColour = 0x0000FF;
  int32_t IndicatorSize = 0;      // the dialog's size step
  TColor IndicatorColour = 0x00FF00;
  bool ItalicCursor = true;       // slant the caret in italic text
};

// The options as the settings keep them: a flag byte (bit 0 the indicator), the two
// thicknesses (0 automatic) and the indicator's size packed beside it, and three colours.
TCaretOptions CaretOptionsOf(const TEditOptions& edit);
namespace CaretSettingFlag {
inline constexpr int32_t Indicator = 1;
}

// What the caret needs of the measuring font at the caret.
struct TCaretFont {
  int32_t Ascent = 0;  // pixels
  int32_t Descent = 0;
  bool Italic = false;
  bool SmallCaps = false;  // the font is the 80% one: the caret takes the full size
};

struct TCaretGeometry {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t HotX = 0;  // the bitmap point that sits on the text position's top-left
  int32_t HotY = 0;
  friend bool operator==(const TCaretGeometry&, const TCaretGeometry&) = default;
};

namespace CaretFlag {
inline constexpr uint32_t Draw = 1;      // draw the bitmap (the document is the active one)
inline constexpr uint32_t Overtype = 2;  // the overwrite cursor's thickness and colour
inline constexpr uint32_t Flash = 4;     // the caret just jumped: show the indicator a moment
}  // namespace CaretFlag

struct TCaretEnvironment {
  int32_t ScreenDpi = 96;
  int32_t SystemCaretWidth = 2;
};

// Works out the caret's geometry and, with CaretFlag::Draw, draws its bitmap into `bitmap`
// (re-allocated to the caret's size). Bitmap colours are complements of the shown colours,
// since the bitmap is XOR-ed: black leaves the screen alone, white inverts.
TCaretGeometry BuildCaret(const TCaretOptions& options, const TCaretFont& font, uint32_t flags,
                          const TCaretEnvironment& environment, platform::TSurface* bitmap);

// Shows one caret on one surface by XOR. Every change of the pixels underneath (painting)
// must happen while the caret is hidden: HideForPainting and ShowAfterPainting bracket it.
class TCaretPainter {
 public:
  // A new shape; a shown caret is taken off first and put back with the new shape.
  void SetShape(const TCaretGeometry& geometry, const platform::TSurface& bitmap, platform::TSurface& target);
  // Moves the caret's text position (top-left of the character cell).
  void MoveTo(int32_t x, int32_t y, platform::TSurface& target);
  void Show(platform::TSurface& target);
  void Hide(platform::TSurface& target);
  // The blink timer: flips the visible state while the caret is enabled.
  void Blink(platform::TSurface& target);
  void HideForPainting(platform::TSurface& target);
  void ShowAfterPainting(platform::TSurface& target);

  bool Enabled() const { return Enabled_; }
  bool OnScreen() const { return Drawn; }
  // The text position last given to MoveTo.
  TPoint Position() const { return {X, Y}; }
  TRect Bounds() const;

 private:
  void Xor(platform::TSurface& target);

  TCaretGeometry Geometry;
  platform::TSurface Bitmap;
  int32_t X = 0;
  int32_t Y = 0;
  bool Enabled_ = false;  // shown by the document (the blink may have it off for a moment)
  bool Drawn = false;     // its pixels are on the surface now
  int32_t PaintDepth = 0;
};

}  // namespace qlx
