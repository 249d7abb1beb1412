// Bytes as hex text and back: how binary values are kept in the settings stores, how pictures
// are written into RTF and how the readers take hex-coded pictures, properties and \'hh
// escapes. Digits are read in either case and always written in lower case.
#pragma once

#include "platform/Types.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace qlx {

inline constexpr int kNotHexDigit = -1;

// 0-15 for "0"-"9", "a"-"f" and "A"-"F"; kNotHexDigit for every other character.
int HexDigitValue(char32_t c);

// Writes two lower-case hex digits per byte, high nibble first: 2 * count characters.
void BytesToHex(const uint8_t* source, char* destination, std::size_t count);
Bytes BytesToHex(const void* source, std::size_t count);
Bytes BytesToHex(std::string_view bytes);

// What a pair does whose first character is a hex digit and whose second is not: end the run
// there, or give the byte with a low nibble of 0 (as the RTF readers take picture data).
enum class THexBadLowDigit { Stop, TakeAsZero };

// Decodes up to count bytes from pairs of hex digits (high nibble first) starting at pos, and
// advances pos past the pairs used. A pair whose first character is no hex digit ends the run
// unread, and so does a lone last digit (more input may complete it). Returns the bytes written.
std::size_t HexToBytes(std::string_view source, std::size_t& pos, uint8_t* destination, std::size_t count,
                       THexBadLowDigit badLow = THexBadLowDigit::Stop);
std::size_t HexToBytes(StringView source, std::size_t& pos, uint8_t* destination, std::size_t count,
                       THexBadLowDigit badLow = THexBadLowDigit::Stop);
// The bytes of a whole hex text, one per pair: decoding stops at the first pair that is not
// two hex digits, and the bytes after it stay 0.
std::vector<uint8_t> HexToBytes(std::string_view text);

}  // namespace qlx
