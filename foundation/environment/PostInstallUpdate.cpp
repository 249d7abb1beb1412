/*
 * Brings a user's folders up to date with the shared ones when the shared install stamp is greater
 * than the user's. ApplyPostInstallUpdate reads both stamps, parses the log into stamped groups,
 * and passes each path of a newer group through SafePublicRelativePath to CopyPublicFile. The
 * hidden folder goes last and brings the new stamp with it, so a run cut short before that is
 * repeated at the next start. Both passes write through CopyPublicFile, which holds the rules for
 * the target side.
 */
#include "foundation/environment/PostInstallUpdate.h"

#include "foundation/environment/AppFolders.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Unicode.h"

#include <cstring>
#include <sstream>

namespace qlx {

namespace {

bool IsRegularFileNotLink(const String& path) {
  const std::optional<platform::TFileInfo> info = platform::GetFileInfo(path, platform::LinkRule::DontFollow);
  return info && !info->IsLink && !info->IsDirectory && platform::FileExists(path);
}

bool IsFolderNotLink(const String& path) {
  const std::optional<platform::TFileInfo> info = platform::GetFileInfo(path, platform::LinkRule::DontFollow);
  return info && !info->IsLink && info->IsDirectory;
}

// Step 0 is not looked at, which suits a path that begins with a slash. CopyPublicFile puts one
// before its relative path for this reason, so that a ".." at the very front is not passed over. A
// doubled slash counts as a bad step too.
bool HasDotStep(const String& path) {
  std::vector<String> steps;
  SplitPath(path, steps);
  for (size_t i = 1; i < steps.size(); ++i)
    if (steps[i] == u"." || steps[i] == u"..") return true;
  return path.find(u"//") != String::npos;
}

// The canonical folder with a trailing separator; empty when it does not exist as a folder.
String CanonicalFolder(const String& folder) {
  String canonical = platform::ResolvedPath(ExcludeTrailingBackslash(folder));
  if (canonical.empty() || !platform::DirectoryExists(canonical)) return {};
  IncludeTrailingBackslash(canonical);
  return canonical;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The length of 17 is the star and two digits for each of 8 bytes; byte i has its digits at 1 + 2i
// and 2 + 2i. On a little-endian machine "*000000000000F03F" gives 1.0. The stamp is left
// untouched on failure, and a path line fails here and is then read as a file.
bool ParseGroupStamp(const std::string& line, double& stamp) {
  if (line.size() != 17 || line[0] != '*') return false;
  unsigned char bytes[8];
  for (int i = 0; i < 8; ++i) {
    const int high = HexDigitValue(line[1 + 2 * i]), low = HexDigitValue(line[2 + 2 * i]);
    if (high < 0 || low < 0) return false;
    bytes[i] = static_cast<unsigned char>(high * 16 + low);
  }
  std::memcpy(&stamp, bytes, 8);
  return true;
}

}  // namespace

double ReadInstallStamp(const String& folder) {
  const std::optional<Bytes> bytes = platform::ReadWholeFile(folder + u"install_stamp");
  double stamp = 0;
  if (bytes && bytes->size() >= 8) std::memcpy(&stamp, bytes->data(), 8);
  return stamp == stamp ? stamp : 0;  // a NaN compares with nothing
}

std::vector<TUpdateLogGroup> ParseUpdateLog(std::string_view text) {
  std::vector<TUpdateLogGroup> groups;
  std::istringstream lines{std::string(text)};
  for (std::string line; std::getline(lines, line);) {
    // getline cuts at the line feed only, so a log with CR LF endings would otherwise leave a CR
    // that breaks the 17-character test and the " !" ending.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    double stamp = 0;
    if (ParseGroupStamp(line, stamp)) {
      groups.push_back({stamp, {}});
      continue;
    }
    if (groups.empty() || line.empty()) continue;
    TUpdateLogFile file;
    // A line of just " !" is too short for the mark, so Path is never cut down to nothing.
    file.KeepExisting = line.size() > 2 && line.ends_with(" !");
    file.Path = file.KeepExisting ? line.substr(0, line.size() - 2) : line;
    groups.back().Files.push_back(std::move(file));
  }
  return groups;
}

String SafePublicRelativePath(const String& publicFolder, const std::string& listed) {
  const String path = platform::Utf8ToUtf16(listed);
  if (!platform::IsAbsolutePath(path) || HasDotStep(path) || !IsRegularFileNotLink(path)) return {};
  const String root = CanonicalFolder(publicFolder);
  const String canonical = platform::ResolvedPath(path);
  // The canonical path must be the listed one (no link on the way) and lie below the root,
  // the root's separator included, so that "Public2/..." is not taken for "Public/...".
  if (root.empty() || canonical != path || canonical.size() <= root.size() || !canonical.starts_with(root)) return {};
  // The root ends in a separator, so the rest has none in front: "/s/Public/" and
  // "/s/Public/a/b.txt" give "a/b.txt", the form CopyPublicFile demands.
  return canonical.substr(root.size());
}

bool CopyPublicFile(const String& source, const String& targetRoot, const String& relative, bool keepExisting) {
  // The target root itself is not created: when it does not exist, the canonical form is empty and
  // the copy is refused.
  const String root = CanonicalFolder(targetRoot);
  if (root.empty() || relative.empty() || relative.front() == u'/' || HasDotStep(u"/" + relative)) return false;
  const String target = root + relative;
  // The target's folders, from the root down: each one is made, or must be a real folder
  // (a link on the way would carry the copy, or the folders made, elsewhere).
  std::vector<String> steps;
  SplitPath(relative, steps);
  String folder = root;
  // The last step is the file name, so the loop stops before it.
  for (size_t i = 0; i + 1 < steps.size(); ++i) {
    if (steps[i].empty()) continue;
    folder += steps[i];
    if (!platform::GetFileInfo(folder, platform::LinkRule::DontFollow)) platform::CreateDirectories(folder);
    // Checked after the creation as well, so a folder that could not be made ends the copy here.
    if (!IsFolderNotLink(folder)) return false;
    folder += u'/';
  }
  const std::optional<platform::TFileInfo> existing = platform::GetFileInfo(target, platform::LinkRule::DontFollow);
  if (existing) {
    if (keepExisting) return false;
    if (!IsRegularFileNotLink(target)) return false;
  }
  return platform::CopyFileTo(source, target, platform::ExistingTarget::Replace, nullptr, platform::LinkRule::DontFollow);
}

int ApplyPostInstallUpdate(const String& commonData, const String& commonHidden, const String& commonPublic,
                           const String& userData, const String& userFolder) {
  const double userStamp = ReadInstallStamp(userData);
  // Two folders without stamps both read as 0, which is not newer, so nothing is copied.
  if (!(ReadInstallStamp(commonHidden) > userStamp)) return 0;
  int copied = 0;
  const std::optional<Bytes> log = platform::ReadWholeFile(commonData + u"Update.log");
  // A log that cannot be read gives no groups, yet the hidden folder below is still copied.
  for (const TUpdateLogGroup& group : ParseUpdateLog(log.value_or(""))) {
    // With a user stamp of 5, groups stamped 4 and 5 are skipped and one stamped 6 is applied.
    if (!(group.Stamp > userStamp)) continue;
    for (const TUpdateLogFile& file : group.Files) {
      const String relative = SafePublicRelativePath(commonPublic, file.Path);
      // Copy failures are skipped: the rest of the update still reaches the user.
      if (!relative.empty() && CopyPublicFile(platform::Utf8ToUtf16(file.Path), userFolder, relative, file.KeepExisting))
        ++copied;
    }
  }
  // The hidden folder's files (its stamp among them), so that this runs once per installation.
  const String hiddenRoot = CanonicalFolder(commonHidden);
  std::vector<String> hidden;
  if (!hiddenRoot.empty()) FindFilesRecursive(hiddenRoot, u"*", hidden, false);
  for (const String& file : hidden) {
    const String resolved = platform::ResolvedPath(file);
    if (resolved == file && resolved.starts_with(hiddenRoot) && IsRegularFileNotLink(file))
      CopyPublicFile(file, userData, file.substr(hiddenRoot.size()), false);
  }
  // Files from the hidden folder are not in this count.
  return copied;
}

int ApplyPostInstallUpdate() {
  return ApplyPostInstallUpdate(GetAppFolder(TAppFolder::CommonData), GetAppFolder(TAppFolder::CommonHidden),
                                GetAppFolder(TAppFolder::CommonPublic), GetAppFolder(TAppFolder::UserData),
                                GetAppFolder(TAppFolder::UserFolder));
}

}  // namespace qlx
