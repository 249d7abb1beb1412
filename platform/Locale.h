// The user's locale as the program sees it: language identifier, number separators,
// measurement system, collation and case mapping. Read from the locale environment through
// glibc's locale data and ICU, without changing the process's own locale.
#pragma once

#include "platform/Types.h"

#include <string_view>
#include <vector>

namespace qlx::platform {

// The user's default language as a Windows language identifier (0x0409 for en-US),
// derived from the locale environment (LC_ALL, LC_MESSAGES, LANG). C and POSIX count as
// en-US; a language the table lacks gives 0x0409 as well.
uint16_t UserDefaultLanguageId();

// The language identifier of a POSIX locale name ("de_DE.UTF-8", "sr_RS@latin", "pt"):
// 0 when the table lacks it. A name with only a language takes that language's main country.
uint16_t LanguageIdFromLocaleName(std::string_view localeName);

// Every language identifier the locale table knows, once each, in table order.
std::vector<uint16_t> KnownLanguageIds();

// The BCP-47 tag of a Windows language identifier ("de-DE" for 0x0407); empty when unknown.
String LanguageTagFromId(uint16_t languageId);
// The language's name in English as the locale data gives it ("German (Germany)"); empty
// for an identifier the table does not know.
String LanguageDisplayName(uint16_t languageId);

// Separators and measurement of the user's numeric and measurement locale (LC_NUMERIC and
// LC_MEASUREMENT as the environment names them). The list separator follows the decimal
// separator: ";" where the decimal separator is ",", else ",".
char16_t DecimalSeparator();
char16_t ThousandSeparator();
char16_t ListSeparator();
bool IsMetricSystem();

// Collation of the user's locale (LC_COLLATE). Returns <0, 0 or >0. Case-sensitive
// comparison breaks ties between distinct strings by code units, so that sorting is stable
// and consistent; with ignoreCase, strings that differ only in case compare equal.
int CompareStrings(StringView a, StringView b, bool ignoreCase);

// The same with the collation of a given language; an unknown identifier uses the root order.
int CompareStringsForLanguage(uint16_t languageId, StringView a, StringView b, bool ignoreCase);

// Full case mapping, independent of the locale: "ß" becomes "SS", "ǅ" becomes "Ǆ" and "ǆ".
String ToUpper(StringView text);
String ToLower(StringView text);

}  // namespace qlx::platform
