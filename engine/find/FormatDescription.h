// Formats in words ("font: Arial, bold, spacing after: 6 pt"): what the find and replace
// formats' hints and the saved searches' descriptions say of a character or paragraph
// format. Only defined properties are described.
#pragma once

#include "engine/model/formats/CharFormat.h"
#include "engine/model/formats/ParFormat.h"
#include "platform/Types.h"

#include <cstdint>

namespace qlx {

namespace DescribeFlag {
inline constexpr uint32_t NegativeForms = 2;  // "not strike", "no tab stops"
}  // namespace DescribeFlag

// The phrases of every defined property, joined by the separator. The language is left out
// of the character part (it has a phrase of its own where it is shown); so are the style,
// the list, the list level, the table level and the collapsed state of the paragraph part.
String DescribeFormat(const TCharFormat* charFormat, const TParFormat* parFormat, StringView separator, uint32_t flags);

}  // namespace qlx
