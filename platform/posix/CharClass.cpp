#include "platform/CharClass.h"

#include <unicode/uchar.h>

namespace qlx::platform {

bool IsCharAlphaNumeric(char16_t unit) {
  // Marks count as word characters: Indic vowel signs and decomposed accents sit inside words.
  constexpr uint32_t kWordCategories = U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK;
  return (U_GET_GC_MASK(static_cast<UChar32>(unit)) & kWordCategories) != 0;
}

}  // namespace qlx::platform
