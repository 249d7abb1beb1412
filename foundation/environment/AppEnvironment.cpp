#include "foundation/environment/AppEnvironment.h"

#include "foundation/environment/AppFolders.h"
#include "foundation/environment/CommandLine.h"
#include "foundation/settings/DataFile.h"
#include "foundation/text/DateTimeFormatting.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Locale.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/TempFiles.h"
#include "platform/Unicode.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

namespace qlx {

TProgramPaths ProgramPaths;
TRestartEnvironment RestartEnvironment;
// An empty function until one is assigned, and while it is empty ScheduleDownloadedProgram refuses
// each download.
TDownloadVerifier DownloadVerifier;

namespace {

// The settings file a portable copy keeps beside its program.
constexpr char16_t kPortableSettingsFileName[] = u"Quillora.ini";
// The name under which the update download is saved; it is removed with the leftovers.
constexpr char16_t kSetupFileName[] = u"Quillora Word Processor Setup.exe";

// An empty optional means the folder has not been worked out yet. Returned by reference so that
// GetTempFolder can fill it and ClearTempFolderCache can reset it.
std::optional<String>& TempFolderCache() {
  static std::optional<String> folder;
  return folder;
}

TPendingProgram& Pending() {
  static TPendingProgram pending;
  return pending;
}

// Tries the places in order, each only when the one before gave nothing usable. A portable copy
// whose own folder cannot be made private therefore falls back to the per-user one.
String ComputeTempFolder() {
  String folder;
  if (ProgramPaths.Portable) {
    const String candidate = GetAppFolder(TAppFolder::UserData) + u"Temp";
    if (platform::MakePrivateFolder(candidate)) folder = candidate;
  }
  if (folder.empty()) folder = platform::PrivateTempFolder();
  // The last resort is the program's own folder in Documents rather than Documents itself,
  // so that the instance lock and the leftovers stay among the program's files.
  if (folder.empty() || !FolderExists(folder)) folder = GetAppFolder(TAppFolder::UserFolder);
  // Callers append file names directly, so the separator must be there; those that hand the folder
  // to the platform layer strip it again.
  IncludeTrailingBackslash(folder);
  return folder;
}

String MakeName(StringView prefix, StringView suffix) {
  const auto path = platform::CreateTempFileIn(ExcludeTrailingBackslash(GetTempFolder()), prefix, suffix);
  return path ? *path : String();
}

// Digits of `value` in groups of three parted by a blank.
String GroupedDigits(uint64_t value) {
  const std::string digits = std::to_string(value);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A blank goes in wherever the number of digits still to come is a multiple of three, but not
    // in front: 1234567 becomes "1 234 567".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return platform::Widen(out);
}

String Compose(const std::vector<String>& parts) {
  String text;
  for (size_t i = 0; i < parts.size(); ++i) text += (i ? u"/" : u"") + parts[i];
  return text;
}

}  // namespace

// The order matters: the mount point is derived from the program folder, and the portable test
// needs both the executable path and the folder. An empty executable path counts as not portable.
void InitProgramPaths() {
  ProgramPaths.ExePath = platform::ExecutablePath();
  ProgramPaths.ProgramFolder = platform::GetSpecialFolder(platform::SpecialFolder::ProgramFolder);
  ProgramPaths.ProgramMount = platform::MountPointOf(ProgramPaths.ProgramFolder);
  ProgramPaths.Portable =
      !ProgramPaths.ExePath.empty() &&
      (IsRemovableDrivePath(ProgramPaths.ExePath) ||
       platform::FileExists(platform::IncludeTrailingSeparator(ProgramPaths.ProgramFolder) + kPortableSettingsFileName));
}

String GetTempFolder() {
  auto& cache = TempFolderCache();
  if (!cache) {
    cache = ComputeTempFolder();
    // Runs once for each time the folder is worked out, so the first call after
    // ClearTempFolderCache registers the process again.
    platform::RegisterRunningInstance(ExcludeTrailingBackslash(*cache));
  }
  return *cache;
}

void ClearTempFolderCache() { TempFolderCache().reset(); }

String MakeTempFileName(StringView suffix) { return MakeName(u"~Qor", suffix); }
String MakeTempFileNameNoTilde(StringView suffix) { return MakeName(u"Qor", suffix); }

String MakeTempFileNameOfKind(TTempFileKind kind) {
  static constexpr const char16_t* kSuffixes[] = {u".tmp", u".qad", u".rtf", u".bmp"};
  // The suffixes stand in the order of the TTempFileKind values. The mask keeps the index within
  // the four entries, so a new kind needs both a new suffix and a wider mask.
  return MakeTempFileName(kSuffixes[static_cast<size_t>(kind) & 3]);
}

String CreateTempSubfolder() {
  const auto path = platform::CreateTempSubfolderIn(ExcludeTrailingBackslash(GetTempFolder()));
  return path ? *path : String();
}

bool CanUseTempFileName(StringView name) {
  // These names would lead out of the temporary folder or stand for a folder instead of a file in
  // it.
  if (name.empty() || name.find(u'/') != StringView::npos || name == u"." || name == u"..") return false;
  const String path = GetTempFolder() + String(name);
  if (platform::FileExists(path)) return platform::CanOpenForReading(path);
  return platform::CanCreateFileExclusively(path);
}

bool DeleteLeftoverTempFiles() {
  return platform::DeleteLeftoverTempFilesIn(ExcludeTrailingBackslash(GetTempFolder()), kSetupFileName);
}

// The answer is stored under the mount point, so the first path asked about decides for all others
// on it until the program ends.
bool IsRemovableDrivePath(const String& path) {
  static std::map<String, bool> cache;
  const String mount = platform::MountPointOf(path);
  const auto found = cache.find(mount);
  if (found != cache.end()) return found->second;
  const bool removable = platform::IsOnRemovableMedia(path);
  cache[mount] = removable;
  return removable;
}

String GetFullLongPath(const String& path) { return platform::AbsolutePath(path); }

// Characters are dropped without a replacement: "a:b" gives "ab", and a text made only of such
// characters comes back empty.
String StripInvalidFileNameChars(StringView text) {
  String out;
  for (const char16_t c : text)
    if (String(u"\"*/:<>?\\|").find(c) == String::npos) out += c;
  return out;
}

String GetCurrentDir() {
  String folder = platform::CurrentDirectory();
  IncludeTrailingBackslash(folder);
  return folder;
}

uint32_t GetFileSizeByName(const String& name) {
  const auto size = platform::FileSizeOf(name);
  return size ? static_cast<uint32_t>(*size) : 0xFFFFFFFFu;
}

// Three ranges: plain bytes, then whole megabytes or rounded kilobytes, then megabytes with two
// decimals. 100000 gives (100000 + 512) / 1024 = 98 KB, 2097152 divides evenly and gives 2 MB, and
// 20000000 gives 1907 hundredths, shown as 19.07 MB with a point as separator.
String FileSizeText(uint64_t size) {
  if (size < 65535) return GroupedDigits(size) + u" bytes";
  if (size < 16777215) {
    if (size % 1048576 == 0) return GroupedDigits(size / 1048576) + u" MB";
    return GroupedDigits((size + 512) / 1024) + u" KB";
  }
  // Hundredths of a megabyte, rounded to nearest.
  const uint64_t hundredths = (size * 100 + 524288) / 1048576;
  char fraction[4];
  // The padding keeps 7 hundredths as "07"; without it 19.07 would read as 19.7.
  std::snprintf(fraction, sizeof fraction, "%02u", static_cast<unsigned>(hundredths % 100));
  return GroupedDigits(hundredths / 100) + String(1, platform::DecimalSeparator()) + platform::Widen(fraction) + u" MB";
}

String FileSizeTextOfFile(const String& name) {
  const auto size = platform::FileSizeOf(name);
  // A file whose size cannot be had is shown as "0 bytes".
  return FileSizeText(size ? *size : 0);
}

String FileSizeTextOfFolder(const String& folder) { return FileSizeText(GetFolderSizeOnDisk(folder)); }

// The order of the arguments counts: a first file "ab" matches a second file "abc", but not the
// other way round. Both files are read into memory whole, and a failed read gives false.
bool FilesContentEqual(const String& first, const String& second) {
  const auto a = platform::ReadWholeFile(first);
  const auto b = platform::ReadWholeFile(second);
  // Over the first file's length, as callers compare files of equal size.
  return a && b && b->size() >= a->size() && b->compare(0, a->size(), *a) == 0;
}

bool FilesEqual(const String& first, const String& second) {
  const uint32_t size = GetFileSizeByName(first);
  // The sizes go first to spare reading files that differ. Two missing files share the size
  // 0xFFFFFFFF and pass that test, so the result then rests on the content comparison, which needs
  // both reads to succeed.
  return size == GetFileSizeByName(second) && FilesContentEqual(first, second);
}

bool HasUtf8Bom(const String& name) {
  const auto data = platform::ReadWholeFile(name);
  return data && data->rfind("\xEF\xBB\xBF", 0) == 0;
}

double GetFileTimeLocal(const String& name, bool creation) {
  const auto info = platform::GetFileInfo(name);
  if (!info) return CurrentLocalDateTime();
  constexpr platform::FileTime kSecond = 1000000000;
  const platform::FileTime time = creation ? info->CreationTime : info->WriteTime;
  // Whole seconds rounded down (also before 1970), then even seconds, as the packed
  // date-time form keeps them.
  int64_t seconds = time / kSecond - (time % kSecond < 0 ? 1 : 0);
  // Adding 2 before the second remainder keeps the amount at 0 or 1 for negative seconds as well:
  // 7 becomes 6, and -1 becomes -2.
  seconds -= ((seconds % 2) + 2) % 2;
  return SerialFromDateTime(platform::LocalDateTimeOf(seconds));
}

double GetFileModifiedTime(const String& name) { return GetFileTimeLocal(name, false); }
double GetFileCreationTime(const String& name) { return GetFileTimeLocal(name, true); }

int64_t DateTimeToSeconds(double dateTime) {
  // Day 0 of the date-time (1899-12-30) is day 693594 counted from 0001-01-01 as day 1.
  const double days = std::floor(dateTime);
  // Rounding to milliseconds first keeps a time stored a hair below a whole second from losing
  // that second in the division. As floor was used, the fraction is never negative: -0.25 is day
  // -1 plus 0.75, or 64800 seconds.
  const auto milliseconds = static_cast<int64_t>(std::llround((dateTime - days) * 86400000.0));
  return (static_cast<int64_t>(days) + 693594) * 86400 + milliseconds / 1000;
}

bool SaveStringToFile(const String& name, std::string_view bytes) { return platform::ReplaceFileAtomically(name, bytes); }

String EscapeMenuCaption(StringView text) {
  if (text == u"-") return u"- ";
  String out;
  for (const char16_t c : text) {
    out += c;
    // Menus take a single "&" as the mark of an access key, so a literal one has to be doubled.
    if (c == u'&') out += u'&';
  }
  return out;
}

String MakeGuidText() {
  const auto id = platform::NewUuid();
  // 32 hex digits, four hyphens and the closing null.
  char text[37];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", id[0], id[1],
                id[2], id[3], id[4], id[5], id[6], id[7], id[8], id[9], id[10], id[11], id[12], id[13], id[14], id[15]);
  return platform::Widen(text);
}

String GetWindowsUserName() { return platform::UserName(); }

// Shortens in stages, measuring again after each cut: first the folders, then the file name. The
// root is set apart and is not cut. The result can still be wider than `width`, as the name is not
// cut below ten characters.
String EllipsizePath(const String& path, const std::function<int(StringView)>& textWidth, int width, bool keepFolders) {
  String text = path;
  if (!keepFolders && !path.empty() && path.back() != u'/') {
    const size_t slash = path.rfind(u'/');
    if (slash != String::npos) text = path.substr(slash + 1);
  }
  if (textWidth(text) <= width) return text;

  // The root: up to the first "/" with every "/" right after it.
  String root;
  const size_t first = text.find(u'/');
  if (first != String::npos) {
    size_t end = first;
    while (end < text.size() && text[end] == u'/') ++end;
    root = text.substr(0, end);
  }
  // Can be negative when the root alone is too wide; both loops then run to their limits.
  const int available = width - textWidth(root);
  std::vector<String> parts;
  {
    const String rest = text.substr(root.size());
    size_t start = 0;
    for (;;) {
      const size_t slash = rest.find(u'/', start);
      parts.push_back(rest.substr(start, slash == String::npos ? String::npos : slash - start));
      if (slash == String::npos) break;
      start = slash + 1;
    }
  }

  // Folders give way first: the second part while more than two remain, else the first.
  std::vector<String> kept = parts;
  size_t dotsAt = String::npos;
  auto composed = [&] {
    std::vector<String> shown = kept;
    // The dots are added only to this copy, so `kept` holds real parts alone and its size can
    // steer the loop below.
    if (dotsAt != String::npos) shown.insert(shown.begin() + static_cast<long>(dotsAt), u"...");
    return Compose(shown);
  };
  // With the root "/", home/user/docs/a.txt becomes home/.../docs/a.txt, then home/.../a.txt, and
  // at last .../a.txt. The last part always stays.
  while (kept.size() > 1 && textWidth(composed()) > available) {
    if (kept.size() > 2) {
      kept.erase(kept.begin() + 1);
      dotsAt = 1;
    } else {
      kept.erase(kept.begin());
      dotsAt = 0;
    }
  }

  // Then the file name loses characters from its middle.
  String& name = kept.back();
  bool shortened = false;
  auto nameWithDots = [&] {
    if (!shortened) return composed();
    const String saved = name;
    // The dots go in only for measuring and come out again, so that the next cut removes a
    // character of the name and not a dot.
    name.insert(name.size() / 2, u"...");
    const String result = composed();
    name = saved;
    return result;
  };
  while (name.size() > 10 && textWidth(nameWithDots()) > available) {
    name.erase(name.size() / 2, 1);
    shortened = true;
  }
  if (shortened) name.insert(name.size() / 2, u"...");
  return root + composed();
}

bool IsProcessElevated() { return false; }
bool RunElevated() { return false; }

const TPendingProgram& PendingProgram() { return Pending(); }

void ScheduleRestart() { ScheduleRestartWith(CommandLineArguments()); }

// Overwrites whatever was pending before, an accepted download included.
void ScheduleRestartWith(std::vector<String> arguments) {
  // The own executable with its arguments, each passed on as it is: nothing is joined into a
  // command line that would have to be split (and could be misread) again.
  Pending().Program = OwnExecutablePath();
  Pending().Arguments = std::move(arguments);
}

// Asks the platform directly as long as InitProgramPaths has not filled in the path.
String OwnExecutablePath() { return ProgramPaths.ExePath.empty() ? platform::ExecutablePath() : ProgramPaths.ExePath; }

bool ConfirmRestart() {
  if (!RestartEnvironment.Silent &&
      MessageDlg("Quillora needs to be restarted in order for the configuration changes to take effect.",
                 TMsgDlgType::Confirm, MsgDlgButtons::OK | MsgDlgButtons::Cancel) != ModalResult::OK)
    return false;
  // Counts afresh after each OK, so the user can close the other instances and go on. The count
  // includes this instance, hence more than one. With no counting function set, there is no
  // waiting.
  while (RestartEnvironment.CountInstanceWindows && RestartEnvironment.CountInstanceWindows() > 1) {
    if (MessageDlg("Please close other running instances of Quillora.", TMsgDlgType::Warning,
                   MsgDlgButtons::OK | MsgDlgButtons::Cancel) != ModalResult::OK)
      return false;
  }
  ScheduleRestart();
  return true;
}

bool ScheduleDownloadedProgram(const String& path) {
  if (DownloadVerifier && DownloadVerifier(path)) {
    Pending().Program = path;
    // Drops arguments left from a restart scheduled earlier, which were not meant for this
    // program. A refused download leaves the pending program as it was.
    Pending().Arguments.clear();
    return true;
  }
  // Without a check against a trusted signature or checksum, running the file would run
  // whatever the download delivered; the user gets its place and decides.
  ShowInformationFmtW(
      "The downloaded file was saved as \"%s\". It has not been started because it could not be verified.", path);
  return false;
}

// The pending program stays set after the launch, so a second call would start it again unless
// ClearPendingProgram comes between.
bool RunPendingProgram() {
  if (Pending().Program.empty()) return false;
  return platform::LaunchProgram(Pending().Program, Pending().Arguments);
}

void ClearPendingProgram() { Pending() = {}; }

}  // namespace qlx
