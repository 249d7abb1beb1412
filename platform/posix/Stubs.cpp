// FIXME: first stand-ins for the folder, process and temporary-file
// services, so that the layers above can build against their headers. Each function moves
// to its own unit with the real implementation and leaves this file.
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/TempFiles.h"
#include "platform/Unicode.h"

#include <chrono>
#include <cstdlib>
#include <random>

namespace qlx::platform {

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
