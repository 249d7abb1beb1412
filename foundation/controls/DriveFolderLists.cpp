/*
 * Fills a combo box with the mounted drives and an owner-drawn list with one folder's ancestors
 * and subfolders, and keeps the two on the same drive. A picked drive goes from ItemChosen through
 * SetDrive to the folder list, which finds a folder there and reads it. A folder set on another
 * drive goes the opposite way, from SetDirectory to the combo box. Each change therefore comes
 * back to its sender, where the tests for an unchanged drive, together with Building and Updating,
 * end the round trip.
 */
#include "foundation/controls/DriveFolderLists.h"

#include "foundation/colors/ControlTheme.h"
#include "foundation/pictures/SharedGlyphs.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/DirectoryWalk.h"
#include "platform/Paths.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"

#include <algorithm>

namespace qlx {

namespace {

// Design pixels of one level of the folder list's indent, and of the gaps around glyphs.
constexpr int32_t kFolderIndentStep = 12;
constexpr int32_t kFolderIndentStart = 3;
constexpr int32_t kFolderTextGap = 4;

// Fixed means anything not removable, so network drives pass that filter too.
bool DriveFilterAdmits(TDriveFilter filter, platform::TDriveKind kind) {
  switch (filter) {
    case TDriveFilter::Fixed: return kind != platform::TDriveKind::Removable;
    case TDriveFilter::Removable: return kind == platform::TDriveKind::Removable;
    default: return true;
  }
}

// A network drive shows its source after the mount point, as in "/mnt/data  [host:/data]".
std::string DriveItemText(const platform::TDriveInfo& drive) {
  std::string text = platform::Utf16ToUtf8(drive.MountPoint);
  if (!drive.NetworkSource.empty()) text += "  [" + platform::Utf16ToUtf8(drive.NetworkSource) + "]";
  return text;
}

int DriveGlyph(platform::TDriveKind kind) {
  switch (kind) {
    case platform::TDriveKind::Removable: return sgRemovableDrive;
    case platform::TDriveKind::Network: return sgNetworkDrive;
    default: return sgFixedDrive;
  }
}

// A glyph of the shared strip as a surface the canvas and the form's item pictures take.
void FillWithSharedGlyph(platform::TSurface& surface, int glyph, TColor background) {
  const platform::TBitmap bitmap = GetSharedGlyph(glyph, background);
  if (surface.Allocate(bitmap.Width(), bitmap.Height()))
    for (int32_t y = 0; y < bitmap.Height(); ++y)
      for (int32_t x = 0; x < bitmap.Width(); ++x) surface.Row(y)[x] = bitmap.GetPixel(x, y) & 0xFFFFFF;
}

// "/home/me//" becomes "/home/me", while the root keeps its only "/".
String FolderWithoutTrailingSeparator(String path) {
  while (path.size() > 1 && path.back() == u'/') path.pop_back();
  return path;
}

// The path below `drive`, "" for the drive itself.
String PathBelowDrive(const String& path, const String& drive) {
  // The root already ends in the separator, so one character is cut: "/usr/lib" gives "usr/lib".
  // Other drives lose their length plus the separator: "/media/usb/a" below "/media/usb" gives
  // "a". The caller must pass a path that lies on the drive, as this is not checked.
  if (drive == u"/") return path.size() > 1 ? path.substr(1) : String();
  return path.size() > drive.size() ? path.substr(drive.size() + 1) : String();
}

}  // namespace

TDriveComboBox::TDriveComboBox(platform::TForm& form, std::string name, TDriveFilter filter)
    : Form(form), Name(std::move(name)), Filter(filter) {}

void TDriveComboBox::BuildList() { BuildListFrom(platform::MountedDrives()); }

void TDriveComboBox::BuildListFrom(const std::vector<platform::TDriveInfo>& drives) {
  std::vector<platform::TDriveInfo> admitted;
  for (const platform::TDriveInfo& drive : drives)
    if (DriveFilterAdmits(Filter, drive.Kind)) admitted.push_back(drive);
  // The list is read again every second while a dialog watches for drives: an unchanged
  // one is left as it is, so an open drop-down stays open.
  if (admitted == Listed && Form.ItemCount(Name) == int32_t(Listed.size())) return;
  // The items are built in the order of Listed, so an item's index is also its drive's index;
  // ShowGlyphs, SelectCurrent and ItemChosen rely on that.
  Listed = std::move(admitted);
  std::vector<std::string> items;
  for (const platform::TDriveInfo& drive : Listed) items.push_back(DriveItemText(drive));
  // The toolkit selects the first item of a filled box and reports it as a change: the
  // current drive stays what it was until it is set.
  Building = true;
  Form.SetItems(Name, items);
  ShowGlyphs();
  SelectCurrent();
  Building = false;
}

void TDriveComboBox::ShowGlyphs() {
  std::vector<platform::TSurface> pictures(Listed.size());
  for (size_t i = 0; i < Listed.size(); ++i) FillWithSharedGlyph(pictures[i], DriveGlyph(Listed[i].Kind), ControlTheme().Window);
  Form.SetItemPictures(Name, pictures);
}

void TDriveComboBox::SelectCurrent() {
  const auto found = std::find_if(Listed.begin(), Listed.end(),
                                  [&](const platform::TDriveInfo& drive) { return drive.MountPoint == Current; });
  // A current drive that is not listed gives -1, no selection, but Current keeps its name, so the
  // drive is selected again once a later reading lists it.
  const int32_t index = found == Listed.end() ? -1 : int32_t(found - Listed.begin());
  if (Form.Value(Name) != index) Form.SetValue(Name, index);
}

void TDriveComboBox::SetDrive(const String& mountPoint) {
  if (mountPoint == Current) return;
  // Current is stored before anything is told of the change: a call that comes back here with the
  // same drive then stops at the test above.
  Current = mountPoint;
  SelectCurrent();
  if (DirList) DirList->SetDrive(mountPoint);
  if (OnChange) OnChange();
}

void TDriveComboBox::SetDirList(TDirectoryListBox* list) {
  // The old list is unlinked first, so it does not keep pointing at this box; passing the same
  // list again still leaves it linked.
  if (DirList) DirList->SetDriveCombo(nullptr);
  DirList = list;
  if (DirList) DirList->SetDriveCombo(this);
}

void TDriveComboBox::ItemChosen() {
  if (Building) return;
  const int32_t index = Form.Value(Name);
  if (index >= 0 && index < int32_t(Listed.size())) SetDrive(Listed[size_t(index)].MountPoint);
}

TDirectoryListBox::TDirectoryListBox() : TListBoxControl(ScaledListItemHeight()) {
  List().OnDrawItem = [this](platform::TCanvas& canvas, int32_t index, const TRect& rect, bool selected) {
    DrawFolder(canvas, index, rect, selected);
  };
}

TDirectoryListBox::~TDirectoryListBox() = default;

int32_t TDirectoryListBox::PathDepth(StringView path) {
  while (!path.empty() && path.back() == u'/') path.remove_suffix(1);
  return int32_t(std::count(path.begin(), path.end(), u'/'));
}

void TDirectoryListBox::SetDirectory(const String& path) {
  String folder = FolderWithoutTrailingSeparator(platform::AbsolutePath(path));
  // The same folder is skipped only when the list has items, so a list not yet filled is still
  // read. A refresh of the same folder has to go through ReadDirectories.
  if (folder == FDirectory && List().Count() > 0) return;
  // A folder that is gone (or never was) opens its nearest existing ancestor.
  while (folder.size() > 1 && !platform::DirectoryExists(folder)) folder = platform::FolderPart(folder);
  // Before the first folder the old drive is empty, so the first one set also moves the drive box.
  const String oldDrive = FDirectory.empty() ? String() : platform::MountPointOf(FDirectory);
  // This must come before the call to the combo box, which calls SetDrive on this list in turn:
  // that finds the folder already on the new drive and returns, leaving it as chosen.
  FDirectory = folder;
  const String newDrive = platform::MountPointOf(FDirectory);
  if (newDrive != oldDrive && Combo) {
    Updating = true;
    Combo->SetDrive(newDrive);
    Updating = false;
  }
  ReadDirectories();
  if (OnDirectoryChange) OnDirectoryChange();
}

void TDirectoryListBox::SetDrive(const String& mountPoint) {
  const String drive = FolderWithoutTrailingSeparator(mountPoint);
  if (drive.empty() || (!FDirectory.empty() && platform::MountPointOf(FDirectory) == drive)) return;
  String folder;
  if (!ProgramsFolder.empty() && platform::MountPointOf(ProgramsFolder) == drive) {
    folder = FolderWithoutTrailingSeparator(ProgramsFolder);
    const String own = platform::JoinPath(folder, u"Quillora");
    if (platform::DirectoryExists(own)) folder = own;
  } else {
    // Going from "/media/a/docs/x" to "/media/b" tries "/media/b/docs/x" and falls back to
    // "/media/b". With no folder yet, or one at the top of its drive, the new drive's root is
    // taken.
    const String below = FDirectory.empty() ? String() : PathBelowDrive(FDirectory, platform::MountPointOf(FDirectory));
    const String same = below.empty() ? drive : platform::JoinPath(drive, below);
    folder = platform::DirectoryExists(same) ? same : drive;
  }
  FDirectory = folder;
  // SetDirectory raised the flag and will itself read the list and announce the change once the
  // combo box returns.
  if (Updating) return;
  ReadDirectories();
  if (OnDirectoryChange) OnDirectoryChange();
}

void TDirectoryListBox::ReadDirectories() {
  std::vector<TListItem> items;
  std::vector<String> ancestors;
  // Walks up from the folder and puts each step in front: "/home/me" gives "/", "/home",
  // "/home/me". The root ends the walk explicitly, as there is no folder above it.
  for (String step = FDirectory; !step.empty(); step = step == u"/" ? String() : platform::FolderPart(step))
    ancestors.insert(ancestors.begin(), step);
  for (const String& ancestor : ancestors)
    items.push_back({ancestor == u"/" ? ancestor : platform::NamePart(ancestor), kAncestorItem});
  std::vector<String> subfolders;
  if (!FDirectory.empty())
    for (const platform::TDirEntry& entry : platform::ListFolder(FDirectory, u"*", platform::DotFiles::Skip))
      if (entry.Kind == platform::EntryKind::Folder) subfolders.push_back(entry.Name);
  std::sort(subfolders.begin(), subfolders.end());
  for (String& name : subfolders) items.push_back({std::move(name), 0});
  List().SetItems(std::move(items));
  // The folder itself is the last ancestor, so three ancestors select item 2; with no folder set
  // this gives -1, no selection.
  List().SetItemIndex(int32_t(ancestors.size()) - 1);
}

// Relies on ReadDirectories putting the ancestors before the subfolders. The path is built in full
// before SetDirectory, which replaces the items that the reference points into.
void TDirectoryListBox::OpenItem(int32_t index) {
  const std::vector<TListItem>& items = List().Items();
  if (index < 0 || index >= int32_t(items.size())) return;
  const int32_t ancestors = int32_t(std::count_if(items.begin(), items.end(),
                                                  [](const TListItem& item) { return item.Data == kAncestorItem; }));
  String path;
  if (index < ancestors) {
    // The ancestors of the folder are its first index + 1 path steps.
    path = FDirectory;
    // For "/home/me" with three ancestors, item 1 goes up once to "/home"; item 2 goes up no step
    // and names the folder already shown.
    for (int32_t up = ancestors - 1; up > index; --up) path = platform::FolderPart(path);
  } else {
    path = platform::JoinPath(FDirectory, items[size_t(index)].Text);
  }
  SetDirectory(path);
}

void TDirectoryListBox::OnDoubleClick(platform::TMouseButton button, platform::TShiftState shift, TPoint point) {
  TListBoxControl::OnDoubleClick(button, shift, point);
  // Opens the item under the pointer, not the current one; OpenItem ignores an index outside the
  // list.
  OpenItem(List().ItemAtPoint(point));
}

bool TDirectoryListBox::OnKeyDown(const platform::TMappedKey& key, platform::TShiftState shift, bool autoRepeat) {
  // Enter opens the current item, as a double click does; the dialog's default button
  // stays for Enter elsewhere.
  if (key.Key == platform::Vk::Return && shift == 0) {
    OpenItem(List().ItemIndex());
    return true;
  }
  return TListBoxControl::OnKeyDown(key, shift, autoRepeat);
}

void TDirectoryListBox::DrawFolder(platform::TCanvas& canvas, int32_t index, const TRect& rect, bool selected) {
  const TListItem& item = List().Items()[size_t(index)];
  const bool ancestor = item.Data == kAncestorItem;
  // An ancestor's index equals its depth, and subfolders share the level after the folder. For
  // "/home/me" the levels are 0, 1 and 2, with subfolders at 3, whose indent is 3 * 12 + 3 = 39
  // design pixels before scaling.
  const int32_t level = ancestor ? index : PathDepth(FDirectory) + 1;
  const int32_t indent = ScaleDesignPixels(level * kFolderIndentStep + kFolderIndentStart);
  // The glyph is made on the row's own background colour, because it is copied as a full rectangle
  // and would otherwise show as a box on a selected row.
  const TColor background = selected ? ControlTheme().Selection : List().Background();
  platform::TSurface glyph;
  FillWithSharedGlyph(glyph, ancestor ? sgFolderOpen : sgFolderClosed, background);
  List().DrawItemText(canvas, index, rect, selected, indent + glyph.Width() + kFolderTextGap - 2);
  if (glyph.IsAllocated()) {
    // Centres the glyph in the row: 16 pixels in a row of 20 start 2 below its top. A glyph whose
    // surface could not be allocated is left out, and the text stands alone.
    const int32_t top = rect.Top + (rect.Height() - glyph.Height()) / 2;
    canvas.CopyFrom({rect.Left + indent, top, rect.Left + indent + glyph.Width(), top + glyph.Height()}, glyph, {0, 0});
  }
}

}  // namespace qlx
