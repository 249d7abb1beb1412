/*
 * Turns bytes into hex text and back. Writing indexes a digit string by nibble; reading goes
 * through a 256-entry table, with one template serving both text widths. The caller's position
 * moves with each pair decoded, so a reader can stop where its text runs out and carry on from
 * there.
 */
#include "foundation/text/HexBytes.h"

#include <array>

namespace qlx {

namespace {

// The RTF lexer asks for every \'hh escape, so the digits are looked up rather than compared.
constexpr std::array<int8_t, 256> kDigitValues = [] {
  std::array<int8_t, 256> values{};
  for (auto& v : values) v = kNotHexDigit;
  for (int c = '0'; c <= '9'; ++c) values[static_cast<std::size_t>(c)] = static_cast<int8_t>(c - '0');
  for (int c = 'a'; c <= 'f'; ++c) values[static_cast<std::size_t>(c)] = static_cast<int8_t>(c - 'a' + 10);
  for (int c = 'A'; c <= 'F'; ++c) values[static_cast<std::size_t>(c)] = static_cast<int8_t>(c - 'A' + 10);
  return values;
}();

template <class TView>
std::size_t DecodePairs(TView source, std::size_t& pos, uint8_t* destination, std::size_t count,
                        THexBadLowDigit badLow) {
  std::size_t written = 0;
  // Two characters must be left, so a lone last digit stays unread with pos still on it.
  while (written < count && pos + 1 < source.size()) {
    const int hi = HexDigitValue(static_cast<char32_t>(source[pos]));
    if (hi == kNotHexDigit) break;
    int lo = HexDigitValue(static_cast<char32_t>(source[pos + 1]));
    if (lo == kNotHexDigit) {
      if (badLow == THexBadLowDigit::Stop) break;
      // The bad character is used up with its pair: "4G" gives 0x40 and pos moves by 2.
      lo = 0;
    }
    destination[written++] = static_cast<uint8_t>(hi << 4 | lo);
    pos += 2;
  }
  return written;
}

}  // namespace

// Wide text can hold codes above 255, and a negative char widens to a huge value; the bound keeps
// both from indexing past the table.
int HexDigitValue(char32_t c) { return c < kDigitValues.size() ? kDigitValues[c] : kNotHexDigit; }

void BytesToHex(const uint8_t* source, char* destination, std::size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (std::size_t i = 0; i < count; ++i) {
    destination[2 * i] = kDigits[source[i] >> 4];
    destination[2 * i + 1] = kDigits[source[i] & 0xF];
  }
}

Bytes BytesToHex(const void* source, std::size_t count) {
  Bytes out(2 * count, '\0');
  BytesToHex(static_cast<const uint8_t*>(source), out.data(), count);
  return out;
}

Bytes BytesToHex(std::string_view bytes) { return BytesToHex(bytes.data(), bytes.size()); }

std::size_t HexToBytes(std::string_view source, std::size_t& pos, uint8_t* destination, std::size_t count,
                       THexBadLowDigit badLow) {
  return DecodePairs(source, pos, destination, count, badLow);
}

std::size_t HexToBytes(StringView source, std::size_t& pos, uint8_t* destination, std::size_t count,
                       THexBadLowDigit badLow) {
  return DecodePairs(source, pos, destination, count, badLow);
}

std::vector<uint8_t> HexToBytes(std::string_view text) {
  // An odd last digit gets no byte: "0A1" gives just 0x0A. The zero fill is what leaves the tail
  // at 0 when decoding stops early.
  std::vector<uint8_t> out(text.size() / 2, 0);
  std::size_t pos = 0;
  HexToBytes(text, pos, out.data(), out.size());
  return out;
}

}  // namespace qlx
