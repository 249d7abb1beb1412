/*
 * Reduces a character to the first unit of its full canonical decomposition, so U+1EA4 gives a
 * plain A; one without a decomposition comes back unchanged.
 */
#include "platform/BaseLetters.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace qlx::platform {

char16_t BaseLetterOf(char16_t c) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  if (U_FAILURE(status) || nfd == nullptr) return c;
  icu::UnicodeString decomposed;
  if (!nfd->getDecomposition(static_cast<UChar32>(c), decomposed) || decomposed.isEmpty()) return c;
  return static_cast<char16_t>(decomposed.charAt(0));
}

}  // namespace qlx::platform
