// Small picture routines shared by the painters, the picture code and the writers: colour
// arithmetic, lightening and turning bitmaps.
#pragma once

#include "platform/Bitmap.h"
#include "platform/Types.h"

#include <string_view>

namespace qlx {

// Tenths by which `LightenColor` moves a colour towards white; 7 at start.
extern int LightenFactor;

// Exchanges the lowest and the third byte (0x00BBGGRR document colours and 0x00RRGGBB
// pixels convert into each other).
TColor SwapRedBlue(TColor colour);
// Each channel c becomes c + (255 - c) * LightenFactor / 10.
TColor LightenColor(TColor colour);
// Converts to 24 bits and lightens every byte with `factor` (tenths).
void LightenBitmap(platform::TBitmap& bitmap, int factor);
// Turns the bitmap 90 degrees counter-clockwise: source row r, column c goes to row
// (width - 1 - c), column r. Keeps the depth and palette.
void RotateBitmap90(platform::TBitmap& bitmap);
// value * percent / 100, rounded to nearest.
int ScalePercent(int value, int percent);

// Draws a metafile (EMF or WMF bytes) into `bitmap`: of `size`, or, when its width is 0, of
// the metafile's frame in reference-device pixels; white first, then the picture, then
// reduced to the fewest bits its colours allow. False when the metafile is refused or
// damaged (what was drawn stays).
bool MetafileToBitmap(std::string_view metafile, platform::TBitmap& bitmap, TSize size = {});
// The same, then compressed as JPEG; empty on failure.
Bytes MetafileToJPEG(std::string_view metafile, TSize size = {});
// An enhanced metafile that shows the bitmap at its own size.
Bytes BitmapToMetafile(const platform::TBitmap& bitmap);

// Load the picture from the program resource of that name and of type "PNG" or "JPEG".
// False when there is no such resource or it does not decode.
bool LoadPNGResource(std::string_view name, platform::TBitmap& picture);
bool LoadJPEGResource(std::string_view name, platform::TBitmap& picture);
// The same for a bitmap resource (type "BMP", a whole .bmp file), such as "NAVBTNS".
bool LoadBMPResource(std::string_view name, platform::TBitmap& picture);

// A 24-bit copy of the bitmap resampled smoothly to width x height: area averaging when
// shrinking, bilinear when growing.
platform::TBitmap ResampleBitmap(const platform::TBitmap& bitmap, int32_t width, int32_t height);

// Glyph n of the shared glyph strip: glyphs 0-22 are 16 x 16 at x = 16n, later ones 21 x 16
// at x = 21n - 115. Olive pixels (128, 128, 0) become `background` (a 0x00BBGGRR colour).
// At other resolutions than 96 pixels per inch the glyph is resampled to its size times
// screenPpi / 96. An empty bitmap when the glyph lies outside the strip.
platform::TBitmap GetSharedGlyph(const platform::TBitmap& strip, int n, TColor background, int screenPpi = 96);

}  // namespace qlx
