// After a newer installation: the shared files that the installer listed in "Update.log" are
// copied into the user's own folder, once per installation (the installation's stamp is
// copied along and compared on the next start). The log is outside input: every path is
// made canonical and must lie below the shared "Public" folder; links, devices and ".."
// steps are refused, on the source side and on the target side.
#pragma once

#include "platform/Types.h"

#include <string>
#include <string_view>
#include <vector>

namespace qlx {

// The stamp of "install_stamp" in a folder: the first 8 bytes as a little-endian double; 0
// for a missing or shorter file.
double ReadInstallStamp(const String& folder);

struct TUpdateLogFile {
  std::string Path;
  bool KeepExisting = false;  // the line ended with " !": never overwrite
};
struct TUpdateLogGroup {
  double Stamp = 0;
  std::vector<TUpdateLogFile> Files;
};
// Groups start with "*" and 16 hexadecimal digits (the stamp's bytes in memory order); lines
// before the first group are ignored.
std::vector<TUpdateLogGroup> ParseUpdateLog(std::string_view text);

// The part of `listed` below `publicFolder` when it may be copied: an absolute path without
// "." or ".." steps, reached without links, naming a regular file below the folder. Empty
// otherwise.
String SafePublicRelativePath(const String& publicFolder, const std::string& listed);
// Copies one file to `targetRoot` + `relative`: the target's folders are created, and must
// stay below the root with no link on the way; a link or anything but a regular file in
// the target's place is never written through.
bool CopyPublicFile(const String& source, const String& targetRoot, const String& relative, bool keepExisting);

// Copies the files of every group newer than the user's stamp from the common "Public"
// folder to the user folder, then the hidden common folder into the user data folder.
// Returns the number of files copied; nothing happens unless the installation is newer.
int ApplyPostInstallUpdate(const String& commonData, const String& commonHidden, const String& commonPublic,
                           const String& userData, const String& userFolder);
// The same with the program's own folders (start-up).
int ApplyPostInstallUpdate();

}  // namespace qlx
