// Inserting today's date or the current time at the caret, in the default format of the
// caret's language: as text, or as a DATE or TIME field when dates are set to update
// themselves. The program-wide date and time choices (formats per language, letter case,
// updating) are read from the settings on first use.
#pragma once

#include <cstdint>

namespace qlx {

class TDoc;
class TDateTimeFormatInfo;

TDateTimeFormatInfo& DateTimeChoices();

enum class TDateTimeKind : uint8_t { Date, Time };
// One undo step; the inserted text or field replaces the selection.
void InsertDateOrTime(TDoc& doc, TDateTimeKind kind);
// The same with pattern `index` of a language's list (dates, then times).
void InsertDateTimePattern(TDoc& doc, int32_t language, int32_t index);

}  // namespace qlx
