// How the POSIX backend reads the locale environment: which variable names the locale of a
// category, and the ICU-style name of that locale. Internal to the backend.
#pragma once

#include <string>
#include <string_view>

namespace qlx::platform::posix {

// The locale name in force for a category, as setlocale(category, "") would choose it:
// LC_ALL, then the category's own variable (for example "LC_COLLATE"), then LANG; "C" when
// none is set.
std::string LocaleNameFor(const char* categoryVariable);

// "de_DE.UTF-8@euro" -> "de-DE", "sr_RS@latin" -> "sr-Latn-RS", "C" and "POSIX" -> "".
std::string LocaleNameToTag(std::string_view localeName);

}  // namespace qlx::platform::posix
