// The program's place on the user's desktop: a per-user desktop entry that offers it for
// the document types it reads (with Open and Print actions), the shared-mime-info types of
// its own encrypted documents and document projects, and the uninstaller that removes what
// the installer recorded in its log, and nothing else.
#pragma once

#include "platform/Types.h"

#include <string>
#include <vector>

namespace qlx {

// The MIME types the desktop entry lists.
extern const std::vector<std::string> kAssociatedMimeTypes;

// The text of the desktop entry for the program at `programPath`. Empty when the path cannot
// be written into an entry safely (a line break or another control character in it).
std::string DesktopEntryText(const String& programPath);
// The shared-mime-info package that names the program's own file types.
std::string MimePackageText();

// Writes the entry to "$XDG_DATA_HOME/applications/quillora.desktop" and the package to
// "$XDG_DATA_HOME/mime/packages/quillora.xml", then asks the desktop's tools (when present)
// to refresh their caches. Documents keep whatever default program the user chose.
bool RegisterFileAssociations(const String& programPath);

// At start-up: registers again when the entry or the type package is missing or differs (the
// program was moved or updated), and records the written files in the install log, when
// there is one, so that the uninstaller removes them too. A program run from its build tree
// (a developer's build, the tests) registers nothing: the desktop would name a file that the
// next build replaces. True when it wrote anything.
bool RefreshFileAssociations(const String& programPath);
// The desktop's uninstall entry for a copy installed per user: "Uninstall Quillora", which
// runs the program at `programPath` with its uninstall switch ("-ui"). Empty when the path
// cannot be written into an entry safely.
std::string UninstallEntryText(const String& programPath);
// Writes that entry into the user's applications folder, never through a link: a link in the
// folder's or the entry's place leaves everything as it is. The entry's path when written,
// else empty.
String WriteUninstallEntry(const String& programPath);
String UninstallEntryPath();

// Where the entry and the package go.
String DesktopEntryPath();
String MimePackagePath();
// Whether the program file lies in a build tree: a folder above it (up to four levels) holds
// the build system's cache ("CMakeCache.txt").
bool RunsFromBuildTree(const String& programPath);

// The files and folders the install log records, undone from the last line to the first.
struct TUninstallReport {
  std::vector<String> Removed;
  std::vector<String> Kept;  // recorded, but not removed: outside the installation, missing, reached through a link, or not empty
};
// What an installation owns, and so all that its uninstaller may remove: its own folder (what
// lies below it, and the folder itself once empty) and the few files it wrote into the
// desktop's folders (the menu and uninstall entries, the type package, the launcher).
struct TInstallationScope {
  String Folder;
  std::vector<String> Files;
};
// The scope of the installation whose program file is `programFile`. A folder that holds more
// than an installation ("/", the home folder or a folder above it) is no installation's own:
// the scope then has no folder.
TInstallationScope InstallationScopeOf(const String& programFile);
// Removes what the log names within the scope: "File Copy: " lines name files, "Made Dir: "
// lines folders (removed only when empty). A path is used only when it is absolute, inside the
// scope, and its folders contain no link (the canonical path of its folder is that folder
// itself); a file is unlinked, never followed, and nothing below a folder is touched unless it
// was recorded itself. A log is a file anyone may write: every line is checked.
TUninstallReport RemoveRecordedFiles(const std::string& logText, const TInstallationScope& scope);

// The install log: "Install.log" in the program's user data folder.
String InstallLogPath();

// The whole uninstallation of the program at `programFile` with its questions: refused while
// another copy runs, confirmed by the user, stopped by a missing log. Only what lies within
// that installation's scope is removed. True when it ran.
bool UninstallProgram(const String& programFile);

}  // namespace qlx
