// The base letter of an accented letter, as headings that group words by their first letter
// need it: "É" files under "E", "Å" under "A".
#pragma once

#include "platform/Types.h"

namespace qlx::platform {

// The first unit of the character's canonical decomposition ("é" -> "e"); the character
// itself when it has none (letters without a base, such as "ß" or "Ø", stay as they are).
char16_t BaseLetterOf(char16_t c);

}  // namespace qlx::platform
