// The program's private temporary folder and the "~Qor" files in it. The folder is per
// user with mode 0700 (never a shared /tmp name), and names are created exclusively,
// without following links.
#pragma once

#include "platform/Types.h"

#include <optional>

namespace qlx::platform {

// Makes `path` a private folder: created with mode 0700 when missing (its parents as
// needed); an existing one must be a real folder, not a link, owned by the user. A group or
// world access mode on a folder the user owns is tightened to 0700. False when the folder
// cannot be made safe, for example when it is a link or belongs to someone else.
bool MakePrivateFolder(const String& path);

// The private temporary folder, without a trailing "/": $XDG_STATE_HOME/Quillora/tmp (it
// survives a reboot, which safe copies need), else $XDG_RUNTIME_DIR/Quillora. Empty when
// neither can be made safe.
String PrivateTempFolder();

// Creates a new empty file "<prefix><n><extension>" (mode 0600) in `folder` and returns its
// path; n counts up for the whole run, so no name is handed out twice. The file is created
// with O_EXCL and O_NOFOLLOW: a planted file or link is never opened, the next n is tried.
// nullopt when the extension or prefix holds a "/" or nothing could be created.
std::optional<String> CreateTempFileIn(const String& folder, StringView prefix, StringView extension);
// The same in the private temporary folder with the prefix "~Qor".
std::optional<String> CreateTempFile(StringView extension);

// True when `path` could be created as a new file (exclusively, without following a link);
// the file is removed again at once.
bool CanCreateFileExclusively(const String& path);

// Creates a new empty folder "~Qor<n>" (mode 0700) in `folder` or in the private folder.
std::optional<String> CreateTempSubfolderIn(const String& folder);
std::optional<String> CreateTempSubfolder();

// Marks this process as a running instance of the program for as long as it lives, by a
// shared lock on "instances.lock" in `folder`. Calling it again changes nothing.
void RegisterRunningInstance(const String& folder);
// True when a process other than this one holds the instance lock of `folder`.
bool IsOtherInstanceRunning(const String& folder);

// Deletes every entry of `folder` whose name begins with "~Qor" (folders with their whole
// tree; links are removed, never followed), and then `extraName` when it is not empty —
// unless another instance is running (it may still use its files): then nothing is deleted
// and the result is false.
bool DeleteLeftoverTempFilesIn(const String& folder, StringView extraName = {});
// The same for the private temporary folder.
void DeleteLeftoverTempFiles();

}  // namespace qlx::platform
