// Conversions between Windows code pages and UTF-16: 874, 932, 936, 949, 950, 1250-1258,
// OEM 437 and 850, Mac Roman (10000) and the other Mac pages glibc has (10001-10003, 10007,
// 10008, 10017, 10029, 10079), the symbol page and UTF-8 (65001), through glibc
// iconv. Also the table from font character sets to code pages.
#pragma once

#include "platform/Types.h"

#include <string_view>

namespace qlx::platform {

inline constexpr int kCodePageSymbol = 42;  // symbol fonts: byte b is U+F000 + b
inline constexpr int kCodePageMacRoman = 10000;
inline constexpr int kCodePageUtf8 = 65001;

bool IsSupportedCodePage(int codePage);

// Bytes to UTF-16. Undecodable bytes become U+FFFD and set *unmappable; an unsupported code
// page decodes nothing, gives one U+FFFD for non-empty input and sets *unmappable.
String DecodeCodePage(int codePage, std::string_view bytes, bool* unmappable = nullptr);

// UTF-16 to bytes. Characters the code page lacks (and lone surrogates) become '?' and set
// *unmappable; nothing is transliterated, so a round trip never changes text silently.
Bytes EncodeCodePage(int codePage, StringView text, bool* unmappable = nullptr);

// The code page that stands for the system's ANSI code page. It is a setting, not a
// property of the machine: 1252 unless changed, so that tests give the same result anywhere.
// An unsupported code page is ignored.
int SystemAnsiCodePage();
void SetSystemAnsiCodePage(int codePage);

// The code page of a font character set as documents and fonts store it (0 ANSI -> 1252,
// 238 Eastern European -> 1250, 204 Cyrillic -> 1251, 128 Shift-JIS -> 932, 2 symbol ->
// kCodePageSymbol, ...). The default character set (1) gives the system ANSI code page;
// an unknown one gives 0.
int CodePageFromCharset(int charset);

// The code page of a character set named as dictionaries name theirs ("UTF-8", "ISO8859-1",
// "KOI8-R", "microsoft-cp1251"); 0 for a name it does not know.
int CodePageFromCharsetName(std::string_view name);

// The Mac code page of a Mac font character set (77 Roman -> 10000, 78 Japanese -> 10001,
// 79 Korean, 80 Simplified and 81 Traditional Chinese, 88 Central European, 89 Cyrillic);
// 0 for any other character set.
int MacCodePageFromCharset(int charset);
// 10000-10099: the Mac code pages, supported or not.
bool IsMacCodePage(int codePage);

}  // namespace qlx::platform
