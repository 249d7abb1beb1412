// Conversions between the program's UTF-16 text and UTF-8 at the OS and file boundary.
// Both directions are total: malformed input never throws, it is replaced by U+FFFD.
#pragma once

#include "platform/Types.h"

#include <string_view>

namespace qlx::platform {

// UTF-16 to standard UTF-8. A lone surrogate becomes U+FFFD.
Bytes Utf16ToUtf8(StringView text);

// Standard UTF-8 to UTF-16. Invalid or overlong sequences become U+FFFD, one per bad byte.
String Utf8ToUtf16(std::string_view text);

// ASCII-only widening and narrowing for literals and identifiers (bytes above 0x7F pass as
// Latin-1 when widening; units above 0xFF become '?' when narrowing).
String Widen(std::string_view ascii);
Bytes Narrow(StringView text);

// The halves of a UTF-16 surrogate pair.
constexpr bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace qlx::platform
