// Unicode character classes of single UTF-16 units, as the word scans of the program need
// them. Answers come from the Unicode character database (ICU).
#pragma once

namespace qlx::platform {

// True for letters, combining marks and numbers (general categories L*, M*, N*): the units
// that belong to a word. A surrogate unit alone is none of these and gives false.
bool IsCharAlphaNumeric(char16_t unit);
// Letters (general category L*).
bool IsCharAlpha(char16_t unit);
// The simple (one-to-one) case mappings of the unit; the unit itself when it has none.
char16_t CharToLower(char16_t unit);
char16_t CharToUpper(char16_t unit);

}  // namespace qlx::platform
