// The characters of the classic Symbol font at their Unicode places. Documents address a
// symbol font's characters at U+F020-U+F0FF (its byte codes moved into the private-use
// area); when no real Symbol face is installed, the face that stands in for it has the same
// characters only at their Unicode places, so drawing and measuring look them up there.
#pragma once

namespace qlx::platform {

// The first and last private-use codes a symbol font's characters are addressed by.
constexpr char32_t kSymbolCodeFirst = 0xF020;
constexpr char32_t kSymbolCodeLast = 0xF0FF;

// The Unicode character Symbol shows for a code of U+F020-U+F0FF (U+F0B7 is the bullet
// U+2022). Codes outside that range, and the few the font leaves empty, come back unchanged.
char32_t SymbolCodeToUnicode(char32_t code);

// The character a stand-in face shows for a code of symbol-font text. Documents keep such
// text at its byte codes (0x20-0xFF) or at their private-use forms; both map alike, so the
// bullet 0xB7 is U+2022 and not the middle dot U+00B7.
char32_t SymbolStandInCode(char32_t code);

}  // namespace qlx::platform
