// Conversions between Windows code pages and UTF-16: 874, 932, 936, 949, 950, 1250-1258,
// OEM 437 and 850, and Mac Roman (10000), through glibc iconv.
#pragma once

#include "platform/Types.h"

#include <string_view>

namespace qlx::platform {

inline constexpr int kCodePageMacRoman = 10000;
inline constexpr int kCodePageUtf8 = 65001;

bool IsSupportedCodePage(int codePage);

// Bytes to UTF-16. Undecodable bytes become U+FFFD and set *unmappable.
String DecodeCodePage(int codePage, std::string_view bytes, bool* unmappable = nullptr);

// UTF-16 to bytes. Characters the code page lacks become '?' and set *unmappable.
Bytes EncodeCodePage(int codePage, StringView text, bool* unmappable = nullptr);

// The code page that stands for the system's ANSI code page. It is a setting, not a
// property of the machine: 1252 unless changed, so that tests give the same result anywhere.
int SystemAnsiCodePage();
void SetSystemAnsiCodePage(int codePage);

}  // namespace qlx::platform
