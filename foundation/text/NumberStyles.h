// The numbering-format codes that lists, notes and numeric edits share with the file formats.
#pragma once

#include <cstdint>

namespace qlx::NumberStyle {
inline constexpr int32_t Decimal = 0;
inline constexpr int32_t UpperRoman = 1;
inline constexpr int32_t LowerRoman = 2;
inline constexpr int32_t UpperLetter = 3;
inline constexpr int32_t LowerLetter = 4;
inline constexpr int32_t Ordinal = 5;
inline constexpr int32_t CardinalText = 6;
inline constexpr int32_t OrdinalText = 7;
inline constexpr int32_t FootnoteSymbols = 9;
inline constexpr int32_t DecimalLeadingZero = 22;  // two digits
inline constexpr int32_t Bullet = 23;
inline constexpr int32_t None = 255;
}  // namespace qlx::NumberStyle
