// Packed string tables: resources that map numeric keys to short texts (command hints, menu
// captions, event names, help pages) in one compact layout that is searched in place. A table
// is n, n ascending keys, n descriptors (offset << 10 | length) and the texts, all numbers
// little-endian 32-bit; texts are Windows-1252 bytes without terminators.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace qlx {

// The bytes of the text with that key (a binary search); empty when the key is absent or the
// table is too short to hold what it claims.
std::string_view LookupPackedString(std::string_view table, uint32_t key);

struct TPackedString {
  uint32_t Key;
  std::string_view Text;
};
// Every text of the table in table order, each with its key.
std::vector<TPackedString> LoadPackedStrings(std::string_view table);

}  // namespace qlx
