// Unicode character classes of single UTF-16 units, as the word scans of the program need
// them. Answers come from the Unicode character database (ICU).
#pragma once

namespace qlx::platform {

// True for letters, combining marks and numbers (general categories L*, M*, N*): the units
// that belong to a word. A surrogate unit alone is none of these and gives false.
bool IsCharAlphaNumeric(char16_t unit);

}  // namespace qlx::platform
