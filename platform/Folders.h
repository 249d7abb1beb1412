// The user's and the program's well-known folders on Linux (XDG base and user dirs).
#pragma once

#include "platform/Types.h"

#include <string_view>

namespace qlx::platform {

enum class SpecialFolder {
  Home,
  Documents,      // XDG_DOCUMENTS_DIR, else ~/Documents
  Pictures,       // XDG_PICTURES_DIR, else ~/Pictures
  UserData,       // XDG_DATA_HOME, else ~/.local/share
  UserConfig,     // XDG_CONFIG_HOME, else ~/.config
  UserState,      // XDG_STATE_HOME, else ~/.local/state
  UserFonts,      // the user's font folder (~/.local/share/fonts)
  CommonData,     // read-only shared data (/usr/share)
  ProgramFolder,  // the folder that holds the running executable
};

// The folder without a trailing "/". Never empty: a missing home falls back to "/tmp".
// Read from the environment on every call, so a changed HOME or XDG variable takes effect.
String GetSpecialFolder(SpecialFolder folder);

// The value of `key` (for example "XDG_DOCUMENTS_DIR") in the text of a user-dirs.dirs
// file, with "$HOME" expanded to `home`; empty when the key is missing, malformed or not an
// absolute path. Exposed so that the parsing rules can be tested without touching a home.
String ParseUserDirsValue(std::string_view fileText, std::string_view key, const String& home);

}  // namespace qlx::platform
