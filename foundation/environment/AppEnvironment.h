// How the program deals with its surroundings: its own paths and the portable flag, the
// private temporary folder and its "~Qor" files, removable media, file sizes and
// comparisons in the forms the interface shows, shortened paths, and the requests to run a
// program at exit (a restart, or a downloaded update that has been verified).
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace qlx {

// Where the program runs from. Set once at start-up by InitProgramPaths.
struct TProgramPaths {
  String ExePath;
  String ProgramFolder;  // without a trailing "/"
  String ProgramMount;   // the mount point that stands for the program's drive
  // The executable lies on removable media, or its folder holds its own settings file
  // ("Quillora.ini"), as a portable copy made by "Install to Removable Drive" does wherever
  // it was put: such a copy keeps its settings and files beside it and leaves no traces.
  bool Portable = false;
};
extern TProgramPaths ProgramPaths;
void InitProgramPaths();

// Kinds of temporary files, by suffix.
enum class TTempFileKind : uint8_t { Tmp = 0, SafeCopy = 1, Rtf = 2, Bmp = 3 };

// The temporary folder, ending in "/": the private per-user folder (in a portable copy the
// user data folder + "Temp", made private the same way), else the user folder. Worked
// out once; the first call also marks this process as a running instance, so that another
// instance's exit clean-up leaves our files alone.
String GetTempFolder();
void ClearTempFolderCache();

// A new empty file "~Qor<n><suffix>" in the temporary folder, created exclusively so that
// the name is ours; n only grows during a run. Empty on failure.
String MakeTempFileName(StringView suffix);
String MakeTempFileNameNoTilde(StringView suffix);  // "Qor<n><suffix>"
String MakeTempFileNameOfKind(TTempFileKind kind);
// A new folder "~Qor<n>" in the temporary folder, without a trailing "/"; empty on failure.
String CreateTempSubfolder();
// True when the temporary folder + `name` can be read, or else created (and it is removed
// again). A name holding "/" is refused.
bool CanUseTempFileName(StringView name);
// Deletes the "~Qor" leftovers and a downloaded setup file, unless another instance runs
// (then nothing is deleted and the answer is false).
bool DeleteLeftoverTempFiles();

// Whether the path lies on removable media; answered once per mount point.
bool IsRemovableDrivePath(const String& path);
// The path made absolute; Linux has no short names to lengthen.
String GetFullLongPath(const String& path);
// The text without the characters " * / : < > ? \ |.
String StripInvalidFileNameChars(StringView text);
// The current directory with a trailing "/".
String GetCurrentDir();

// The size of a readable file (low 32 bits), 0xFFFFFFFF when there is none.
uint32_t GetFileSizeByName(const String& name);
// "1 234 bytes", "2 MB", "98 KB", "19.07 MB": digit groups parted by a blank, the locale's
// decimal separator.
String FileSizeText(uint64_t size);
String FileSizeTextOfFile(const String& name);
String FileSizeTextOfFolder(const String& folder);
bool FilesContentEqual(const String& first, const String& second);
bool FilesEqual(const String& first, const String& second);
bool HasUtf8Bom(const String& name);
// The file's last-write or creation time as a local date-time (days since 1899-12-30),
// with the two-second precision of the form the program compares times in; the current
// time when the file does not exist.
double GetFileTimeLocal(const String& name, bool creation);
double GetFileModifiedTime(const String& name);
double GetFileCreationTime(const String& name);
// Whole seconds since the start of year 1.
int64_t DateTimeToSeconds(double dateTime);
// Replaces the file atomically; false on failure.
bool SaveStringToFile(const String& name, std::string_view bytes);

// A lone "-" becomes "- " (not a separator); every "&" is doubled.
String EscapeMenuCaption(StringView text);
// A new UUID as upper-case text without braces.
String MakeGuidText();
String GetWindowsUserName();

// Text of `path` that fits `width` pixels as `textWidth` measures it: the file name alone
// unless `keepFolders` (or the path ends in "/"); folders in the middle and then characters
// in the middle of the name give way to "...".
String EllipsizePath(const String& path, const std::function<int(StringView)>& textWidth, int width, bool keepFolders);

// No elevation exists here: the program never restarts itself with more rights.
bool IsProcessElevated();
bool RunElevated();

// What ConfirmRestart needs of the shell, settable until the main window exists.
struct TRestartEnvironment {
  bool Silent = false;                          // the main window's silent state: no questions
  std::function<int()> CountInstanceWindows;    // running instances, this one included
};
extern TRestartEnvironment RestartEnvironment;

// The program to run at exit with its argument vector (empty when none is pending).
struct TPendingProgram {
  String Program;
  std::vector<String> Arguments;
};
const TPendingProgram& PendingProgram();

// The own executable becomes the pending program, with this run's arguments unchanged.
void ScheduleRestart();
// The same with other arguments, as a vector: each reaches the new run as it stands.
void ScheduleRestartWith(std::vector<String> arguments);
String OwnExecutablePath();
// Asks for the restart (unless silent) and for other instances to close; false when the
// user declines.
bool ConfirmRestart();

// Decides whether a downloaded program may run: true only when it has been checked against
// something trustworthy (a signature or a published checksum).
using TDownloadVerifier = std::function<bool(const String& path)>;
extern TDownloadVerifier DownloadVerifier;
// A downloaded program is scheduled only when DownloadVerifier accepts it. Otherwise it is
// never run: the user is told where the file is. Returns whether it was scheduled.
bool ScheduleDownloadedProgram(const String& path);

// Starts the pending program, if any, with its argument vector (no shell). False when none
// was pending or it could not be started.
bool RunPendingProgram();
void ClearPendingProgram();

}  // namespace qlx
