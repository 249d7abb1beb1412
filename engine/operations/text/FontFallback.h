// The font fallback of typed and pasted plain text: which installed face shows a character
// the typing font lacks. Coverage comes from the font registry (each face's character map,
// read once).
#pragma once

#include "platform/Types.h"

#include <cstdint>

namespace qlx {

class TDoc;
class TFontManager;

// Whether a registered face shows the character (a code point of any plane: a surrogate pair
// is one character, never two halves asked about apart); a symbol face also shows U+F000 and
// up at its byte code, and the character is then lowered to that code.
bool FontCovers(TFontManager& fonts, int32_t face, char32_t& c);

// The face of an installed font that shows the character: the given font, the faces the
// document uses, the favourites, a fixed list of common faces, then every installed face;
// empty when none does (or no font registry is installed). The character may be lowered
// as for FontCovers.
String FindFontForCharacter(TDoc& doc, char32_t& c, int32_t font);

}  // namespace qlx
