// The twelve text encodings and four line-end styles that plain-text saves offer, by the
// index the saving options and the encoding dialog use: their names, their code pages and
// their byte-order marks.
#pragma once

#include <cstdint>
#include <string_view>

namespace qlx {

namespace TextEncoding {
inline constexpr int32_t Utf8 = 0;
inline constexpr int32_t Utf8Bom = 1;
inline constexpr int32_t Utf16LE = 2;
inline constexpr int32_t Utf16BE = 3;
inline constexpr int32_t FirstCodePage = 4;  // Windows-1250; index n is code page 1246 + n
inline constexpr int32_t LastCodePage = 11;  // Windows-1257
inline constexpr int32_t Count = 12;
}  // namespace TextEncoding

namespace LineEnd {
inline constexpr uint8_t CrLf = 0;
inline constexpr uint8_t Cr = 1;
inline constexpr uint8_t Lf = 2;
inline constexpr uint8_t LfCr = 3;
inline constexpr uint8_t Count = 4;
}  // namespace LineEnd

inline constexpr bool IsValidTextEncoding(int32_t encoding) {
  return encoding >= 0 && encoding < TextEncoding::Count;
}
inline constexpr bool IsCodePageEncoding(int32_t encoding) {
  return encoding >= TextEncoding::FirstCodePage && encoding <= TextEncoding::LastCodePage;
}
// The Windows code page of an encoding: CodePageOfTextEncoding (engine/readers/plaintext/PlainTextEncoding.h).

// "UTF-8 (with BOM)", "Windows-1251 (Cyrillic)", ...; empty for an invalid index.
std::string_view TextEncodingName(int32_t encoding);
// "CR / LF", "CR only", "LF only", "LF / CR"; empty for an invalid index.
std::string_view LineEndName(uint8_t lineEnds);
// The byte-order mark a file in the encoding starts with (empty for none).
std::string_view ByteOrderMark(int32_t encoding);
// The line end as characters (CR LF, CR, LF or LF CR); CR LF for an invalid index.
std::u16string_view LineEndChars(uint8_t lineEnds);

}  // namespace qlx
