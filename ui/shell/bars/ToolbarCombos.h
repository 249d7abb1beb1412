// The values of the toolbar's combo boxes (zoom, style, outline level, font, font size): the
// entries each offers, the text it shows for the target document, and committing a typed or
// chosen value as the box's argument command, with the number checks the boxes make.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace qlx {

enum class TComboCommit : uint8_t { Ran, Refused, Invalid, OutOfRange, Nothing };

// Reads a font size typed in points with at most one decimal ("10,5", "10.5", "10.37" all
// read 105 tenths); nullopt without a digit or with other characters.
std::optional<int32_t> ParseTenthsOfPoint(StringView text, char16_t decimalSeparator);

// Commits the text of the box; invalid and out-of-range values are told in a warning box
// and run nothing.
TComboCommit CommitComboValue(int32_t comboId, const String& text);
// The text the box shows for the target document; empty when the value is undefined.
String ComboCurrentText(int32_t comboId);
std::vector<String> ComboEntries(int32_t comboId);

}  // namespace qlx
