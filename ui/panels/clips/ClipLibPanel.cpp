/*
 * Shows the clip library as a folder tree, a list of the selected folder's clips and a preview
 * pane, and carries out commands on the chosen clip. RequestClipLibraryRefresh raises a flag; the
 * next UpdateContent rescans, rebuilds tree and list if needed and selects the recent clip again.
 * Selection changes pass through ClipSelectionChanged, which writes the clip's full path to
 * RecentClip, where delete, rename, copy and edit read it. ArrangeControls sizes the box that
 * BuildPreview fills. Tree nodes map to raw folder pointers, so the tree must be rebuilt after a
 * scan that changed the library.
 */
#include "ui/panels/clips/ClipLibPanel.h"

#include "foundation/colors/ControlTheme.h"
#include "foundation/controls/ListBoxControl.h"
#include "foundation/controls/ScrollBarEx.h"
#include "foundation/controls/TreeViewEx.h"
#include "foundation/environment/FileTypes.h"
#include "foundation/environment/FormatCodes.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/DragDrop.h"
#include "platform/Files.h"
#include "platform/FormControls.h"
#include "platform/Forms.h"
#include "platform/Keys.h"
#include "platform/Process.h"
#include "platform/SystemMetrics.h"
#include "platform/Trash.h"
#include "foundation/forms/MessageDialogs.h"
#include "ui/dialogs/lists/StrEditDialogs.h"
#include "ui/document/files/DocDispatcher.h"
#include "platform/Locale.h"
#include "ui/document/window/DocForm.h"
#include "platform/Unicode.h"
#include "engine/operations/selection/SelectionModel.h"
#include "ui/dialogs/format/FormatPreview.h"
#include "ui/document/clipboard/ClipLibraryTree.h"
#include "ui/document/clipboard/ClipboardManager.h"
#include "ui/document/commands/InsertCommands.h"
#include "ui/document/clipboard/ClipPreviewWindow.h"
#include "ui/document/clipboard/ClipThumbnails.h"
#include "ui/document/commands/QuickTables.h"
#include "ui/document/files/DocPreviewer.h"
#include "ui/panels/board/BoardChoiceList.h"
#include "ui/panels/board/BoardPanels.h"
#include "ui/panels/board/ControlBoard.h"
#include "ui/panels/clips/ClipIconCache.h"
#include "ui/shell/bars/IconStrip.h"
#include "ui/shell/bars/ToolbarColors.h"
#include "ui/commands/CommandManager.h"
#include "ui/sounds/SoundEvents.h"
#include "ui/document/window/RefreshRequest.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace qlx {
namespace {

constexpr int32_t kInsertClipCommand = 5200;
// The hidden page a copied picture clip stands on: a letter page with inch margins (twips).
constexpr int32_t kClipCopyPageWidth = 12240, kClipCopyPageHeight = 15840, kClipCopyMargin = 1440;
constexpr int32_t kDeleteClipCommand = 5205;
constexpr int32_t kStartDragSoundEvent = 10000;
constexpr int32_t kClipGapDesign = 3;
constexpr int32_t kPreviewPaneDesign = 117;
constexpr int32_t kPreviewPaneClosedDesign = 21;
constexpr int32_t kPreviewPaneMinListDesign = 190;
constexpr int32_t kPreviewButtonDesign = 22;
constexpr int32_t kPreviewImageCommand = 1000000024;
constexpr int32_t kThumbnailItemDesign = kClipThumbnailSize + 2;
constexpr int32_t kSymbolThumbnailItemDesign = kClipThumbnailSize - 8 + 2;
constexpr int32_t kThumbnailColumnDesign = 50;
constexpr int32_t kSymbolThumbnailColumnDesign = 35;
// Bits of ClipOptions().Flags, so both may be on together as 3; SetClipOptionFlag changes one and
// leaves the others as they are.
constexpr uint8_t kThumbnailsFlag = 1, kShowPreviewFlag = 2;
// In unscaled pixels, measured separately across and down from the press point.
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

// Starts true so that the first UpdateContent scans the library. The rebuild flag beside it makes
// that update rebuild the tree even when its own scan finds no difference.
bool gClipRefreshRequested = true;
bool gClipRebuildRequested = false;

TClipLibraryOptions& ClipOptions() { return GetOptionsHolder().ClipLib; }

bool IsPictureClipPath(const String& path) { return PictureTypeFromFileName(path) != kNoPictureType; }

bool ClipOptionFlag(uint8_t flag) { return (ClipOptions().Flags & flag) != 0; }
void SetClipOptionFlag(uint8_t flag, bool on) {
  ClipOptions().Flags = uint8_t(on ? ClipOptions().Flags | flag : ClipOptions().Flags & ~flag);
}

// One of the panel's small forms (the switches and the Preview button): no buttons row, and
// Esc leaves it for the document.
std::unique_ptr<platform::TForm> MakeClipPanelForm(const char* name, std::vector<platform::TControlSpec> controls) {
  platform::TFormSpec spec;
  spec.Name = name;
  spec.ClientSize = {100, 20};
  spec.Buttons = 0;
  spec.Controls = std::move(controls);
  auto form = std::make_unique<platform::TForm>(spec, nullptr);
  form->OnCloseQuery = [] { return false; };
  return form;
}

// The folder part keeps its slash, as TClipLibFolder::Path() does, so a file name can be appended
// directly: "/c/Images/a.png" splits into "/c/Images/" and "a.png". Without a slash npos + 1 wraps
// to 0, which gives an empty folder part and the whole string as file name.
String ClipFolderPartOf(const String& path) { return path.substr(0, path.find_last_of(u'/') + 1); }
String ClipFilePartOf(const String& path) { return path.substr(path.find_last_of(u'/') + 1); }

// Cuts just the last extension, so "note.v2.doc" shows as "note.v2". A name whose sole dot comes
// first is shown whole, as cutting it would leave nothing.
String ClipDisplayName(const String& file) {
  const size_t dot = file.find_last_of(u'.');
  return dot == String::npos || dot == 0 ? file : file.substr(0, dot);
}

}  // namespace

void ForgetChangedClipPictures(TClipLibrary& library);

void RequestClipLibraryRefresh(bool rebuild) {
  gClipRefreshRequested = true;
  // A rebuild once asked for stays asked for until UpdateContent has done it, even if a later
  // caller passes false.
  gClipRebuildRequested = gClipRebuildRequested || rebuild;
}

// The clips of a folder: names with their icons, or thumbnails in picture and symbol folders.
class TClipListBox final : public TListBoxControl {
 public:
  TClipListBox(TClipLibPanel& panel, int32_t itemHeight, TClipIconCache& icons)
      : TListBoxControl(itemHeight), Panel(panel), Icons(icons) {
    List().OnDrawItem = [this](platform::TCanvas& canvas, int32_t index, const TRect& rect, bool selected) {
      DrawItem(canvas, index, rect, selected);
    };
    List().OnChange = [this] { Panel.ListChanged(); };
  }
  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override {
    // The right button selects the clip under the mouse and returns before the base class and
    // ListPressed, so it does not prepare a drag. A press on empty space changes nothing.
    if (button == platform::TMouseButton::Right) {
      const int32_t index = List().ItemAtPoint(point);
      if (index < 0) return;
      SetFocus();
      List().SetItemIndex(index);
      RequestUIUpdate();
      return;
    }
    TListBoxControl::OnMouseDown(button, shift, point);
    // The panel hears of the press after the base class has handled it, so the list has dealt with
    // the click by the time a drag can begin.
    if (button == platform::TMouseButton::Left) Panel.ListPressed(point);
  }
  void OnMouseMove(platform::TShiftState shift, TPoint point) override {
    TListBoxControl::OnMouseMove(shift, point);
    // The comparison is exact: with Ctrl or Shift held as well, the move does not count towards a
    // drag.
    if (shift == platform::ShiftState::Left) Panel.ListMovedWithButton(point);
    // Without a drag the hint names the item under the mouse; a new text replaces the old.
    if (shift != 0) return;
    const String hint = Panel.ClipHintAt(point);
    // Mouse moves over one item give the same text each time, and returning here keeps the hint
    // from being shown anew at every pixel. OnMouseLeave clears ShownHint, so coming back to the
    // same item shows it again.
    if (hint == ShownHint) return;
    ShownHint = hint;
    String lines = hint;
    // Hint texts may separate their lines with a carriage return, which is turned into a line feed
    // for ShowHint. ShownHint keeps the text unchanged, so the comparison above still matches.
    std::replace(lines.begin(), lines.end(), u'\r', u'\n');
    ShowHint(point, lines);
  }
  void OnMouseLeave() override {
    TListBoxControl::OnMouseLeave();
    ShownHint.clear();
  }
  // Delete removes the chosen clip, and nothing else.
  bool OnKeyDown(const platform::TMappedKey& key, platform::TShiftState shift, bool autoRepeat) override {
    if (key.Key == platform::Vk::Delete && shift == 0) {
      if (HasClips) ExecuteCommand(kDeleteClipCommand);
      // The key counts as handled even when the folder has no clips, so the base class does not
      // see it.
      return true;
    }
    return TListBoxControl::OnKeyDown(key, shift, autoRepeat);
  }
  void OnDoubleClick(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override {
    TListBoxControl::OnDoubleClick(button, shift, point);
    if (button == platform::TMouseButton::Left && List().ItemAtPoint(point) >= 0) ExecuteCommand(kInsertClipCommand);
  }
  // False while the single row is the "(None)" notice. Row numbers stand for entries of the
  // folder's Files() just while this is true, so code that turns a row into a clip checks it
  // first.
  bool HasClips = false;
  // Points into the library's current snapshot and is not owned. FillClipList sets it again
  // together with HasClips and Thumbnails, which must happen after a scan that replaced the
  // folders.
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
      DrawThumbnail(canvas, index, rect, selected);
      return;
    }
    const TColor back = selected ? theme.Selection : theme.Window;
    canvas.FillRect(rect, back);
    // The row's colour goes along as the background because the cache blends the icon onto it; a
    // selected row therefore uses another cached icon than an unselected one.
    const platform::TSurface& icon = Icons.GetIcon(Folder ? Folder->Path() + items[size_t(index)].Text : String(), back);
    const int32_t iconSize = Icons.IconSize();
    if (icon.IsAllocated()) {
      const int32_t top = rect.Top + (rect.Height() - iconSize) / 2;
      canvas.CopyFrom({rect.Left + gap, top, rect.Left + gap + iconSize, top + iconSize}, icon, {0, 0});
    }
    const int32_t textLeft = rect.Left + gap + iconSize + gap;
    // The text may use what is left of the row after the icon and a gap on each side. The width
    // passed is at least 1, even in a row too narrow for any text.
    Text.Draw(canvas, textLeft, rect.Top + (rect.Height() - Text.Height()) / 2, ClipDisplayName(items[size_t(index)].Text),
              selected ? theme.SelectionText : theme.Text, std::max(1, rect.Right - textLeft - gap));
  }
  // The thumbnail centred in its cell on the list's colour, cut to the cell less 2 pixels
  // each side; the chosen one framed in black one pixel inside the cell.
  void DrawThumbnail(platform::TCanvas& canvas, int32_t index, const TRect& rect, bool selected) {
    canvas.FillRect(rect, List().Background());
    const platform::TSurface& thumb = InlinePreviewCache().GetPreview(Folder->Path() + List().Items()[size_t(index)].Text, *Folder);
    const TRect room{rect.Left + 2, rect.Top + 2, rect.Right - 2, rect.Bottom - 2};
    const TPoint at{rect.Left + (rect.Width() - thumb.Width()) / 2, rect.Top + (rect.Height() - thumb.Height()) / 2};
    // The thumbnail is cut to the room, and the source start moves by the same amount. In a cell
    // 50 wide starting at 0, a thumbnail 60 wide would stand at -5; it is placed from 2 to 48 and
    // copied from its column 2 - (-5) = 7.
    const TRect placed{std::max(at.X, room.Left), std::max(at.Y, room.Top), std::min(at.X + thumb.Width(), room.Right),
                       std::min(at.Y + thumb.Height(), room.Bottom)};
    if (placed.Left < placed.Right && placed.Top < placed.Bottom)
      canvas.CopyFrom(placed, thumb, {placed.Left - at.X, placed.Top - at.Y});
    if (selected) canvas.FrameRect({rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1}, 0x000000);
  }

  TClipLibPanel& Panel;
  TClipIconCache& Icons;
  TControlText Text;
  String ShownHint;
};

// A plain child window holding one of the panel's small forms, which fills it.
class TClipFormHost final : public platform::TWindow {
 public:
  TClipFormHost(platform::TWindow& parent, std::unique_ptr<platform::TForm> form)
      : platform::TWindow(&parent, platform::TWindowKind::Child), Form(std::move(form)) {
    Form->EmbedIn(*this);
  }
  // The form is released in the destructor's body, while the window it is embedded in still
  // exists.
  ~TClipFormHost() override { Form.reset(); }
  std::unique_ptr<platform::TForm> Form;

 protected:
  void OnResize(TSize size) override { Form->SetClientSize(size); }
};

// The preview of the chosen clip, painted as built; "(None)" on the button face without one.
// A double click shows the clip enlarged.
class TClipPreviewImage final : public platform::TWindow {
 public:
  TClipPreviewImage(platform::TWindow& parent, TClipLibPanel& panel)
      : platform::TWindow(&parent, platform::TWindowKind::Child), Panel(panel) {}
  // Filled by TClipLibPanel::BuildPreview, which sets HasContent afterwards. The flag is separate
  // because the surface may still hold the last clip's picture when the present clip has none.
  platform::TSurface Image;
  bool HasContent = false;
  // How far the scroll bars moved the picture.
  TPoint Offset;
  // Set by the pane, since the scroll bars belong to it and not to this window.
  std::function<void(int32_t delta)> OnWheel;

  void OnPaint(platform::TCanvas& canvas, const TRect&) override {
    const TSize size = ClientSize();
    const TControlThemeColors& theme = ControlTheme();
    if (!HasContent || !Image.IsAllocated()) {
      canvas.FillRect({0, 0, size.Width, size.Height}, theme.ButtonFace);
      const String none = u"(None)";
      Text.Draw(canvas, (size.Width - Text.Width(none)) / 2, (size.Height - Text.Height()) / 2, none, theme.Text);
    } else {
      canvas.FillRect({0, 0, size.Width, size.Height}, theme.Window);
      // The picture stands 2 pixels inside the window's edge, which keeps it off the frame at
      // offset 0. PlacePicture adds 4 to each dimension for the same margin, so the two numbers
      // must change together.
      const TPoint at{2 - Offset.X, 2 - Offset.Y};
      canvas.CopyFrom({at.X, at.Y, at.X + Image.Width(), at.Y + Image.Height()}, Image, {0, 0});
    }
    canvas.FrameRect({0, 0, size.Width, size.Height}, theme.Frame);
  }
  void OnDoubleClick(platform::TMouseButton button, platform::TShiftState, TPoint) override {
    if (button == platform::TMouseButton::Left) Panel.ShowChosenClipEnlarged();
  }
  void OnMouseWheel(int32_t delta, int32_t, platform::TShiftState, TPoint) override {
    if (OnWheel) OnWheel(delta);
  }

 private:
  TClipLibPanel& Panel;
  TControlText Text;
};

// The pane under the list: "Show preview" and the Preview button in a row, the preview below
// them while "Show preview" is checked.
class TClipPreviewPane final : public platform::TWindow {
 public:
  TClipPreviewPane(TClipLibPanel& panel, std::unique_ptr<platform::TForm> bar)
      : platform::TWindow(&panel, platform::TWindowKind::Child),
        Bar(*this, std::move(bar)),
        Picture(*this, panel),
        Vertical(this, true),
        Horizontal(this, false) {
    Bar.Show();
    Vertical.Hide();
    Horizontal.Hide();
    // The bars do not move the window; they change Offset, and the next paint copies the picture
    // from the shifted place.
    Vertical.Bar().OnScroll = [this] {
      Picture.Offset.Y = Vertical.Bar().Position();
      Picture.Invalidate();
    };
    Horizontal.Bar().OnScroll = [this] {
      Picture.Offset.X = Horizontal.Bar().Position();
      Picture.Invalidate();
    };
    Picture.OnWheel = [this](int32_t delta) {
      if (!Vertical.IsVisible()) return;
      // A wheel notch is 120, so with a SmallChange of 16 a delta of 120 moves up by 16 and -240
      // down by 32. The division is between integers, so a delta smaller than one notch moves
      // nothing. The position is read back on the next line, so Offset follows what the bar
      // accepted.
      Vertical.Bar().SetPosition(Vertical.Bar().Position() - delta / 120 * Vertical.Bar().SmallChange);
      Picture.Offset.Y = Vertical.Bar().Position();
      Picture.Invalidate();
    };
  }
  // The scroll box under the row: where the picture and its scroll bars stand.
  TSize BoxSize() const { return {Box.Width(), Box.Height()}; }
  bool BoxShown() const { return !Box.IsEmpty(); }
  // The picture in the box, with a scroll bar along each side it overflows.
  void PlacePicture() {
    if (Box.IsEmpty()) return;
    TSize whole{0, 0};
    if (Picture.HasContent && Picture.Image.IsAllocated()) whole = {Picture.Image.Width() + 4, Picture.Image.Height() + 4};
    const int32_t across = platform::GetSystemMetric(platform::TSystemMetric::VScrollWidth);
    const int32_t down = platform::GetSystemMetric(platform::TSystemMetric::HScrollHeight);
    // A bar takes room from the other direction and may so call for the second one. With a box of
    // 100 by 100, bars 16 thick and a picture of 90 by 150 with its margins, the height overflows;
    // just 84 pixels remain across, so the horizontal bar is needed too. One pass suffices, as the
    // second check runs when one bar is still absent.
    bool wide = whole.Width > Box.Width(), tall = whole.Height > Box.Height();
    if (tall && !wide) wide = whole.Width > Box.Width() - across;
    if (wide && !tall) tall = whole.Height > Box.Height() - down;
    const TRect view{Box.Left, Box.Top, Box.Right - (tall ? across : 0), Box.Bottom - (wide ? down : 0)};
    Picture.SetBounds(view);
    // A newly placed picture starts at its top left corner, whatever the last one was scrolled to.
    Picture.Offset = {};
    const auto place = [](TScrollBarExControl& bar, bool shown, const TRect& at, int32_t whole, int32_t page) {
      if (!shown) {
        bar.Hide();
        return;
      }
      bar.SetBounds(at);
      bar.Bar().SetRange(0, whole, page, 0);
      bar.Bar().SmallChange = ScaleDesignPixels(16);
      // A page step leaves 16 design pixels of the last view visible as overlap, and is at least 1
      // in a very small box.
      bar.Bar().LargeChange = std::max(1, page - ScaleDesignPixels(16));
      bar.Show();
    };
    place(Vertical, tall, {view.Right, Box.Top, Box.Right, view.Bottom}, whole.Height, view.Height());
    place(Horizontal, wide, {Box.Left, view.Bottom, view.Right, Box.Bottom}, whole.Width, view.Width());
    Picture.Invalidate();
  }
  platform::TForm& Form() { return *Bar.Form; }
  // The row of the box and the button: as tall as the taller of them.
  int32_t BarHeight() const {
    return std::max(Bar.Form->PreferredSize("ShowPrevChkBx").Height, ScaleDesignPixels(kPreviewButtonDesign));
  }
  // Puts the check box at the left and the button at the right of the row, the check box cut short
  // so that it does not run under the button. The picture gets the rest, provided that it is
  // wanted and more height remains than the row and a gap.
  void Arrange(bool showPicture) {
    const TSize size = ClientSize();
    const int32_t bar = BarHeight(), button = ScaleDesignPixels(kPreviewButtonDesign);
    Bar.SetBounds({0, 0, size.Width, bar});
    Bar.Form->SetClientSize({size.Width, bar});
    const TSize box = Bar.Form->PreferredSize("ShowPrevChkBx");
    Bar.Form->SetControlBounds("ShowPrevChkBx", {0, (bar - box.Height) / 2, std::min(size.Width - button, box.Width), (bar + box.Height) / 2});
    Bar.Form->SetControlBounds("PreviewBtn", {size.Width - button, (bar - button) / 2, size.Width, (bar + button) / 2});
    const int32_t gap = ScaleDesignPixels(kClipGapDesign);
    if (showPicture && size.Height > bar + gap) {
      Box = {0, bar + gap, size.Width, size.Height};
      PlacePicture();
      Picture.Show();
    } else {
      // An empty box makes BoxShown false, which tells BuildPreview to put its work off until
      // there is a place to show the result.
      Box = {};
      Picture.Hide();
      Vertical.Hide();
      Horizontal.Hide();
    }
  }
  TClipFormHost Bar;
  TClipPreviewImage Picture;
  TScrollBarExControl Vertical, Horizontal;
  // In the pane's own coordinates; empty while the picture is not shown. It includes the room the
  // scroll bars take, so the picture window may be smaller.
  TRect Box;

 protected:
  void OnPaint(platform::TCanvas& canvas, const TRect&) override {
    const TSize size = ClientSize();
    canvas.FillRect({0, 0, size.Width, size.Height}, ToolbarColors().Face);
  }
};

// The Preview button's picture: the command image of the preview on the bar's face.
void SetPreviewButtonPicture(platform::TForm& form) {
  const int32_t cell = IconStripCellSize();
  const int32_t image = GetCommandImageIndex(kPreviewImageCommand);
  // Without an icon strip or an image for the command the button gets a text, so it does not stay
  // blank.
  if (cell <= 0 || image < 0) {
    form.SetText("PreviewBtn", "...");
    return;
  }
  platform::TSurface picture;
  if (!picture.Allocate(cell, cell)) return;
  picture.Canvas().FillRect(picture.Bounds(), 0xFFFFFF);
  DrawCommandImage(picture.Canvas(), picture.Bounds(), image);
  picture.Flush();
  form.SetButtonPicture("PreviewBtn", picture);
}

TClipLibPanel::TClipLibPanel(platform::TWindow& host)
    : platform::TWindow(&host, platform::TWindowKind::Child),
      Text(std::make_unique<TControlText>()),
      Icons(std::make_unique<TClipIconCache>()) {
  Tree = std::make_unique<TTreeViewWindow>();
  Tree->SetParentWindow(*this);
  Tree->Tree().OnSelectNode = [this](TPoint) { FolderSelected(); };
  // Opening or closing a folder changes the tree's height, and everything below it has to move.
  Tree->Tree().OnToggleNode = [this] { ArrangeControls(); };
  // The list starts at the height of a text row; FillClipList replaces it when a folder shows
  // thumbnails.
  MakeList(ScaledListItemHeight());
  auto control = [](const char* name, platform::TControlKind kind, const char* caption) {
    return platform::FormControl(name, kind, caption, {0, 0, 10, 10});
  };
  ThumbnailsBox = std::make_unique<TClipFormHost>(
      *this, MakeClipPanelForm("ClipThumbnailsBox", {control("ThumbChkBx", platform::TControlKind::CheckBox, "Thumbnails")}));
  ThumbnailsBox->Form->OnClick = [this](const std::string& name) {
    if (name == "ThumbChkBx") ThumbnailsClicked();
  };
  Preview = std::make_unique<TClipPreviewPane>(
      *this, MakeClipPanelForm("ClipPreviewBar", {control("ShowPrevChkBx", platform::TControlKind::CheckBox, "Show preview"),
                                                  control("PreviewBtn", platform::TControlKind::Button, "")}));
  platform::TForm& bar = Preview->Form();
  bar.SetHint("PreviewBtn", "Preview");
  SetPreviewButtonPicture(bar);
  bar.SetValue("ShowPrevChkBx", ClipOptionFlag(kShowPreviewFlag) ? 1 : 0);
  bar.OnClick = [this](const std::string& name) {
    if (name == "ShowPrevChkBx") ShowPreviewClicked();
    else if (name == "PreviewBtn") ShowChosenClipEnlarged();
  };
  // The click and selection handlers test this flag. It is raised last, when the tree, the list
  // and both forms they work on exist.
  HandlersEnabled = true;
}

TClipLibPanel::~TClipLibPanel() {
  // The forms go before the windows they are embedded in.
  Preview.reset();
  ThumbnailsBox.reset();
}

TListBoxControl& TClipLibPanel::ClipList() { return *List; }

const platform::TSurface& TClipLibPanel::PreviewImage() const { return Preview->Picture.Image; }

platform::TWindow& TClipLibPanel::PreviewPicture() { return Preview->Picture; }

platform::TForm& TClipLibPanel::ThumbnailsForm() { return *ThumbnailsBox->Form; }

platform::TForm& TClipLibPanel::PreviewForm() { return Preview->Form(); }

// Thumbnails and icons are kept with their background blended in, so both caches are emptied.
// Marking the preview stale makes ClipSelectionChanged build it again although the chosen clip is
// the same.
void TClipLibPanel::ColorsChanged() {
  InlinePreviewCache().Clear();
  Icons->Clear();
  PreviewStale = true;
  ClipSelectionChanged();
  List->Invalidate();
  Invalidate();
}

// A row number is used directly as an index into Files(), which holds because FillClipList adds
// the names in that order. The "(None)" row and places without an item give an empty hint.
String TClipLibPanel::ClipHintAt(TPoint listPoint) const {
  const TClipLibFolder* folder = SelectedFolder();
  const int32_t index = List->List().ItemAtPoint(listPoint);
  if (!folder || !List->HasClips || index < 0 || size_t(index) >= folder->Files().size()) return {};
  const String& file = folder->Files()[size_t(index)].Name;
  if (ThumbnailMode_) {
    const String pictureHint = InlinePreviewCache().GetPictureHint(folder->Path() + file);
    // A thumbnail shows no name, so with thumbnails on there is always a hint for a clip: the
    // picture's own or else its display name.
    return pictureHint.empty() ? ClipDisplayName(file) : pictureHint;
  }
  // A name the list shows whole needs no hint.
  const TListBoxEx& list = List->List();
  const int32_t gap = ScaleDesignPixels(kClipGapDesign);
  // The width a row offers: in a list 150 wide with a scroll bar of 16, 130 pixels remain. With
  // gaps of 3 and an icon of 16, a name up to 107 wide gets no hint, since 107 + 6 + 16 is 129 and
  // still below 130.
  const int32_t room = list.Size().Width - (list.ScrollBarShown() ? list.ScrollBarRect().Width() : 0) - 4;
  if (Text->Width(ClipDisplayName(file)) + 2 * gap + Icons->IconSize() < room) return {};
  return ClipDisplayName(file);
}

void TClipLibPanel::ShowChosenClipEnlarged() {
  if (List->HasClips) ShowClipInPreviewWindow(ClipOptions().RecentClip);
}

void TClipLibPanel::MakeList(int32_t itemHeight) {
  // The item height is given to a list when it is made, so another height needs a new list. The
  // old one goes with its rows and selection, which is why FillClipList calls this before it sets
  // any field, and why no reference to the list may be kept across the call.
  if (List && List->List().ItemHeight() == itemHeight) return;
  List = std::make_unique<TClipListBox>(*this, itemHeight, *Icons);
  List->SetParentWindow(*this);
  MakeBoardList(*List);
  // A replacement list takes the old one's place at once; ListRect is still empty for the first
  // list, which ArrangeControls places later.
  if (!ListRect.IsEmpty()) List->SetBounds(ListRect);
  List->Show();
}

TClipLibFolder* TClipLibPanel::SelectedFolder() const {
  // A node's id is its index in NodeFolders, as RebuildFolderTree hands them out. With no
  // selection, or an id outside the table, the answer is null.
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
  // Several requests between two updates cost one scan. Without a request the update goes straight
  // to ClipSelectionChanged, so it is cheap enough to run often.
  if (gClipRefreshRequested) {
    if (!ClipLibrary().OnChanged) ClipLibrary().OnChanged = ForgetChangedClipPictures;
    TClipRescan result = ClipLibrary().Rescan();
    // Another caller, such as UpToDateClipLibrary, may have scanned already and taken in the
    // difference. This scan then reports nothing new while the tree still points to the old
    // folders, so the rebuild flag overrides its answer.
    if (gClipRebuildRequested) result = TClipRescan::StructureChanged;
    gClipRebuildRequested = false;
    // With the handlers off, filling the list cannot reach ClipSelectionChanged through
    // ListChanged. That matters because recent below is a reference to RecentClip: selecting the
    // first row would otherwise overwrite the very path that is being looked for.
    HandlersEnabled = false;
    if (result != TClipRescan::Unchanged) {
      RebuildFolderTree();
      const String& recent = ClipOptions().RecentClip;
      TClipLibFolder* folder = ClipLibrary().Root()->FindByPath(ClipFolderPartOf(recent));
      // When the recent clip's folder is gone, or no clip was recorded, the root folder is shown.
      if (!folder) folder = ClipLibrary().Root();
      const auto found = std::find(NodeFolders.begin(), NodeFolders.end(), folder);
      Tree->Tree().SelectedId = found == NodeFolders.end() ? 0 : int32_t(found - NodeFolders.begin());
      if (TTreeNodeEx* node = Tree->Tree().Root.FindNode(Tree->Tree().SelectedId)) node->ExpandParents();
      // Recorded here because FolderSelected compares with it, and so does not fill the list a
      // second time for the same folder.
      ShownFolderPath = folder->Path();
      FillClipList();
      // FillClipList has selected the first clip, which stays chosen if the recent one lies in
      // another folder or no longer exists. ClipSelectionChanged at the end then records that clip
      // as the recent one.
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
  // Runs at each update, refresh or not, so RecentClip matches the selected row and a preview
  // marked stale meanwhile is built.
  ClipSelectionChanged();
}

// Numbers the nodes depth first: the root is 0, its first subfolder 1, a folder inside that 2, and
// the root's next subfolder follows. NodeFolders holds the folder for each number as a plain
// pointer into the library, so both are cleared and refilled together.
void TClipLibPanel::RebuildFolderTree() {
  TTreeViewEx& tree = Tree->Tree();
  tree.Root.Children.clear();
  NodeFolders.clear();
  const auto add = [&](const auto& self, TTreeNodeEx& parent, TClipLibFolder& folder, bool root) -> void {
    // The id is taken before the folder is added to NodeFolders, so it equals the index the folder
    // gets on the line after next.
    TTreeNodeEx& node = parent.Add(platform::Utf16ToUtf8(folder.Name()), int32_t(NodeFolders.size()));
    // Folders with subfolders start closed, except the root. Callers that select a deeper folder
    // open its parents themselves.
    node.Collapsed = !root && !folder.Folders().empty();
    NodeFolders.push_back(&folder);
    for (const auto& child : folder.Folders()) self(self, node, *child, false);
  };
  if (TClipLibFolder* root = ClipLibrary().Root()) add(add, tree.Root, *root, true);
  tree.SelectedId = NodeFolders.empty() ? -1 : 0;
  tree.RebuildView();
  // The window may keep its size (a tree at its greatest height): it must draw the new nodes.
  Tree->Invalidate();
}

void TClipLibPanel::FolderSelected() {
  TClipLibFolder* folder = SelectedFolder();
  // Ends early while the panel itself changes the selection, and for a click on the folder already
  // shown, which thus keeps its chosen clip.
  if (!HandlersEnabled || !folder || folder->Path() == ShownFolderPath) return;
  HandlersEnabled = false;
  ShownFolderPath = folder->Path();
  FillClipList();
  RequestUIUpdate();
  ArrangeControls();
  HandlersEnabled = true;
  // Called after the handlers are back on. ListChanged ignored the row chosen by FillClipList, so
  // the new clip is recorded here.
  ClipSelectionChanged();
}

// Fills the list for the selected folder and decides between names and thumbnails. It may replace
// the list window and shows or hides the "Thumbnails" check box, so its callers run
// ArrangeControls afterwards to place them.
void TClipLibPanel::FillClipList() {
  TClipLibFolder* folder = SelectedFolder();
  const bool hasClips = folder && !folder->Files().empty();
  // Thumbnails are offered in a picture or symbol folder that has clips; an empty one shows the
  // plain "(None)" row.
  const bool pictureFolder = hasClips && (folder->IsInImagesFolder() || folder->IsInSymbolsFolder());
  ThumbnailsBox->Form->SetVisible("ThumbChkBx", pictureFolder);
  ThumbnailsBox->Form->SetValue("ThumbChkBx", ClipOptionFlag(kThumbnailsFlag) ? 1 : 0);
  ThumbnailMode_ = pictureFolder && ClipOptionFlag(kThumbnailsFlag);
  const bool symbols = ThumbnailMode_ && folder->IsInSymbolsFolder();
  // Comes before the list's fields are set, because a change of item height puts a new list object
  // in List.
  MakeList(ThumbnailMode_ ? ScaleDesignPixels(symbols ? kSymbolThumbnailItemDesign : kThumbnailItemDesign)
                          : ScaledListItemHeight());
  std::vector<TListItem> items;
  if (hasClips)
    for (const TClipFile& file : folder->Files()) items.push_back({file.Name, 0});
  else
    items.push_back({u"(None)", 0});
  List->HasClips = hasClips;
  List->Folder = folder;
  List->Thumbnails = ThumbnailMode_;
  List->List().SetItems(std::move(items));
  // The first clip becomes the chosen one; a caller that wants another selects it after this.
  List->List().SetItemIndex(hasClips ? 0 : -1);
  List->Invalidate();
}

void TClipLibPanel::ThumbnailsClicked() {
  if (!HandlersEnabled) return;
  SetClipOptionFlag(kThumbnailsFlag, ThumbnailsBox->Form->Value("ThumbChkBx") != 0);
  HandlersEnabled = false;
  // Read first, since FillClipList goes back to the first row and may even replace the list. The
  // folder is the same, so the number still names the same clip afterwards.
  const int32_t index = List->List().ItemIndex();
  FillClipList();
  if (List->HasClips) List->List().SetItemIndex(index);
  ArrangeControls();
  HandlersEnabled = true;
}

void TClipLibPanel::ShowPreviewClicked() {
  if (!HandlersEnabled) return;
  SetClipOptionFlag(kShowPreviewFlag, Preview->Form().Value("ShowPrevChkBx") != 0);
  // The switch changes what the pane shows, so the preview is due again. ArrangeControls builds it
  // if the pane is visible. If it is still stale then, the call below tries once more, and
  // BuildPreview does nothing but keep the mark while there is no place for it.
  PreviewStale = true;
  ArrangeControls();
  if (PreviewStale) BuildPreview();
}

void TClipLibPanel::ListChanged() {
  if (!HandlersEnabled) return;
  ClipSelectionChanged();
  RequestUIUpdate();
}

// The one place that turns the selected row into the recorded clip. It stores the full path, or an
// empty string without a clip, in RecentClip and CurrentClip, brings the pane's controls in line
// and has the preview built if it shows another clip.
void TClipLibPanel::ClipSelectionChanged() {
  TClipLibFolder* folder = SelectedFolder();
  const int32_t index = List->List().ItemIndex();
  String clip;
  if (folder && List->HasClips && index >= 0 && size_t(index) < folder->Files().size())
    clip = folder->Path() + folder->Files()[size_t(index)].Name;
  ClipOptions().RecentClip = clip;
  CurrentClip() = clip;
  // The former value is saved and put back, so a caller that has the handlers switched off does
  // not find them on again. Without the switch, setting the check box could count as a click.
  const bool wasEnabled = HandlersEnabled;
  HandlersEnabled = false;
  Preview->Form().SetValue("ShowPrevChkBx", ClipOptionFlag(kShowPreviewFlag) ? 1 : 0);
  Preview->Form().SetVisible("PreviewBtn", List->HasClips);
  HandlersEnabled = wasEnabled;
  // PreviewedPath_ changes just when a preview is really built, so while the preview is off a new
  // clip still counts as different. The comparison ignores case, as elsewhere for clip names.
  if (platform::ToLower(clip) != platform::ToLower(PreviewedPath_) || PreviewStale) BuildPreview();
}

// Needs a tree that matches the library, as the folder is looked up in NodeFolders. It returns
// false for an unknown folder or file; when just the file is missing, the panel has already moved
// to the folder by then.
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
  // Called directly, so the clip is recorded even when its row was current before.
  ClipSelectionChanged();
  return true;
}

bool TClipLibPanel::SelectFolder(const String& path) {
  TClipLibFolder* root = ClipLibrary().Root();
  TClipLibFolder* folder = root ? root->FindByPath(path) : nullptr;
  const auto node = std::find(NodeFolders.begin(), NodeFolders.end(), folder);
  // The search above also runs for a null folder, so both results are checked before the index is
  // used.
  if (!folder || node == NodeFolders.end()) return false;
  const int32_t id = int32_t(node - NodeFolders.begin());
  Tree->Tree().SelectedId = id;
  if (TTreeNodeEx* shown = Tree->Tree().Root.FindNode(id)) shown->ExpandParents();
  // The view is rebuilt between opening the parents and scrolling, since the node has no row while
  // a parent is closed.
  Tree->Tree().RebuildView();
  Tree->Tree().MakeNodeVisible(id);
  Tree->Invalidate();
  FolderSelected();
  return true;
}

void TClipLibPanel::ForgetPreviewIfChanged() {
  if (PreviewedPath_.empty()) return;
  const std::optional<platform::TFileInfo> info = platform::GetFileInfo(PreviewedPath_);
  // The clip counts as changed when its time or size differs from those BuildPreview noted, or
  // when it is gone. This just sets the mark; the next ClipSelectionChanged builds the picture.
  if (!info || info->WriteTime != PreviewedWriteTime || info->Size != PreviewedSize) PreviewStale = true;
}

void TClipLibPanel::BuildPreview() {
  // The picture is built only while it shows; turning "Show preview" on builds it then.
  if (!ClipOptionFlag(kShowPreviewFlag) || !Preview->BoxShown()) {
    PreviewStale = true;
    return;
  }
  // Path, time and size are noted even if no picture can be made below. A clip that cannot be
  // shown is thus not tried again at each update, but only after it changes or the selection
  // moves.
  PreviewStale = false;
  PreviewedPath_ = ClipOptions().RecentClip;
  const std::optional<platform::TFileInfo> info = platform::GetFileInfo(PreviewedPath_);
  PreviewedWriteTime = info ? info->WriteTime : 0;
  PreviewedSize = info ? info->Size : 0;
  const TSize box = Preview->BoxSize();
  // Leaves the 2 pixel margin on each side: a box of 200 by 110 gives 196 by 106. The floor of 8
  // keeps the sizes positive in a tiny box.
  const TSize room{std::max(8, box.Width - 4), std::max(8, box.Height - 4)};
  platform::TSurface& image = Preview->Picture.Image;
  const TColor window = ControlTheme().Window;
  PreviewHasContent_ = false;
  TClipLibFolder* folder = SelectedFolder();
  if (!PreviewedPath_.empty() && folder) {
    // Three ways lead to a picture: a picture file is loaded directly, another file in a picture
    // or symbol folder borrows the list's thumbnail, and anything else is laid out as a document.
    // The first two fill an image as large as the room, so they need no scroll bars.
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
      // The document is painted at natural size and not shrunk to the box, so its text stays
      // readable and the pane's scroll bars reach the rest.
      if (previewer.LoadFile(PreviewedPath_, kFormatDetect) && previewer.PaintToBitmap(page, TPreviewFit::NaturalSize)) {
        const TRect content = TrimToContent(page, paper, kTrimBand);
        // Content taller than the box leaves room for the vertical scroll bar beside it.
        const int32_t across = content.Height() > room.Height
                                   ? platform::GetSystemMetric(platform::TSystemMetric::VScrollWidth) : 0;
        // With a room of 196 by 106, a bar of 16 and content of 150 by 300, the width is 180.
        // Margins make that 184, exactly what a box of 200 leaves beside the vertical bar, so no
        // horizontal bar appears. Content wider than 180 sets the width itself.
        const int32_t width = std::max(room.Width - across, content.Width());
        if (!content.IsEmpty() && image.Allocate(width, std::max(room.Height, content.Height()))) {
          image.Canvas().FillRect(image.Bounds(), paper);
          // The content keeps its place on the page: centred when its margins there are
          // about equal, right-aligned when the right one is smaller.
          const int32_t leftMargin = content.Left, rightMargin = page.Width() - content.Right;
          int32_t x = 0;
          if (content.Width() < image.Width()) {
            // In that image of 180, content of 150 with margins of 60 and 62 goes to 15, the
            // middle. Margins of 200 and 50 put it at 30, against the right edge, and margins of
            // 50 and 200 leave x at 0. Differences up to 3 pixels count as centred.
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
  // Done on every outcome, so a clip without a picture shows "(None)" and loses the scroll bars of
  // the one before it.
  Preview->Picture.HasContent = PreviewHasContent_;
  Preview->PlacePicture();
}

void TClipLibPanel::ListMovedWithButton(TPoint point) {
  if (DragStarted || !List->HasClips) return;
  // From a press at (40, 40) a first move to (44, 38) is near enough, while one to (46, 40) is
  // not.
  const bool nearPress = std::abs(point.X - PressPoint.X) <= kDragStartReach && std::abs(point.Y - PressPoint.Y) <= kDragStartReach;
  // Only a first move close to the press starts a drag; any later move is a plain move.
  PressPoint = {-100, -100};
  if (!nearPress || ClipOptions().RecentClip.empty()) return;
  // Further moves may arrive while the drag is running, and the flag keeps them from starting
  // another.
  DragStarted = true;
  RequestUIUpdate();
  PlaySoundEvent(kStartDragSoundEvent);
  List->ReleaseCapture();
  // The data carries no path, just the clip type and a fixed "1". Which clip is meant is told by
  // CurrentClip, set by ClipSelectionChanged before the drag.
  platform::DragContentOut(*List, {{ClipLibraryDragType(), Bytes("1")}});
  DragStarted = false;
}

// Used by both ArrangeControls and OnPaint, so the "Clips:" caption and the check box share one
// row and the list begins right below it.
int32_t TClipLibPanel::ClipsRowHeight() const {
  return std::max(ScaledPanelCaptionHeight(), ThumbnailsBox->Form->PreferredSize("ThumbChkBx").Height);
}

// Stacks the controls from top to bottom: caption, tree, clips row, list and, where there is room,
// the preview pane. It reads the selected folder and ThumbnailMode_, so it must run after
// FillClipList whenever the folder or the mode changed.
void TClipLibPanel::ArrangeControls() {
  const TSize size = ClientSize();
  if (size.Width <= 0 || size.Height <= 0) return;
  const int32_t gap = ScaleDesignPixels(kClipGapDesign);
  const int32_t caption = ScaledPanelCaptionHeight();
  const int32_t clipsRow = ClipsRowHeight();
  TTreeViewEx& tree = Tree->Tree();
  tree.Width = std::max(1, size.Width - 2 * gap);
  // The tree takes 26 percent of the panel at most, 130 of 500 pixels, and at least one caption's
  // height. RebuildView then works out the height it really needs, which the lines below use.
  tree.MaxHeight = std::max(caption, size.Height * 26 / 100);
  tree.RebuildView();
  TreeRect = {gap, gap + caption, size.Width - gap, gap + caption + tree.Height()};
  Tree->SetBounds(TreeRect);
  Tree->Show();

  // In a panel 500 high with gaps of 3, a caption of 18, a clips row of 20 and a tree of 100, 356
  // pixels remain for list and pane.
  int32_t available = size.Height - gap - caption - clipsRow - gap - tree.Height();
  TClipLibFolder* folder = SelectedFolder();
  const bool hasClips = folder && !folder->Files().empty();
  const bool symbols = folder && folder->IsInSymbolsFolder();
  const bool pictureOn = ClipOptionFlag(kShowPreviewFlag);
  const int32_t barHeight = Preview->BarHeight();
  const int32_t pane = pictureOn ? std::max(ScaleDesignPixels(kPreviewPaneDesign), 3 * barHeight)
                                 : std::max(ScaleDesignPixels(kPreviewPaneClosedDesign), barHeight);
  const bool treeHasNodes = !NodeFolders.empty();
  // The pane needs 190 design pixels below the clips row, and gives way when the folder has no
  // clips or shows symbols as thumbnails. While the tree has no nodes yet, the height alone
  // decides.
  const bool showPane = available >= ScaleDesignPixels(kPreviewPaneMinListDesign) &&
                        !(treeHasNodes && (!hasClips || (ThumbnailMode_ && symbols)));
  if (showPane) available -= pane + ScaleDesignPixels(5);
  // A list that would grow by less than one item keeps its height.
  const int32_t itemHeight = List->List().ItemHeight();
  // Even without room the list keeps one row and its 2 pixels of edge, so it may reach past the
  // panel's bottom.
  int32_t listHeight = std::max(itemHeight + 2, available);
  // With items 20 high and a list of 200, a new height of 215 keeps 200, while 225 is taken. A
  // smaller height is taken at once, since the list would otherwise run into the pane.
  if (!ListRect.IsEmpty() && listHeight >= ListRect.Height() && listHeight - ListRect.Height() < itemHeight)
    listHeight = ListRect.Height();
  const int32_t listTop = TreeRect.Bottom + gap + clipsRow;
  ListRect = {gap, listTop, size.Width - gap, listTop + listHeight};
  List->SetBounds(ListRect);
  if (treeHasNodes && ThumbnailMode_) {
    const int32_t column = ScaleDesignPixels(symbols ? kSymbolThumbnailColumnDesign : kThumbnailColumnDesign);
    // A list 202 wide fits (202 - 2) / 50 = 4 columns of 50; a list narrower than one column still
    // gets one.
    List->List().SetColumns(std::max(1, (ListRect.Width() - 2) / column), column);
    List->List().BackgroundColor = symbols ? kAutoColor : 0xFFFFFF;
  } else {
    List->List().SetColumns(1, 0);
    List->List().BackgroundColor = 0x80000000;
  }
  List->Show();
  List->Invalidate();

  const TSize box = ThumbnailsBox->Form->PreferredSize("ThumbChkBx");
  const int32_t rowTop = TreeRect.Bottom + gap;
  ThumbnailsBox->SetBounds({size.Width - gap - box.Width, rowTop + (clipsRow - box.Height) / 2, size.Width - gap,
                            rowTop + (clipsRow + box.Height) / 2});
  ThumbnailsBox->Form->SetControlBounds("ThumbChkBx", {0, 0, box.Width, box.Height});
  // The visibility that FillClipList gave the check box decides about its host window too, so an
  // empty host does not cover the caption row.
  if (ThumbnailsBox->Form->Visible("ThumbChkBx")) ThumbnailsBox->Show();
  else ThumbnailsBox->Hide();

  if (showPane) {
    const TRect previewRect{gap, ListRect.Bottom + gap, size.Width - gap, ListRect.Bottom + gap + pane};
    const bool resized = previewRect != PreviewRect;
    PreviewRect = previewRect;
    Preview->SetBounds(PreviewRect);
    // Arrange comes before BuildPreview because it sets the box whose size the picture is built
    // for.
    Preview->Arrange(pictureOn);
    Preview->Show();
    // The picture is made to the box's measure, so a moved or resized pane needs a new one.
    if (resized) PreviewStale = true;
    if (PreviewStale) BuildPreview();
  } else {
    // Emptied so that the pane counts as resized when it comes back, and its preview is then built
    // afresh.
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
  // Follows TreeRect, so the caption moves with the tree's height; ArrangeControls ends with
  // Invalidate to have it painted at the new place.
  const int32_t clipsTop = TreeRect.Bottom + gap + (ClipsRowHeight() - Text->Height()) / 2;
  Text->Draw(canvas, gap, clipsTop, u"Clips:", color, 0, true);
}

// Returns the library's root, scanned first unless the visible panel already keeps it current. The
// reference points into the present snapshot, so it should not be held across a later scan.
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

// The folder selected in a visible panel wins; otherwise the folder of the recent clip counts.
// Null when the library has not been scanned, no clip is recorded or its folder no longer exists.
TClipLibFolder* CurrentClipFolder() {
  if (!ClipLibrary().Root()) return nullptr;
  if (ControlBoardPanelShown(BoardPanel::ClipLibrary))
    if (TClipLibPanel* panel = ClipLibraryPanelIfMade())
      if (TClipLibFolder* folder = panel->SelectedFolder()) return folder;
  const String& recent = ClipOptions().RecentClip;
  return recent.empty() ? nullptr : ClipLibrary().Root()->FindByPath(ClipFolderPartOf(recent));
}

bool ClipChosenInPanel() {
  // The file is checked on disk as well, because RecentClip may name a clip that was removed since
  // the last scan.
  return ControlBoardPanelShown(BoardPanel::ClipLibrary) && ClipLibraryPanelIfMade() &&
         !ClipOptions().RecentClip.empty() && platform::FileExists(ClipOptions().RecentClip);
}

void DeleteChosenClip() {
  // A copy and not a reference, since an update during the question or the closing of a window may
  // write RecentClip.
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
    // Worked out while the clip is still in the folder's list. Of a, b and c, deleting b chooses c
    // and deleting c chooses b; deleting a sole clip leaves the candidate empty.
    if (at + 1 != files.end()) candidate = folder->Path() + (at + 1)->Name;
    else if (at != files.begin()) candidate = folder->Path() + (at - 1)->Name;
  }
  platform::MoveToTrash(clip);
  // Success is judged by whether the file is gone. If it is still there, the clip remains the
  // chosen one and the user is told.
  if (platform::FileExists(clip)) {
    MessageDlgFmtW(kDeleteClipFailed, clip, TMsgDlgType::Error, MsgDlgButtons::OK);
  } else {
    ClipOptions().RecentClip = candidate;
    CurrentClip() = candidate;
  }
  // The rebuild selects whatever RecentClip now names, which is why the candidate is stored before
  // this request.
  RequestClipLibraryRefresh(true);
  RequestUIUpdate();
}

// Checks a new display name for the clip and returns the message to show, or nothing when the name
// will do. The name comes without extension; the clip's own is added before comparing with the
// folder's other files.
std::optional<std::string> ClipNameProblem(const String& name, const String& clip, const TClipLibFolder& folder) {
  if (name.empty()) return std::string(kClipNameBlank);
  if (name.size() > kClipNameMostCharacters) return std::string(kClipNameTooLong);
  // Besides the characters other systems refuse in names, control characters and a leading
  // dot (which would hide the clip from the library) are refused.
  for (size_t i = 0; i < name.size(); ++i) {
    const char16_t c = name[i];
    // "a:b" is refused for its colon and ".note" for the dot at the front, while a dot further on,
    // as in "v1.2", is accepted.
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
    // Names that differ just in case count as the same, so "logo" is refused beside "Logo.doc"
    // when another .doc clip is being renamed. The clip itself is left out of the comparison,
    // which lets "Logo" become "logo".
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
  // The dialog hands each entered text to this check, which shows the problem itself and accepts
  // the text only when there is none.
  const bool renamed = ExecuteStrEditDialog(name, kRenameClipCaption, [&](const String& text) {
    const std::optional<std::string> problem = ClipNameProblem(text, clip, *folder);
    if (problem) MessageDlg(*problem, TMsgDlgType::Error, MsgDlgButtons::OK);
    return !problem;
  });
  // An unchanged name ends here, before an open document would be closed for nothing.
  if (!renamed || name == ClipDisplayName(ClipFilePartOf(clip))) return;
  // Noted before the window closes, as it decides whether the document is opened again under its
  // new name.
  const bool wasOpen = FindOpenDocument(clip, false) != nullptr;
  if (TDoc* open = FindOpenDocument(clip, false)) {
    TDocForm* form = GetDocDispatcher() ? GetDocDispatcher()->FormOf(*open) : nullptr;
    // The rename stops if the clip's window cannot be found or does not close, so a file is not
    // moved away under an open document.
    if (!form || !form->CloseDocumentWindow()) return;
  }
  const String oldName = ClipFilePartOf(clip);
  const size_t dot = oldName.find_last_of(u'.');
  // The extension is carried over from the old name: "old.doc" renamed to "new" becomes "new.doc"
  // in the same folder.
  const String target = ClipFolderPartOf(clip) + name + (dot == String::npos || dot == 0 ? String() : oldName.substr(dot));
  // Another file of that name (one differing only in case) is never written over.
  if (platform::MoveFileTo(clip, target, platform::ExistingTarget::Keep)) {
    // Recorded before the refresh, so the rebuilt list selects the clip under its new name.
    ClipOptions().RecentClip = target;
    CurrentClip() = target;
    if (wasOpen && GetDocDispatcher()) GetDocDispatcher()->OpenDocument(target);
  } else if (platform::FileExists(clip)) {
    // Shown only while the old file still exists. If it vanished in the meantime there is no
    // message, and the refresh below takes it out of the list.
    MessageDlgFmtW(kRenameClipFailed, oldName, TMsgDlgType::Error, MsgDlgButtons::OK);
  }
  RequestClipLibraryRefresh(true);
  RequestUIUpdate();
}

// Both kinds of clip end in CopySelection on a document that is not on screen and is released on
// return. False means that nothing was chosen, there is no clipboard manager, or the clip could
// not be loaded or copied.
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
  // CopySelection works on the document's selection, so the whole clip has to be selected first.
  SelectAll(*document);
  return manager->CopySelection(*document);
}

void EditChosenClip() {
  const String clip = ClipOptions().RecentClip;
  if (clip.empty()) return;
  // A clip already open gets the focus and is not opened a second time.
  if (TDoc* open = FindOpenDocument(clip, false)) {
    if (TDocForm* form = GetDocDispatcher() ? GetDocDispatcher()->FormOf(*open) : nullptr) form->SetFocus();
    return;
  }
  // The program's own documents open in a window here. Pictures are excluded first, so they go to
  // the desktop even if their extension also counts as a document's.
  if (!IsPictureClipPath(clip) && HasDocumentExtension(clip) && GetDocDispatcher()) {
    GetDocDispatcher()->OpenDocument(clip);
    return;
  }
  // Pictures and other files go to the desktop's program for them, the path as one argument.
  if (!platform::LaunchProgram(u"xdg-open", {clip}))
    MessageDlgFmtW(kEditClipFailed, clip, TMsgDlgType::Error, MsgDlgButtons::OK);
}

constexpr const char* kQuickTablesNote =
    "Quick Tables are stored under the \"Tables\" folder of the Clip Library. They can be inserted directly from the "
    "Clip Library panel. Quick Tables can be also edited as any other clip of the Clip Library.";

void ShowQuickTablesInClipLibrary() {
  ShowControlBoardPanel(BoardPanel::ClipLibrary);
  // Asking for the panel does not ensure that it is made and shown, so both are tested again
  // before it is used.
  if (TClipLibPanel* panel = ClipLibraryPanelIfMade(); panel && ControlBoardPanelShown(BoardPanel::ClipLibrary)) {
    // The panel reads the library now, so a folder made since it last looked is there to choose.
    RequestClipLibraryRefresh();
    // Called at once and not left to the next update, because SelectFolder searches the tree's
    // nodes and would miss a new folder.
    panel->UpdateContent();
    panel->SelectFolder(QuickTablesFolder());
    panel->FolderTree().SetFocus();
  }
  ShowInformation(kQuickTablesNote);
}

// Drops the library and its thumbnails and puts both flags back to their starting values, so the
// next UpdateContent scans from the beginning.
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
  // Choosing the panel on the board only asks for a refresh; the scan itself waits for the
  // UpdateContent call that follows.
  kind.Selected = [] { RequestClipLibraryRefresh(); };
  kind.UpdateContent = [](platform::TWindow& panel) { static_cast<TClipLibPanel&>(panel).UpdateContent(); };
  kind.ColorsChanged = [](platform::TWindow& panel) { static_cast<TClipLibPanel&>(panel).ColorsChanged(); };
  RegisterBoardPanel(BoardPanel::ClipLibrary, std::move(kind));
  // Hands out the functions through a table, so that other code can reach the library by way of
  // these entries without naming the panel.
  TClipLibraryPanelSeams& seams = ClipLibraryPanelSeams();
  seams.RequestRefresh = RequestClipLibraryRefresh;
  seams.UpToDateLibrary = UpToDateClipLibrary;
  seams.CurrentFolder = CurrentClipFolder;
}

}  // namespace qlx
