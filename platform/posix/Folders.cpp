#include "platform/Folders.h"

#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/Unicode.h"

#include <cstdlib>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace qlx::platform {

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string StripTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string HomeFolder() {
  std::string home = Environment("HOME");
  if (!home.empty() && home[0] == '/') return StripTrailingSlashes(home);
  // Without HOME the password database still knows the user's home.
  struct passwd entry {};
  struct passwd* found = nullptr;
  char buffer[4096];
  if (::getpwuid_r(::geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    return StripTrailingSlashes(found->pw_dir);
  return "/tmp";
}

// The XDG base directory rule: the variable when it holds an absolute path, else the default
// below the home folder. Relative values are invalid under the XDG rules and are ignored.
std::string BaseFolder(const char* variable, const std::string& home, const char* fallback) {
  const std::string value = Environment(variable);
  if (!value.empty() && value[0] == '/') return StripTrailingSlashes(value);
  return home + fallback;
}

std::string ConfigHome(const std::string& home) { return BaseFolder("XDG_CONFIG_HOME", home, "/.config"); }

// A folder named in user-dirs.dirs; the default below home when the file does not name it.
std::string UserDir(const char* key, const std::string& home, const char* fallback) {
  const auto text = ReadWholeFile(Utf8ToUtf16(ConfigHome(home) + "/user-dirs.dirs"));
  if (text) {
    const String value = ParseUserDirsValue(*text, key, Utf8ToUtf16(home));
    // The file may name the home folder itself for a disabled directory; the program's
    // folders must not land directly in the home, so the default is used instead.
    if (!value.empty() && value != Utf8ToUtf16(home)) return Utf16ToUtf8(value);
  }
  return home + fallback;
}

std::string ProgramFolder() {
  const String executable = ExecutablePath();
  if (executable.empty()) return "/usr/bin";
  return Utf16ToUtf8(FolderPart(executable));
}

}  // namespace

String ParseUserDirsValue(std::string_view fileText, std::string_view key, const String& home) {
  size_t start = 0;
  while (start < fileText.size()) {
    size_t end = fileText.find('\n', start);
    if (end == std::string_view::npos) end = fileText.size();
    std::string_view line = fileText.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty() || line.front() == '#') continue;
    if (line.substr(0, key.size()) != key) continue;
    line.remove_prefix(key.size());
    // The format is KEY="$HOME/relative" or KEY="/absolute"; nothing else is accepted.
    if (line.size() < 3 || line[0] != '=' || line[1] != '"') continue;
    line.remove_prefix(2);
    // Read up to the closing quotation mark; a backslash escapes the next character.
    std::string result;
    bool closed = false;
    for (size_t i = 0; i < line.size() && !closed; ++i) {
      if (line[i] == '\\' && i + 1 < line.size()) {
        result += line[++i];
      } else if (line[i] == '"') {
        closed = true;
      } else {
        result += line[i];
      }
    }
    if (!closed) continue;
    String wide;
    if (result.rfind("$HOME", 0) == 0 && (result.size() == 5 || result[5] == '/')) {
      wide = home + Utf8ToUtf16(result.substr(5));
    } else if (!result.empty() && result[0] == '/') {
      wide = Utf8ToUtf16(result);
    } else {
      return {};
    }
    while (wide.size() > 1 && wide.back() == u'/') wide.pop_back();
    return wide;
  }
  return {};
}

String GetSpecialFolder(SpecialFolder folder) {
  const std::string home = HomeFolder();
  std::string path;
  switch (folder) {
    case SpecialFolder::Home: path = home; break;
    case SpecialFolder::Documents: path = UserDir("XDG_DOCUMENTS_DIR", home, "/Documents"); break;
    case SpecialFolder::Pictures: path = UserDir("XDG_PICTURES_DIR", home, "/Pictures"); break;
    case SpecialFolder::UserData: path = BaseFolder("XDG_DATA_HOME", home, "/.local/share"); break;
    case SpecialFolder::UserConfig: path = ConfigHome(home); break;
    case SpecialFolder::UserState: path = BaseFolder("XDG_STATE_HOME", home, "/.local/state"); break;
    case SpecialFolder::UserFonts: path = BaseFolder("XDG_DATA_HOME", home, "/.local/share") + "/fonts"; break;
    case SpecialFolder::CommonData: path = "/usr/share"; break;
    case SpecialFolder::ProgramFolder: path = ProgramFolder(); break;
  }
  return Utf8ToUtf16(path);
}

}  // namespace qlx::platform
