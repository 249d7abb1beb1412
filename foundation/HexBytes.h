// Bytes as hex text and back: how binary values are kept in the settings stores and how the
// readers take hex-coded pictures and properties.
#pragma once

#include "platform/Types.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qlx {

// Writes two lower-case hex digits per byte, high nibble first: 2 * count characters.
void BytesToHex(const uint8_t* source, char* destination, std::size_t count);
Bytes BytesToHex(const uint8_t* source, std::size_t count);

// Decodes up to count bytes from pairs of hex digits (either case, high nibble first) starting
// at pos, and advances pos past what was used. Stops at the first character that is not a hex
// digit (or a pair cut short by the end). Returns the number of bytes written.
std::size_t HexToBytes(std::string_view source, std::size_t& pos, uint8_t* destination, std::size_t count);
std::size_t HexToBytes(StringView source, std::size_t& pos, uint8_t* destination, std::size_t count);

}  // namespace qlx
