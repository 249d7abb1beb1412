// Backup copies: older versions of documents kept in the backup folder under time-stamped
// names ("Letter 24-05-09 1430.rtf"), made before a save overwrites a file, by the main
// window's timer and on request, and kept within the configured count and age. The folder
// belongs to backups alone: files in it without a valid stamp are removed when it is listed.
#pragma once

#include <chrono>
#include <optional>

#include "platform/Files.h"
#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace qlx {

class TDoc;
struct TDocSavingOptions;

// Bits of the mode of MakeBackupCopy.
namespace BackupMode {
inline constexpr uint32_t SkipInterval = 1;  // make one even within the minimum interval
inline constexpr uint32_t MoveSource = 2;    // move the source (a temporary file) instead of copying it
inline constexpr uint32_t EvenWhenOff = 4;   // back up even when backups are switched off
inline constexpr uint32_t CleanOnly = 8;     // only remove expired and excess backups
inline constexpr uint32_t GivenFile = 16;    // the source is a file Save As is about to overwrite
}  // namespace BackupMode

// The minutes of the interval choices and the file counts of the limit choices ("Max",
// index 9, is no limit).
inline constexpr int32_t kBackupIntervalMinutes[] = {1, 2, 5, 10, 15, 20, 30, 45, 60, 120, 180, 240, 300, 360, 540, 720, 1440};
inline constexpr int32_t kBackupFileLimits[] = {1, 2, 3, 4, 6, 10, 20, 30, 50};
inline constexpr int32_t kNoBackupFileLimit = 9;

inline constexpr const char* kErrorCreatingBackup =
    "Error creating backup file\r\r%s.\r\rPlease make sure that the file is not locked by another application and "
    "there is enough free space on the destination drive.";

// The backup options as one value (the options' load/save bits, indexes and folder).
struct TBackupSettings {
  bool Enabled = false;
  bool SeparateFolders = false;
  int32_t IntervalIndex = 2;
  int32_t LimitIndex = 5;
  bool AutoRemove = false;
  int32_t RemoveAfterDays = 120;
  String Folder;  // with or without a trailing "/"
};
TBackupSettings CurrentBackupSettings();

// What is backed up: the file copied (or moved) and the name the backup is named after.
struct TBackupSource {
  String SourceFile;
  String NameFile;  // only its name part counts; empty for clean-up alone
};

// " 24-05-09 1430" from a file's local last-write time.
String BackupTimestamp(platform::FileTime writeTime);
// The path with the stamp of `source`'s last-write time inserted before its extension.
String MakeBackupFileName(const String& targetPath, const String& sourceFile);
// True for a blank, two digits, "-", two digits, "-", two digits, a blank and four digits.
bool IsBackupTimestamp(StringView text);
// A backup's stamp and the document name it belongs to ("Letter.rtf"); false when the file
// name holds no stamp before its extension (or nothing precedes the stamp).
bool SplitBackupFileName(const String& path, String& stamp, String& documentName);

// One listed backup: its file and the document name it belongs to.
struct TBackupEntry {
  String Path;
  String DocumentName;
  String Stamp;
  platform::FileTime WriteTime = 0;
};
// Every backup below `folder`, each document's backups together and oldest first; files
// without a stamp are deleted on the way (the folder is reserved for backups).
std::vector<TBackupEntry> SortBackupList(const String& folder);

// The whole backup step as the settings and `now` say (tests call this one directly). True
// when the caller may go on (backup made or not needed); false when the user cancelled
// after the copy failed.
bool MakeBackupCopyWith(const TBackupSettings& settings, const TBackupSource& source, uint32_t mode,
                        platform::FileTime now, String* made = nullptr);

// The document's backup (or none for clean-up at exit): `file` is the source when given,
// else the document's own file; mode as BackupMode. Records the document's backup marker
// and time when a backup is made.
bool MakeBackupCopy(TDoc* doc, const String& file, uint32_t mode);
// When the document was last backed up (0: never in this run); forgotten when it closes,
// which also gives up a timed backup still being written of it.
platform::FileTime LastBackupTime(const TDoc& doc);
void NoteBackupAttempt(const TDoc& doc, platform::FileTime when);
void ForgetBackupTime(const TDoc& doc);

// The main window's timed backup of one document: due when backups are on, the interval
// has passed since its last backup, it is modified and it changed since then. It is written
// in slices between the keys (SnapshotWrites), so a long document never holds up the typing,
// and it is the document of one moment: an edit between two slices makes it begin again. The
// document's own file is backed up first when it keeps it open, then the document as it is
// goes into a temporary file that becomes the newest backup by a rename. Later calls ask
// whether the write has ended and record its result; a failed one notes the attempt, so the
// timer does not retry at once, and a backup that could not join the folder is reported.
enum class TTimedBackupResult { NotDue, Running, Made, Failed };
TTimedBackupResult MakeTimedBackup(TDoc& doc, platform::FileTime now);
// True while a timed backup of the document is being written (until a MakeTimedBackup call
// has seen it end).
bool TimedBackupRunning(const TDoc& doc);
// How long until MakeTimedBackup would back the document up or should ask after a running
// backup (0: due now); none while it never will unless the document or the settings change
// first. The main window sleeps until then instead of asking every second.
std::optional<std::chrono::milliseconds> TimedBackupWait(const TDoc& doc, platform::FileTime now);

// "Save to Backups": a modified document is written as it is now into the newest backup; an
// unchanged one has its file on disk copied there. Made even while backups are switched off
// and within the minimum interval. False when nothing could be backed up.
bool BackUpNow(TDoc& doc);

// The step the save path runs before a write replaces a file: Save backs up the document's
// own file, Save As the existing file it overwrites. Copies, exports, safe copies and
// writes to memory make none. False when the user cancelled the save.
bool BackUpBeforeSave(TDoc& doc, const TDocSavingOptions& options, const String& file);

}  // namespace qlx
