// Which characters a font covers, read from its character map, and which Unicode block a
// character belongs to. The font fallback of the painters and the symbol-font handling of
// the editing operations ask these questions.
#pragma once

#include "platform/Fonts.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace qlx {

// The sorted code points a 'cmap' table maps, from its first Windows Unicode subtable when
// that is a segment map (format 4); hasTable tells whether such a table was read. Without
// one the font is taken to cover 32-127 and 160-255. Codes below 32 and 128-159 are never
// listed, nor segments that end at 0xFFFF. A symbol font that maps only U+F000 and up is
// reported at its byte codes (U+F041 as 0x41), as documents address it. Every offset and
// count is checked against the table's size: a bad table reads as no table.
std::vector<uint16_t> CodePointsFromCmap(std::string_view cmap, bool& hasTable);

// The same for the character map of a font; with no font, as for a missing table.
void GetFontCodePoints(const platform::TSystemFont* font, std::vector<uint16_t>& codePoints, bool& hasTable);

// The row of the Unicode block table whose range holds the code, or kUndefined32.
int32_t FindUnicodeBlock(uint32_t code);

}  // namespace qlx
