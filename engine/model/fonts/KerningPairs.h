// The kerning pairs of one measuring font, read once per format-and-height key and kept in
// the font registry. Pairs stay in the order the font service gives them (ascending by first,
// then second character), so a lookup is a binary search.
#pragma once

#include "engine/model/formats/CharFormat.h"
#include "platform/Fonts.h"

#include <cstdint>
#include <vector>

namespace qlx {

struct TKerningPairs {
  TCharFormat Key;  // the format the table was read for, its size replaced by the height
  std::vector<platform::TKerningPair> Pairs;
};

// The amount the pair (first, second) adds to the first character's advance; 0 when the
// font does not kern that pair.
int32_t FindKerningAmount(const TKerningPairs& table, char16_t first, char16_t second);

}  // namespace qlx
