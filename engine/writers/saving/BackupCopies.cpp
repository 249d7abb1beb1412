#include "engine/writers/saving/BackupCopies.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/undo/Operation.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "engine/writers/saving/SaveHostOverlay.h"
#include "engine/writers/saving/SnapshotWrites.h"
#include "engine/writers/saving/WriterOutput.h"
#include "foundation/environment/AppEnvironment.h"
#include "foundation/environment/AppFolders.h"
#include "foundation/environment/FormatCodes.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/DateTime.h"
#include "platform/DirectoryWalk.h"
#include "platform/Locale.h"
#include "platform/Paths.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>

namespace qlx {
namespace {

// Load/save option bits of the backup settings.
constexpr uint32_t kLoadSaveBackupsOn = 0x10;
constexpr uint32_t kLoadSaveSeparateBackupFolders = 0x20;
constexpr uint32_t kLoadSaveRemoveOldBackups = 0x4000;

constexpr size_t kStampLength = 14;
// A backup path this long gets a shorter name.
constexpr size_t kLongestBackupPath = 255;
constexpr int64_t kNanosecondsPerSecond = 1000000000;

std::map<const TDoc*, platform::FileTime>& BackupTimes() {
  static std::map<const TDoc*, platform::FileTime> times;
  return times;
}

StringView BackupNamePart(StringView path) {
  const size_t slash = path.find_last_of(u'/');
  return slash == StringView::npos ? path : path.substr(slash + 1);
}

// Where the extension of a file name begins (its "."), or the name's length without one.
size_t BackupExtensionStart(StringView name) {
  const size_t dot = name.find_last_of(u'.');
  return dot == StringView::npos ? name.size() : dot;
}

String BackupFolderWithSlash(String folder) {
  if (!folder.empty() && folder.back() != u'/') folder += u'/';
  return folder;
}

// Backups of one document are found by its name whatever the case, as the folder's listing
// groups them.
String BackupGroupKey(StringView name) { return platform::ToLower(name); }

// A folder the user plainly keeps other files in is never treated as a backup folder: its
// clean-up would delete everything without a stamp. The root and the home folder (and
// anything above it) are refused.
bool IsPlausibleBackupFolder(const String& folder) {
  const String path = BackupFolderWithSlash(folder);
  if (path.size() <= 1) return false;
  const char* home = std::getenv("HOME");
  if (!home || !*home) return true;
  const String homePath = BackupFolderWithSlash(platform::Utf8ToUtf16(home));
  return !(homePath.size() >= path.size() && homePath.compare(0, path.size(), path) == 0);
}

// How many backups of the group may stay: all of them without a limit.
size_t FilesToKeep(int32_t limitIndex, bool roomForNew) {
  if (limitIndex < 0 || limitIndex >= kNoBackupFileLimit) return SIZE_MAX;
  const size_t limit = static_cast<size_t>(kBackupFileLimits[limitIndex]);
  return roomForNew ? limit - 1 : limit;
}

// Shortens the name part so that the whole path stays below the length the file dialogs of
// old could handle: trailing dots go, then one more character, and "..." marks the cut.
String FitBackupPath(const String& folder, StringView fileName, const String& stamp) {
  const size_t extension = BackupExtensionStart(fileName);
  String stem(fileName.substr(0, extension));
  const String ext(fileName.substr(extension));
  String path = folder + stem + stamp + ext;
  bool shortened = false;
  while (path.size() >= kLongestBackupPath && !stem.empty()) {
    while (!stem.empty() && stem.back() == u'.') stem.pop_back();
    if (!stem.empty()) stem.pop_back();
    shortened = true;
    path = folder + stem + u"..." + stamp + ext;
  }
  return shortened ? path : folder + stem + stamp + ext;
}

bool CopyOrMoveBackup(const String& source, const String& target, bool move) {
  for (;;) {
    platform::FileError error = platform::FileError::None;
    const bool done = move ? platform::MoveFileTo(source, target, platform::ExistingTarget::Replace, &error)
                           : platform::CopyFileTo(source, target, platform::ExistingTarget::Replace, &error);
    if (done) return true;
    // A timed backup asks nobody (its boxes answer Cancel unseen, and beside the program no box
    // may show at all): the failure is reported once the write has ended.
    if (OnSnapshotWriteThread()) return false;
    if (MessageDlgFmtW(kErrorCreatingBackup, target, TMsgDlgType::Error,
                       MsgDlgButtons::Retry | MsgDlgButtons::Cancel) != ModalResult::Retry)
      return false;
  }
}

}  // namespace

// The written text went into a private temporary file (mode 0600); moved into the backups it
// takes the document file's mode, as a backup copied from the file keeps it.
namespace {
void KeepDocumentModeOnBackup(const TDoc& doc, const String& written) {
  if (platform::FileExists(doc.FileName)) platform::CopyFileMode(doc.FileName, written);
}
}  // namespace

TBackupSettings CurrentBackupSettings() {
  const TLoadSaveOptions& options = LoadSaveOptions();
  TBackupSettings settings;
  settings.Enabled = options.Flags & kLoadSaveBackupsOn;
  settings.SeparateFolders = options.Flags & kLoadSaveSeparateBackupFolders;
  settings.IntervalIndex = std::clamp<int32_t>(options.Backup_MinDiff, 0, 16);
  settings.LimitIndex = std::clamp<int32_t>(options.Backup_MaxFiles, 0, kNoBackupFileLimit);
  settings.AutoRemove = options.Flags & kLoadSaveRemoveOldBackups;
  settings.RemoveAfterDays = std::clamp<int32_t>(options.Backup_AutoRemoveAfter, 1, 3650);
  // Without the options holder (tools, tests) there is no backup folder, so no backups.
  if (OptionsHolderCreated()) settings.Folder = GetOptionsHolder().BackupFolder;
  return settings;
}

String BackupTimestamp(platform::FileTime writeTime) {
  const platform::TLocalDateTime t = platform::LocalDateTimeOf(writeTime / kNanosecondsPerSecond);
  char text[32];
  std::snprintf(text, sizeof text, " %.2d-%.2d-%.2d %.2d%.2d", t.Year % 100, t.Month, t.Day, t.Hour, t.Minute);
  return platform::Utf8ToUtf16(text);
}

String MakeBackupFileName(const String& targetPath, const String& sourceFile) {
  const auto info = platform::GetFileInfo(sourceFile);
  const String stamp = BackupTimestamp(info ? info->WriteTime : platform::CurrentFileTime());
  const size_t nameStart = targetPath.size() - BackupNamePart(targetPath).size();
  const size_t extension = nameStart + BackupExtensionStart(BackupNamePart(targetPath));
  return targetPath.substr(0, extension) + stamp + targetPath.substr(extension);
}

bool IsBackupTimestamp(StringView text) {
  if (text.size() != kStampLength) return false;
  static constexpr char kPattern[] = " 99-99-99 9999";
  for (size_t i = 0; i < kStampLength; ++i) {
    const char16_t c = text[i];
    const bool ok = kPattern[i] == '9' ? (c >= u'0' && c <= u'9') : c == static_cast<char16_t>(kPattern[i]);
    if (!ok) return false;
  }
  return true;
}

bool SplitBackupFileName(const String& path, String& stamp, String& documentName) {
  const StringView name = BackupNamePart(path);
  const size_t extension = BackupExtensionStart(name);
  if (extension < kStampLength + 1) return false;
  const StringView candidate = name.substr(extension - kStampLength, kStampLength);
  if (!IsBackupTimestamp(candidate)) return false;
  stamp = String(candidate);
  documentName = String(name.substr(0, extension - kStampLength)) + String(name.substr(extension));
  return true;
}

std::vector<TBackupEntry> SortBackupList(const String& folder) {
  std::vector<TBackupEntry> list;
  if (folder.empty() || !IsPlausibleBackupFolder(folder)) return list;
  for (const String& path : platform::FindFilesRecursive(BackupFolderWithSlash(folder), u"*", platform::EmptyFolders::Omit)) {
    TBackupEntry entry;
    entry.Path = path;
    if (!SplitBackupFileName(path, entry.Stamp, entry.DocumentName)) {
      platform::DeleteFileAt(path);
      continue;
    }
    const auto info = platform::GetFileInfo(path);
    entry.WriteTime = info ? info->WriteTime : 0;
    list.push_back(std::move(entry));
  }
  // The stamp counts after the name, so each document's backups lie together, oldest first.
  std::stable_sort(list.begin(), list.end(), [](const TBackupEntry& a, const TBackupEntry& b) {
    const String keyA = BackupGroupKey(a.DocumentName), keyB = BackupGroupKey(b.DocumentName);
    if (keyA != keyB) return keyA < keyB;
    return a.Stamp < b.Stamp;
  });
  return list;
}

bool MakeBackupCopyWith(const TBackupSettings& settings, const TBackupSource& source, uint32_t mode,
                        platform::FileTime now, String* made) {
  if (!settings.Enabled && !(mode & (BackupMode::EvenWhenOff | BackupMode::CleanOnly))) return true;
  if (settings.Folder.empty() || !IsPlausibleBackupFolder(settings.Folder)) return true;
  const String folder = BackupFolderWithSlash(settings.Folder);
  if (!(mode & BackupMode::CleanOnly)) platform::CreateDirectories(folder);

  if (settings.AutoRemove) {
    const int64_t oldest = now / kNanosecondsPerSecond - int64_t{settings.RemoveAfterDays} * 86400;
    for (const String& path : platform::FindFilesRecursive(folder, u"*", platform::EmptyFolders::Omit)) {
      const auto info = platform::GetFileInfo(path, platform::LinkRule::DontFollow);
      if (info && !info->IsDirectory && info->WriteTime / kNanosecondsPerSecond < oldest) platform::DeleteFileAt(path);
    }
  }
  std::vector<TBackupEntry> list = SortBackupList(folder);

  const bool cleanOnly = (mode & BackupMode::CleanOnly) || source.NameFile.empty();
  const String ownName(BackupNamePart(source.NameFile));
  const String ownKey = BackupGroupKey(ownName);
  std::optional<platform::TFileInfo> sourceInfo;
  if (!cleanOnly) sourceInfo = platform::GetFileInfo(source.SourceFile);
  if (!cleanOnly && !sourceInfo) return true;

  // Due unless the newest backup of the document is younger than the interval measured from
  // the source's own write time.
  bool due = !cleanOnly;
  if (due && !(mode & BackupMode::SkipInterval)) {
    const int64_t interval = int64_t{kBackupIntervalMinutes[settings.IntervalIndex]} * 60;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      if (BackupGroupKey(it->DocumentName) != ownKey) continue;
      if ((sourceInfo->WriteTime - it->WriteTime) / kNanosecondsPerSecond < interval) due = false;
      break;
    }
  }

  // Each group keeps its limit; the document's own keeps room for the backup about to come.
  for (size_t begin = 0; begin < list.size();) {
    size_t end = begin;
    const String key = BackupGroupKey(list[begin].DocumentName);
    while (end < list.size() && BackupGroupKey(list[end].DocumentName) == key) ++end;
    const size_t keep = FilesToKeep(settings.LimitIndex, due && key == ownKey);
    for (size_t i = begin; end - i > keep; ++i) platform::DeleteFileAt(list[i].Path);
    begin = end;
  }
  RemoveEmptySubfolders(folder);
  if (!due) return true;

  String targetFolder = folder;
  if (settings.SeparateFolders && settings.LimitIndex != 0) targetFolder += ownName + u"/";
  const String target = FitBackupPath(targetFolder, ownName, BackupTimestamp(sourceInfo->WriteTime));
  platform::CreateDirectories(targetFolder);
  if (!CopyOrMoveBackup(source.SourceFile, target, mode & BackupMode::MoveSource)) return false;
  if (made) *made = target;
  return true;
}

namespace {

// The source a document's backup copies: `file` when given, else the document's own file,
// named after the document (ODT and Write documents are saved as RTF, so their backups are
// named as RTF files), or after the given file Save As is about to overwrite.
TBackupSource BackupSourceOf(const TDoc& doc, const String& file, uint32_t mode) {
  TBackupSource source;
  source.SourceFile = file.empty() ? doc.FileName : file;
  source.NameFile = doc.FileName;
  if (mode & BackupMode::GivenFile) {
    source.NameFile = file;
  } else if (doc.Format == kFormatOdt || doc.Format == kFormatWri) {
    const size_t extension = source.NameFile.size() - BackupNamePart(source.NameFile).size() +
                             BackupExtensionStart(BackupNamePart(source.NameFile));
    source.NameFile = source.NameFile.substr(0, extension) + u".rtf";
  }
  return source;
}

void NoteBackupMade(TDoc& doc, platform::FileTime when) {
  TUndoHistory& history = History(doc);
  history.BackupMarker = history.Current;
  BackupTimes()[&doc] = when;
}

}  // namespace

bool MakeBackupCopy(TDoc* doc, const String& file, uint32_t mode) {
  TBackupSource source;
  if (doc) source = BackupSourceOf(*doc, file, mode);
  const platform::FileTime now = platform::CurrentFileTime();
  String made;
  if (!MakeBackupCopyWith(CurrentBackupSettings(), source, mode, now, &made)) return false;
  if (doc && !made.empty()) NoteBackupMade(*doc, now);
  return true;
}

platform::FileTime LastBackupTime(const TDoc& doc) {
  const auto found = BackupTimes().find(&doc);
  return found == BackupTimes().end() ? 0 : found->second;
}

void NoteBackupAttempt(const TDoc& doc, platform::FileTime when) { BackupTimes()[&doc] = when; }

namespace {

// How the work that writes a timed backup ended.
constexpr int kSnapshotBackupMade = 0;
constexpr int kSnapshotTextNotWritten = 1;
constexpr int kSnapshotBackupNotMade = 2;  // written, but it could not join the backups

// Writes the document as it is now into `temporary`, in the format its backups take.
uint8_t WriteBackupText(TDoc& doc, const String& temporary) {
  TDocSavingOptions options;
  options.Flags = SaveFlag::SaveCopy;
  options.Range = WholeMainStoryRange(doc);
  options.Format = doc.Format == kFormatOdt || doc.Format == kFormatWri ? kFormatRtf : doc.Format;
  options.TargetFile = temporary;
  options.DisplayName = doc.FileName;
  TSaveHostOverlayScope writingBackup(doc, TOverlayWrite::Backup, nullptr);
  return WriteDocument(doc, options);
}

// Timed backups of two documents may be written at once: their work in the folder (listing,
// pruning, copying and moving in) takes turns, so neither removes a folder the other is
// about to fill.
std::mutex gTimedBackupFolderWork;

// The backup folder's part of a timed backup touches nothing but files: it runs beside the
// program, which goes on with the user's keys while the disk works.
bool BackUpBesideProgram(const TBackupSettings& settings, const TBackupSource& source, uint32_t mode,
                         platform::FileTime now, String* made) {
  return RunOutsideSnapshotTurn([&] {
    const std::lock_guard folderWork(gTimedBackupFolderWork);
    return MakeBackupCopyWith(settings, source, mode, now, made);
  });
}

// The timed backup's work, made in slices: it records nothing of its own (backup times,
// markers); the program records the result once it has ended.
int WriteTimedBackupInSlices(TDoc& doc, const TBackupSettings& settings, const String& temporary,
                               platform::FileTime now) {
  if (doc.File.IsKept() && !BackUpBesideProgram(settings, BackupSourceOf(doc, {}, 0), 0, now, nullptr))
    return kSnapshotBackupNotMade;
  if (WriteBackupText(doc, temporary) != 0) return kSnapshotTextNotWritten;
  KeepDocumentModeOnBackup(doc, temporary);
  constexpr uint32_t kWrittenText = BackupMode::SkipInterval | BackupMode::MoveSource;
  String made;
  if (!BackUpBesideProgram(settings, BackupSourceOf(doc, temporary, kWrittenText), kWrittenText, now, &made) ||
      made.empty())
    return kSnapshotBackupNotMade;
  return kSnapshotBackupMade;
}

TTimedBackupResult StartTimedBackup(TDoc& doc, platform::FileTime now) {
  const TBackupSettings settings = CurrentBackupSettings();
  const String temporary = MakeTempFileNameOfKind(TTempFileKind::Tmp);
  if (temporary.empty() ||
      !StartSnapshotWrite(doc, TSnapshotWriteKind::Backup, temporary, now,
                          [&doc, settings, temporary, now] {
                            return WriteTimedBackupInSlices(doc, settings, temporary, now);
                          })) {
    // No thread could be made for the write (the system is short of them or of memory):
    // tried again after the interval.
    if (!temporary.empty()) platform::DeleteFileAt(temporary);
    NoteBackupAttempt(doc, now);
    return TTimedBackupResult::Failed;
  }
  return TTimedBackupResult::Running;
}

TTimedBackupResult FinishTimedBackup(TDoc& doc) {
  const std::optional<TSnapshotWriteEnd> done = PollSnapshotWrite(doc, TSnapshotWriteKind::Backup);
  if (!done) return TTimedBackupResult::Running;
  // Moved into the backups when made; what a failed write left is removed.
  platform::DeleteFileAt(done->Temporary);
  if (done->Result == kSnapshotBackupMade) {
    // The backup holds the document as it stood when its last run began: only if it is still
    // in that state is it backed up as it is now.
    TUndoHistory& history = History(doc);
    if (done->DocumentUnchanged) history.BackupMarker = history.Current;
    BackupTimes()[&doc] = done->Started;
    return TTimedBackupResult::Made;
  }
  NoteBackupAttempt(doc, done->Started);
  if (done->Result == kSnapshotBackupNotMade)
    MessageDlgFmtW(kErrorCreatingBackup, CurrentBackupSettings().Folder, TMsgDlgType::Error, MsgDlgButtons::OK);
  return TTimedBackupResult::Failed;
}

}  // namespace

void ForgetBackupTime(const TDoc& doc) {
  BackupTimes().erase(&doc);
  // A backup still being written of a closing document is given up: its thread unwinds at
  // once and its temporary file goes; the backups already made stay as they are.
  AbandonSnapshotWrite(doc, TSnapshotWriteKind::Backup);
}

bool TimedBackupRunning(const TDoc& doc) { return SnapshotWriteRunning(doc, TSnapshotWriteKind::Backup); }

std::optional<std::chrono::milliseconds> TimedBackupWait(const TDoc& doc, platform::FileTime now) {
  if (TimedBackupRunning(doc)) return kSnapshotWritePoll;
  const TBackupSettings settings = CurrentBackupSettings();
  if (!settings.Enabled || settings.Folder.empty()) return std::nullopt;
  if (!doc.Modified() || !doc.UndoHistory || doc.UndoHistory->BackupMarker == doc.UndoHistory->Current)
    return std::nullopt;
  if (CurrentSaveHost().IsScrapoBank(doc) && doc.ParagraphCount() <= 1) return std::nullopt;
  // Due once more whole seconds than the interval have passed since the last backup.
  const int64_t interval = int64_t{kBackupIntervalMinutes[settings.IntervalIndex]} * 60;
  const int64_t passed = (now - LastBackupTime(doc)) / kNanosecondsPerSecond;
  if (passed > interval) return std::chrono::milliseconds(0);
  return std::chrono::seconds(interval + 1 - passed);
}

TTimedBackupResult MakeTimedBackup(TDoc& doc, platform::FileTime now) {
  if (TimedBackupRunning(doc)) return FinishTimedBackup(doc);
  const std::optional<std::chrono::milliseconds> wait = TimedBackupWait(doc, now);
  if (!wait || wait->count() > 0) return TTimedBackupResult::NotDue;
  return StartTimedBackup(doc, now);
}

bool BackUpNow(TDoc& doc) {
  constexpr uint32_t kAtOnce = BackupMode::SkipInterval | BackupMode::EvenWhenOff;
  if (!doc.Modified()) return platform::FileExists(doc.FileName) && MakeBackupCopy(&doc, {}, kAtOnce);
  const String temporary = MakeTempFileNameOfKind(TTempFileKind::Tmp);
  if (temporary.empty()) return false;
  const uint8_t written = WriteBackupText(doc, temporary);
  if (written == 0) KeepDocumentModeOnBackup(doc, temporary);
  const bool made = written == 0 && MakeBackupCopy(&doc, temporary, kAtOnce | BackupMode::MoveSource);
  platform::DeleteFileAt(temporary);
  return made;
}

bool BackUpBeforeSave(TDoc& doc, const TDocSavingOptions& options, const String& file) {
  ISaveHost& host = CurrentSaveHost();
  if (options.ToMemory || (options.Flags & (SaveFlag::SaveCopy | SaveFlag::SaveHtml))) return true;
  if (host.WritingSafeCopy(doc) || host.WritingBackup(doc) || host.IsExportCopy(doc)) return true;
  if (!platform::FileExists(file)) return true;
  if (file == doc.FileName) return MakeBackupCopy(&doc, {}, 0);
  return MakeBackupCopy(&doc, file, BackupMode::GivenFile);
}

}  // namespace qlx
