// Moving the user folder: the options only record the folder the user asks for; the next
// start applies the request before anything reads the user folder, moving or copying its
// contents when the user wants that, and never while another copy of the program runs
// from the old folder. Also the default user folder, and a stored path's mount point fixed
// for a portable copy that now runs from another one.
#pragma once

#include "platform/Types.h"

#include <functional>
#include <optional>

namespace qlx {

class TSysData;

// The given folder, or the Documents folder + "/Quillora" when it is empty.
String DefaultUserFolder(const String& folder);

// What to do with the old folder's contents.
enum class TUserFolderContents : uint8_t { Leave = 0, Copy = 1, Move = 2 };
struct TUserFolderChoice {
  TUserFolderContents Contents = TUserFolderContents::Move;
  bool Overwrite = true;
};
// Asks the user about the contents (old and new folder given); nullopt: cancelled.
using TUserFolderQuestion =
    std::function<std::optional<TUserFolderChoice>(const String& current, const String& requested)>;

struct TUserFolderChangeContext {
  bool Portable = false;
  bool Uninstalling = false;
  std::function<size_t()> CountOtherCopies;
  TUserFolderQuestion Ask;  // none: a folder with contents is not changed now
};

// Applies a pending request in the data file (record 7 differs from record 6): the user
// folder becomes the requested one, its contents copied or moved as the user chose. While
// another copy runs, or when the old folder has contents and nobody can be asked, the
// request stays pending; a cancel drops it. Sets UserFolderPath; saves the data file when
// the request was settled. True when the user folder changed.
bool ApplyUserFolderChange(TSysData& data, const TUserFolderChangeContext& context);

// For a portable copy: a stored path that does not exist and lies on removable media mounted
// elsewhere ("/media/<user>/<label>", "/run/media/<user>/<label>", "/mnt/<name>") is taken
// below the program's mount point instead, when it exists there; otherwise it stays.
String FixPortableMountPoint(const String& path, const String& programMount);

}  // namespace qlx
