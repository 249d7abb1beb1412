// The program's private temporary folder and the "~Qor" files in it. The folder is per
// user with mode 0700 (never a shared /tmp name), and names are created exclusively,
// without following links.
#pragma once

#include "platform/Types.h"

#include <optional>

namespace qlx::platform {

// The private temporary folder, created on first use. Empty when it cannot be made safe
// (for example when it exists but belongs to someone else).
String PrivateTempFolder();

// Creates a new empty file "~Qor<unique><extension>" in the private folder and returns
// its path; nullopt on failure.
std::optional<String> CreateTempFile(StringView extension);

// Creates a new empty folder "~Qor<unique>" in the private folder.
std::optional<String> CreateTempSubfolder();

// Deletes every "~Qor" file and folder in the private folder. Links are removed, never
// followed.
void DeleteLeftoverTempFiles();

}  // namespace qlx::platform
