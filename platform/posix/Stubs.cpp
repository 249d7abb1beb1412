// FIXME: first stand-ins for the locale, code-page, folder, process and temporary-file
// services, so that the layers above can build against their headers. Each function moves
// to its own unit with the real implementation and leaves this file.
#include "platform/CodePages.h"
#include "platform/Folders.h"
#include "platform/Locale.h"
#include "platform/Process.h"
#include "platform/TempFiles.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>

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

String GetSpecialFolder(SpecialFolder folder) {
  const char* home = std::getenv("HOME");
  const String base = Utf8ToUtf16(home && *home ? home : "/tmp");
  switch (folder) {
    case SpecialFolder::Home: return base;
    case SpecialFolder::Documents: return base + u"/Documents";
    case SpecialFolder::Pictures: return base + u"/Pictures";
    case SpecialFolder::UserData: return base + u"/.local/share";
    case SpecialFolder::UserConfig: return base + u"/.config";
    case SpecialFolder::UserState: return base + u"/.local/state";
    case SpecialFolder::UserFonts: return base + u"/.local/share/fonts";
    case SpecialFolder::CommonData: return u"/usr/share";
    case SpecialFolder::ProgramFolder: return u"/usr/bin";
  }
  return base;
}

String ExecutablePath() { return u"/usr/bin/quillora"; }
String UserName() {
  const char* user = std::getenv("USER");
  return Utf8ToUtf16(user ? user : "");
}

uint32_t TickCount() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  return static_cast<uint32_t>(ms.count()) & 0x7FFFFFFFu;
}

std::array<uint8_t, 16> NewUuid() {
  std::random_device device;
  std::array<uint8_t, 16> id{};
  for (auto& b : id) b = static_cast<uint8_t>(device());
  id[6] = static_cast<uint8_t>((id[6] & 0x0F) | 0x40);
  id[8] = static_cast<uint8_t>((id[8] & 0x3F) | 0x80);
  return id;
}

bool LaunchProgram(const String&, const std::vector<String>&) { return false; }

String PrivateTempFolder() { return {}; }
std::optional<String> CreateTempFile(StringView) { return std::nullopt; }
std::optional<String> CreateTempSubfolder() { return std::nullopt; }
void DeleteLeftoverTempFiles() {}

}  // namespace qlx::platform
