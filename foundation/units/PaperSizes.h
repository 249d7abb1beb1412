// The standard paper and envelope sizes the page and envelope dialogs offer: 35 named rows and
// a last "custom" row, in the order that is their index. Finds a size from its dimensions in
// either orientation, and names it with its dimensions swapped for landscape.
#pragma once

#include "foundation/interface/UiTables.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qlx {

inline constexpr int32_t kPaperSizeCount = 36;
inline constexpr int32_t kCustomPaperSize = 35;
inline constexpr int32_t kFirstEnvelopeSize = 13;


// The first named row whose width and height are both within 20 twips of the given size, in
// either orientation; kCustomPaperSize when none is.
int32_t FindPaperSize(int32_t width, int32_t height);
// The same over the envelope rows only; -1 when none.
int32_t FindEnvelopeSize(int32_t width, int32_t height);
// The paper code of FindPaperSize's row (0 for "custom").
int32_t GetPaperSizeCode(int32_t width, int32_t height);

// The row's name without its "^" marks, the two marked dimensions swapped in landscape:
// "US Letter, 11 x 8 1/2 in". An index outside the table gives an empty name.
std::string GetPaperSizeName(int32_t index, bool landscape);

}  // namespace qlx
