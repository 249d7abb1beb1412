// Lower-case hexadecimal text of raw bytes, as RTF writes picture data: tests build and
// compare such data in readable form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qlx::test {

inline std::string HexText(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    out += kDigits[static_cast<uint8_t>(c) >> 4];
    out += kDigits[static_cast<uint8_t>(c) & 0xF];
  }
  return out;
}

}  // namespace qlx::test
