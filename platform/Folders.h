// The user's and the program's well-known folders on Linux (XDG base and user dirs).
#pragma once

#include "platform/Types.h"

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
String GetSpecialFolder(SpecialFolder folder);

}  // namespace qlx::platform
