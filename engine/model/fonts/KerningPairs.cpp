#include "engine/model/fonts/KerningPairs.h"

#include <algorithm>

namespace qlx {

int32_t FindKerningAmount(const TKerningPairs& table, char16_t first, char16_t second) {
  // char16_t compares as unsigned 16-bit values, the order the table is sorted in.
  auto found = std::lower_bound(table.Pairs.begin(), table.Pairs.end(), std::pair{first, second},
                                [](const platform::TKerningPair& pair, const std::pair<char16_t, char16_t>& key) {
                                  return std::pair{pair.First, pair.Second} < key;
                                });
  if (found == table.Pairs.end() || found->First != first || found->Second != second) return 0;
  return found->Amount;
}

}  // namespace qlx
