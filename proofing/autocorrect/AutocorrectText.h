// Character and word tests of the AutoCorrect rules on UTF-16 text: case folding and the
// case classes of words, the comparison the replacement list is sorted and searched by, and
// the quote and space sets the rules share.
#pragma once

#include "platform/Types.h"

#include <cstdint>

namespace qlx {

// The primary languages whose rules differ.
namespace AcLanguage {
inline constexpr int32_t German = 7;
inline constexpr int32_t English = 9;
inline constexpr int32_t Spanish = 10;
inline constexpr int32_t French = 12;
}  // namespace AcLanguage

char16_t FoldUnit(char16_t c);
char16_t UpperUnit(char16_t c);
char16_t LowerUnit(char16_t c);
bool IsUpperUnit(char16_t c);
bool IsLowerUnit(char16_t c);
bool IsLetterUnit(char16_t c);
bool IsDigitUnit(char16_t c);
String FoldText(StringView text);
String UpperText(StringView text);
String LowerText(StringView text);
bool HasUpperUnit(StringView text);
bool HasLowerUnit(StringView text);
// Case-insensitive order, then the exact units, so that entries differing only in case stay
// next to each other and a case-insensitive binary search finds them.
int CompareFolded(StringView a, StringView b);
int CompareFoldedThenExact(StringView a, StringView b);

// Spaces of paragraph text: blanks, the no-break space in both its forms, line breaks.
bool IsSpaceUnit(char16_t c);
// Hyphens and dashes (the non-breaking and optional hyphens in their paragraph-text codes).
bool IsDashUnit(char16_t c);

}  // namespace qlx
