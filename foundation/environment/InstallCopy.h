// Installing a copy of the running program, per user and without elevation: to a removable
// drive or any folder as a portable copy that carries the user's files and settings, or, run
// from such a copy, into this computer's user folders. The copy list, the copying worker with
// its Abort/Retry/Ignore question, and the install log that the copy's uninstaller undoes:
// it deletes only the canonical paths below the installation that the log names, never
// following a link.
#pragma once

#include "platform/Types.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace qlx {

enum class TInstallDirection : uint8_t { ToRemovable, ToComputer };
// To a removable drive, unless the program itself runs from one.
TInstallDirection InstallDirection();

// One copy: a target ending in "/" names a folder to make.
struct TInstallCopy {
  String Source, Target;
};

// Where a copy takes its files from.
struct TInstallSources {
  String ProgramFile;    // the running executable
  String ProgramFolder;  // its folder, with its data folders ("spellcheck/" ...)
  String UserFolder;     // the user's documents and settings (kind 4)
  String UserData;       // the data file's folder (kind 3)
};
TInstallSources RunningInstallSources();

// A portable copy in `destination` (ending in "/"): the program and its data folders, the
// user folder's whole tree and the data file. Nothing outside the sources is listed, and no
// target leaves the destination.
std::vector<TInstallCopy> PortableCopyList(const TInstallSources& from, const String& destination);

// Where an installation that does not run portable keeps the user's files and settings
// (kind 4) and the data file (kind 3), whatever this copy uses.
struct TRegularUserFolders {
  String UserFolder;
  String UserData;
};
TRegularUserFolders RegularUserFolders();

// A portable copy (`from`, whose program folder holds everything) installed into this
// computer: the program and its lexicons ("spellcheck/") into `destination`; every other
// folder of the program folder, as a whole tree, and every other file into the regular
// user folder, except "License.txt", "qlx.dat", "Quillora.ini", "Install.log" (the copy's own
// uninstall log), ".tmp" files and the private "Temp" folder; the data file into the regular user data folder. The
// settings are not copied: they are written for the installed copy, with full paths.
std::vector<TInstallCopy> ComputerCopyList(const TInstallSources& from, const TRegularUserFolders& to,
                                           const String& destination);

// The normalised destination: trimmed, absolute, without a trailing "/"; a bare mount point
// or the home folder gets "Quillora" appended. Empty when the text is no usable folder.
String NormalisedInstallDestination(const String& text, const String& home);

// "Install.log" in the installation folder: "File Copy: " and "Made Dir: " lines; lines of
// an earlier installation are kept and no line is added twice.
String InstallLogOf(const String& destination);
void AddToInstallLog(std::string& log, const std::string& prefix, const String& path);

// Undoes the installation that `logPath` describes, with the uninstaller's checks
// (RemoveRecordedFiles) and the log's own folder as the installation's: only paths below it,
// reached without links, are removed, the last recorded first; folders only when empty.
// Returns the number removed.
int RemoveInstalledCopy(const String& logPath);

// The copying worker: copies the list on its own thread; when a copy fails it asks the GUI
// thread (through Question/Answer, polled by the dialog's timer) whether to Abort, Retry or
// Ignore. Made folders and copied files are recorded in the log text.
class TInstallWorker {
 public:
  enum class TState : uint8_t { Idle, Copying, Finished, Failed, Asking, Answered };
  explicit TInstallWorker(std::vector<TInstallCopy> list);
  ~TInstallWorker();
  TInstallWorker(const TInstallWorker&) = delete;
  TInstallWorker& operator=(const TInstallWorker&) = delete;

  void Start();
  // Asks the worker to stop after the current file.
  void Abort();
  TState State() const { return State_.load(std::memory_order_acquire); }
  int32_t Copied() const { return Copied_.load(std::memory_order_acquire); }
  int32_t Count() const { return int32_t(List.size()); }
  // While Asking: the target that could not be written. Answer with a modal result
  // (Abort, Retry or Ignore).
  const String& FailedTarget() const { return Failed; }
  void Answer(int modalResult);
  // After the worker ended: what it made, in order.
  const std::vector<TInstallCopy>& Made() const { return MadeList; }

 private:
  void Run();
  bool CopyOne(const TInstallCopy& copy);
  void MakeFoldersOf(const String& folder);
  int WaitForAnswer(const String& target);

  std::vector<TInstallCopy> List;
  std::vector<TInstallCopy> MadeList;
  std::atomic<TState> State_{TState::Idle};
  std::atomic<int32_t> Copied_{0};
  std::atomic<bool> StopRequested{false};
  std::atomic<int> AnswerValue{0};
  String Failed;
  std::thread Thread;
};

// Records the worker's made files and folders in the destination's log and saves it.
bool WriteInstallLog(const String& destination, const std::vector<TInstallCopy>& made);

// The finishing steps of an installation into this computer, for the installed program in
// `destination`: the destination's log records what was made there (the user's files that
// went to the user folder stay the user's); the desktop's menu entry, its uninstall entry
// and a launcher in the Desktop folder are written for the program; and the regular user
// data folder's log, the one this system's uninstaller reads, records all of it. False when a log could not be
// saved or the program's path cannot go into a desktop entry.
struct TComputerInstallFiles {
  String MenuEntry;  // empty when not written
  String Launcher;
  String UninstallEntry;  // the desktop's entry that runs the installed program's uninstaller
};
bool FinishComputerInstall(const String& destination, const String& program, const std::vector<TInstallCopy>& made,
                           const TRegularUserFolders& to, TComputerInstallFiles* written = nullptr);
// The user's Desktop folder (XDG_DESKTOP_DIR, else ~/Desktop), and the launcher an
// installation into this computer writes there.
String DesktopFolder();
String DesktopLauncherPath();

}  // namespace qlx
