#include "ui/panels/clips/ClipLibPanel.h"

#include "foundation/colors/ControlTheme.h"
#include "foundation/controls/ListBoxControl.h"
#include "foundation/controls/TreeViewEx.h"
#include "foundation/environment/FileTypes.h"
#include "foundation/environment/FormatCodes.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/DragDrop.h"
#include "platform/Files.h"
#include "platform/Keys.h"
#include "platform/Process.h"
#include "platform/Trash.h"
#include "foundation/forms/MessageDialogs.h"
#include "ui/dialogs/StrEditDialogs.h"
#include "ui/document/files/DocDispatcher.h"
#include "platform/Locale.h"
#include "ui/document/window/DocForm.h"
#include "platform/Unicode.h"
#include "engine/operations/selection/SelectionModel.h"
#include "ui/dialogs/FormatPreview.h"
#include "ui/document/clipboard/ClipLibraryTree.h"
#include "ui/document/clipboard/ClipboardManager.h"
#include "ui/document/commands/InsertCommands.h"
#include "ui/document/clipboard/ClipThumbnails.h"
#include "ui/document/commands/QuickTables.h"
#include "ui/document/files/DocPreviewer.h"
#include "ui/panels/board/BoardChoiceList.h"
#include "ui/panels/board/BoardPanels.h"
#include "ui/panels/board/ControlBoard.h"
#include "ui/shell/bars/ToolbarColors.h"
#include "ui/shell/commands/CommandManager.h"
#include "ui/shell/startup/SoundEvents.h"
#include "ui/shell/window/MainForm.h"

#include <algorithm>
#include <cstdio>

namespace qlx {
namespace {

constexpr int32_t kInsertClipCommand = 5200;
// The hidden page a copied picture clip stands on: a letter page with inch margins (twips).
constexpr int32_t kClipCopyPageWidth = 12240, kClipCopyPageHeight = 15840, kClipCopyMargin = 1440;
constexpr int32_t kDeleteClipCommand = 5205;
constexpr int32_t kStartDragSoundEvent = 10000;
constexpr int32_t kClipGapDesign = 3;
constexpr int32_t kPreviewPaneDesign = 117;
constexpr int32_t kPreviewPaneMinListDesign = 190;
constexpr int32_t kThumbnailItemDesign = kClipThumbnailSize + 2;
constexpr int32_t kDragStartReach = 5;
constexpr int32_t kTrimBand = 5;

constexpr uint8_t kDeleteClipMessage = 17;
constexpr const char* kDeleteClipQuestion = "Are you sure that you want to delete the \"%s\" clip?";
constexpr const char* kDeleteClipFailed = "Unable to delete clip \"%s\".";
constexpr const char* kRenameClipCaption = "Rename Clip";
constexpr const char* kRenameClipFailed = "Unable to rename clip \"%s\".";
constexpr size_t kClipNameMostCharacters = 128;
constexpr const char* kClipNameBlank = "This value cannot be blank.";
constexpr const char* kClipNameTooLong = "The clip name is too long.";
constexpr const char* kClipNameInvalidChar = "The clip name contains invalid character: \"%s\"";
constexpr const char* kClipNameTaken =
    "A clip with same name (\"%s\") is already present in the current clip folder. Please choose a different name.";
constexpr const char* kEditClipFailed = "Unable to launch editor for clip \"%s\".";

bool gClipRefreshRequested = true;
bool gClipRebuildRequested = false;

TClipLibraryOptions& ClipOptions() { return GetOptionsHolder().ClipLib; }

bool IsPictureClipPath(const String& path) { return PictureTypeFromFileName(path) != kNoPictureType; }

String ClipFolderPartOf(const String& path) { return path.substr(0, path.find_last_of(u'/') + 1); }
String ClipFilePartOf(const String& path) { return path.substr(path.find_last_of(u'/') + 1); }

String ClipDisplayName(const String& file) {
  const size_t dot = file.find_last_of(u'.');
  return dot == String::npos || dot == 0 ? file : file.substr(0, dot);
}

// The smallest rectangle of the picture whose outer bands of five pixels are not all
// background: the ink plus up to five pixels of paper around it.
TRect TrimToContent(const platform::TSurface& picture, TColor background) {
  const platform::TPixel paper = platform::ColorToPixel(background) & 0xFFFFFF;
  TRect ink{picture.Width(), picture.Height(), 0, 0};
  for (int32_t y = 0; y < picture.Height(); ++y) {
    const platform::TPixel* row = picture.Row(y);
    for (int32_t x = 0; x < picture.Width(); ++x)
      if ((row[x] & 0xFFFFFF) != paper)
        ink = {std::min(ink.Left, x), std::min(ink.Top, y), std::max(ink.Right, x + 1), std::max(ink.Bottom, y + 1)};
  }
  if (ink.Left >= ink.Right) return {};
  return {std::max(0, ink.Left - kTrimBand), std::max(0, ink.Top - kTrimBand),
          std::min(picture.Width(), ink.Right + kTrimBand), std::min(picture.Height(), ink.Bottom + kTrimBand)};
}

}  // namespace

void ForgetChangedClipPictures(TClipLibrary& library);

void RequestClipLibraryRefresh(bool rebuild) {
  gClipRefreshRequested = true;
  gClipRebuildRequested = gClipRebuildRequested || rebuild;
}

// The clips of a folder: names with their icons, or thumbnails in picture and symbol folders.
class TClipListBox final : public TListBoxControl {
 public:
  TClipListBox(TClipLibPanel& panel, int32_t itemHeight) : TListBoxControl(itemHeight), Panel(panel) {
    List().OnDrawItem = [this](platform::TCanvas& canvas, int32_t index, const TRect& rect, bool selected) {
      DrawItem(canvas, index, rect, selected);
    };
    List().OnChange = [this] { Panel.ListChanged(); };
  }
  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override {
    if (button == platform::TMouseButton::Right) {
      const int32_t index = List().ItemAtPoint(point);
      if (index < 0) return;
      SetFocus();
      List().SetItemIndex(index);
      RequestUIUpdate();
      return;
    }
    TListBoxControl::OnMouseDown(button, shift, point);
    if (button == platform::TMouseButton::Left) Panel.ListPressed(point);
  }
  void OnMouseMove(platform::TShiftState shift, TPoint point) override {
    TListBoxControl::OnMouseMove(shift, point);
    if (shift == platform::ShiftState::Left) Panel.ListMovedWithButton(point);
  }
  // Delete removes the chosen clip, and nothing else.
  bool OnKeyDown(const platform::TMappedKey& key, platform::TShiftState shift, bool autoRepeat) override {
    if (key.Key == platform::Vk::Delete && shift == 0) {
      if (HasClips) ExecuteCommand(kDeleteClipCommand);
      return true;
    }
    return TListBoxControl::OnKeyDown(key, shift, autoRepeat);
  }
  void OnDoubleClick(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override {
    TListBoxControl::OnDoubleClick(button, shift, point);
    if (button == platform::TMouseButton::Left && List().ItemAtPoint(point) >= 0) ExecuteCommand(kInsertClipCommand);
  }
  bool HasClips = false;
  const TClipLibFolder* Folder = nullptr;
  bool Thumbnails = false;

 private:
  void DrawItem(platform::TCanvas& canvas, int32_t index, const TRect& rect, bool selected) {
    const TControlThemeColors& theme = ControlTheme();
    const int32_t gap = ScaleDesignPixels(kClipGapDesign);
    const auto& items = List().Items();
    if (index < 0 || size_t(index) >= items.size()) return;
    if (!HasClips) {
      canvas.FillRect(rect, theme.Window);
      Text.Draw(canvas, rect.Left + gap, rect.Top + (rect.Height() - Text.Height()) / 2, items[size_t(index)].Text,
                theme.Disabled);
      return;
    }
    if (Thumbnails && Folder) {
      canvas.FillRect(rect, selected ? theme.Selection : theme.Window);
      const platform::TSurface& thumb = InlinePreviewCache().GetPreview(Folder->Path() + items[size_t(index)].Text, *Folder);
      const int32_t top = rect.Top + (rect.Height() - kClipThumbnailSize) / 2;
      canvas.CopyFrom({rect.Left + gap, top, rect.Left + gap + kClipThumbnailSize, top + kClipThumbnailSize}, thumb, {0, 0});
      const int32_t textLeft = rect.Left + 2 * gap + kClipThumbnailSize;
      Text.Draw(canvas, textLeft, rect.Top + (rect.Height() - Text.Height()) / 2, ClipDisplayName(items[size_t(index)].Text),
                selected ? theme.SelectionText : theme.Text, std::max(1, rect.Right - textLeft - gap));
      return;
    }
    canvas.FillRect(rect, selected ? theme.Selection : theme.Window);
    Text.Draw(canvas, rect.Left + gap, rect.Top + (rect.Height() - Text.Height()) / 2,
              ClipDisplayName(items[size_t(index)].Text), selected ? theme.SelectionText : theme.Text,
              std::max(1, rect.Width() - 2 * gap));
  }

  TClipLibPanel& Panel;
  TControlText Text;
};

// The preview of the chosen clip, painted as built; "(None)" on the button face without one.
class TClipPreviewPane final : public platform::TWindow {
 public:
  explicit TClipPreviewPane(platform::TWindow& parent) : platform::TWindow(&parent, platform::TWindowKind::Child) {}
  platform::TSurface Image;
  bool HasContent = false;

  void OnPaint(platform::TCanvas& canvas, const TRect&) override {
    const TSize size = ClientSize();
    const TControlThemeColors& theme = ControlTheme();
    if (!HasContent || !Image.IsAllocated()) {
      canvas.FillRect({0, 0, size.Width, size.Height}, theme.ButtonFace);
      const String none = u"(None)";
      Text.Draw(canvas, (size.Width - Text.Width(none)) / 2, (size.Height - Text.Height()) / 2, none, theme.Text);
    } else {
      canvas.FillRect({0, 0, size.Width, size.Height}, theme.Window);
      canvas.CopyFrom({2, 2, 2 + Image.Width(), 2 + Image.Height()}, Image, {0, 0});
    }
    canvas.FrameRect({0, 0, size.Width, size.Height}, theme.Frame);
  }

 private:
  TControlText Text;
};

TClipLibPanel::TClipLibPanel(platform::TWindow& host)
    : platform::TWindow(&host, platform::TWindowKind::Child), Text(std::make_unique<TControlText>()) {
  Tree = std::make_unique<TTreeViewWindow>();
  Tree->SetParentWindow(*this);
  Tree->Tree().OnSelectNode = [this](TPoint) { FolderSelected(); };
  Tree->Tree().OnToggleNode = [this] { ArrangeControls(); };
  MakeList(ScaledListItemHeight());
  Preview = std::make_unique<TClipPreviewPane>(*this);
  HandlersEnabled = true;
}

TClipLibPanel::~TClipLibPanel() = default;

TListBoxControl& TClipLibPanel::ClipList() { return *List; }

const platform::TSurface& TClipLibPanel::PreviewImage() const { return Preview->Image; }

void TClipLibPanel::MakeList(int32_t itemHeight) {
  if (List && List->List().ItemHeight() == itemHeight) return;
  List = std::make_unique<TClipListBox>(*this, itemHeight);
  List->SetParentWindow(*this);
  PassUnusedKeysToProgram(*List);
  if (!ListRect.IsEmpty()) List->SetBounds(ListRect);
  List->Show();
}

TClipLibFolder* TClipLibPanel::SelectedFolder() const {
  const int32_t id = Tree->Tree().SelectedId;
  return id >= 0 && size_t(id) < NodeFolders.size() ? NodeFolders[size_t(id)] : nullptr;
}

// Thumbnails of clips changed on disk are made again, and the preview of a changed clip built
// again.
void ForgetChangedClipPictures(TClipLibrary& library) {
  if (!library.Root()) return;
  InlinePreviewCache().InvalidateChanged(*library.Root());
  // The preview is checked on its own: a document clip shown in the list has no thumbnail
  // whose invalidation could tell that it changed.
  if (TClipLibPanel* panel = ClipLibraryPanelIfMade()) panel->ForgetPreviewIfChanged();
}

void TClipLibPanel::UpdateContent() {
  if (gClipRefreshRequested) {
    if (!ClipLibrary().OnChanged) ClipLibrary().OnChanged = ForgetChangedClipPictures;
    TClipRescan result = ClipLibrary().Rescan();
    if (gClipRebuildRequested) result = TClipRescan::StructureChanged;
    gClipRebuildRequested = false;
    HandlersEnabled = false;
    if (result != TClipRescan::Unchanged) {
      RebuildFolderTree();
      const String& recent = ClipOptions().RecentClip;
      TClipLibFolder* folder = ClipLibrary().Root()->FindByPath(ClipFolderPartOf(recent));
      if (!folder) folder = ClipLibrary().Root();
      const auto found = std::find(NodeFolders.begin(), NodeFolders.end(), folder);
      Tree->Tree().SelectedId = found == NodeFolders.end() ? 0 : int32_t(found - NodeFolders.begin());
      if (TTreeNodeEx* node = Tree->Tree().Root.FindNode(Tree->Tree().SelectedId)) node->ExpandParents();
      ShownFolderPath = folder->Path();
      FillClipList();
      if (ClipFolderPartOf(recent) == ShownFolderPath) {
        const auto& items = List->List().Items();
        const String name = ClipFilePartOf(recent);
        const auto item = std::find_if(items.begin(), items.end(), [&](const TListItem& i) { return i.Text == name; });
        if (item != items.end()) List->List().SetItemIndex(int32_t(item - items.begin()));
      }
      ArrangeControls();
    }
    HandlersEnabled = true;
    gClipRefreshRequested = false;
  }
  ClipSelectionChanged();
}

void TClipLibPanel::RebuildFolderTree() {
  TTreeViewEx& tree = Tree->Tree();
  tree.Root.Children.clear();
  NodeFolders.clear();
  const auto add = [&](const auto& self, TTreeNodeEx& parent, TClipLibFolder& folder, bool root) -> void {
    TTreeNodeEx& node = parent.Add(platform::Utf16ToUtf8(folder.Name()), int32_t(NodeFolders.size()));
    node.Collapsed = !root && !folder.Folders().empty();
    NodeFolders.push_back(&folder);
    for (const auto& child : folder.Folders()) self(self, node, *child, false);
  };
  if (TClipLibFolder* root = ClipLibrary().Root()) add(add, tree.Root, *root, true);
  tree.SelectedId = NodeFolders.empty() ? -1 : 0;
  tree.RebuildView();
}

void TClipLibPanel::FolderSelected() {
  TClipLibFolder* folder = SelectedFolder();
  if (!HandlersEnabled || !folder || folder->Path() == ShownFolderPath) return;
  HandlersEnabled = false;
  ShownFolderPath = folder->Path();
  FillClipList();
  RequestUIUpdate();
  ArrangeControls();
  HandlersEnabled = true;
  ClipSelectionChanged();
}

void TClipLibPanel::FillClipList() {
  TClipLibFolder* folder = SelectedFolder();
  const bool hasClips = folder && !folder->Files().empty();
  ThumbnailMode_ = hasClips && (ClipOptions().Flags & 1) != 0 && (folder->IsInImagesFolder() || folder->IsInSymbolsFolder());
  MakeList(ThumbnailMode_ ? ScaleDesignPixels(kThumbnailItemDesign) : ScaledListItemHeight());
  std::vector<TListItem> items;
  if (hasClips)
    for (const TClipFile& file : folder->Files()) items.push_back({file.Name, 0});
  else
    items.push_back({u"(None)", 0});
  List->HasClips = hasClips;
  List->Folder = folder;
  List->Thumbnails = ThumbnailMode_;
  List->List().SetItems(std::move(items));
  List->List().SetItemIndex(hasClips ? 0 : -1);
  List->Invalidate();
}

void TClipLibPanel::ListChanged() {
  if (!HandlersEnabled) return;
  ClipSelectionChanged();
  RequestUIUpdate();
}

void TClipLibPanel::ClipSelectionChanged() {
  TClipLibFolder* folder = SelectedFolder();
  const int32_t index = List->List().ItemIndex();
  String clip;
  if (folder && List->HasClips && index >= 0 && size_t(index) < folder->Files().size())
    clip = folder->Path() + folder->Files()[size_t(index)].Name;
  ClipOptions().RecentClip = clip;
  CurrentClip() = clip;
  if (clip != PreviewedPath_ || PreviewStale) BuildPreview();
}

bool TClipLibPanel::SelectClip(const String& path) {
  TClipLibFolder* root = ClipLibrary().Root();
  TClipLibFolder* folder = root ? root->FindByPath(ClipFolderPartOf(path)) : nullptr;
  if (!folder) return false;
  const auto node = std::find(NodeFolders.begin(), NodeFolders.end(), folder);
  if (node == NodeFolders.end()) return false;
  Tree->Tree().SelectedId = int32_t(node - NodeFolders.begin());
  FolderSelected();
  const auto& files = folder->Files();
  const auto file = std::find_if(files.begin(), files.end(), [&](const TClipFile& f) { return f.Name == ClipFilePartOf(path); });
  if (file == files.end()) return false;
  List->List().SetItemIndex(int32_t(file - files.begin()));
  ClipSelectionChanged();
  return true;
}

void TClipLibPanel::ForgetPreviewIfChanged() {
  if (PreviewedPath_.empty()) return;
  const std::optional<platform::TFileInfo> info = platform::GetFileInfo(PreviewedPath_);
  if (!info || info->WriteTime != PreviewedWriteTime || info->Size != PreviewedSize) PreviewStale = true;
}

void TClipLibPanel::BuildPreview() {
  PreviewStale = false;
  PreviewedPath_ = ClipOptions().RecentClip;
  const std::optional<platform::TFileInfo> info = platform::GetFileInfo(PreviewedPath_);
  PreviewedWriteTime = info ? info->WriteTime : 0;
  PreviewedSize = info ? info->Size : 0;
  const TSize box = Preview->ClientSize();
  const TSize room{std::max(8, box.Width - 4), std::max(8, box.Height - 4)};
  platform::TSurface& image = Preview->Image;
  const TColor window = ControlTheme().Window;
  PreviewHasContent_ = false;
  TClipLibFolder* folder = SelectedFolder();
  if (!PreviewedPath_.empty() && folder) {
    if (IsPictureClipPath(PreviewedPath_)) {
      platform::TSurface picture;
      TSize natural;
      if (platform::LoadPictureForDisplay(PreviewedPath_, room, picture, natural) && image.Allocate(room.Width, room.Height)) {
        image.Canvas().FillRect(image.Bounds(), window);
        const TPoint at{(room.Width - picture.Width()) / 2, (room.Height - picture.Height()) / 2};
        image.Canvas().CopyFrom({at.X, at.Y, at.X + picture.Width(), at.Y + picture.Height()}, picture, {0, 0});
        PreviewHasContent_ = true;
      }
    } else if (folder->IsInImagesFolder() || folder->IsInSymbolsFolder()) {
      if (image.Allocate(room.Width, room.Height)) {
        image.Canvas().FillRect(image.Bounds(), window);
        const platform::TSurface& thumb = InlinePreviewCache().GetPreview(PreviewedPath_, *folder);
        const TPoint at{(room.Width - thumb.Width()) / 2, (room.Height - thumb.Height()) / 2};
        image.Canvas().CopyFrom({at.X, at.Y, at.X + thumb.Width(), at.Y + thumb.Height()}, thumb, {0, 0});
        PreviewHasContent_ = true;
      }
    } else {
      TDocPreviewer previewer;
      platform::TSurface page;
      const TColor paper = PaletteColorOr(TPaletteEntry::PageBackground, 0xFFFFFF);
      if (previewer.LoadFile(PreviewedPath_, kFormatDetect) && previewer.PaintToBitmap(page, TPreviewFit::NaturalSize)) {
        const TRect content = TrimToContent(page, paper);
        if (!content.IsEmpty() && image.Allocate(std::max(room.Width, content.Width()), std::max(room.Height, content.Height()))) {
          image.Canvas().FillRect(image.Bounds(), paper);
          // The content keeps its place on the page: centred when its margins there are
          // about equal, right-aligned when the right one is smaller.
          const int32_t leftMargin = content.Left, rightMargin = page.Width() - content.Right;
          int32_t x = 0;
          if (content.Width() < image.Width()) {
            if (std::abs(leftMargin - rightMargin) <= 3) x = (image.Width() - content.Width()) / 2;
            else if (rightMargin < leftMargin) x = image.Width() - content.Width();
          }
          image.Canvas().CopyFrom({x, 0, x + content.Width(), content.Height()}, page, {content.Left, content.Top});
          PreviewHasContent_ = true;
        }
      }
    }
  }
  image.Flush();
  Preview->HasContent = PreviewHasContent_;
  Preview->Invalidate();
}

void TClipLibPanel::ListMovedWithButton(TPoint point) {
  if (DragStarted || !List->HasClips) return;
  const bool nearPress = std::abs(point.X - PressPoint.X) <= kDragStartReach && std::abs(point.Y - PressPoint.Y) <= kDragStartReach;
  // Only a first move close to the press starts a drag; any later move is a plain move.
  PressPoint = {-100, -100};
  if (!nearPress || ClipOptions().RecentClip.empty()) return;
  DragStarted = true;
  RequestUIUpdate();
  PlaySoundEvent(kStartDragSoundEvent);
  List->ReleaseCapture();
  platform::DragContentOut(*List, {{ClipLibraryDragType(), Bytes("1")}});
  DragStarted = false;
}

void TClipLibPanel::ArrangeControls() {
  const TSize size = ClientSize();
  if (size.Width <= 0 || size.Height <= 0) return;
  const int32_t gap = ScaleDesignPixels(kClipGapDesign);
  const int32_t caption = ScaledPanelCaptionHeight();
  TTreeViewEx& tree = Tree->Tree();
  tree.Width = std::max(1, size.Width - 2 * gap);
  tree.MaxHeight = std::max(caption, size.Height * 26 / 100);
  tree.RebuildView();
  TreeRect = {gap, gap + caption, size.Width - gap, gap + caption + tree.Height()};
  Tree->SetBounds(TreeRect);
  Tree->Show();

  int32_t available = size.Height - gap - 2 * caption - gap - tree.Height();
  TClipLibFolder* folder = SelectedFolder();
  const bool hasClips = folder && !folder->Files().empty();
  const int32_t pane = ScaleDesignPixels(kPreviewPaneDesign);
  const bool showPreview = available >= ScaleDesignPixels(kPreviewPaneMinListDesign) && hasClips &&
                           (ClipOptions().Flags & 2) != 0 && !(ThumbnailMode_ && folder->IsInSymbolsFolder());
  if (showPreview) available -= pane + ScaleDesignPixels(5);
  const int32_t listTop = TreeRect.Bottom + gap + caption;
  ListRect = {gap, listTop, size.Width - gap, listTop + std::max(List->List().ItemHeight() + 2, available)};
  List->SetBounds(ListRect);
  List->Show();
  if (showPreview) {
    const TRect previewRect{gap, ListRect.Bottom + gap, size.Width - gap, ListRect.Bottom + gap + pane};
    const bool resized = previewRect != PreviewRect;
    PreviewRect = previewRect;
    Preview->SetBounds(PreviewRect);
    Preview->Show();
    if (resized) BuildPreview();
  } else {
    PreviewRect = {};
    Preview->Hide();
  }
  Invalidate();
}

void TClipLibPanel::OnResize(TSize) { ArrangeControls(); }

void TClipLibPanel::OnPaint(platform::TCanvas& canvas, const TRect&) {
  const TSize size = ClientSize();
  const TToolbarColors& colors = ToolbarColors();
  canvas.FillRect({0, 0, size.Width, size.Height}, colors.Face);
  const TColor color = colors.DarkMode ? 0xFFFFFF : ControlTheme().Text;
  const int32_t gap = ScaleDesignPixels(kClipGapDesign);
  Text->Draw(canvas, gap, gap, u"Clip folders:", color, 0, true);
  Text->Draw(canvas, gap, TreeRect.Bottom + gap, u"Clips:", color, 0, true);
}

TClipLibFolder& UpToDateClipLibrary() {
  TClipLibrary& library = ClipLibrary();
  const bool panelKeepsIt = ControlBoardPanelShown(BoardPanel::ClipLibrary) && ClipLibraryPanelIfMade();
  if (!library.Root() || !panelKeepsIt) {
    if (!library.OnChanged) library.OnChanged = ForgetChangedClipPictures;
    // The panel's tree points into the old snapshot: it must rebuild before it is drawn.
    if (library.Rescan() != TClipRescan::Unchanged) RequestClipLibraryRefresh(true);
  }
  return *library.Root();
}

TClipLibFolder* CurrentClipFolder() {
  if (!ClipLibrary().Root()) return nullptr;
  if (ControlBoardPanelShown(BoardPanel::ClipLibrary))
    if (TClipLibPanel* panel = ClipLibraryPanelIfMade())
      if (TClipLibFolder* folder = panel->SelectedFolder()) return folder;
  const String& recent = ClipOptions().RecentClip;
  return recent.empty() ? nullptr : ClipLibrary().Root()->FindByPath(ClipFolderPartOf(recent));
}

bool ClipChosenInPanel() {
  return ControlBoardPanelShown(BoardPanel::ClipLibrary) && ClipLibraryPanelIfMade() &&
         !ClipOptions().RecentClip.empty() && platform::FileExists(ClipOptions().RecentClip);
}

void DeleteChosenClip() {
  const String clip = ClipOptions().RecentClip;
  TClipLibPanel* panel = ClipLibraryPanelIfMade();
  TClipLibFolder* folder = panel ? panel->SelectedFolder() : nullptr;
  if (clip.empty() || !folder) return;
  if (OptionalMessageDlgFmtW(kDeleteClipQuestion, ClipDisplayName(ClipFilePartOf(clip)), TMsgDlgType::Confirm,
                             kDeleteClipMessage) != ModalResult::Yes)
    return;
  // A clip open as a document goes only once its window closed (the user may keep it).
  if (TDoc* open = FindOpenDocument(clip, false)) {
    TDocForm* form = GetDocDispatcher() ? GetDocDispatcher()->FormOf(*open) : nullptr;
    if (!form || !form->CloseDocumentWindow()) return;
  }
  // The neighbour becomes the chosen clip: the next one, or the one before the last.
  String candidate;
  const auto& files = folder->Files();
  const auto at = std::find_if(files.begin(), files.end(), [&](const TClipFile& f) { return folder->Path() + f.Name == clip; });
  if (at != files.end()) {
    if (at + 1 != files.end()) candidate = folder->Path() + (at + 1)->Name;
    else if (at != files.begin()) candidate = folder->Path() + (at - 1)->Name;
  }
  platform::MoveToTrash(clip);
  if (platform::FileExists(clip)) {
    MessageDlgFmtW(kDeleteClipFailed, clip, TMsgDlgType::Error, MsgDlgButtons::OK);
  } else {
    ClipOptions().RecentClip = candidate;
    CurrentClip() = candidate;
  }
  RequestClipLibraryRefresh(true);
  RequestUIUpdate();
}

std::optional<std::string> ClipNameProblem(const String& name, const String& clip, const TClipLibFolder& folder) {
  if (name.empty()) return std::string(kClipNameBlank);
  if (name.size() > kClipNameMostCharacters) return std::string(kClipNameTooLong);
  // Besides the characters other systems refuse in names, control characters and a leading
  // dot (which would hide the clip from the library) are refused.
  for (size_t i = 0; i < name.size(); ++i) {
    const char16_t c = name[i];
    if (c < 0x20 || String(u"\"*/:<>?\\|").find(c) != String::npos || (i == 0 && c == u'.')) {
      char buffer[256];
      std::snprintf(buffer, sizeof buffer, kClipNameInvalidChar, platform::Utf16ToUtf8(String(1, c)).c_str());
      return std::string(buffer);
    }
  }
  const String oldName = ClipFilePartOf(clip);
  const size_t dot = oldName.find_last_of(u'.');
  const String newName = name + (dot == String::npos || dot == 0 ? String() : oldName.substr(dot));
  for (const TClipFile& file : folder.Files()) {
    if (file.Name == oldName || platform::ToLower(file.Name) != platform::ToLower(newName)) continue;
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, kClipNameTaken, platform::Utf16ToUtf8(newName).c_str());
    return std::string(buffer);
  }
  return std::nullopt;
}

void RenameChosenClip() {
  const String clip = ClipOptions().RecentClip;
  TClipLibPanel* panel = ClipLibraryPanelIfMade();
  TClipLibFolder* folder = panel ? panel->SelectedFolder() : nullptr;
  if (clip.empty() || !folder) return;
  String name = ClipDisplayName(ClipFilePartOf(clip));
  const bool renamed = ExecuteStrEditDialog(name, kRenameClipCaption, [&](const String& text) {
    const std::optional<std::string> problem = ClipNameProblem(text, clip, *folder);
    if (problem) MessageDlg(*problem, TMsgDlgType::Error, MsgDlgButtons::OK);
    return !problem;
  });
  if (!renamed || name == ClipDisplayName(ClipFilePartOf(clip))) return;
  const bool wasOpen = FindOpenDocument(clip, false) != nullptr;
  if (TDoc* open = FindOpenDocument(clip, false)) {
    TDocForm* form = GetDocDispatcher() ? GetDocDispatcher()->FormOf(*open) : nullptr;
    if (!form || !form->CloseDocumentWindow()) return;
  }
  const String oldName = ClipFilePartOf(clip);
  const size_t dot = oldName.find_last_of(u'.');
  const String target = ClipFolderPartOf(clip) + name + (dot == String::npos || dot == 0 ? String() : oldName.substr(dot));
  // Another file of that name (one differing only in case) is never written over.
  if (platform::MoveFileTo(clip, target, platform::ExistingTarget::Keep)) {
    ClipOptions().RecentClip = target;
    CurrentClip() = target;
    if (wasOpen && GetDocDispatcher()) GetDocDispatcher()->OpenDocument(target);
  } else if (platform::FileExists(clip)) {
    MessageDlgFmtW(kRenameClipFailed, oldName, TMsgDlgType::Error, MsgDlgButtons::OK);
  }
  RequestClipLibraryRefresh(true);
  RequestUIUpdate();
}

bool CopyChosenClipToClipboard() {
  const String clip = ClipOptions().RecentClip;
  TClipboardManager* manager = GetClipboardManager();
  if (clip.empty() || !manager) return false;
  if (IsPictureClipPath(clip)) {
    // The picture goes through a hidden document, so the clipboard gets every form a copied
    // picture has.
    std::unique_ptr<TDoc> holder = NewPreviewDocument(kClipCopyPageWidth, kClipCopyPageHeight, kClipCopyMargin);
    if (!holder || !InsertPictureFile(*holder, clip)) return false;
    SetSelection(*holder, 0, 0, 0, 1, 0);
    return manager->CopySelection(*holder);
  }
  TPreviewDoc document = LoadPreviewDoc(clip, kFormatDetect);
  if (!document) return false;
  SelectAll(*document);
  return manager->CopySelection(*document);
}

void EditChosenClip() {
  const String clip = ClipOptions().RecentClip;
  if (clip.empty()) return;
  if (TDoc* open = FindOpenDocument(clip, false)) {
    if (TDocForm* form = GetDocDispatcher() ? GetDocDispatcher()->FormOf(*open) : nullptr) form->SetFocus();
    return;
  }
  if (!IsPictureClipPath(clip) && HasDocumentExtension(clip) && GetDocDispatcher()) {
    GetDocDispatcher()->OpenDocument(clip);
    return;
  }
  // Pictures and other files go to the desktop's program for them, the path as one argument.
  if (!platform::LaunchProgram(u"xdg-open", {clip}))
    MessageDlgFmtW(kEditClipFailed, clip, TMsgDlgType::Error, MsgDlgButtons::OK);
}

void FreeClipLibrary() {
  ResetClipLibrary();
  InlinePreviewCache().Clear();
  gClipRefreshRequested = true;
  gClipRebuildRequested = false;
}

TClipLibPanel* ClipLibraryPanelIfMade() {
  return static_cast<TClipLibPanel*>(BoardPanelObject(BoardPanel::ClipLibrary));
}

void RegisterClipLibraryPanel() {
  TBoardPanelKind kind;
  kind.Create = [](platform::TWindow& host) -> std::unique_ptr<platform::TWindow> {
    return std::make_unique<TClipLibPanel>(host);
  };
  kind.Selected = [] { RequestClipLibraryRefresh(); };
  kind.UpdateContent = [](platform::TWindow& panel) { static_cast<TClipLibPanel&>(panel).UpdateContent(); };
  kind.ColorsChanged = [](platform::TWindow& panel) {
    InlinePreviewCache().Clear();
    panel.Invalidate();
  };
  RegisterBoardPanel(BoardPanel::ClipLibrary, std::move(kind));
}

}  // namespace qlx
