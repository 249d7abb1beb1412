// The small pictures of the picture layout choices: one per text-wrapping choice (a picture
// among text bars) and one per position on the page, drawn in the active palette's colours
// from the cat silhouette and scaled to the sizes the dialogs use.
#pragma once

#include "platform/Bitmap.h"
#include "platform/Types.h"

#include <array>
#include <memory>

namespace qlx {

// Finished sizes in pixels; rescaled for the screen before the illustrations are built.
extern int WrapIllustrationSize;
extern int PositionIllustrationWidth;
extern int PositionIllustrationHeight;

// The palette entries the illustrations use (0x00BBGGRR colours).
struct TIllustrationColours {
  TColor Page = 0xFFFFFF;    // page background
  TColor Text = 0x000000;    // the picture's colour
  TColor Bars = 0xC0C0C0;    // the text bars
  TColor Frame = 0x808080;   // the frame around position illustrations
};

// `cat` is the silhouette: its pixels that differ from its transparent colour (its bottom-
// left pixel unless the bitmap names one) are the picture.
// Wrapping choice k (0-6), WrapIllustrationSize square.
platform::TBitmap BuildWrapIllustration(int k, const platform::TBitmap& cat, const TIllustrationColours& colours);
// Position p (0-8), PositionIllustrationWidth x PositionIllustrationHeight with a frame.
platform::TBitmap BuildPositionIllustration(int p, const platform::TBitmap& cat, const TIllustrationColours& colours);

// The built illustrations, empty until `EnsurePictureLayoutImages`; owned here.
extern std::array<std::unique_ptr<platform::TBitmap>, 7> WrapIllustrations;
extern std::array<std::unique_ptr<platform::TBitmap>, 9> PositionIllustrations;

// Builds every missing illustration from the "CAT" picture resource in these colours.
// False when the resource cannot be loaded.
bool EnsurePictureLayoutImages(const TIllustrationColours& colours);
// Frees both sets, so that they are built again (in new colours after a colour-mode change).
void FreePictureLayoutImages();

}  // namespace qlx
