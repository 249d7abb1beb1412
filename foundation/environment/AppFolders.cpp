#include "foundation/environment/AppFolders.h"

#include "foundation/environment/AppEnvironment.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/DirectoryWalk.h"
#include "platform/Files.h"
#include "platform/FolderDialog.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/Trash.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <set>

namespace qlx {

String UserFolderPath;

namespace {

std::array<std::optional<String>, 6>& Cache() {
  static std::array<std::optional<String>, 6> cache;
  return cache;
}

String WithSlash(String path) {
  IncludeTrailingBackslash(path);
  return path;
}

String ComputeAppFolder(TAppFolder kind) {
  const bool portable = ProgramPaths.Portable && !ProgramPaths.ProgramFolder.empty();
  switch (kind) {
    case TAppFolder::CommonData:
      // No folder here is both shared between users and writable by them, and the
      // uninstaller deletes this one whole: it must never be the Documents folder or a
      // folder the packages own, so it lives beside the user's data.
      if (portable) return WithSlash(ProgramPaths.ProgramFolder);
      return WithSlash(platform::GetSpecialFolder(platform::SpecialFolder::UserData)) + u"Quillora/Common/";
    case TAppFolder::CommonHidden: return GetAppFolder(TAppFolder::CommonData) + u"Hidden/";
    case TAppFolder::CommonPublic: return GetAppFolder(TAppFolder::CommonData) + u"Public/";
    case TAppFolder::UserData:
      if (portable) return WithSlash(ProgramPaths.ProgramFolder);
      return WithSlash(platform::GetSpecialFolder(platform::SpecialFolder::UserData)) + u"Quillora/";
    case TAppFolder::UserFolder:
      if (portable) return WithSlash(ProgramPaths.ProgramFolder);
      if (!UserFolderPath.empty() && FolderExists(UserFolderPath)) return WithSlash(UserFolderPath);
      return WithSlash(platform::GetSpecialFolder(platform::SpecialFolder::Documents)) + u"Quillora/";
    case TAppFolder::Spellcheck: return GetAppFolder(TAppFolder::UserFolder) + u"Spellcheck/";
  }
  return {};
}

String Join(const String& folder, const String& name) { return WithSlash(folder) + name; }

// Every entry below `folder`, each folder before its contents, as paths relative to the
// starting folder. Links are entries themselves and never walked into.
void ListTree(const String& folder, const String& relative, std::set<String>& entries) {
  for (const auto& child : platform::ListFolder(folder)) {
    if (child.Kind == platform::EntryKind::Other) continue;
    const String path = relative.empty() ? child.Name : relative + u"/" + child.Name;
    entries.insert(path);
    if (child.Kind == platform::EntryKind::Folder) ListTree(Join(folder, child.Name), path, entries);
  }
}

struct TTreeCopy {
  const std::set<String>* Listed = nullptr;
  bool Overwrite = false;
  bool Cancelled = false;
  std::vector<String> CopiedFiles;    // relative paths, in copy order
  std::vector<String> CopiedFolders;  // relative paths of folders made in the target
};

// Copies one file (a link as a link), asking Retry or Cancel for as long as the target
// cannot be written. True when it was copied; false when an existing target was kept or
// the user cancelled.
bool CopyOneFile(const String& from, const String& to, bool overwrite, bool& cancelled) {
  const auto existing = overwrite ? platform::ExistingTarget::Replace : platform::ExistingTarget::Keep;
  for (;;) {
    platform::FileError error = platform::FileError::None;
    // Links in the target tree are replaced themselves, never written through.
    if (platform::CopyFileTo(from, to, existing, &error, platform::LinkRule::DontFollow)) return true;
    if (!overwrite && error == platform::FileError::AlreadyExists) return false;
    const int answer = MessageDlgFmtW("Cannot create file \"%s\".", to, TMsgDlgType::Error,
                                      MsgDlgButtons::Retry | MsgDlgButtons::Cancel);
    if (answer != ModalResult::Retry) {
      cancelled = true;
      return false;
    }
  }
}

void CopyLevel(const String& source, const String& target, const String& relative, TTreeCopy& copy) {
  for (const auto& child : platform::ListFolder(Join(source, relative))) {
    if (copy.Cancelled) return;
    const String path = relative.empty() ? child.Name : relative + u"/" + child.Name;
    // Only what was there before copying began: a target inside the source is not copied
    // into itself.
    if (!copy.Listed->count(path)) continue;
    const String to = Join(target, path);
    if (child.Kind == platform::EntryKind::Folder) {
      // A folder that cannot be made leaves its files uncopied, and so undeleted.
      if (!platform::CreateDirectories(to)) continue;
      copy.CopiedFolders.push_back(path);
      CopyLevel(source, target, path, copy);
    } else if (CopyOneFile(Join(source, path), to, copy.Overwrite, copy.Cancelled)) {
      copy.CopiedFiles.push_back(path);
    }
  }
}

bool IsInside(const String& path, const String& folder) {
  const String prefix = WithSlash(folder);
  return path == folder || path.rfind(prefix, 0) == 0;
}

}  // namespace

String GetAppFolder(TAppFolder kind) {
  auto& cached = Cache()[static_cast<size_t>(kind)];
  if (!cached) {
    cached = ComputeAppFolder(kind);
    ForceFolders(*cached);
  }
  return *cached;
}

void ClearAppFolderCache() {
  for (auto& entry : Cache()) entry.reset();
}

bool FolderExists(const String& path) { return !path.empty() && platform::DirectoryExists(path); }

bool ForceFolders(const String& path) {
  if (path.empty()) return false;
  return FolderExists(path) || platform::CreateDirectories(ExcludeTrailingBackslash(path));
}

bool IsFolderEmpty(const String& path) { return platform::IsFolderEmpty(path); }

void IncludeTrailingBackslash(String& path) {
  if (!path.empty() && path.back() != u'/') path += u'/';
}

String ExcludeTrailingBackslash(const String& path) {
  if (path.size() > 1 && path.back() == u'/') return path.substr(0, path.size() - 1);
  return path;
}

void SplitPath(const String& path, std::vector<String>& items) {
  items.clear();
  String rest = path;
  if (!rest.empty() && rest.back() == u'/') rest.pop_back();
  for (;;) {
    const size_t slash = rest.rfind(u'/');
    if (slash == String::npos) {
      items.insert(items.begin(), rest);
      return;
    }
    items.insert(items.begin(), rest.substr(slash + 1));
    rest.resize(slash);
  }
}

void FindFilesRecursive(const String& folder, StringView mask, std::vector<String>& list, bool withEmptyFolders) {
  std::vector<String> found = platform::FindFilesRecursive(
      folder, mask, withEmptyFolders ? platform::EmptyFolders::List : platform::EmptyFolders::Omit);
  list.insert(list.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
}

void RemoveEmptySubfolders(const String& folder) {
  for (const auto& entry : platform::ListFolder(folder))
    if (entry.Kind == platform::EntryKind::Folder) platform::RemoveEmptyDirectory(Join(folder, entry.Name));
}

void DeleteFolderTree(const String& folder) {
  if (!folder.empty()) platform::DeleteTree(folder);
}

// The steps: list the source tree first; copy folder by folder, creating each target folder
// and copying each listed file (an existing target file is skipped unless `overwrite`; a
// file that cannot be written asks Retry or Cancel, and Cancel stops everything); with
// `move` and no cancel, delete from the source only the files that were copied, then the
// copied folders that are empty now. A skipped file stays in the source with its folders, so
// a move never loses it.
bool CopyFolderTree(const String& source, const String& target, bool overwrite, bool move) {
  const String from = ExcludeTrailingBackslash(platform::AbsolutePath(source));
  const String to = ExcludeTrailingBackslash(platform::AbsolutePath(target));
  // Copying a folder onto itself, however spelt, would delete it in a move.
  if (from == to || platform::IsSameFileOrFolder(from, to)) return false;
  std::set<String> listed;
  ListTree(from, u"", listed);
  if (!ForceFolders(to)) return false;
  TTreeCopy copy;
  copy.Listed = &listed;
  copy.Overwrite = overwrite;
  CopyLevel(from, to, u"", copy);
  if (copy.Cancelled) return false;
  if (move) {
    for (const auto& file : copy.CopiedFiles) {
      // A target inside the source holds the copies: never delete those.
      const String path = Join(from, file);
      if (!IsInside(path, to)) platform::DeleteFileAt(path);
    }
    for (auto folder = copy.CopiedFolders.rbegin(); folder != copy.CopiedFolders.rend(); ++folder) {
      const String path = Join(from, *folder);
      if (!IsInside(path, to)) platform::RemoveEmptyDirectory(path);
    }
  }
  return true;
}

uint64_t GetClusterSize(const String& folder) {
  // Sizes on disk divide by it: an unknown allocation unit counts as the common 4096 bytes.
  const auto space = platform::GetVolumeSpace(folder);
  return space && space->BlockSize ? space->BlockSize : 4096;
}

uint64_t GetFolderSizeOnDisk(const String& folder) {
  const uint64_t cluster = GetClusterSize(folder);
  uint64_t total = 0;
  std::vector<String> pending{ExcludeTrailingBackslash(folder)};
  while (!pending.empty()) {
    const String current = pending.back();
    pending.pop_back();
    for (const auto& entry : platform::ListFolder(current)) {
      if (entry.Kind == platform::EntryKind::Folder) pending.push_back(Join(current, entry.Name));
      if (entry.Kind == platform::EntryKind::File) total += (entry.Size + cluster - 1) / cluster * cluster;
    }
  }
  return total;
}

bool MoveToRecycleBin(const String& path) { return platform::MoveToTrash(path); }

bool BrowseForFolder(StringView title, String& folder) {
  String chosen = ExcludeTrailingBackslash(folder);
  if (!platform::BrowseForFolder(title, chosen)) return false;
  IncludeTrailingBackslash(chosen);
  folder = chosen;
  return true;
}

}  // namespace qlx
