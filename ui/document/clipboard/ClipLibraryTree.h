// The clip library as one consistent snapshot of its folder tree: every file below the library
// folder is a clip, every folder a node. A rescan reads the disk again and says how much
// changed; when only files changed the old folder objects live on (the panel's tree refers to
// them), so holders drop their folder pointers only after a structure change.
#pragma once

#include "platform/Files.h"
#include "platform/HookRegistry.h"
#include "platform/Types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qlx {

// A file of a folder with what tells a rewrite apart: its full write time and size.
struct TClipFile {
  String Name;  // name and extension, no folder
  platform::FileTime WriteTime = 0;
  uint64_t Size = 0;
  friend bool operator==(const TClipFile&, const TClipFile&) = default;
};

// How a rescan compares with the snapshot before it.
enum class TClipRescan : uint8_t { Unchanged = 0, FilesChanged = 1, StructureChanged = 2 };

// The name searches of the clip-name pop-up: files anywhere, folders, or files of the
// current folder only.
enum class TClipMatchMode : uint8_t { Files = 1, Folders = 2, CurrentFolderFiles = 3 };

class TClipLibFolder;
struct TClipMatch {
  String Path;  // a file's full path, or a folder's path ending in "/"
  TClipLibFolder* Folder = nullptr;
};

inline constexpr const char16_t* kClipImagesFolder = u"Images";
inline constexpr const char16_t* kClipSymbolsFolder = u"Symbols";
inline constexpr const char16_t* kClipTablesFolder = u"Tables";

class TClipLibFolder {
 public:
  explicit TClipLibFolder(TClipLibFolder* parent) : Parent_(parent) {}
  TClipLibFolder(const TClipLibFolder&) = delete;
  TClipLibFolder& operator=(const TClipLibFolder&) = delete;

  // Fills the node from the disk, recursively; the root also creates the library folder and
  // its "Images" folder. A folder that cannot be listed simply has no entries.
  void Scan(const String& path);

  const String& Name() const { return Name_; }
  const String& Path() const { return Path_; }  // ends in "/"
  TClipLibFolder* Parent() const { return Parent_; }
  const std::vector<std::unique_ptr<TClipLibFolder>>& Folders() const { return Folders_; }
  const std::vector<TClipFile>& Files() const { return Files_; }
  std::vector<TClipFile>& Files() { return Files_; }

  // Whether the folder's top-level ancestor (or the folder itself, when it is a direct child
  // of the library folder) has the name, ignoring case; the library folder lies in none.
  bool IsInTopFolder(StringView name) const;
  bool IsInImagesFolder() const { return IsInTopFolder(kClipImagesFolder); }
  bool IsInSymbolsFolder() const { return IsInTopFolder(kClipSymbolsFolder); }
  bool IsInTablesFolder() const { return IsInTopFolder(kClipTablesFolder); }

  // The folder of this subtree whose path equals `path` (ending in "/"; paths are
  // case-sensitive), or nullptr.
  TClipLibFolder* FindByPath(StringView path);

  // Appends the names that begin with `prefix` (ignoring case) from this subtree. Files match
  // by their names without extension; `currentFolder` is the folder path mode 3 keeps to.
  void CollectMatches(StringView prefix, TClipMatchMode mode, StringView currentFolder,
                      std::vector<TClipMatch>& out);

 private:
  friend void MoveClipFileLists(TClipLibFolder& newer, TClipLibFolder& older);

  String Name_;
  String Path_;
  TClipLibFolder* Parent_;
  std::vector<std::unique_ptr<TClipLibFolder>> Folders_;  // in name order
  std::vector<TClipFile> Files_;                          // in name order
};

// Structure changed when a folder's name or its number of subfolders differs
// anywhere; else files changed when any folder's file list differs (names exactly, with their
// write times and sizes); else unchanged.
TClipRescan CompareClipFolderTrees(const TClipLibFolder& newer, const TClipLibFolder& older);
// Hands every folder's file list of `newer` to the same place of `older` (same structure).
void MoveClipFileLists(TClipLibFolder& newer, TClipLibFolder& older);

// The snapshot of the library folder and its rescans.
class TClipLibrary {
 public:
  explicit TClipLibrary(String folder) : Folder_(std::move(folder)) {}

  const String& Folder() const { return Folder_; }
  // nullptr before the first scan.
  TClipLibFolder* Root() const { return Root_.get(); }
  // Reads the disk again. Unchanged and FilesChanged keep every folder object; a structure
  // change (or the first scan) replaces the whole tree.
  TClipRescan Rescan();

  // Told after every rescan that found changes (the thumbnail cache drops changed files).
  std::function<void(TClipLibrary&)> OnChanged;

 private:
  String Folder_;  // without a trailing "/"
  std::unique_ptr<TClipLibFolder> Root_;
};

// The drag type of a clip dragged out of the clip library panel: its bytes name nothing (a
// drop inserts the clip the panel has chosen, never a path the drag could bring from
// elsewhere), and the process id in it keeps other programs' drags from passing for one.
std::string ClipLibraryDragType();

// What the Clip Library panel, which sits above the documents, answers for the library: a
// refresh of its tree at the next pass (rebuilt when the files changed under it), the
// library as up to date as the panel keeps it, and the folder chosen in it (else the recent
// clip's). The panel installs them when it registers.
struct TClipLibraryPanelSeams {
  THook<void (*)(bool rebuild)> RequestRefresh{"clip library: the panel's refresh", THookFiller::Program};
  THook<TClipLibFolder& (*)()> UpToDateLibrary{"clip library: the tree as the panel keeps it", THookFiller::Program};
  THook<TClipLibFolder* (*)()> CurrentFolder{"clip library: the folder chosen in the panel", THookFiller::Program};
};
TClipLibraryPanelSeams& ClipLibraryPanelSeams();

// The program's library, created on first use at the options' library folder.
TClipLibrary& ClipLibrary();
bool ClipLibraryExists();
// Drops the library object (tests; a changed user folder).
void ResetClipLibrary();

}  // namespace qlx
