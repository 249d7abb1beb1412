// Hexadecimal text as RTF uses it: the digit values of the \'hh escapes and of picture data,
// decoding runs of digit pairs into bytes, and writing bytes as lower-case digit pairs (the
// RTF writer and the settings store use the latter).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qlx {

inline constexpr int kNotHexDigit = -1;

// 0-15 for "0"-"9", "a"-"f" and "A"-"F"; kNotHexDigit for every other byte.
int RtfHexDigitValue(uint8_t c);

// Decodes at most `count` pairs of hex digits from the front of `source` into `dest` and
// removes the pairs consumed from `source`. A pair whose first character is not a digit ends
// the run and stays unconsumed; so does a lone last digit (it may be completed by more input).
// A second character that is not a digit is taken as 0. Returns the bytes written.
size_t HexPairsToBytes(std::string_view& source, uint8_t* dest, size_t count);

// Two lower-case hex digits per byte, high nibble first: {0x0A, 0xFF} gives "0aff".
void BytesToHex(const uint8_t* source, char* dest, size_t count);
std::string BytesToHex(std::string_view bytes);

}  // namespace qlx
