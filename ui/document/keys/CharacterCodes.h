// Characters typed by their codes: the rules that turn a typed code (Alt with keypad digits,
// a hexadecimal code followed by Alt+X, an input method's unit) into one UTF-16 unit, and the
// Alt+X conversion at the caret between hexadecimal digits and the character they name.
#pragma once

#include "engine/model/document/DocPos.h"
#include "platform/Types.h"

#include <optional>
#include <string_view>

namespace qlx {

class TDoc;

// The code text: an optional "X" (hexadecimal), then "0" for the ANSI code page or "00" for
// Unicode, then the digits. Without a leading zero a code below 256 goes through the OEM
// code page (1 to 31 are the classic OEM symbols); any code from 256 up is Unicode. Nothing
// for a code outside the rules.
std::optional<char16_t> CharacterFromCode(std::string_view code);

// What Alt+X replaces and with what: hexadecimal digits (2 to 4 before the caret, or the
// selected ones) become their character; a single character becomes its four lowercase
// hexadecimal digits. Text is empty when nothing can be converted.
struct TAltXConversion {
  TDocRange Range{};
  String Text;
};
TAltXConversion ConvertForAltX(TDoc& doc);

}  // namespace qlx
