/*
 * Paints each illustration on a large fixed canvas, 400 x 400 or 600 x 800, and scales it down to
 * the finished size. Text is suggested by plain bars, and the silhouette acts as a mask through
 * which one colour is painted. EnsurePictureLayoutImages fills the empty slots of two global
 * arrays from a single load of the silhouette. Filled slots are left alone, so new sizes or
 * colours show only after FreePictureLayoutImages and another Ensure call.
 */
#include "foundation/pictures/PictureLayoutIllustrations.h"

#include "foundation/pictures/GraphicsUtilities.h"

#include <algorithm>

namespace qlx {

using platform::TBitmap;
using platform::TRgb;

std::array<std::unique_ptr<TBitmap>, 7> WrapIllustrations;
std::array<std::unique_ptr<TBitmap>, 9> PositionIllustrations;
int WrapIllustrationSize = 36;
int PositionIllustrationWidth = 40;
int PositionIllustrationHeight = 56;

namespace {

// Swaps red and blue to get from TColor to the bitmap's pixel order, and drops the top byte.
TRgb Pixel(TColor c) { return SwapRedBlue(c) & 0xFFFFFF; }

// Fills left..right-1 by top..bottom-1, clipped to the canvas.
void Fill(TBitmap& canvas, int left, int top, int right, int bottom, TColor colour) {
  const TRgb c = Pixel(colour);
  for (int y = std::max(0, top); y < std::min(bottom, canvas.Height()); ++y)
    for (int x = std::max(0, left); x < std::min(right, canvas.Width()); ++x) canvas.SetPixel(x, y, c);
}

// Paints the picture's colour wherever the silhouette is set, with its top-left at (x, y).
void PaintThroughMask(TBitmap& canvas, const TBitmap& cat, int left, int top, TColor colour) {
  // An empty silhouette has no bottom-left pixel to read for the transparent colour below.
  if (cat.IsEmpty()) return;
  const TRgb transparent = cat.Transparent ? cat.TransparentColor : cat.GetPixel(0, cat.Height() - 1);
  const TRgb c = Pixel(colour);
  for (int y = 0; y < cat.Height(); ++y)
    for (int x = 0; x < cat.Width(); ++x) {
      const int cx = left + x, cy = top + y;
      if (cx < 0 || cy < 0 || cx >= canvas.Width() || cy >= canvas.Height()) continue;
      if (cat.GetPixel(x, y) != transparent) canvas.SetPixel(cx, cy, c);
    }
}

void WrapBars(TBitmap& canvas, int k, TColor colour) {
  for (int i = 0; i < 10; ++i) {
    // Ten bars, 15 high and 37 apart: the first covers 25–40, the last 358–373.
    const int top = 25 + 37 * i, bottom = 40 + 37 * i;
    auto bar = [&](int left, int right) { Fill(canvas, left, top, right, bottom, colour); };
    // Choices 5 and 6 have full bars throughout; the others keep them only in the two top and two
    // bottom rows, so just rows 2 to 7 reach the switch.
    if (k == 5 || k == 6 || i <= 1 || i >= 8) {
      bar(20, 380);
      continue;
    }
    // Indexed by row, hence the two unused zeros in front. Row 2, for instance, gets bars 20–80
    // and 310–380, so the gap follows an outline instead of a straight edge.
    static constexpr int kLeftEnd[] = {0, 0, 80, 80, 90, 93, 130, 140};
    static constexpr int kRightStart[] = {0, 0, 310, 315, 310, 302, 297, 285};
    switch (k) {
      case 0:
        if (i == 7) bar(224, 380);
        break;
      case 1:
        bar(20, 76), bar(324, 380);
        break;
      case 2:
      case 3:
        bar(20, kLeftEnd[i]), bar(kRightStart[i], 380);
        // Choice 3 adds short bars inside that gap in four of the rows.
        if (k == 3) {
          if (i == 2) bar(175, 260);
          if (i == 3) bar(170, 270);
          if (i == 6) bar(193, 225);
          if (i == 7) bar(190, 235);
        }
        break;
      // Choice 4 ends here and leaves rows 2 to 7 without bars.
      default: break;
    }
  }
}

}  // namespace

TBitmap BuildWrapIllustration(int k, const TBitmap& cat, const TIllustrationColours& colours) {
  TBitmap canvas;
  canvas.Create(400, 400, 24);
  Fill(canvas, 0, 0, 400, 400, colours.Page);
  // Choice 0 sets the picture near the left edge, which leaves room for the half bar that WrapBars
  // puts in row 7 from 224 on.
  const int x = k == 0 ? 25 : (400 - cat.Width()) / 2;
  const int y = (400 - cat.Height()) / 2;
  // Behind the text (k = 5) the picture goes first and the bars over it.
  if (k == 5) PaintThroughMask(canvas, cat, x, y, colours.Text);
  WrapBars(canvas, k, colours.Bars);
  if (k != 5) PaintThroughMask(canvas, cat, x, y, colours.Text);
  return ResampleBitmap(canvas, WrapIllustrationSize, WrapIllustrationSize);
}

TBitmap BuildPositionIllustration(int p, const TBitmap& cat, const TIllustrationColours& colours) {
  TBitmap canvas;
  canvas.Create(600, 800, 24);
  Fill(canvas, 0, 0, 600, 800, colours.Page);
  for (int i = 0; i < 12; ++i) Fill(canvas, 80, 75 + 57 * i, 520, 95 + 57 * i, colours.Bars);
  const int w = cat.Width(), h = cat.Height();
  // Positions run row by row within a column: p = 5 is column 1, row 2, the middle column at the
  // bottom.
  const int column = p / 3, row = p % 3;
  const int x = column == 0 ? 80 : column == 1 ? 80 + (440 - w) / 2 : 520 - w;
  const int y = row == 0 ? 75 : row == 1 ? (800 - h) / 2 : 725 - h;
  // Clears the bars under the picture and a quarter of its size around it; a picture 200 wide gets
  // 50 pixels free on each side. It must come after the bars and before the picture.
  Fill(canvas, x - w / 4, y - h / 4, x + w + w / 4, y + h + h / 4, colours.Page);
  PaintThroughMask(canvas, cat, x, y, colours.Text);
  TBitmap result = ResampleBitmap(canvas, PositionIllustrationWidth, PositionIllustrationHeight);
  if (result.IsEmpty()) return result;
  // The frame is drawn after scaling, so it stays exactly one pixel wide in its own colour.
  const TRgb frame = Pixel(colours.Frame);
  for (int xx = 0; xx < result.Width(); ++xx) result.SetPixel(xx, 0, frame), result.SetPixel(xx, result.Height() - 1, frame);
  for (int yy = 0; yy < result.Height(); ++yy) result.SetPixel(0, yy, frame), result.SetPixel(result.Width() - 1, yy, frame);
  return result;
}

bool EnsurePictureLayoutImages(const TIllustrationColours& colours) {
  TBitmap cat;
  bool loaded = false;
  for (int k = 6; k >= 0; --k) {
    if (WrapIllustrations[static_cast<size_t>(k)]) continue;
    // The silhouette is loaded at the first empty slot and reused for the rest, the positions
    // included. With no slot empty, the resource isn't touched and the result is true.
    if (!loaded && !(loaded = LoadPNGResource("CAT", cat))) return false;
    WrapIllustrations[static_cast<size_t>(k)] = std::make_unique<TBitmap>(BuildWrapIllustration(k, cat, colours));
  }
  for (int p = 8; p >= 0; --p) {
    if (PositionIllustrations[static_cast<size_t>(p)]) continue;
    if (!loaded && !(loaded = LoadPNGResource("CAT", cat))) return false;
    PositionIllustrations[static_cast<size_t>(p)] = std::make_unique<TBitmap>(BuildPositionIllustration(p, cat, colours));
  }
  return true;
}

// Pointers taken from the arrays earlier dangle after this call.
void FreePictureLayoutImages() {
  for (auto& slot : WrapIllustrations) slot.reset();
  for (auto& slot : PositionIllustrations) slot.reset();
}

}  // namespace qlx
