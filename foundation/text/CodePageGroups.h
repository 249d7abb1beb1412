// Which Windows ANSI code page can encode a character, for the writers that must pick a
// character set per run (RTF, Word binary), and the Mac OS Roman to Windows-1252 byte mapping
// that the RTF reader applies to documents written with the Mac character set.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qlx {

// The code-page families, numbered as the writers store them.
namespace CodePageGroup {
inline constexpr int None = 0;
inline constexpr int CentralEuropean = 1;  // 1250
inline constexpr int Cyrillic = 2;         // 1251
inline constexpr int Western = 3;          // 1252
inline constexpr int Greek = 4;            // 1253
inline constexpr int Turkish = 5;          // 1254
inline constexpr int Hebrew = 6;           // 1255
inline constexpr int Arabic = 7;           // 1256
inline constexpr int Baltic = 8;           // 1257
}  // namespace CodePageGroup

// The family whose code page holds the character, or CodePageGroup::None.
int CharCodePageGroup(char16_t c);

// Maps count Mac OS Roman bytes to Windows-1252 bytes; source and destination may be the
// same buffer.
void MacRomanToAnsi(const uint8_t* source, uint8_t* destination, size_t count);

}  // namespace qlx
