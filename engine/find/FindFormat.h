// TFindFormat: one side of a format search, the character and paragraph properties and the
// style a found text must have (the find format) or gets (the replace format). Undefined
// properties are not part of the pattern; in the character part a highlight of
// kFindAnyHighlight accepts every highlight but none.
#pragma once

#include "engine/model/formats/CharFormat.h"
#include "engine/model/formats/ParFormat.h"
#include "platform/Types.h"

#include <cstdint>

namespace qlx {

inline constexpr int32_t kFindAnyHighlight = static_cast<int32_t>(0xFE000000u);

struct TFindFormat {
  TFindFormat();
  TCharFormat CharFormat;
  TParFormat ParFormat;
  String StyleName;  // display name; empty: none
};

bool IsFindFormatEmpty(const TFindFormat& f);
void ClearFindFormat(TFindFormat& f);
// Equal properties and equal style names (compared case-sensitively).
bool FindFormatsEqual(const TFindFormat& a, const TFindFormat& b);
// The paragraph part (paragraph properties or a style) decides the generated pattern of a
// search with an empty "Find what".
bool HasParagraphPart(const TFindFormat& f);

}  // namespace qlx
