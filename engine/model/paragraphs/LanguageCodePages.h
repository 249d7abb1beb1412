// The ANSI code page of a language, and single-byte conversion of text to it. The ANSI text of
// a paragraph keeps one byte per character position so that byte n is character n: a
// character the code page has no single byte for becomes '?'.
#pragma once

#include <cstdint>

namespace qlx {

// The ANSI code page of a Windows language identifier, from its primary language (and, for
// Chinese and the languages written in both Latin and Cyrillic, its sub-language). Language 0
// and languages without a code page of their own give the system ANSI code page.
int AnsiCodePageOfLanguage(uint16_t language);

// The byte for one UTF-16 unit in a code page; '?' when there is no single byte for it.
// Units below 0x20 stay as they are, so object characters keep their codes.
char ToAnsiByte(char16_t c, int codePage);

}  // namespace qlx
