// The drive box and the folder list that pick a target folder on any mounted drive (a drive
// is a mount point here). The drive box lists the drives of the mount table, all of them or
// only the fixed or the removable ones, each with its glyph; the folder list shows the
// chosen folder's ancestors as open folders, the folder itself last among them, and its
// subfolders as closed folders indented one step deeper. The two are linked: choosing a
// drive moves the folder list onto it, and a folder set on another drive moves the drive box.
#pragma once

#include "foundation/controls/ListBoxControl.h"
#include "platform/Drives.h"

#include <functional>
#include <string>
#include <vector>

namespace qlx {

enum class TDriveFilter : uint8_t { All, Fixed, Removable };

class TDirectoryListBox;

// The drive box: a combo box of the form, filled and answered by this object. The form's
// change handler calls ItemChosen for it.
class TDriveComboBox {
 public:
  TDriveComboBox(platform::TForm& form, std::string name, TDriveFilter filter);

  void SetFilter(TDriveFilter filter) { Filter = filter; }
  // Reads the mount table, or takes the drives given (tests), keeps those the filter lets
  // through and selects the current drive again when it is still there.
  void BuildList();
  void BuildListFrom(const std::vector<platform::TDriveInfo>& drives);
  const std::vector<platform::TDriveInfo>& Drives() const { return Listed; }

  // The current drive's mount point (empty: none).
  const String& Drive() const { return Current; }
  // Makes the drive current, selects its item, moves the linked folder list onto it and
  // announces the change; nothing when it is current already.
  void SetDrive(const String& mountPoint);
  // Links both ways (null unlinks).
  void SetDirList(TDirectoryListBox* list);
  // The user picked an item.
  void ItemChosen();

  std::function<void()> OnChange;

 private:
  void SelectCurrent();
  void ShowGlyphs();

  platform::TForm& Form;
  std::string Name;
  TDriveFilter Filter;
  std::vector<platform::TDriveInfo> Listed;
  String Current;
  TDirectoryListBox* DirList = nullptr;
  bool Building = false;
};

// The folder list, an owner-drawn list put into a form's custom control.
class TDirectoryListBox : public TListBoxControl {
 public:
  TDirectoryListBox();
  ~TDirectoryListBox() override;

  // The folder shown, without a trailing "/" (the root is "/"); empty before the first set.
  const String& Directory() const { return FDirectory; }
  // Opens the folder, or its nearest existing ancestor; moves the linked drive box when the
  // drive changed; reads the list again and announces the change.
  void SetDirectory(const String& path);
  // Moves onto another drive: the programs folder (and its "Quillora" folder when that
  // exists) on its drive; elsewhere the same path below the new drive when it exists, else
  // the drive's root.
  void SetDrive(const String& mountPoint);
  void SetDriveCombo(TDriveComboBox* combo) { Combo = combo; }
  // Where this user's programs go (the home folder), opened when the user picks its drive.
  void SetProgramsFolder(const String& folder) { ProgramsFolder = folder; }
  // Fills the list: the ancestors from the root down to the folder, then its subfolders
  // (hidden ones and links left out) sorted by name; the folder's own item is selected.
  void ReadDirectories();

  // Item data: 1 for the ancestors and the folder, 0 for its subfolders.
  static constexpr int64_t kAncestorItem = 1;
  // The number of "/" in the path without a trailing one: 0 for the root.
  static int32_t PathDepth(StringView path);

  std::function<void()> OnDirectoryChange;

  void OnDoubleClick(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  bool OnKeyDown(const platform::TMappedKey& key, platform::TShiftState shift, bool autoRepeat) override;

 private:
  void DrawFolder(platform::TCanvas& canvas, int32_t index, const TRect& rect, bool selected);
  void OpenItem(int32_t index);

  String FDirectory;
  String ProgramsFolder;
  TDriveComboBox* Combo = nullptr;
  bool Updating = false;
};

}  // namespace qlx
