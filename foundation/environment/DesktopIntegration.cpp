/*
 * Registers the program with the desktop through entry and MIME files in the user's data folder,
 * and removes an installation again from its install log. The text builders produce the exact file
 * contents, which registration writes and the refresh compares with what is on disk, rewriting
 * only when they differ. A refresh that wrote files adds them to the log, so that uninstalling
 * finds them. Removal reads the log backwards and checks each recorded path against the
 * installation's scope before touching it, since the log is plain text that may name anything.
 */
#include "foundation/environment/DesktopIntegration.h"

#include "foundation/environment/AppFolders.h"
#include "foundation/environment/InstallCopy.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/environment/RunningInstance.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <sstream>

namespace qlx {
namespace {

// These two types are named both in the desktop entry and in the MIME package; the shared
// constants keep the two files in agreement.
constexpr const char* kEncryptedDocumentType = "application/x-quillora-encrypted-document";
constexpr const char* kDocumentProjectType = "application/x-quillora-document-project";
// Written to the log and searched for when uninstalling. Logs already on disk hold these exact
// prefixes, trailing blank included, so changing one makes their lines unrecognised.
constexpr const char* kFileCopyPrefix = "File Copy: ";
constexpr const char* kMadeDirPrefix = "Made Dir: ";

// One word of an Exec line: quoted, with the characters the desktop entry format reserves
// inside quotes escaped, "%" doubled (field codes), and every backslash doubled once more
// for the string escapes that the key's value goes through first.
std::string QuotedExecArgument(const std::string& argument) {
  std::string quoted = "\"";
  for (const char c : argument) {
    // "$" becomes two backslashes and "$": reading the key's value turns the two into one, which
    // then escapes the "$" inside the quotes.
    if (c == '"' || c == '`' || c == '$') quoted += "\\\\";  // an escaping backslash, string-escaped
    // Three are added here and the next line adds the character itself, so one backslash becomes
    // four.
    if (c == '\\') quoted += "\\\\\\";  // the backslash itself, escaped twice
    quoted += c == '%' ? std::string("%%") : std::string(1, c);
  }
  return quoted + "\"";
}

bool HasControlCharacter(const std::string& text) {
  // The unsigned type matters: as signed values, the bytes of non-ASCII UTF-8 letters would be
  // negative and count as control characters. A line break in a path would end the Exec line and
  // start another key.
  for (const unsigned char c : text)
    if (c < 0x20 || c == 0x7f) return true;
  return false;
}

String DataHome() { return platform::GetSpecialFolder(platform::SpecialFolder::UserData); }

// True when the folder exists and is reached without any link: its canonical path is itself.
bool IsFolderWithoutLinks(const String& folder) {
  // The first query sees a link at the folder itself; the comparison with the resolved path also
  // finds links further up.
  const std::optional<platform::TFileInfo> info = platform::GetFileInfo(folder, platform::LinkRule::DontFollow);
  return info && info->IsDirectory && !info->IsLink && platform::ResolvedPath(folder) == folder;
}

// The recorded path when it may be touched: absolute, already normal, within the
// installation's scope, and below folders that contain no link. Otherwise empty.
String SafeRecordedPath(const std::string& text, const TInstallationScope& scope, bool folder) {
  const String path = platform::Utf8ToUtf16(text);
  if (!platform::IsAbsolutePath(path) || platform::AbsolutePath(path) != path || path == u"/") return {};
  // The files outside the program folder are matched by their full path, and only for file lines;
  // a folder line has to lie in the scope's folder or be that folder.
  const bool ownFile = !folder && std::find(scope.Files.begin(), scope.Files.end(), path) != scope.Files.end();
  // The trailing separator keeps "/opt/quillora2/x" from counting as inside "/opt/quillora".
  const bool inFolder = !scope.Folder.empty() &&
                        (path.starts_with(platform::IncludeTrailingSeparator(scope.Folder)) || (folder && path == scope.Folder));
  if (!ownFile && !inFolder) return {};
  // Only the folders above are checked for links. The last name is left to the two removal
  // functions, which treat a link there differently.
  const String parent = platform::ExcludeTrailingSeparator(platform::FolderPart(path));
  return parent.empty() || IsFolderWithoutLinks(parent) ? path : String();
}

// Whether the folder holds more than one installation: the root, the home folder or a folder
// above it.
bool IsSharedFolder(const String& folder) {
  // Both sides end in a separator, so for the home "/home/ann/" the folder "/home" is shared but
  // "/home/an" is not.
  const String home = platform::IncludeTrailingSeparator(platform::GetSpecialFolder(platform::SpecialFolder::Home));
  return folder.size() < 2 || home.starts_with(platform::IncludeTrailingSeparator(folder));
}

bool RemoveRecordedFile(const String& path) {
  const std::optional<platform::TFileInfo> info = platform::GetFileInfo(path, platform::LinkRule::DontFollow);
  // A link in the file's place is removed itself; what it points to is never touched.
  if (!info || (info->IsDirectory && !info->IsLink)) return false;
  // Only regular files otherwise: a device or pipe put in a file's place is left alone.
  if (!info->IsLink && !platform::FileExists(path)) return false;
  return platform::DeleteFileAt(path);
}

// Unlike a file, a folder replaced by a link is kept. Only an empty folder goes, so one that still
// holds the user's own files stays.
bool RemoveRecordedFolder(const String& path) {
  const std::optional<platform::TFileInfo> info = platform::GetFileInfo(path, platform::LinkRule::DontFollow);
  if (!info || info->IsLink || !info->IsDirectory) return false;
  return platform::RemoveEmptyDirectory(path);
}


// Adds "File Copy: " lines for the files to an existing install log, once each.
void RecordInInstallLog(const std::vector<String>& files) {
  const String logPath = InstallLogPath();
  std::optional<Bytes> log = platform::ReadWholeFile(logPath);
  // Without a log there is no recorded installation to add to, and none is started here.
  if (!log) return;
  for (const String& file : files) {
    const std::string line = kFileCopyPrefix + platform::Utf16ToUtf8(file);
    // Testing the line end as well keeps a longer path with the same beginning from passing for
    // this one.
    if (log->find(line + "\n") != std::string::npos || log->find(line + "\r\n") != std::string::npos) continue;
    // Ends an unfinished last line first; otherwise the new entry would be glued to it and not be
    // recognised.
    if (!log->empty() && log->back() != '\n') *log += '\n';
    *log += line + "\n";
  }
  platform::ReplaceFileAtomically(logPath, *log);
}

// The result is dropped on purpose: a desktop without the tool still has its files registered.
void RunIfPresent(const String& tool, const String& folder) { platform::LaunchProgram(tool, {folder}); }

}  // namespace

// The list goes into the desktop entry, so changing it makes the next refresh find a difference
// and register again.
const std::vector<std::string> kAssociatedMimeTypes = {
    "application/rtf",
    "text/rtf",
    "application/msword",
    "application/msword-template",
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
    "application/vnd.oasis.opendocument.text",
    "application/x-mswrite",
    "text/plain",
    kEncryptedDocumentType,
    kDocumentProjectType,
};

std::string DesktopEntryText(const String& programPath) {
  const std::string program = platform::Utf16ToUtf8(programPath);
  // The empty text means failure to the callers, which then write nothing. The path must be
  // absolute, as the desktop starts the program from a folder of its own choosing.
  if (program.empty() || program[0] != '/' || HasControlCharacter(program)) return {};
  const std::string exec = QuotedExecArgument(program);
  std::ostringstream entry;
  // "%F" stands outside the quotes so that the desktop replaces it with the chosen files; a "%" in
  // the program's path has been doubled and stays literal.
  entry << "[Desktop Entry]\n"
        << "Type=Application\n"
        << "Name=Quillora Word Processor\n"
        << "GenericName=Word Processor\n"
        << "Comment=Write and edit documents\n"
        << "Exec=" << exec << " %F\n"
        << "Terminal=false\n"
        << "Categories=Office;WordProcessor;\n"
        << "MimeType=";
  for (const std::string& type : kAssociatedMimeTypes) entry << type << ';';
  // The leading line break ends the MimeType line that the loop left open.
  entry << "\nActions=Print;\n\n"
        << "[Desktop Action Print]\n"
        << "Name=Print\n"
        << "Exec=" << exec << " -p %F\n";
  return entry.str();
}

std::string MimePackageText() {
  std::ostringstream package;
  package << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          << "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
          << "  <mime-type type=\"" << kEncryptedDocumentType << "\">\n"
          << "    <comment>Quillora Encrypted Document</comment>\n"
          << "    <glob pattern=\"*.cod\"/>\n"
          << "  </mime-type>\n"
          << "  <mime-type type=\"" << kDocumentProjectType << "\">\n"
          << "    <comment>Quillora Document Project</comment>\n"
          << "    <glob pattern=\"*.qdpr\"/>\n"
          << "  </mime-type>\n"
          << "</mime-info>\n";
  return package.str();
}

bool RegisterFileAssociations(const String& programPath) {
  // Built before anything is created, so an unusable program path leaves the disk as it was.
  const std::string entry = DesktopEntryText(programPath);
  if (entry.empty()) return false;
  const String applications = DataHome() + u"/applications";
  const String mimeRoot = DataHome() + u"/mime";
  const String packages = mimeRoot + u"/packages";
  if (!platform::CreateDirectories(applications) || !platform::CreateDirectories(packages)) return false;
  if (!platform::ReplaceFileAtomically(DesktopEntryPath(), entry) ||
      !platform::ReplaceFileAtomically(MimePackagePath(), MimePackageText()))
    return false;
  // Run last, because both tools build their caches from the files just written. The first takes
  // the MIME folder itself, not the "packages" folder in it.
  RunIfPresent(u"update-mime-database", mimeRoot);
  RunIfPresent(u"update-desktop-database", applications);
  return true;
}

std::string UninstallEntryText(const String& programPath) {
  const std::string program = platform::Utf16ToUtf8(programPath);
  if (program.empty() || program[0] != '/' || HasControlCharacter(program)) return {};
  std::ostringstream entry;
  entry << "[Desktop Entry]\n"
        << "Type=Application\n"
        << "Name=Uninstall Quillora\n"
        << "Comment=Remove Quillora Word Processor from this computer\n"
        << "Exec=" << QuotedExecArgument(program) << " -ui\n"
        << "Terminal=false\n"
        << "Categories=Office;\n";
  return entry.str();
}

String UninstallEntryPath() { return DataHome() + u"/applications/quillora-uninstall.desktop"; }

// Gives the path written, or an empty string when nothing was.
String WriteUninstallEntry(const String& programPath) {
  const std::string entry = UninstallEntryText(programPath);
  const String applications = DataHome() + u"/applications";
  if (entry.empty() || !platform::CreateDirectories(applications)) return {};
  // Writing resolves a link to what it names: a folder or entry that is a link is left alone.
  const std::optional<platform::TFileInfo> folder = platform::GetFileInfo(applications, platform::LinkRule::DontFollow);
  // Checked although the folder was just asked for: an existing link to a folder could have
  // satisfied that call.
  if (!folder || folder->IsLink || !folder->IsDirectory) return {};
  const String path = UninstallEntryPath();
  const std::optional<platform::TFileInfo> existing = platform::GetFileInfo(path, platform::LinkRule::DontFollow);
  if (existing && (existing->IsLink || existing->IsDirectory)) return {};
  return platform::ReplaceFileAtomically(path, entry) ? path : String();
}

// The registration, the refresh and the uninstall scope share these paths. After a change here, a
// file written at the former place is no longer among the scope's files.
String DesktopEntryPath() { return DataHome() + u"/applications/quillora.desktop"; }
String MimePackagePath() { return DataHome() + u"/mime/packages/quillora.xml"; }

bool RunsFromBuildTree(const String& programPath) {
  String folder = programPath;
  // Looks in the program's folder and up to three above it, never in the root. For
  // "/w/build/src/app/quillora" the third step tests "/w/build".
  for (int level = 0; level < 4; ++level) {
    const size_t slash = folder.find_last_of(u'/');
    if (slash == String::npos || slash == 0) return false;
    folder.resize(slash);
    if (platform::FileExists(folder + u"/CMakeCache.txt")) return true;
  }
  return false;
}

// True only when the files were rewritten. A development build is turned away first, so that it
// does not take over the associations of an installed copy.
bool RefreshFileAssociations(const String& programPath) {
  if (RunsFromBuildTree(programPath)) return false;
  const std::optional<Bytes> entry = platform::ReadWholeFile(DesktopEntryPath());
  const std::optional<Bytes> package = platform::ReadWholeFile(MimePackagePath());
  // Both files must match to the byte. A program that has moved gives a different Exec line and is
  // registered anew.
  if (entry && *entry == DesktopEntryText(programPath) && package && *package == MimePackageText()) return false;
  if (!RegisterFileAssociations(programPath)) return false;
  RecordInInstallLog({DesktopEntryPath(), MimePackagePath()});
  return true;
}

TInstallationScope InstallationScopeOf(const String& programFile) {
  TInstallationScope scope;
  const String folder = platform::ExcludeTrailingSeparator(platform::FolderPart(platform::AbsolutePath(programFile)));
  // The canonical folder: paths through a link to it are refused by the link check anyway.
  const String real = platform::ExcludeTrailingSeparator(platform::ResolvedPath(folder));
  // For a program lying directly in the home folder the scope's folder stays empty, and only the
  // four files below may be removed.
  if (!IsSharedFolder(real) && IsFolderWithoutLinks(real)) scope.Folder = real;
  scope.Files = {DesktopEntryPath(), MimePackagePath(), UninstallEntryPath(), DesktopLauncherPath()};
  return scope;
}

TUninstallReport RemoveRecordedFiles(const std::string& logText, const TInstallationScope& scope) {
  std::vector<std::string> lines;
  std::istringstream in(logText);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  TUninstallReport report;
  // Backwards, so that contents go before their folder: after "Made Dir: /opt/q" and "File Copy:
  // /opt/q/a", the file is deleted first and the folder is then empty.
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    const bool file = line->starts_with(kFileCopyPrefix);
    const bool folder = line->starts_with(kMadeDirPrefix);
    if (!file && !folder) continue;
    const std::string recorded = line->substr(file ? std::string_view(kFileCopyPrefix).size()
                                                   : std::string_view(kMadeDirPrefix).size());
    const String path = SafeRecordedPath(recorded, scope, folder);
    // An empty path was refused by the scope check and never reaches a removal. A file that is
    // already gone also counts as kept.
    const bool removed = !path.empty() && (file ? RemoveRecordedFile(path) : RemoveRecordedFolder(path));
    (removed ? report.Removed : report.Kept).push_back(platform::Utf8ToUtf16(recorded));
  }
  return report;
}

String InstallLogPath() { return GetAppFolder(TAppFolder::UserData) + u"Install.log"; }

// Nothing is removed until no instance runs, the user has agreed and the log could be read. True
// means that the log was worked through, not that each entry in it could be removed.
bool UninstallProgram(const String& programFile) {
  if (CountRunningInstances(*MakeLocalInstanceDirectory()) != 0) {
    ShowInformation("There are running instances of Quillora Word Processor on your computer.\rPlease close them first.");
    return false;
  }
  if (MessageDlg("Are you sure that you want to completely remove Quillora Word Processor from your computer?",
                 TMsgDlgType::Confirm, MsgDlgButtons::Yes | MsgDlgButtons::No) != ModalResult::Yes)
    return false;
  const String logPath = InstallLogPath();
  const std::optional<Bytes> log = platform::ReadWholeFile(logPath);
  if (!log) {
    ShowErrorFmtW("Cannot open install log file (\"%s\").\rUnable to uninstall.", logPath);
    return false;
  }
  RemoveRecordedFiles(*log, InstallationScopeOf(programFile));
  // Deleted last, as the removal depends on it. The user folder is not removed here; the closing
  // message names it instead.
  platform::DeleteFileAt(logPath);
  ShowInformationFmtW("Uninstallation complete.\rYou might need to remove the following folder manually:\r\r%s",
                      GetAppFolder(TAppFolder::UserFolder));
  return true;
}

}  // namespace qlx
