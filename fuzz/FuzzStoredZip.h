// Packages for the fuzz targets of the zip-based readers: a zip archive of stored entries,
// built around the mutated bytes so that the part readers, not the zip layer, get the
// mutations.
#pragma once

#include "foundation/packages/Crc32.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qlx::fuzz {

inline void PutLe16(std::string& out, uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8 & 0xFF);
}
inline void PutLe32(std::string& out, uint32_t value) {
  PutLe16(out, value & 0xFFFF);
  PutLe16(out, value >> 16);
}

// A zip archive of stored entries.
inline std::string StoredZip(const std::vector<std::pair<std::string, std::string_view>>& entries) {
  std::string out, directory;
  for (const auto& entry : entries) {
    // Named copies rather than structured bindings, which lambdas cannot capture before C++20
    // compilers caught up.
    const std::string& name = entry.first;
    const std::string_view data = entry.second;
    const auto offset = static_cast<uint32_t>(out.size());
    const uint32_t crc = qlx::Crc32(data);
    auto header = [&](std::string& to, bool central) {
      PutLe32(to, central ? 0x02014B50 : 0x04034B50);
      if (central) PutLe16(to, 20);
      PutLe16(to, 20);
      PutLe16(to, 0);
      PutLe16(to, 0);  // stored
      PutLe32(to, 0);
      PutLe32(to, crc);
      PutLe32(to, static_cast<uint32_t>(data.size()));
      PutLe32(to, static_cast<uint32_t>(data.size()));
      PutLe16(to, static_cast<uint32_t>(name.size()));
      PutLe16(to, 0);
      if (central) {
        PutLe16(to, 0);
        PutLe16(to, 0);
        PutLe16(to, 0);
        PutLe32(to, 0);
        PutLe32(to, offset);
      }
      to += name;
    };
    header(out, false);
    out += data;
    header(directory, true);
  }
  const auto directoryOffset = static_cast<uint32_t>(out.size());
  out += directory;
  PutLe32(out, 0x06054B50);
  PutLe16(out, 0);
  PutLe16(out, 0);
  PutLe16(out, static_cast<uint32_t>(entries.size()));
  PutLe16(out, static_cast<uint32_t>(entries.size()));
  PutLe32(out, static_cast<uint32_t>(directory.size()));
  PutLe32(out, directoryOffset);
  PutLe16(out, 0);
  return out;
}

}  // namespace qlx::fuzz
