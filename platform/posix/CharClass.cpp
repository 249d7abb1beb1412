#include "platform/CharClass.h"

#include <unicode/uchar.h>

namespace qlx::platform {

bool IsCharAlphaNumeric(char16_t unit) {
  // Marks count as word characters: Indic vowel signs and decomposed accents sit inside words.
  constexpr uint32_t kWordCategories = U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK;
  return (U_GET_GC_MASK(static_cast<UChar32>(unit)) & kWordCategories) != 0;
}

bool IsCharAlpha(char16_t unit) { return (U_GET_GC_MASK(static_cast<UChar32>(unit)) & U_GC_L_MASK) != 0; }

// A surrogate unit alone has no mapping; the mapping of a BMP character stays in the BMP.
char16_t CharToLower(char16_t unit) {
  const UChar32 mapped = u_tolower(static_cast<UChar32>(unit));
  return mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : unit;
}

char16_t CharToUpper(char16_t unit) {
  const UChar32 mapped = u_toupper(static_cast<UChar32>(unit));
  return mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : unit;
}

}  // namespace qlx::platform
