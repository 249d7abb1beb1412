/*
 * Mirrors the clip library folder as a tree in memory and keeps it in step with the disk. A rescan
 * builds a second tree, compares it with the current one, and changes only what it must: file
 * lists move into the existing folder objects when the folders are the same, and the whole tree is
 * replaced when they differ. Lookups and prefix searches walk the same tree. One shared library
 * object is created on first request and lives until it is reset.
 */
#include "ui/document/clipboard/ClipLibraryTree.h"

#include "foundation/settings/OptionsHolder.h"
#include "platform/DirectoryWalk.h"
#include "platform/Locale.h"
#include "platform/Paths.h"

#include <unistd.h>

#include <algorithm>

namespace qlx {
namespace {

// Folder and file names sort as the user's locale sorts them, as the file manager shows them.
bool ClipNameSortsBefore(const String& a, const String& b) { return platform::CompareStrings(a, b, false) < 0; }

// The prefix must already be in lower case, since only the text is lowered here. An empty prefix
// matches everything.
bool ClipTextStartsIgnoringCase(StringView text, StringView lowerPrefix) {
  return text.size() >= lowerPrefix.size() && platform::ToLower(text.substr(0, lowerPrefix.size())) == lowerPrefix;
}

// Only the last dot counts, so "a.b.rtf" gives "a.b"; a name whose sole dot comes first is kept
// whole.
StringView ClipNameWithoutExtension(StringView name) {
  const size_t dot = name.find_last_of(u'.');
  return dot == StringView::npos || dot == 0 ? name : name.substr(0, dot);
}

String LastPathComponent(const String& path) {
  const String trimmed = platform::ExcludeTrailingSeparator(path);
  const size_t slash = trimmed.find_last_of(u'/');
  return slash == String::npos ? trimmed : trimmed.substr(slash + 1);
}

// Works by the order of the enumerators, which must run from the mildest result to the strongest.
TClipRescan WorseClipRescan(TClipRescan a, TClipRescan b) { return a > b ? a : b; }

std::unique_ptr<TClipLibrary>& ClipLibrarySlot() {
  static std::unique_ptr<TClipLibrary> library;
  return library;
}

TClipLibraryPanelSeams gClipLibraryPanelSeams;

}  // namespace

// Rebuilds this folder and everything below it from the disk. The old child objects are destroyed
// first, so pointers to them do not outlast the call.
void TClipLibFolder::Scan(const String& path) {
  Folders_.clear();
  Files_.clear();
  Path_ = platform::IncludeTrailingSeparator(path);
  Name_ = LastPathComponent(Path_);
  // Only the root, which has no parent, makes this folder, and it does so before the listing so
  // that the same scan already finds it.
  if (!Parent_) platform::CreateDirectories(Path_ + kClipImagesFolder);

  // Dot files are the hidden ones; pipes, sockets and devices are no clips. A link counts
  // when it names a regular file; links to folders are never entered, so a link loop cannot
  // trap the scan and nothing outside the library joins it.
  for (const platform::TDirEntry& entry : platform::ListFolder(Path_, u"*", platform::DotFiles::Skip)) {
    if (entry.Kind == platform::EntryKind::Folder) {
      // The child learns its parent before it scans; without one it would take itself for the root
      // and create an images folder of its own.
      auto child = std::make_unique<TClipLibFolder>(this);
      child->Scan(Path_ + entry.Name);
      Folders_.push_back(std::move(child));
    } else if (entry.Kind == platform::EntryKind::File) {
      Files_.push_back({entry.Name, entry.WriteTime, entry.Size});
    } else if (entry.Kind == platform::EntryKind::Link) {
      const String target = Path_ + entry.Name;
      const std::optional<platform::TFileInfo> info = platform::GetFileInfo(target);
      if (info && !info->IsDirectory && platform::FileExists(target))
        Files_.push_back({entry.Name, info->WriteTime, info->Size});
    }
  }
  // Sorting is more than display order: CompareClipFolderTrees and MoveClipFileLists pair folders
  // by index, and file lists are compared in sequence.
  std::stable_sort(Folders_.begin(), Folders_.end(),
                   [](const auto& a, const auto& b) { return ClipNameSortsBefore(a->Name_, b->Name_); });
  std::stable_sort(Files_.begin(), Files_.end(),
                   [](const TClipFile& a, const TClipFile& b) { return ClipNameSortsBefore(a.Name, b.Name); });
}

// Climbs to the ancestor directly below the root and compares its name without regard to case. For
// a folder Images/Birds/Small that ancestor is Images; the root itself is in no top folder.
bool TClipLibFolder::IsInTopFolder(StringView name) const {
  if (!Parent_) return false;
  const TClipLibFolder* top = this;
  while (top->Parent_->Parent_) top = top->Parent_;
  return top->Name_.size() == name.size() && platform::ToLower(top->Name_) == platform::ToLower(name);
}

// The match is exact, so the path needs the trailing separator that Scan gives every stored path.
TClipLibFolder* TClipLibFolder::FindByPath(StringView path) {
  if (Path_ == path) return this;
  for (auto it = Folders_.rbegin(); it != Folders_.rend(); ++it)
    if (TClipLibFolder* found = (*it)->FindByPath(path)) return found;
  return nullptr;
}

// Appends to the list without clearing it. A folder's own matches come before those of its
// subfolders, with files taken from last to first. Each match points at its folder object, so it
// must not be used after the tree is replaced.
void TClipLibFolder::CollectMatches(StringView prefix, TClipMatchMode mode, StringView currentFolder,
                                    std::vector<TClipMatch>& out) {
  const String lowerPrefix = platform::ToLower(prefix);
  const bool filesHere = mode == TClipMatchMode::Files ||
                         (mode == TClipMatchMode::CurrentFolderFiles && Path_ == currentFolder);
  if (filesHere) {
    for (auto it = Files_.rbegin(); it != Files_.rend(); ++it)
      if (ClipTextStartsIgnoringCase(ClipNameWithoutExtension(it->Name), lowerPrefix))
        out.push_back({Path_ + it->Name, this});
  } else if (mode == TClipMatchMode::Folders && ClipTextStartsIgnoringCase(Name_, lowerPrefix)) {
    out.push_back({Path_, this});
  }
  // The descent goes on even when this folder added nothing, because the current folder or a
  // matching name may lie deeper.
  for (const auto& folder : Folders_) folder->CollectMatches(prefix, mode, currentFolder, out);
}

TClipRescan CompareClipFolderTrees(const TClipLibFolder& newer, const TClipLibFolder& older) {
  // Names compare exactly: paths are case-sensitive here, so a folder renamed only in case
  // is another folder, and folder objects kept with the old spelling would name nothing.
  if (newer.Name() != older.Name() || newer.Folders().size() != older.Folders().size())
    return TClipRescan::StructureChanged;
  TClipRescan result = TClipRescan::Unchanged;
  for (size_t i = newer.Folders().size(); i-- > 0;) {
    const TClipRescan sub = CompareClipFolderTrees(*newer.Folders()[i], *older.Folders()[i]);
    // A structural difference settles the result at once, whereas a mere file change must not stop
    // the loop, as another subfolder may still differ in structure.
    if (sub == TClipRescan::StructureChanged) return sub;
    result = WorseClipRescan(result, sub);
  }
  // This can only raise the result, since a structural change has already returned.
  if (newer.Files() != older.Files()) result = TClipRescan::FilesChanged;
  return result;
}

// Expects two trees of the same shape and pairs their folders by position. The folder objects of
// the older tree stay where they are, so pointers to them remain valid while their files are
// renewed.
void MoveClipFileLists(TClipLibFolder& newer, TClipLibFolder& older) {
  older.Files_ = std::move(newer.Files_);
  newer.Files_.clear();
  for (size_t i = 0; i < newer.Folders_.size() && i < older.Folders_.size(); ++i)
    MoveClipFileLists(*newer.Folders_[i], *older.Folders_[i]);
}

TClipRescan TClipLibrary::Rescan() {
  auto fresh = std::make_unique<TClipLibFolder>(nullptr);
  fresh->Scan(Folder_);
  // The starting value serves the first scan, when there is no older tree to compare with and
  // everything is new.
  TClipRescan result = TClipRescan::StructureChanged;
  if (!Root_) {
    Root_ = std::move(fresh);
  } else {
    result = CompareClipFolderTrees(*fresh, *Root_);
    if (result == TClipRescan::FilesChanged) MoveClipFileLists(*fresh, *Root_);
    else if (result == TClipRescan::StructureChanged) Root_ = std::move(fresh);
  }
  // Listeners are called after the tree has been updated, so they see the new state. After a
  // structural change they must drop the folder pointers they held.
  if (result != TClipRescan::Unchanged && OnChanged) OnChanged(*this);
  return result;
}

// The process id makes the type differ between running instances, so a drag begun in one does not
// carry the type of another.
std::string ClipLibraryDragType() { return "application/x-qorcliplib-" + std::to_string(getpid()); }

TClipLibraryPanelSeams& ClipLibraryPanelSeams() { return gClipLibraryPanelSeams; }

TClipLibrary& ClipLibrary() {
  std::unique_ptr<TClipLibrary>& slot = ClipLibrarySlot();
  // The folder option is read only when the object is created; a later change of it takes effect
  // here after ResetClipLibrary.
  if (!slot) slot = std::make_unique<TClipLibrary>(platform::ExcludeTrailingSeparator(GetOptionsHolder().ClipLib.Folder));
  return *slot;
}

// Asks without creating the library, which calling ClipLibrary would do.
bool ClipLibraryExists() { return ClipLibrarySlot() != nullptr; }

// References obtained from ClipLibrary before this call are dangling afterwards.
void ResetClipLibrary() { ClipLibrarySlot().reset(); }

}  // namespace qlx
