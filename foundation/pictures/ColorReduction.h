// Storing pictures as compactly as their colours allow: counting the distinct colours of a
// bitmap, rebuilding a bitmap of at most 256 colours as a 1-, 4- or 8-bit palette bitmap
// with its exact colours, and reducing any bitmap to a palette of 2 to 256 colours with an
// octree quantiser and, for the larger palettes, serpentine error diffusion.
#pragma once

#include "platform/Bitmap.h"

#include <functional>
#include <vector>

namespace qlx {

// While set, `ReduceBitmapColorDepth` never makes 4-bit bitmaps (some eBook readers lack
// them).
extern bool PaletteNoFourBit;

// Appends each distinct colour (0x00RRGGBB, which is blue + green*256 + red*65536) of the
// bitmap to `colours`; stops after a row once more than 256 were found. A transparent
// bitmap also counts white. Any depth is read through its palette.
void CountBitmapColors(const platform::TBitmap& bitmap, std::vector<platform::TRgb>& colours);

// Converts to 24 bits and, when the bitmap has at most 256 colours, rebuilds it as a 1-, 4-
// or 8-bit bitmap whose palette is its colours in ascending order of value. The transparent
// colour of a transparent bitmap is replaced by white.
void ReduceBitmapColorDepth(platform::TBitmap& bitmap);

enum class TDithering { ByPaletteSize, Never };

// An 8-bit bitmap of the picture reduced to 2^(code + 1) colours (code 0-7); the source is
// converted to 24 bits in place. Codes 5 to 7 dither unless told never to (the GIF encoder).
// `rowDone` hears the number of rows finished after each row.
platform::TBitmap ReduceBitmapColors(platform::TBitmap& bitmap, int code,
                                     const std::function<void(int)>& rowDone = nullptr,
                                     TDithering dithering = TDithering::ByPaletteSize);

}  // namespace qlx
