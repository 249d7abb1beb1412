// The Control Board's Clip Library panel: the library's folders as a tree, the clips of the
// chosen folder as a list with their files' icons (or, with "Thumbnails" checked, as rows of
// thumbnails in picture and symbol folders) and, with "Show preview" checked, a preview of
// the chosen clip; its Preview button shows the clip enlarged. A double click inserts the
// clip; so does dragging it into a document window, where it goes in at the drop point as
// one step for Undo.
#pragma once

#include "platform/Surface.h"
#include "platform/Types.h"
#include "platform/Window.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qlx {

namespace platform {
class TForm;
}

class TClipFormHost;
class TClipIconCache;
class TClipLibFolder;
class TClipListBox;
class TClipPreviewPane;
class TControlText;
class TListBoxControl;
class TTreeViewWindow;

class TClipLibPanel final : public platform::TWindow {
 public:
  explicit TClipLibPanel(platform::TWindow& host);
  ~TClipLibPanel() override;

  // The panel refresh: rescans the library when asked to, rebuilds what changed and follows
  // the chosen clip.
  void UpdateContent();
  TClipLibFolder* SelectedFolder() const;
  // Chooses a clip by its full path (its folder first); false when the library lacks it.
  bool SelectClip(const String& path);
  // Chooses a folder by its full path (ending in "/"), shown and with its clips listed; false
  // when the library lacks it.
  bool SelectFolder(const String& path);
  const String& PreviewedPath() const { return PreviewedPath_; }
  // When the previewed clip changed on disk, the next refresh builds its preview again.
  void ForgetPreviewIfChanged();
  bool PreviewHasContent() const { return PreviewHasContent_; }
  bool ThumbnailMode() const { return ThumbnailMode_; }
  TTreeViewWindow& FolderTree() { return *Tree; }
  TListBoxControl& ClipList();
  const platform::TSurface& PreviewImage() const;
  // The window the preview shows in (it scrolls a preview larger than itself).
  platform::TWindow& PreviewPicture();
  // The forms of the "Thumbnails" box and of the preview pane's "Show preview" box and
  // Preview button.
  platform::TForm& ThumbnailsForm();
  platform::TForm& PreviewForm();
  // Whether the pane under the list shows (it shows the picture only with "Show preview").
  bool PreviewPaneShown() const { return !PreviewRect.IsEmpty(); }
  // The hint the list shows over an item: its name, or a picture's name and size.
  String ClipHintAt(TPoint listPoint) const;
  // Theme colours changed: thumbnails and icons are made again.
  void ColorsChanged();

  // The list's mouse: a press remembered, and a first move close to it starting the drag.
  void ListPressed(TPoint point) { PressPoint = point; }
  void ListMovedWithButton(TPoint point);
  void ListChanged();
  // The Preview button (or a double click on the preview): the chosen clip enlarged.
  void ShowChosenClipEnlarged();

 protected:
  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  void OnResize(TSize clientSize) override;

 private:
  void RebuildFolderTree();
  void FolderSelected();
  void FillClipList();
  void ClipSelectionChanged();
  void BuildPreview();
  void ArrangeControls();
  void MakeList(int32_t itemHeight);
  void ThumbnailsClicked();
  void ShowPreviewClicked();
  int32_t ClipsRowHeight() const;

  std::unique_ptr<TControlText> Text;
  std::unique_ptr<TClipIconCache> Icons;
  std::unique_ptr<TTreeViewWindow> Tree;
  std::unique_ptr<TClipListBox> List;
  std::unique_ptr<TClipFormHost> ThumbnailsBox;
  std::unique_ptr<TClipPreviewPane> Preview;
  std::vector<TClipLibFolder*> NodeFolders;  // by tree node id
  String ShownFolderPath;
  String PreviewedPath_;
  bool PreviewHasContent_ = false;
  bool PreviewStale = true;
  int64_t PreviewedWriteTime = 0;
  uint64_t PreviewedSize = 0;
  bool ThumbnailMode_ = false;
  bool HandlersEnabled = false;
  bool DragStarted = false;
  TPoint PressPoint{-100, -100};
  TRect TreeRect, ListRect, PreviewRect;
};

// Asks the next panel refresh to rescan the library (documents saved, the program activated,
// clips changed); with `rebuild` its folder tree is rebuilt even when nothing changed.
void RequestClipLibraryRefresh(bool rebuild = false);

// The clip commands of the panel's bar act on the clip chosen there. True while the panel is
// shown and has one chosen.
bool ClipChosenInPanel();
// Moves the chosen clip to the trash after asking (an open document of it is closed first)
// and chooses its neighbour.
void DeleteChosenClip();
// Renames the chosen clip in its folder (its extension kept) after asking for the new name.
void RenameChosenClip();
// Why `name` cannot be the new name of `clip` (a full path) among the files of its folder;
// nullopt when it can.
std::optional<std::string> ClipNameProblem(const String& name, const String& clip, const TClipLibFolder& folder);
// Copies the chosen clip to the clipboard as a paste of it would insert it: a document's
// whole text, or a picture. False when it could not be read or copied.
bool CopyChosenClipToClipboard();
// Opens the chosen clip: a document in a window of its own, a picture in the desktop's
// program for it.
void EditChosenClip();
// Where the quick tables are edited: the Control Board's Clip Library panel brought up with
// the library's "Tables" folder chosen in its tree, which takes the keyboard, and a word on
// how quick tables are kept and edited.
void ShowQuickTablesInClipLibrary();

// The library made current for a reader outside the panel (the clip-name list): rescanned
// unless the shown panel keeps it so; after a change the panel rebuilds its tree. Its root.
TClipLibFolder& UpToDateClipLibrary();
// The folder the clips of three asterisks come from: the panel's when it shows, else the
// folder of the clip inserted last; nullptr when neither is known.
TClipLibFolder* CurrentClipFolder();

// Forgets the library's snapshot and the thumbnails (the program's end).
void FreeClipLibrary();

// Offers the panel to the Control Board (start-up).
void RegisterClipLibraryPanel();
// The panel when the board has made it, else null.
TClipLibPanel* ClipLibraryPanelIfMade();

}  // namespace qlx
