// FIXME: first stand-ins for the locale, code-page, folder, process and temporary-file
// services, so that the layers above can build against their headers. Each function moves
// to its own unit with the real implementation and leaves this file.
#include "platform/CodePages.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"

#include <algorithm>

namespace qlx::platform {

uint16_t UserDefaultLanguageId() { return 0x0409; }
char16_t DecimalSeparator() { return u'.'; }
char16_t ThousandSeparator() { return u','; }
char16_t ListSeparator() { return u','; }
bool IsMetricSystem() { return false; }

String ToUpper(StringView text) {
  String out(text);
  for (auto& c : out)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  return out;
}

String ToLower(StringView text) {
  String out(text);
  for (auto& c : out)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return out;
}

int CompareStrings(StringView a, StringView b, bool ignoreCase) {
  if (ignoreCase) {
    const String la = ToLower(a), lb = ToLower(b);
    if (la != lb) return la < lb ? -1 : 1;
  }
  return a == b ? 0 : (a < b ? -1 : 1);
}

namespace {
int gAnsiCodePage = 1252;
}

bool IsSupportedCodePage(int codePage) { return codePage == 1252 || codePage == kCodePageUtf8; }

String DecodeCodePage(int codePage, std::string_view bytes, bool* unmappable) {
  if (unmappable) *unmappable = false;
  if (codePage == kCodePageUtf8) return Utf8ToUtf16(bytes);
  return Widen(bytes);
}

Bytes EncodeCodePage(int codePage, StringView text, bool* unmappable) {
  if (codePage == kCodePageUtf8) return Utf16ToUtf8(text);
  if (unmappable) *unmappable = std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 0xFF; });
  return Narrow(text);
}

int SystemAnsiCodePage() { return gAnsiCodePage; }
void SetSystemAnsiCodePage(int codePage) { gAnsiCodePage = codePage; }

}  // namespace qlx::platform
