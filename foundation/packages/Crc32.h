// The CRC-32 of zip packages and PNG chunks (reflected polynomial 0xEDB88320, register
// preset to all ones and inverted at the end), computed by zlib.
#pragma once

#include <cstdint>
#include <string_view>

namespace qlx {

inline constexpr uint32_t kCrc32Initial = 0;

// Continues a running CRC over more bytes; start with kCrc32Initial. The result is always
// the finished CRC of everything fed so far.
uint32_t UpdateCrc32(uint32_t crc, const void* data, size_t size);
inline uint32_t Crc32(std::string_view data) { return UpdateCrc32(kCrc32Initial, data.data(), data.size()); }

}  // namespace qlx
