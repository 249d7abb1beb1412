// Formats in words ("font: Arial, bold, spacing after: 6 pt"): one phrase per property a
// character or paragraph format defines, so the text says exactly what the format sets. The
// find formats' hints, the saved searches and the Reveal Formatting panel use it.
#pragma once

#include "engine/model/formats/BorderSets.h"
#include "engine/model/formats/CharFormat.h"
#include "engine/model/formats/ParFormat.h"
#include "platform/Types.h"

#include <cstdint>

namespace qlx {

class TDoc;

namespace DescribeFlag {
inline constexpr uint32_t DefaultFontAndSize = 1;  // an undefined font or size is the engine's default
inline constexpr uint32_t NegativeForms = 2;       // "not strike", "not double strike", "no tab stops"
inline constexpr uint32_t ColorSamples = 4;        // a colour swatch code before each colour name
inline constexpr uint32_t NoBreakSpaces = 8;       // blanks inside values do not break
}  // namespace DescribeFlag

// The phrases of every defined property, joined by the separator. The character style and
// the language have no phrase; nor have the paragraph style, list level, table level and
// collapsed state. The list's kind needs the document that holds the list: without one the
// list has no phrase.
String DescribeFormat(const TCharFormat* charFormat, const TParFormat* parFormat, StringView separator, uint32_t flags,
                      const TDoc* doc = nullptr);

// A colour's name in lower case; with ColorSamples, a swatch code before any colour but the
// automatic one.
String DescribeColor(int32_t color, uint32_t flags);
// "no border", or the border's width and colour ("1 1/2 pt red").
String DescribeBorder(const TBorder& border);
// The row of an underline code in the table of underline names, or -1.
int IndexOfUnderlineKind(int32_t code);

}  // namespace qlx
