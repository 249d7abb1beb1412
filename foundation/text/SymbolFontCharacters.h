// The Unicode characters that the codes of the "Symbol" face draw: Greek letters, operators,
// arrows and the pieces of large brackets. Writers that hand text to other programs use them,
// so that a reader without the face still reads the characters.
#pragma once

#include "platform/Types.h"

namespace qlx {

// The character the face `faceName` draws at `code` (its own code 0x20-0xFF, or the same
// code in the private-use area at U+F020-U+F0FF); 0 when the face is not "Symbol" or the
// code stands for no character of Unicode.
char16_t UnicodeOfSymbolFontCode(StringView faceName, char16_t code);

}  // namespace qlx
