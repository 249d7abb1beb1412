/*
 * Converts bytes to lower-case hex text and back. Both HexToBytes overloads run the same template,
 * so narrow and UTF-16 text are decoded by the same rules.
 */
#include "foundation/HexBytes.h"

namespace qlx {

namespace {

int HexValue(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

// Both digits are checked before anything is stored, so pos stays at the start of a pair that
// fails: "4ag0" from 0 writes 0x4A, returns 1 and leaves pos at 2. A return below count tells the
// caller that the text ended or broke off early.
template <class TView>
std::size_t DecodeHex(TView source, std::size_t& pos, uint8_t* destination, std::size_t count) {
  std::size_t written = 0;
  while (written < count && pos + 1 < source.size()) {
    const int hi = HexValue(static_cast<char32_t>(source[pos]));
    const int lo = HexValue(static_cast<char32_t>(source[pos + 1]));
    if (hi < 0 || lo < 0) break;
    destination[written++] = static_cast<uint8_t>(hi << 4 | lo);
    pos += 2;
  }
  return written;
}

}  // namespace

// The destination needs room for 2 * count characters; no terminating zero is written.
void BytesToHex(const uint8_t* source, char* destination, std::size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (std::size_t i = 0; i < count; ++i) {
    destination[2 * i] = kDigits[source[i] >> 4];
    destination[2 * i + 1] = kDigits[source[i] & 0xF];
  }
}

Bytes BytesToHex(const uint8_t* source, std::size_t count) {
  Bytes out(2 * count, '\0');
  BytesToHex(source, out.data(), count);
  return out;
}

std::size_t HexToBytes(std::string_view source, std::size_t& pos, uint8_t* destination, std::size_t count) {
  return DecodeHex(source, pos, destination, count);
}

std::size_t HexToBytes(StringView source, std::size_t& pos, uint8_t* destination, std::size_t count) {
  return DecodeHex(source, pos, destination, count);
}

}  // namespace qlx
