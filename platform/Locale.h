// The user's locale as the program sees it: language identifier, number separators,
// measurement system, collation and case mapping. Backed by the C locale data and ICU.
#pragma once

#include "platform/Types.h"

namespace qlx::platform {

// The user's default language as a Windows language identifier (0x0409 for en-US),
// derived from the locale environment (LC_ALL, LC_MESSAGES, LANG).
uint16_t UserDefaultLanguageId();

char16_t DecimalSeparator();
char16_t ThousandSeparator();
char16_t ListSeparator();
bool IsMetricSystem();

// Locale collation. Returns <0, 0 or >0. Ties between distinct strings are broken by code
// unit order so that sorting is stable and consistent.
int CompareStrings(StringView a, StringView b, bool ignoreCase);

String ToUpper(StringView text);
String ToLower(StringView text);

}  // namespace qlx::platform
