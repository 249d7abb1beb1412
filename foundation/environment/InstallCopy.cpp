/*
 * Builds lists of source and target pairs for installing the program elsewhere, carries a list out
 * on a worker thread, and logs the result so that it can be undone. A list function turns the
 * sources into copies, TInstallWorker makes them in order and keeps a record of what it really
 * made, and WriteInstallLog or FinishComputerInstall turns that record into log lines. Through all
 * these stages a target ending in "/" means a folder. The worker and its controlling thread meet
 * in an atomic state: the failed target may be read while it is Asking, the made list once it is
 * Finished or Failed.
 */
#include "foundation/environment/InstallCopy.h"

#include "foundation/environment/AppEnvironment.h"
#include "foundation/environment/AppFolders.h"
#include "foundation/environment/DesktopIntegration.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/DirectoryWalk.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/Unicode.h"

#include <chrono>
#include <sstream>

namespace qlx {

namespace {

// AddToInstallLog compares whole lines, prefix included, so a changed spelling here would no
// longer match the lines of an earlier installation and would record the same path twice.
constexpr char kInstallFileCopy[] = "File Copy: ";
constexpr char kInstallMadeDir[] = "Made Dir: ";
// The program's shipped lexicons, where an installation, a portable copy or the build tree
// keeps them; the copy gets them beside its program, the first place it looks.
constexpr const char16_t* kLexiconFolderPlaces[] = {u"spellcheck/", u"../spellcheck/", u"../share/quillora/spellcheck/"};

// The entry itself is examined, so a link to a folder fails the test, as does a missing path.
// Callers strip the trailing slash first, because POSIX systems resolve "link/" through the link
// even in calls that do not follow links.
bool IsRealInstallFolder(const String& path) {
  const std::optional<platform::TFileInfo> info = platform::GetFileInfo(path, platform::LinkRule::DontFollow);
  return info && info->IsDirectory && !info->IsLink;
}

// The tree below `folder` as copies into `target`: files and empty folders, never a link.
void AddInstallTree(const String& folder, const String& target, std::vector<TInstallCopy>& list) {
  // The root keeps its trailing slash so that cutting its length off a found path leaves a
  // relative one: with root "/a/b/", the path "/a/b/c/d.txt" becomes "c/d.txt".
  const String root = platform::IncludeTrailingSeparator(folder);
  if (!IsRealInstallFolder(ExcludeTrailingBackslash(root))) return;
  for (const String& path : platform::FindFilesRecursive(root, u"*", platform::EmptyFolders::List)) {
    // The relative part is cut by length alone, so a path that does not begin with the root would
    // give a meaningless target.
    if (!path.starts_with(root)) continue;
    const std::optional<platform::TFileInfo> info = platform::GetFileInfo(path, platform::LinkRule::DontFollow);
    if (!info || info->IsLink) continue;
    String relative = path.substr(root.size());
    // The added slash tells CopyOne to make a folder instead of copying a file.
    if (info->IsDirectory) relative = platform::IncludeTrailingSeparator(relative);
    list.push_back({path, target + relative});
  }
}

}  // namespace

TInstallDirection InstallDirection() {
  // The start-up found out once where the program runs from.
  return ProgramPaths.Portable ? TInstallDirection::ToComputer : TInstallDirection::ToRemovable;
}

TInstallSources RunningInstallSources() {
  TInstallSources from;
  from.ProgramFile = OwnExecutablePath();
  from.ProgramFolder = platform::FolderPart(from.ProgramFile);
  from.UserFolder = GetAppFolder(TAppFolder::UserFolder);
  from.UserData = GetAppFolder(TAppFolder::UserData);
  return from;
}

// The order matters, since a later copy replaces an earlier one with the same target: a lexicon in
// the user folder's own "spellcheck/" takes the place of the shipped one.
std::vector<TInstallCopy> PortableCopyList(const TInstallSources& from, const String& destination) {
  const String target = platform::IncludeTrailingSeparator(destination);
  std::vector<TInstallCopy> list;
  list.push_back({from.ProgramFile, target + platform::NamePart(from.ProgramFile)});
  // The first place that is a real folder wins and ends the search. Wherever it was found, its
  // contents go to "spellcheck/" in the copy.
  for (const char16_t* place : kLexiconFolderPlaces) {
    const String folder = platform::IncludeTrailingSeparator(from.ProgramFolder) + place;
    if (!IsRealInstallFolder(ExcludeTrailingBackslash(folder))) continue;
    AddInstallTree(platform::AbsolutePath(folder), target + u"spellcheck/", list);
    break;
  }
  AddInstallTree(from.UserFolder, target, list);
  // Listed without a look at the disk: if there is no data file yet, CopyOne skips the missing
  // source.
  list.push_back({platform::IncludeTrailingSeparator(from.UserData) + u"qlx.dat", target + u"qlx.dat"});
  return list;
}

// The folders are asked of the platform and not of GetAppFolder, which RunningInstallSources uses
// for the folders of the running copy.
TRegularUserFolders RegularUserFolders() {
  TRegularUserFolders folders;
  folders.UserFolder = platform::IncludeTrailingSeparator(platform::GetSpecialFolder(platform::SpecialFolder::Documents)) + u"Quillora/";
  folders.UserData = platform::IncludeTrailingSeparator(platform::GetSpecialFolder(platform::SpecialFolder::UserData)) + u"Quillora/";
  return folders;
}

namespace {

// What stays with the portable copy: its program, licence, data file, settings and log
// are handled on their own, and temporary files belong to no one.
bool StaysWithPortableCopy(const String& name, const String& programName) {
  // Names are compared exactly, case included, and just for files directly in the program folder.
  // A "License.txt" in a subfolder travels with its tree.
  static constexpr const char16_t* kOwnFiles[] = {u"License.txt", u"qlx.dat", u"Quillora.ini", u"Install.log"};
  if (name == programName || name.ends_with(u".tmp")) return true;
  for (const char16_t* own : kOwnFiles)
    if (name == own) return true;
  return false;
}

}  // namespace

std::vector<TInstallCopy> ComputerCopyList(const TInstallSources& from, const TRegularUserFolders& to,
                                           const String& destination) {
  const String target = platform::IncludeTrailingSeparator(destination);
  const String userFolder = platform::IncludeTrailingSeparator(to.UserFolder);
  const String programFolder = platform::IncludeTrailingSeparator(from.ProgramFolder);
  const String programName = platform::NamePart(from.ProgramFile);
  std::vector<TInstallCopy> list;
  // Entries that are neither a folder nor a file fall through both branches and are not copied.
  for (const platform::TDirEntry& entry : platform::ListFolder(programFolder)) {
    const String source = programFolder + entry.Name;
    if (entry.Kind == platform::EntryKind::Folder) {
      // The portable copy's private temporary folder belongs to no one either.
      if (entry.Name == u"Temp") continue;
      // The lexicons the program ships stay beside it; the user's folders go to the user folder.
      const String folder = (entry.Name == u"spellcheck" ? target : userFolder) + entry.Name + u"/";
      // The folder itself first: an empty one is made too.
      list.push_back({platform::IncludeTrailingSeparator(source), folder});
      // The tree keeps its shape below the new folder: "Letters/a.rtf" in the portable copy
      // becomes "Letters/a.rtf" in the user folder.
      AddInstallTree(source, folder, list);
    } else if (entry.Kind == platform::EntryKind::File && !StaysWithPortableCopy(entry.Name, programName)) {
      list.push_back({source, userFolder + entry.Name});
    }
  }
  // The loop left out the program and the data file, which would otherwise have landed in the user
  // folder. They are added here with their own targets.
  list.push_back({from.ProgramFile, target + programName});
  list.push_back({programFolder + u"qlx.dat", platform::IncludeTrailingSeparator(to.UserData) + u"qlx.dat"});
  return list;
}

String NormalisedInstallDestination(const String& text, const String& home) {
  String path = text;
  while (!path.empty() && (path.front() == u' ' || path.front() == u'\t')) path.erase(0, 1);
  while (!path.empty() && (path.back() == u' ' || path.back() == u'\t')) path.pop_back();
  // Tested before the path is made absolute, because afterwards a relative text could no longer be
  // told from a full path. An empty result means refusal.
  if (!platform::IsAbsolutePath(path)) return {};
  path = platform::AbsolutePath(path);
  while (path.size() > 1 && path.back() == u'/') path.pop_back();
  // The install log holds one path per line, so a line break in the destination would split its
  // records.
  if (path.find_first_of(u"\r\n") != String::npos) return {};
  // A bare drive (a mount point holding more than the copy) or the home folder gets a folder
  // of its own, so that the uninstaller's folder is the copy's alone.
  const String parent = platform::FolderPart(path), grandParent = platform::FolderPart(parent);
  // Drives are mounted one or two levels below these folders, so both parent and grandparent are
  // compared. "/media/STICK" and "/run/media/user/STICK" become ".../STICK/Quillora", while
  // "/media/user/STICK/tools" stays as it is. For "/" the path is emptied first, which gives
  // "/Quillora" and not "//Quillora".
  if (path == u"/" || path == ExcludeTrailingBackslash(home) || parent == u"/media" || parent == u"/mnt" ||
      grandParent == u"/media" || grandParent == u"/run/media")
    path = (path == u"/" ? String() : path) + u"/Quillora";
  return path;
}

String InstallLogOf(const String& destination) { return platform::IncludeTrailingSeparator(destination) + u"Install.log"; }

// Compares the new line with each line of the log and appends it if none is equal, so repeating an
// installation over the same folder does not lengthen the log.
void AddToInstallLog(std::string& log, const std::string& prefix, const String& path) {
  const std::string line = prefix + platform::Utf16ToUtf8(path);
  std::istringstream lines(log);
  for (std::string existing; std::getline(lines, existing);) {
    // A log with Windows line ends still matches, since the carriage return that getline leaves is
    // dropped before the comparison.
    if (!existing.empty() && existing.back() == '\r') existing.pop_back();
    if (existing == line) return;
  }
  // Without this, a log whose last line is not ended would have the new record glued to that line.
  if (!log.empty() && log.back() != '\n') log += '\n';
  log += line + "\n";
}

int RemoveInstalledCopy(const String& logPath) {
  const std::optional<Bytes> log = platform::ReadWholeFile(logPath);
  // Links in the way to the log are resolved first, so the removal is bounded by the folder's real
  // path. A root shorter than two characters, such as "/", is refused below, and so is an
  // unreadable log; both return 0.
  const String root = ExcludeTrailingBackslash(platform::ResolvedPath(ExcludeTrailingBackslash(platform::FolderPart(logPath))));
  if (!log || root.size() < 2 || !IsRealInstallFolder(root)) return 0;
  return int(RemoveRecordedFiles(*log, TInstallationScope{root, {}}).Removed.size());
}

TInstallWorker::TInstallWorker(std::vector<TInstallCopy> list) : List(std::move(list)) {}

// A std::thread that is still joinable when destroyed ends the program, so the worker is told to
// stop and then waited for. This blocks until a copy in progress has ended.
TInstallWorker::~TInstallWorker() {
  Abort();
  if (Thread.joinable()) Thread.join();
}

void TInstallWorker::Start() {
  // Set before the thread exists: set afterwards, it could overwrite the Finished or Failed of a
  // short run. Start is for one call per worker, because assigning to a joinable std::thread ends
  // the program.
  State_.store(TState::Copying, std::memory_order_release);
  Thread = std::thread([this] { Run(); });
}

void TInstallWorker::Abort() {
  StopRequested = true;
  // A question waiting for its answer is answered Abort.
  TState asking = TState::Asking;
  if (State_.load() == asking) Answer(ModalResult::Abort);
}

void TInstallWorker::Answer(int modalResult) {
  // The value goes in before the state. The release store of Answered pairs with the acquire load
  // in WaitForAnswer, so the worker sees this value although it is stored relaxed.
  AnswerValue.store(modalResult, std::memory_order_relaxed);
  State_.store(TState::Answered, std::memory_order_release);
}

int TInstallWorker::WaitForAnswer(const String& target) {
  // Written before the state turns to Asking, so a thread that reads Asking through State() also
  // sees the finished string.
  Failed = target;
  State_.store(TState::Asking, std::memory_order_release);
  while (State_.load(std::memory_order_acquire) == TState::Asking) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Leaving Answered here lets a second failure of the same file show up as a new question.
  State_.store(TState::Copying, std::memory_order_release);
  return AnswerValue.load(std::memory_order_relaxed);
}

// Makes the folder and its missing parents, recording each one made, outermost first.
void TInstallWorker::MakeFoldersOf(const String& folder) {
  // Climbs from the folder to the first ancestor that exists. With just "/a" present, "/a/b/c"
  // gives "/a/b" and then "/a/b/c". Folders already there are not recorded, so a removal leaves
  // them alone, and parents recorded before children are empty by the time the reversed removal
  // reaches them.
  std::vector<String> missing;
  for (String step = folder; step.size() > 1 && !platform::GetFileInfo(step, platform::LinkRule::DontFollow);
       step = platform::FolderPart(step))
    missing.insert(missing.begin(), step);
  for (const String& step : missing)
    if (platform::CreateDirectories(step)) MadeList.push_back({String(), platform::IncludeTrailingSeparator(step)});
}

bool TInstallWorker::CopyOne(const TInstallCopy& copy) {
  if (copy.Target.ends_with(u"/")) {
    MakeFoldersOf(ExcludeTrailingBackslash(copy.Target));
    return true;
  }
  const String folder = platform::FolderPart(copy.Target);
  // Retry goes round the whole loop, so the source is looked for and the folders are made again,
  // in case a drive was taken out and put back.
  for (;;) {
    // A missing source is skipped without a question.
    if (!platform::FileExists(copy.Source)) return true;
    MakeFoldersOf(folder);
    if (platform::CopyFileTo(copy.Source, copy.Target, platform::ExistingTarget::Replace, nullptr, platform::LinkRule::DontFollow)) {
      // Recorded after the copy succeeded, so skipped and ignored files never reach the install
      // log.
      MadeList.push_back(copy);
      return true;
    }
    const int answer = WaitForAnswer(copy.Target);
    // Ignore counts as handled and the run goes on; an answer other than Ignore or Retry ends it
    // as Failed.
    if (answer == ModalResult::Ignore) return true;
    if (answer != ModalResult::Retry) return false;
  }
}

void TInstallWorker::Run() {
  for (const TInstallCopy& copy : List) {
    if (StopRequested || !CopyOne(copy)) {
      State_.store(TState::Failed, std::memory_order_release);
      return;
    }
    // Counts handled entries, including skipped and ignored ones, so a finished run always reaches
    // Count().
    Copied_.fetch_add(1, std::memory_order_release);
  }
  State_.store(TState::Finished, std::memory_order_release);
}

bool WriteInstallLog(const String& destination, const std::vector<TInstallCopy>& made) {
  const String logPath = InstallLogOf(destination);
  // An earlier log is the starting point, so its lines survive; with none, the log starts empty.
  std::string log = platform::ReadWholeFile(logPath).value_or("");
  for (const TInstallCopy& entry : made) {
    const bool folder = entry.Target.ends_with(u"/");
    AddToInstallLog(log, folder ? kInstallMadeDir : kInstallFileCopy, folder ? ExcludeTrailingBackslash(entry.Target) : entry.Target);
  }
  return platform::ReplaceFileAtomically(logPath, log);
}

}  // namespace qlx

namespace qlx {

namespace {

bool AddLinesToLogFile(const String& logPath, const std::vector<std::pair<const char*, String>>& lines) {
  std::string log = platform::ReadWholeFile(logPath).value_or("");
  for (const auto& [prefix, path] : lines) AddToInstallLog(log, prefix, path);
  return platform::ReplaceFileAtomically(logPath, log);
}

}  // namespace

String DesktopFolder() {
  const String home = platform::GetSpecialFolder(platform::SpecialFolder::Home);
  const String dirs = platform::GetSpecialFolder(platform::SpecialFolder::UserConfig) + u"/user-dirs.dirs";
  // The user's own setting wins; "Desktop" in the home folder is the fallback when the file is
  // missing or names no such folder.
  const String named = platform::ParseUserDirsValue(platform::ReadWholeFile(dirs).value_or(""), "XDG_DESKTOP_DIR", home);
  return named.empty() ? home + u"/Desktop" : named;
}

String DesktopLauncherPath() { return platform::IncludeTrailingSeparator(DesktopFolder()) + u"Quillora Word Processor.desktop"; }

bool FinishComputerInstall(const String& destination, const String& program, const std::vector<TInstallCopy>& made,
                           const TRegularUserFolders& to, TComputerInstallFiles* written) {
  // The trailing slash keeps "/apps/q2/x" out of an installation in "/apps/q". The record of the
  // destination folder itself ends in "/" too, so it equals the root and is kept.
  const String root = platform::IncludeTrailingSeparator(destination);
  std::vector<TInstallCopy> inDestination;
  for (const TInstallCopy& entry : made)
    if (entry.Target.starts_with(root)) inDestination.push_back(entry);
  // A log that cannot be saved turns the result false but does not stop the remaining steps.
  bool ok = WriteInstallLog(destination, inDestination);
  std::vector<std::pair<const char*, String>> lines;
  for (const TInstallCopy& entry : inDestination) {
    const bool folder = entry.Target.ends_with(u"/");
    lines.emplace_back(folder ? kInstallMadeDir : kInstallFileCopy, folder ? ExcludeTrailingBackslash(entry.Target) : entry.Target);
  }
  TComputerInstallFiles files;
  const std::string entry = DesktopEntryText(program);
  // Leaves before anything is written to the desktop; the destination's log has been handled by
  // then.
  if (entry.empty()) return false;
  if (RegisterFileAssociations(program)) files.MenuEntry = DesktopEntryPath();
  const String desktop = DesktopFolder();
  // The launcher is written only into a real folder, never through a link put in its place.
  if (platform::CreateDirectories(desktop) && IsRealInstallFolder(desktop)) {
    const String launcher = DesktopLauncherPath();
    const std::optional<platform::TFileInfo> existing = platform::GetFileInfo(launcher, platform::LinkRule::DontFollow);
    // An earlier launcher that is a plain file is replaced; a link or a folder of that name is
    // left alone and no launcher is reported.
    if ((!existing || (!existing->IsLink && !existing->IsDirectory)) && platform::ReplaceFileAtomically(launcher, entry))
      files.Launcher = launcher;
  }
  files.UninstallEntry = WriteUninstallEntry(program);
  for (const String* file : {&files.MenuEntry, &files.Launcher, &files.UninstallEntry})
    if (!file->empty()) lines.emplace_back(kInstallFileCopy, *file);
  if (!platform::CreateDirectories(ExcludeTrailingBackslash(to.UserData)) ||
      !AddLinesToLogFile(platform::IncludeTrailingSeparator(to.UserData) + u"Install.log", lines))
    ok = false;
  if (written) *written = files;
  return ok;
}

}  // namespace qlx
