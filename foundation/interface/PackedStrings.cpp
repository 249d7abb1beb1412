/*
 * Finds texts by number in a binary table made of a count, the keys, one descriptor for each key,
 * and the texts. Both readers rely on EntryCount having checked that keys and descriptors fit.
 */
#include "foundation/interface/PackedStrings.h"

namespace qlx {
namespace {

uint32_t ReadLe32(std::string_view data, size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(data.data() + at);
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The number of entries, or 0 when the table cannot hold its keys and descriptors.
uint32_t EntryCount(std::string_view table) {
  if (table.size() < 4) return 0;
  // The 64-bit count keeps 8 * n from wrapping for huge values.
  const uint64_t n = ReadLe32(table, 0);
  return 4 + 8 * n <= table.size() ? uint32_t(n) : 0;
}

std::string_view TextAt(std::string_view table, uint32_t n, uint32_t index) {
  const uint32_t descriptor = ReadLe32(table, 4 + 4 * size_t(n) + 4 * size_t(index));
  // The upper 22 bits are the offset from the table's start, the low 10 the length: 0x5003 means 3
  // bytes at offset 20.
  const size_t offset = descriptor >> 10, length = descriptor & 0x3FF;
  if (offset > table.size() || length > table.size() - offset) return {};
  return table.substr(offset, length);
}

}  // namespace

// Keys must ascend as unsigned numbers. The result points into the table, which must outlive it; a
// missing key looks like an empty text.
std::string_view LookupPackedString(std::string_view table, uint32_t key) {
  const uint32_t n = EntryCount(table);
  int64_t lower = 0, upper = int64_t(n) - 1;
  while (lower <= upper) {
    const int64_t middle = (lower + upper) / 2;
    const uint32_t found = ReadLe32(table, 4 + 4 * size_t(middle));
    if (key < found)
      upper = middle - 1;
    else if (key > found)
      lower = middle + 1;
    else
      return TextAt(table, n, uint32_t(middle));
  }
  return {};
}

std::vector<TPackedString> LoadPackedStrings(std::string_view table) {
  const uint32_t n = EntryCount(table);
  std::vector<TPackedString> list;
  list.reserve(n);
  for (uint32_t i = 0; i < n; ++i) list.push_back({ReadLe32(table, 4 + 4 * size_t(i)), TextAt(table, n, i)});
  return list;
}

}  // namespace qlx
