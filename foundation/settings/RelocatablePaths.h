// Paths stored in the settings survive a move of the user folder and, on a portable copy,
// a change of the program's mount point: a path below the user folder is stored as "%" and
// the rest, a path on the program's drive as "%%" and the rest. The folders come from a small
// context that the application environment sets at start-up.
#pragma once

#include "platform/Types.h"

namespace qlx {

struct TRelocationContext {
  // The user folder, ending in "/" (empty: no path is made relative to it).
  String UserFolder;
  // The mount point that stands for the program's drive, without a trailing "/".
  String ProgramDrive;
  // Only a portable copy stores paths relative to its drive.
  bool Portable = false;
  // Set while the settings of a non-portable copy are written by the installer.
  bool WritingForInstalledCopy = false;
};

void SetRelocationContext(TRelocationContext context);
const TRelocationContext& GetRelocationContext();

String MakeRelocatablePath(StringView path);
// On a portable copy an ordinary path on removable media that is now mounted elsewhere comes
// back below the program's mount point when the file is there.
String ExpandRelocatablePath(StringView text);

}  // namespace qlx
