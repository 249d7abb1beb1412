// Translation between Windows language identifiers and the culture names that DOCX, ODT and
// EPUB files carry ("en-US", "sr-SP-Latn"). Unknown names fall back to the primary language of
// their first two letters, so a document tagged with an unusual region still gets a language.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qlx {

// A culture name with its 16-bit Windows language identifier.
struct TCultureName {
  std::string_view Name;
  uint16_t Language;
};

// A two-letter primary language code with its primary language identifier (sublanguage 0).
struct TPrimaryLanguageCode {
  std::string_view Code;
  uint16_t PrimaryLanguage;
};

// The culture names sorted by byte order, for binary search.
extern const std::array<TCultureName, 175> CultureNames;

// The primary codes sorted by their two bytes read as a little-endian 16-bit number (the second
// letter is the major key), for binary search.
extern const std::array<TPrimaryLanguageCode, 71> PrimaryLanguageCodes;

// The language identifier of a tag: a decimal number, a culture name, or a two-letter primary
// code followed by an unknown region (primary identifier with sublanguage 1). 0 when none fits.
int32_t LanguageFromTag(std::string_view tag);

// The culture name of a language identifier, or its decimal number when it has none.
std::string LanguageToTag(int32_t language);

}  // namespace qlx
