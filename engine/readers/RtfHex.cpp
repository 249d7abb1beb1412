/*
 * Decodes through a 256-entry table made at compile time and encodes through a string of sixteen
 * digits, so neither direction depends on the locale.
 */
#include "engine/readers/RtfHex.h"

#include <array>

namespace qlx {

namespace {

constexpr std::array<int8_t, 256> kDigitValues = [] {
  std::array<int8_t, 256> values{};
  // Needed before the digits are filled in: a zeroed entry would pass for the digit 0.
  for (auto& v : values) v = kNotHexDigit;
  for (int c = '0'; c <= '9'; ++c) values[static_cast<size_t>(c)] = static_cast<int8_t>(c - '0');
  for (int c = 'a'; c <= 'f'; ++c) values[static_cast<size_t>(c)] = static_cast<int8_t>(c - 'a' + 10);
  for (int c = 'A'; c <= 'F'; ++c) values[static_cast<size_t>(c)] = static_cast<int8_t>(c - 'A' + 10);
  return values;
}();

constexpr char kDigits[] = "0123456789abcdef";

}  // namespace

int RtfHexDigitValue(uint8_t c) { return kDigitValues[c]; }

size_t HexPairsToBytes(std::string_view& source, uint8_t* dest, size_t count) {
  size_t written = 0;
  size_t pos = 0;
  // Written as a sum because size() - 1 would wrap round for an empty source.
  while (written < count && pos + 1 < source.size()) {
    const int high = RtfHexDigitValue(static_cast<uint8_t>(source[pos]));
    if (high == kNotHexDigit) break;
    const int low = RtfHexDigitValue(static_cast<uint8_t>(source[pos + 1]));
    // "4x" gives 0x40, and both characters are consumed.
    dest[written++] = static_cast<uint8_t>(high * 16 + (low == kNotHexDigit ? 0 : low));
    pos += 2;
  }
  source.remove_prefix(pos);
  return written;
}

// The caller provides 2 * count characters in dest; no terminating zero is written.
void BytesToHex(const uint8_t* source, char* dest, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    dest[2 * i] = kDigits[source[i] >> 4];
    dest[2 * i + 1] = kDigits[source[i] & 0x0F];
  }
}

std::string BytesToHex(std::string_view bytes) {
  std::string text(bytes.size() * 2, '\0');
  BytesToHex(reinterpret_cast<const uint8_t*>(bytes.data()), text.data(), bytes.size());
  return text;
}

}  // namespace qlx
