#include "ui/shell/window/MainForm.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/undo/LinkedSteps.h"
#include "engine/operations/selection/ViewStates.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/units/Rectangles.h"
#include "foundation/units/Scaling.h"
#include "foundation/colors/ControlTheme.h"
#include "platform/Application.h"
#include "platform/GlobalHotKeys.h"
#include "platform/Canvas.h"
#include "platform/Pointer.h"
#include "platform/Screens.h"
#include "platform/SessionEnd.h"
#include "platform/SystemColors.h"
#include "platform/Unicode.h"
#include "ui/shell/startup/AppErrorHandler.h"
#include "ui/shell/bars/CommandBarBand.h"
#include "ui/commands/CommandManager.h"
#include "ui/commands/CommandMenus.h"
#include "ui/shell/window/CursorRestore.h"
#include "ui/shell/window/DocBar.h"
#include "ui/shell/window/DocBarDrops.h"
#include "ui/shell/bars/DropDownMenus.h"
#include "ui/shell/bars/DropDownPickers.h"
#include "ui/shell/commands/BandDropDownCommands.h"
#include "ui/shell/window/FullListPreview.h"
#include "ui/document/window/FullScreenElements.h"
#include "platform/Paths.h"
#include "foundation/environment/CommandLine.h"
#include "ui/document/clipboard/ClipboardWatchdog.h"
#include "ui/document/files/DocDispatcher.h"
#include "proofing/checking/BackgroundSpelling.h"
#include "ui/document/spelling/SpellingMenu.h"
#include "ui/shell/idle/SpellingServices.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/mouse/DocMouse.h"
#include "ui/document/files/DocProject.h"
#include "ui/document/window/SideBySideView.h"
#include "ui/document/commands/ViewOptionCommands.h"
#include "ui/panels/clips/ClipLibPanel.h"
#include "ui/panels/board/ControlBoard.h"
#include "ui/panels/find/FindPanel.h"
#include "ui/commands/HotKeyManager.h"
#include "ui/shell/help/CheckUpdateForm.h"
#include "ui/shell/idle/IdleStatistics.h"
#include "ui/shell/idle/IdleInput.h"
#include "ui/shell/idle/IdleSteps.h"
#include "ui/shell/bars/MenuBar.h"
#include "ui/shell/commands/ShellCommands.h"
#include "ui/shell/window/StatusBar.h"
#include "ui/shell/bars/ToolbarSettings.h"
#include "ui/shell/window/MdiLayout.h"
#include "ui/shell/idle/SafeguardTimers.h"
#include "foundation/packages/Xml.h"
#include "ui/shell/idle/SelectedTextCounter.h"
#include "ui/shell/idle/SpotlightSteps.h"

#include <chrono>

#include <algorithm>

namespace qlx {
namespace {

// The band that floats in auto-hide mode has a frame line below it, and the pointer counts
// as near it within this distance.
int32_t BandFrameWidth() { return ScaleDesignPixels(4); }

TMainForm* gMainForm = nullptr;

constexpr TColor kWorkspaceColor = 0x808080;   // the application workspace behind documents
constexpr TColor kStatusColor = 0xF0F0F0;
constexpr int32_t kCascadeDesignStep = 24;
// The least size of a document window, which also bounds how far new windows step.
constexpr int32_t kLeastDocumentDesignSize = 100;

constexpr const char* kSaveChangesQuestion = "Save changes to \"%s\"?";
constexpr const char* kCannotSaveYet =
    "\"%s\" has unsaved changes that this version cannot save. The program stays open so that they are not lost.";

// The application workspace behind the document windows.
class TWorkspace final : public platform::TWindow {
 public:
  explicit TWorkspace(platform::TWindow& frame) : TWindow(&frame, platform::TWindowKind::Child) { SetTakesFocus(false); }

 protected:
  // A maximised document window keeps filling the area.
  void OnResize(TSize) override {
    if (TMainForm* main = GetMainForm()) main->SyncMaximizedFrames();
  }
  void OnPaint(platform::TCanvas& canvas, const TRect&) override {
    const TSize size = ClientSize();
    canvas.FillRect({0, 0, size.Width, size.Height}, kWorkspaceColor);
  }
};

// The idle pass's own refresh, which may leave the command states of a typed character for
// the pause after the typing; a refresh run anywhere else refreshes them all.
bool gIdleRefresh = false;

// How long the keys rest before the bars and menus show the state typing left: longer than
// the time between two keys of steady typing, so that they are queried once per burst.
constexpr int64_t kTypingPauseMs = 300;

// The main window's part of the refresh pass.
void RunMainWindowRefresh() {
  if (TMainForm* form = GetMainForm()) {
    // The caption follows the state: the active document's file name, marked while it has
    // unsaved changes.
    String caption = ProgramCaption();
    if (const TDoc* doc = GetCommandTargetDoc()) {
      const size_t slash = doc->FileName.find_last_of(u'/');
      String name = slash == String::npos ? doc->FileName : doc->FileName.substr(slash + 1);
      if (doc->Modified()) name += u" *";
      caption = name + u" - " + caption;
    }
    form->SetCaption(caption);
    form->RefreshDocBar();
    UpdateControlBoards();
    if (gIdleRefresh && RefreshPassForTypingOnly())
      form->RefreshStatesForTyping();
    else
      form->RefreshCommandStates();
    form->ArmSafeguardTimer();
  }
}

}  // namespace

TMainForm::TMainForm() : TWindow(nullptr, platform::TWindowKind::TopLevel) {
  gMainForm = this;
  SetDocumentHost(this);
  SetRefreshPass(RunMainWindowRefresh);
  // A click on the frame's bars would give the frame the keyboard (the toolkit gives it to the
  // first window up the parents that takes it): the frame takes keys only while no document
  // window has them, which the toolkit does by itself.
  SetTakesFocus(false);
  SetCaption(kApplicationTitle);
  const int32_t minimum = ScaleDesignPixels(kMainMinimumDesignSize);
  platform::SetMinimumClientSize(*this, {minimum, minimum});
  SetClientSize({ScaleDesignPixels(kMainDesignClientSize.Width), ScaleDesignPixels(kMainDesignClientSize.Height)});
  BuildMenus();
  // Menus show each command's first key and tooltips may too: a new key binds them again.
  if (THotKeyManager* keys = GetHotKeyManager())
    keys->OnChanged = [this] {
      BindMenu(&MainMenu_);
      if (MenuBar_) MenuBar_->Invalidate();
      ApplyToolbarLayout();
    };
  Band_ = std::make_unique<TCommandBarBand>(*this);
  Band_->Show();
  StatusBar_ = std::make_unique<TStatusBar>(*this);
  StatusBar_->Show();
  DocBar_ = std::make_unique<TDocBar>(*this);
  // A child made before its frame is shown would show with it: the bar waits for documents.
  DocBar_->Hide();
  Area = std::make_unique<TWorkspace>(*this);
  LayoutChildren();
  Area->Show();
  platform::SetIdleHook(RunIdlePass);
  // A switch of the desktop between light and dark reaches the idle pass's settings step.
  platform::SetColorSchemeChangeHandler(NoteSystemSettingsChanged);
  InstallApplicationErrorHandler();
  platform::SetSessionEndHandler([this](bool mayAsk) { return QueryEndSession(mayAsk); });
  platform::SetGlobalHotKeyHandler([this](int32_t command) { GlobalHotKeyPressed(command); });
}

TMainForm::~TMainForm() {
  if (THotKeyManager* keys = GetHotKeyManager()) keys->OnChanged = nullptr;
  // The drop-down pickers are windows of the toolkit: they go before it does.
  FreePickers();
  FreeFullListPreview();
  RemoveApplicationErrorHandler();
  platform::SetSessionEndHandler({});
  platform::SetGlobalHotKeyHandler({});
  platform::SetIdleHook({});
  platform::SetColorSchemeChangeHandler({});
  Frames.clear();
  Area.reset();
  Band_.reset();
  DocBar_.reset();
  StatusBar_.reset();
  MenuBar_.reset();
  if (gMainForm == this) gMainForm = nullptr;
  if (GetDocumentHost() == this) SetDocumentHost(nullptr);
  SetRefreshPass(nullptr);
}

TMainForm* GetMainForm() { return gMainForm; }

bool TMainForm::OpenMenuByAccessKey(char16_t key) { return MenuBar_ && MenuBar_->OpenByAccessKey(key); }

platform::TWindow* TMainForm::ShownStatusBar() { return StatusBarVisible() ? StatusBar_.get() : nullptr; }

int32_t TMainForm::ShownStatusBarHeight() { return StatusBarVisible() ? StatusBar_->BarHeight() : 0; }

void TMainForm::SetStatusText(int kind, const std::string& text) { StatusBar_->SetStatusText(kind, text); }

const std::string& TMainForm::StatusText() { return StatusBar_->StatusText(); }

void TMainForm::SetStatusProgress(int32_t position, int32_t minimum, int32_t maximum) {
  StatusBar_->SetProgress(position, minimum, maximum);
}

void TMainForm::PaintStatusBarNow() { StatusBar_->Update(); }

std::vector<TDoc*> TMainForm::DocBarSelection() { return DocBar_->Selected(); }

bool TMainForm::OpenBandDropDown(int32_t command) { return qlx::OpenBandDropDown(command); }

void TMainForm::ShowCommandDropDownMenu(int32_t command, TPoint screenPoint) { ShowDropDownMenu(command, screenPoint); }

// The room between the menu, the command bars and the status bar, before the document bar
// takes its edge of it.
TRect TMainForm::ClientWorkRect() const {
  const TSize size = ClientSize();
  // The auto-hiding band floats over the documents and takes no room of its own.
  const bool side = Band_ && Band_->IsVisible() && TCommandBarBand::AtSide() && !IsCommandBandAutoHide();
  const bool docked = Band_ && !side && !IsCommandBandAutoHide();
  const int32_t top = docked ? Band_->Bounds().Bottom : MenuBar_ ? MenuBar_->Bounds().Bottom : 0;
  const int32_t status = StatusBar_ && StatusBarVisible() ? StatusBar_->BarHeight() : 0;
  int32_t left = 0, right = size.Width;
  if (side && GetToolbarPosition() == 1) left = Band_->Bounds().Right;
  if (side && GetToolbarPosition() == 2) right = Band_->Bounds().Left;
  return {left, top, std::max(left, right), std::max(top, size.Height - status)};
}

// The document bar's rectangle at its edge of the work area (empty while it is hidden).
TRect TMainForm::DocBarRect() const {
  if (!DocBar_ || !DocBarShown_) return {};
  TRect work = ClientWorkRect();
  // With the maximum width a top or bottom bar runs across toolbars at the side as well.
  const int32_t place = DocBar_->Position();
  if (DocBar_->MaximumWidth && (place == DocBarPlace::Top || place == DocBarPlace::Bottom)) {
    work.Left = 0;
    work.Right = ClientSize().Width;
  }
  switch (DocBar_->Position()) {
    case DocBarPlace::Embedded: {
      // Inside the band, in the place of the document-bar toolbar, inset by twice the line.
      const TRect slot = Band_ && Band_->IsVisible() ? Band_->DocumentBarSlot() : TRect{};
      if (slot.Right <= slot.Left) return {};
      const TRect band = Band_->Bounds();
      const int32_t inset = 2 * CommandBarMetrics().LinePixels;
      return {band.Left + slot.Left + inset, band.Top + slot.Top + inset, band.Left + slot.Right - inset,
              band.Top + slot.Bottom - inset};
    }
    case DocBarPlace::Bottom:
      return {work.Left, std::max(work.Top, work.Bottom - DocBar_->BarHeight()), work.Right, work.Bottom};
    case DocBarPlace::Left:
      return {work.Left, work.Top, std::min(work.Right, work.Left + DocBar_->BarWidth()), work.Bottom};
    case DocBarPlace::Right:
      return {std::max(work.Left, work.Right - DocBar_->BarWidth()), work.Top, work.Right, work.Bottom};
    default: return {work.Left, work.Top, work.Right, std::min(work.Bottom, work.Top + DocBar_->BarHeight())};
  }
}

// An embedded bar's overflow bar, below it across the work area (empty when not needed).
TRect TMainForm::DocBarOverflowRect() const {
  if (!DocBar_ || !DocBarShown_ || DocBar_->Position() != DocBarPlace::Embedded) return {};
  const TRect work = ClientWorkRect(), bar = DocBarRect();
  const int32_t height = DocBar_->OverflowHeight(bar.Width());
  if (height <= 0) return {};
  // Below the band across the window; its buttons line up under the embedded bar's.
  return {work.Left, work.Top, work.Right, std::min(work.Bottom, work.Top + height)};
}

TRect TMainForm::DocumentAreaRect() const {
  TRect area = DocumentAndPanelRect();
  // A docked board takes its width from the documents' edge on its side. Before the window
  // first shows, its shown board is not on the screen yet, but is placed all the same: the
  // window lays its parts out once more as it shows, before its children are on the screen.
  if (SidePanels_[0] && SidePanels_[0]->IsShown()) area.Left = std::min(area.Right, area.Left + SidePanelWidths_[0]);
  if (SidePanels_[1] && SidePanels_[1]->IsShown()) area.Right = std::max(area.Left, area.Right - SidePanelWidths_[1]);
  return area;
}

TRect TMainForm::SidePanelRect(int side) const {
  const TRect area = DocumentAndPanelRect();
  const int32_t width = SidePanelWidths_[static_cast<std::size_t>(side)];
  if (side == 0) return {area.Left, area.Top, std::min(area.Right, area.Left + width), area.Bottom};
  return {std::max(area.Left, area.Right - width), area.Top, area.Right, area.Bottom};
}

void TMainForm::DockSidePanels(platform::TWindow* left, int32_t leftWidth, platform::TWindow* right, int32_t rightWidth) {
  const std::array<platform::TWindow*, 2> panels{left, right};
  const std::array<int32_t, 2> widths{std::max(0, leftWidth), std::max(0, rightWidth)};
  if (panels == SidePanels_ && widths == SidePanelWidths_) return;
  SidePanels_ = panels;
  SidePanelWidths_ = widths;
  LayoutChildren();
}

TRect TMainForm::DocumentAndPanelRect() const {
  TRect area = ClientWorkRect();
  if (!DocBar_ || !DocBarShown_) return area;
  const TRect bar = DocBarRect();
  const TRect overflow = DocBarOverflowRect();
  if (overflow.Bottom > overflow.Top) {
    area.Top = overflow.Bottom;
    return area;
  }
  switch (DocBar_->Position()) {
    case DocBarPlace::Embedded: break;
    case DocBarPlace::Bottom: area.Bottom = bar.Top; break;
    case DocBarPlace::Left: area.Left = bar.Right; break;
    case DocBarPlace::Right: area.Right = bar.Left; break;
    default: area.Top = bar.Bottom; break;
  }
  return area;
}

// The main menu comes from its resource; the open windows are listed from the frames, the
// last one added being the active one.
void TMainForm::BuildMenus() {
  LoadMenuResource(MainMenu_, "MAIN");
  BindMenu(&MainMenu_);
  MenuListSources().OpenWindows = [this] {
    std::vector<TOpenWindowEntry> list;
    for (const auto& frame : Frames) list.push_back({frame->Title(), frame.get() == Frames.back().get()});
    return list;
  };
  MenuBar_ = std::make_unique<TMenuBar>(*this, MainMenu_);
  MenuBar_->Show();
}

void TMainForm::LayoutChildren() {
  const TSize size = ClientSize();
  const bool menuShown = FullScreenShows(FullScreenKeeps::MainMenu);
  const int32_t menuHeight = MenuBar_ && menuShown ? MenuBar_->BarHeight() : 0;
  if (MenuBar_) {
    MenuBar_->SetBounds({0, 0, size.Width, menuHeight});
    if (menuShown) MenuBar_->Show(); else MenuBar_->Hide();
  }
  if (Band_ && IsCommandBandAutoHide()) {
    // Laid out where it shows, also while hidden, so the pointer finds its place.
    if (TCommandBarBand::AtSide()) {
      // At a side it floats over the documents' edge, as tall as their area.
      const int32_t width = TCommandBarBand::SideWidth();
      const TRect area = DocumentAreaRect();
      const int32_t left = GetToolbarPosition() == 1 ? 0 : std::max(0, size.Width - width);
      Band_->SetBounds({left, area.Top, left + width, std::max(area.Top, area.Bottom)});
      Band_->Layout();
    } else {
      Band_->SetBounds({0, menuHeight, size.Width, menuHeight + std::max(1, Band_->BandHeight())});
      Band_->Layout();
      Band_->SetBounds({0, menuHeight, size.Width, menuHeight + Band_->BandHeight() + BandFrameWidth()});
    }
    if (BandRevealed_) {
      Band_->Show();
      platform::BringChildToFront(*Band_);
    } else {
      Band_->Hide();
    }
  } else if (Band_ && ViewOptions().Toolbars[0] == 0) {
    Band_->SetBounds({0, menuHeight, size.Width, menuHeight});
    Band_->Hide();
  } else if (Band_ && TCommandBarBand::AtSide()) {
    // A panel at the left or right edge between the menu bar and the status bar.
    Band_->Show();
    const int32_t width = TCommandBarBand::SideWidth();
    // A status bar kept to the documents' width leaves the panel the window's full height.
    const bool statusUnder = StatusBar_ && StatusBarVisible() && ViewSwitches().StatusBarFullWidth;
    int32_t bottom = size.Height - (statusUnder ? StatusBar_->BarHeight() : 0);
    int32_t top = menuHeight;
    // A document bar of the maximum width runs above or below the side band.
    if (DocBar_ && DocBarShown_ && DocBar_->MaximumWidth) {
      if (DocBar_->Position() == DocBarPlace::Top) top += DocBar_->BarHeight();
      if (DocBar_->Position() == DocBarPlace::Bottom) bottom -= DocBar_->BarHeight();
    }
    const int32_t left = GetToolbarPosition() == 1 ? 0 : std::max(0, size.Width - width);
    Band_->SetBounds({left, top, left + width, std::max(top, bottom)});
    Band_->Layout();
  } else if (Band_) {
    Band_->Show();
    // The band's height follows its bars, which are placed for its width.
    Band_->SetBounds({0, menuHeight, size.Width, menuHeight + std::max(1, Band_->BandHeight())});
    Band_->Layout();
    Band_->SetBounds({0, menuHeight, size.Width, menuHeight + Band_->BandHeight()});
  }
  if (StatusBar_) {
    const int32_t height = StatusBar_->BarHeight();
    int32_t left = 0, right = size.Width;
    if (!ViewSwitches().StatusBarFullWidth && Band_ && Band_->IsVisible() && TCommandBarBand::AtSide()) {
      if (GetToolbarPosition() == 1) left = Band_->Bounds().Right;
      else right = Band_->Bounds().Left;
    }
    StatusBar_->SetBounds({left, std::max(0, size.Height - height), std::max(left, right), size.Height});
    if (StatusBarVisible()) StatusBar_->Show(); else StatusBar_->Hide();
  }
  if (DocBar_ && DocBarShown_) {
    DocBar_->EmbeddedSlot = DocBarRect();
    DocBar_->SetBounds(DocBar_->EmbeddedSlot);
    // Embedded, the bar stands over the band's place for it.
    if (DocBar_->Position() == DocBarPlace::Embedded) platform::BringChildToFront(*DocBar_);
  }
  if (TDocBar* overflow = DocBar_ ? DocBar_->OverflowBar() : nullptr) {
    const TRect place = DocBarOverflowRect();
    if (place.Bottom > place.Top) {
      overflow->SetBounds(place);
      overflow->Show();
    } else {
      overflow->Hide();
    }
  }
  for (int side = 0; side < 2; ++side)
    if (platform::TWindow* panel = SidePanels_[static_cast<std::size_t>(side)]; panel && panel->IsShown())
      panel->SetBounds(SidePanelRect(side));
  if (Area) Area->SetBounds(DocumentAreaRect());
}

// Full Screen mode that does not keep the toolbars lets shown toolbars float as in auto-hide
// mode, so they are still at hand at the screen's edge.
bool TMainForm::IsCommandBandAutoHide() const {
  const TCommandManager* manager = GetCommandManager();
  if (manager && manager->IsCustomizing()) return false;
  const uint8_t toolbars = ViewOptions().Toolbars[0];
  return toolbars == 2 || (toolbars == 1 && !FullScreenShows(FullScreenKeeps::Toolbars));
}

// The strip of the screen in which the band comes up: above it (the caption and the menu bar,
// as wide as the client area) when it stands at the top; at the left or right, the window's
// edge inwards as far as the band and its frame reach, over the window's whole height.
TRect TMainForm::AutoHideHotStrip() const {
  const TRect client = platform::ClientScreenRect(*this);
  const TRect outer = platform::WindowScreenBounds(*this);
  if (!TCommandBarBand::AtSide()) {
    // With the menu bar hidden (Full Screen) the strip is the screen's top edge.
    const int32_t menuHeight = MenuBar_ ? std::max(MenuBar_->Bounds().Bottom, BandFrameWidth()) : BandFrameWidth();
    return {client.Left, std::min(outer.Top, client.Top), client.Right, client.Top + menuHeight};
  }
  const int32_t reach = (Band_ ? Band_->Bounds().Right - Band_->Bounds().Left : 0) + BandFrameWidth();
  const int32_t top = std::min(outer.Top, client.Top), bottom = std::max(outer.Bottom, client.Bottom);
  if (GetToolbarPosition() == 1) return {std::min(outer.Left, client.Left), top, client.Left + reach, bottom};
  return {client.Right - reach, top, std::max(outer.Right, client.Right), bottom};
}

// Whether the user is busy elsewhere: the band would only be in the way while the program is
// in the background, a dialog holds the main window, or a mouse action (a selection drag, a
// picture resize) runs in the active document.
bool TMainForm::BandUnwantedNow() const {
  if (StartupInProgress || !platform::ApplicationActive() || platform::ModalWindowOpen()) return true;
  TDocDispatcher* documents = GetDocDispatcher();
  TDoc* active = documents ? documents->ActiveDoc() : nullptr;
  TDocForm* window = active ? documents->FormOf(*active) : nullptr;
  return window && window->Mouse().InAction();
}

bool TMainForm::ShouldHideCommandBand() {
  if (const TCommandManager* manager = GetCommandManager(); manager && manager->IsCustomizing()) return false;
  if (!Band_) return true;
  // What popped out of the band (a bar's overflow, a palette) keeps it up whatever else
  // happens: the pointer is then on the pop-out, away from the band.
  for (int index = 0; index < 32; ++index)
    if (Band_->Bar(index).Expanded()) return false;
  if (OpenPickerWindow()) return false;
  if (BandUnwantedNow()) return true;
  // The band is in use while a menu of it is open.
  if (PopupMenuNodeOpen()) return false;
  const std::optional<TPoint> pointer = platform::PointerScreenPosition();
  if (!pointer) return true;
  const TRect client = platform::ClientScreenRect(*this);
  const TRect strip = AutoHideHotStrip();
  const TRect band = Band_->Bounds();
  const int32_t frame = BandFrameWidth();
  const TRect near{client.Left + band.Left - frame, client.Top + band.Top - frame, client.Left + band.Right + frame,
                   client.Top + band.Bottom + frame};
  auto inside = [&](const TRect& r) {
    return pointer->X >= r.Left && pointer->X < r.Right && pointer->Y >= r.Top && pointer->Y < r.Bottom;
  };
  return !inside(strip) && !inside(near);
}

bool TMainForm::UpdateAutoHideBand() {
  if (!Band_ || !IsCommandBandAutoHide()) return false;
  const bool reveal = !ShouldHideCommandBand();
  if (reveal == BandRevealed_) return false;
  BandRevealed_ = reveal;
  LayoutChildren();
  return true;
}

void TMainForm::RefreshDocBar() {
  if (!DocBar_) return;
  TDocDispatcher* documents = GetDocDispatcher();
  const bool wanted = DocBarWanted();
  const TRect barBefore = DocBarRect(), overflowBefore = DocBarOverflowRect();
  const int32_t placeBefore = DocBar_->Position();
  const bool widthRuleBefore = DocBar_->MaximumWidth;
  DocBar_->SetPlace(DocBarPosition(), DocBarRows(), DocBarSideWidth());
  if (wanted && DocBar_->Sorted) SortDocumentsByFileName();
  if (wanted) DocBar_->Rebuild(documents->Documents(), documents->ActiveDoc());
  const bool shownChanged =
      wanted != DocBarShown_ || placeBefore != DocBar_->Position() || widthRuleBefore != DocBar_->MaximumWidth;
  DocBarShown_ = wanted;
  if (shownChanged) {
    if (wanted) DocBar_->Show(); else DocBar_->Hide();
  }
  // A new place, row count or overflow height moves the document area.
  if (shownChanged || DocBarRect() != barBefore || DocBarOverflowRect() != overflowBefore ||
      (!wanted && DocBar_->OverflowBar() && DocBar_->OverflowBar()->IsVisible()))
    LayoutChildren();
  if (!wanted)
    if (TDocBar* overflow = DocBar_->OverflowBar()) overflow->Hide();
}

void TMainForm::RepaintInterface() {
  if (MenuBar_) MenuBar_->Invalidate();
  if (Band_) {
    Band_->Invalidate();
    for (int index = 0; index < 32; ++index) Band_->Bar(index).Invalidate();
  }
  if (StatusBar_) StatusBar_->Invalidate();
  RefreshControlBoardPanelColors();
  Invalidate();
}

bool TMainForm::StatusBarVisible() const { return StatusBarShown_ && FullScreenShows(FullScreenKeeps::StatusBar); }

void TMainForm::ShowStatusBar(bool shown) {
  if (shown == StatusBarShown_) return;
  StatusBarShown_ = shown;
  LayoutChildren();
  RequestUIUpdate();
}

void TMainForm::ApplyToolbarLayout() {
  if (Band_) Band_->BuildBars();
  LayoutChildren();
}

void TMainForm::RefreshCommandStates() {
  CommandStatesStale_ = false;
  // A context toolbar comes or goes with the caret: the band and the documents move.
  if (Band_ && Band_->IsVisible() && Band_->ContextChanged()) LayoutChildren();
  if (Band_) Band_->UpdateAllStates();
  if (StatusBar_ && StatusBarVisible()) StatusBar_->UpdatePanels(GetCommandTargetDoc());
  UpdateMenu(MainMenu_);
  RebuildFavoritesMenu(MainMenu_);
  RebuildRecentDocumentsMenu(MainMenu_);
  RebuildWindowMenu(MainMenu_);
  if (MenuBar_) MenuBar_->RefreshItems();
}

void TMainForm::RefreshStatesForTyping() {
  if (Band_ && Band_->IsVisible() && Band_->ContextChanged()) {
    RefreshCommandStates();
    return;
  }
  if (StatusBar_ && StatusBarVisible()) StatusBar_->UpdatePanels(GetCommandTargetDoc());
  CommandStatesStale_ = true;
}

TDocumentFrame& TMainForm::AddDocumentFrame(String title) {
  return AdoptDocumentFrame(std::make_unique<TDocumentFrame>(*Area, std::move(title)));
}

// A new window's normal rectangle: nearly the whole area, stepped down and right from the
// last one by a frame and a caption button while others are open, and back to the corner when
// the next step would leave less than twice the least window size.
TRect TMainForm::NextNormalBounds(bool onlyWindow) {
  const TSize area = Area->ClientSize();
  const int32_t step = ScaleDesignPixels(kCascadeDesignStep);
  const int32_t least = ScaleDesignPixels(kLeastDocumentDesignSize);
  if (onlyWindow) {
    CascadeOffset = {0, 0};
  } else {
    CascadeOffset = {CascadeOffset.X + step, CascadeOffset.Y + step};
    if (CascadeOffset.X + 2 * least >= area.Width || CascadeOffset.Y + 2 * least >= area.Height) CascadeOffset = {0, 0};
  }
  const int32_t margin = ScaleDesignPixels(6);
  return {CascadeOffset.X + margin, CascadeOffset.Y + margin, std::max(CascadeOffset.X + margin + least, area.Width - 2 * margin),
          std::max(CascadeOffset.Y + margin + least, area.Height - 2 * margin)};
}

TDocumentFrame& TMainForm::AdoptDocumentFrame(std::unique_ptr<TDocumentFrame> frame) {
  // New windows open maximised when the last one closed so, or follow a maximised active one.
  const bool maximize = MaximizedFrame() != nullptr || (GetOptionsHolder().Live.Maximize != 0);
  frame->SetBounds(NextNormalBounds(Frames.empty()));
  Frames.push_back(std::move(frame));
  TDocumentFrame& added = *Frames.back();
  CommandUnitFlags() |= CommandFlag::WindowsChanged;
  if (maximize) {
    added.SetMaximized(true);
    added.NormalBoundsFollowArea = true;
  }
  added.Show();
  FrameActivated(added);
  RequestUIUpdate();
  return added;
}

void TMainForm::RemoveDocumentFrame(TDocumentFrame& frame) {
  auto it = std::find_if(Frames.begin(), Frames.end(), [&](const auto& f) { return f.get() == &frame; });
  if (it == Frames.end()) return;
  // The last window to close decides whether the next one opens maximised.
  if (Frames.size() == 1) GetOptionsHolder().Live.Maximize = frame.Maximized() ? 1 : 0;
  const bool wasMaximized = frame.Maximized();
  std::unique_ptr<TDocumentFrame> leaving = std::move(*it);
  Frames.erase(it);
  leaving.reset();
  if (wasMaximized) PassMaximizedState(frame);
  SyncMaximizedFrames();
  RequestUIUpdate();
}

// The last shown window other than the one leaving comes forward, maximised.
void TMainForm::PassMaximizedState(const TDocumentFrame& leaving) {
  for (auto it = Frames.rbegin(); it != Frames.rend(); ++it)
    if (it->get() != &leaving && !(*it)->Minimized()) {
      (*it)->SetMaximized(true);
      (*it)->SetFocus();
      return;
    }
}

TDocumentFrame* TMainForm::MaximizedFrame() const {
  for (const auto& frame : Frames)
    if (frame->Maximized() && !frame->Minimized()) return frame.get();
  return nullptr;
}

void TMainForm::FrameActivated(TDocumentFrame& frame) {
  platform::BringChildToFront(frame);
  TDocumentFrame* maximized = MaximizedFrame();
  if (maximized && maximized != &frame) {
    maximized->SetMaximized(false);
    frame.SetMaximized(true);
  }
  SyncMaximizedFrames();
}

void TMainForm::SyncMaximizedFrames() {
  if (!Area) return;
  const TSize area = Area->ClientSize();
  TDocumentFrame* shown = nullptr;
  const int32_t margin = ScaleDesignPixels(6);
  for (auto& frame : Frames) {
    // A window opened maximised before the area had its size keeps a normal rectangle that
    // grows with the area until the user restores it.
    if (frame->NormalBoundsFollowArea) {
      TRect& normal = frame->RestoredBounds;
      normal.Right = std::max(normal.Right, area.Width - 2 * margin);
      normal.Bottom = std::max(normal.Bottom, area.Height - 2 * margin);
    }
    if (frame->Maximized() && !frame->Minimized()) {
      frame->SetBounds({0, 0, area.Width, area.Height});
      shown = frame.get();
    }
  }
  if (!MenuBar_) return;
  if (shown) {
    TDocumentFrame* target = shown;
    MenuBar_->ShowFrameButtons([this, target](TFrameButton button) {
      for (auto& frame : Frames)
        if (frame.get() == target) target->PressFrameButton(button);
    });
  } else {
    MenuBar_->ShowFrameButtons({});
  }
}

void TMainForm::Cascade() {
  for (auto& frame : Frames) frame->SetMaximized(false);
  std::vector<TDocumentFrame*> shown;
  for (auto& frame : Frames)
    if (!frame->Minimized()) shown.push_back(frame.get());
  const TSize size = Area->ClientSize();
  const auto rects = CascadeRects({0, 0, size.Width, size.Height}, static_cast<int32_t>(shown.size()),
                                  ScaleDesignPixels(kCascadeDesignStep));
  for (size_t i = 0; i < rects.size(); ++i) shown[i]->SetBounds(rects[i]);
}

void TMainForm::Tile(bool horizontal) {
  for (auto& frame : Frames) frame->SetMaximized(false);
  std::vector<TDocumentFrame*> shown;
  for (auto& frame : Frames)
    if (!frame->Minimized()) shown.push_back(frame.get());
  const TSize size = Area->ClientSize();
  const auto rects = TileRects({0, 0, size.Width, size.Height}, static_cast<int32_t>(shown.size()),
                               horizontal ? TTileKind::Horizontal : TTileKind::Vertical);
  for (size_t i = 0; i < rects.size(); ++i) shown[i]->SetBounds(rects[i]);
}

void TMainForm::MinimizeAll() {
  for (auto& frame : Frames) frame->SetMinimized(true);
}

void TMainForm::RestoreAll() {
  for (auto& frame : Frames) frame->SetMinimized(false);
}

// The side-by-side pair would be torn apart by the change of frame: it ends on entering and
// comes back through the idle pass once the frame has its size again.
void TMainForm::SetFullScreen(bool on) {
  if (on == FullScreen()) return;
  if (on) SideBySideView().SuspendForFullScreen();
  platform::SetFrameState(*this, on ? platform::TFrameState::FullScreen : platform::TFrameState::Normal);
  if (!on) SideBySideView().ResumeAfterFullScreen();
  ApplyFullScreenElements();
  RequestUIUpdate();
}

// The bars are built again (a floating band is a line taller), the frame's children placed,
// and every document window arranges its rulers and scroll bars anew.
void TMainForm::ApplyFullScreenElements() {
  BandRevealed_ = false;
  RefreshDocBar();
  ApplyToolbarLayout();
  RearrangeAllDocumentViews();
  Invalidate();
}

bool TMainForm::CloseProgram() { return Close(); }

bool TMainForm::HasUnsavedWork() const {
  for (const auto& frame : Frames)
    if (frame->HasUnsavedChanges && frame->HasUnsavedChanges()) return true;
  return false;
}

bool TMainForm::QueryEndSession(bool mayAsk) {
  if (HasUnsavedWork() && !mayAsk) {
    // The desktop may end the session anyway: the work is on disk as safe copies first.
    WriteEmergencySafeCopies();
    return false;
  }
  if (HasUnsavedWork() && !AskAboutUnsavedWork()) return false;
  SessionEndAgreed = true;
  return true;
}

// Full screen is left before the settings are saved. An open project is written with the
// documents open now; when that fails the program stays open, so the list is not lost.
bool TMainForm::OnCloseQuery() {
  if (!SessionEndAgreed && !AskAboutUnsavedWork()) return false;
  if (TDocDispatcher* documents = GetDocDispatcher())
    if (TDocProject* project = documents->CurrentProject())
      if (!project->SaveToFile(project->Path, documents->Documents(), documents->ActiveDoc())) return false;
  if (FullScreen()) SetFullScreen(false);
  // The monthly reminder, unless the desktop session or a ShutDown request closes the program.
  if (!SessionEndAgreed && !HasCmdLineSwitch(TCmdLineSwitch::ShutDown) && UpdateCheckDue() && UpdateCheckAvailable())
    RunUpdateCheck();
  return true;
}

// Every document with unsaved work is asked about, the last opened first; one refusal keeps
// the program open.
bool TMainForm::AskAboutUnsavedWork() {
  for (auto it = Frames.rbegin(); it != Frames.rend(); ++it) {
    TDocumentFrame& frame = **it;
    if (!frame.HasUnsavedChanges || !frame.HasUnsavedChanges()) continue;
    const int answer = MessageDlgFmtW(kSaveChangesQuestion, frame.FileName ? frame.FileName() : frame.Title(), TMsgDlgType::Confirm,
                                      MsgDlgButtons::Yes | MsgDlgButtons::No | MsgDlgButtons::Cancel);
    if (answer == ModalResult::No) continue;
    if (answer == ModalResult::Yes)
      MessageDlgFmtW(kCannotSaveYet, frame.FileName ? frame.FileName() : frame.Title(), TMsgDlgType::Warning,
                     MsgDlgButtons::OK);
    return false;
  }
  return true;
}

void TMainForm::OnResize(TSize) {
  LayoutChildren();
  Invalidate();
}

void TMainForm::OnPaint(platform::TCanvas& canvas, const TRect&) {
  const TSize size = ClientSize();
  const TRect area = DocumentAreaRect();
  canvas.FillRect(area, kWorkspaceColor);
  canvas.FillRect({0, area.Bottom, size.Width, size.Height}, kStatusColor);
}

void TMainForm::OnTimer(uint32_t id) { HandleTimer(id); }

void TMainForm::HandleTimer(uint32_t id) {
  if (StartupInProgress || EmergencyInProgress()) return;
  if (id == MainTimer::Slot && TimerSlotHandler) TimerSlotHandler();
  if (id == MainTimer::DragActivate) ActivateDocumentUnderBarDrag();
  if (id == MainTimer::Spelling) {
    RunSpellingTick();
    if (!BackgroundSpellingHasWork()) StopSpellingTimer(MainTimer::Spelling);
  }
  if (id == MainTimer::SpellingAnimation) {
    AdvanceSpellingAnimation();
    if (!BackgroundSpellingRunning()) StopSpellingTimer(MainTimer::SpellingAnimation);
  }
  if (id == MainTimer::HoverPreview) TickHoverPreviews();
  if (id == MainTimer::Safeguard) {
    KillTimer(MainTimer::Safeguard);
    SafeguardDue.reset();
    RunSafeguardTick(std::chrono::steady_clock::now());
    ArmSafeguardTimer();
  }
}

void TMainForm::SetTimerSlotHandler(std::function<void()> handler) {
  TimerSlotHandler = std::move(handler);
  if (TimerSlotHandler)
    SetTimer(MainTimer::Slot, MainTimer::kSlotInterval);
  else
    KillTimer(MainTimer::Slot);
}

void TMainForm::ArmSpellingTimers() {
  if (BackgroundSpellingHasWork() && !SpellingTickArmed) {
    SpellingTickArmed = true;
    SetTimer(MainTimer::Spelling, MainTimer::kSpellingInterval);
  }
  if (BackgroundSpellingRunning() && !SpellingAnimationArmed) {
    SpellingAnimationArmed = true;
    SetTimer(MainTimer::SpellingAnimation, MainTimer::kSpellingAnimationInterval);
  }
}

void TMainForm::ArmHoverPreviewTimer() {
  if (HoverPreviewArmed) return;
  TDocDispatcher* dispatcher = GetDocDispatcher();
  if (!dispatcher) return;
  for (TDoc* doc : dispatcher->Documents())
    if (HoverPreviewState(*doc) != 0) {
      HoverPreviewArmed = true;
      SetTimer(MainTimer::HoverPreview, MainTimer::kHoverPreviewInterval);
      return;
    }
}

// Every open document's preview moves on, not only the active one's: a panel may preview in a
// document it does not bring forward. The tick stops when no preview is left.
void TMainForm::TickHoverPreviews() {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  const auto& now = ViewStateServices().Now.Get();
  bool needed = false;
  if (dispatcher && now) {
    // A tick may end a preview in another document or close none; the list is copied so
    // that it stays valid while the steps run.
    const std::vector<TDoc*> documents = dispatcher->Documents();
    const int64_t ms = now();
    for (TDoc* doc : documents) needed = HoverPreviewTimerStep(*doc, ms) || needed;
  }
  if (needed) return;
  KillTimer(MainTimer::HoverPreview);
  HoverPreviewArmed = false;
}

void TMainForm::StopSpellingTimer(uint32_t id) {
  KillTimer(id);
  (id == MainTimer::Spelling ? SpellingTickArmed : SpellingAnimationArmed) = false;
}

void TMainForm::ArmSafeguardTimer() {
  using namespace std::chrono;
  const steady_clock::time_point now = steady_clock::now();
  const std::optional<milliseconds> wait = SafeguardWait(now);
  if (!wait) {
    KillTimer(MainTimer::Safeguard);
    SafeguardDue.reset();
    return;
  }
  // A second at least: a write that failed is not tried again sooner.
  const milliseconds delay = std::max(*wait, milliseconds(1000));
  if (SafeguardDue && *SafeguardDue <= now + delay) return;
  SafeguardDue = now + delay;
  SetTimer(MainTimer::Safeguard, static_cast<uint32_t>(std::min<milliseconds::rep>(delay.count(), 0x7FFFFFFF)));
}

void TMainForm::OnMessage(uint32_t message, int64_t, int64_t) {
  if (message != WM_AFTERSTARTUP) return;
  StartupInProgress = false;
  if (THotKeyManager* hotKeys = GetHotKeyManager()) hotKeys->RegisterGlobalHotKeys(SystemWideHotKeyCommands());
  if (AfterStartup) AfterStartup();
  RequestUIUpdate();
}

// A system-wide hot key, pressed in the program or in another one (which the platform has
// asked the main window forward from): the command runs, and the jump to the next misspelling
// waits until the window is active. While a dialog of the program is open it does nothing.
void TMainForm::GlobalHotKeyPressed(int32_t command) {
  if (platform::ModalWindowOpen()) return;
  ExecuteCommand(command);
}

// Keys no control handled come here: Esc leaves Full Screen first, the rest goes to the
// hot keys.
bool TMainForm::OnKeyDown(const platform::TMappedKey& key, platform::TShiftState shift, bool) {
  if (key.Key == platform::Vk::Escape && FullScreen()) {
    ExecuteCommand(Cmd::FullScreen);
    return true;
  }
  // Alt with a letter or digit drops down the menu whose access key it is.
  const bool letterOrDigit = (key.Key >= 'A' && key.Key <= 'Z') || (key.Key >= '0' && key.Key <= '9');
  const platform::TShiftState modifiers = shift & (platform::ShiftState::Shift | platform::ShiftState::Alt |
                                                   platform::ShiftState::Ctrl);
  if (letterOrDigit && modifiers == platform::ShiftState::Alt && MenuBar_ &&
      MenuBar_->OpenByAccessKey(char16_t(key.Key)))
    return true;
  THotKeyManager* hotKeys = GetHotKeyManager();
  return hotKeys && hotKeys->HandleKey(shift, key);
}

void TMainForm::OnActivate(bool active) {
  // A chord begun before the user went elsewhere does not complete on return.
  if (!active)
    if (THotKeyManager* hotKeys = GetHotKeyManager()) hotKeys->ForgetPendingChord();
  // The system-wide keys are taken again on return: a key another program held may be free
  // now. They stay taken while the program is in the background, where they are meant to work.
  if (active && !StartupInProgress)
    if (THotKeyManager* hotKeys = GetHotKeyManager()) hotKeys->RegisterGlobalHotKeys(SystemWideHotKeyCommands());
  // The desktop's settings may have changed while the program was in the background.
  if (active) NoteSystemSettingsChanged();
  // Files may have been copied into the clip library meanwhile.
  if (active) RequestClipLibraryRefresh();
  RequestUIUpdate();
}

// The refresh pass is the idle pass's: it runs once the events of the moment are handled.

String ProgramCaption() {
  String caption = kApplicationTitle;
  const TDocDispatcher* documents = GetDocDispatcher();
  if (const TDocProject* project = documents ? documents->CurrentProject() : nullptr)
    caption += u" - [Project \"" + platform::ChangeExtension(platform::NamePart(project->Path), u"") + u"\"]";
  return caption;
}


namespace {

// Undo or Redo that took another document's linked step along leaves the window the user
// acted in to come back to the front; a synchronised side-by-side partner follows it.
void ActivateDocumentAfterLinkedStep() {
  TDoc* doc = TakeDocumentToActivate();
  TDocDispatcher* dispatcher = GetDocDispatcher();
  if (!doc || !dispatcher) return;
  const std::vector<TDoc*>& open = dispatcher->Documents();
  if (std::find(open.begin(), open.end(), doc) == open.end()) return;
  dispatcher->ActivateDocument(*doc);
  SideBySideView().Scrolled(*doc);
}

}  // namespace

// The work the program does whenever it has nothing else to do: the watch over the
// clipboard's change signal, the refresh pass when one was requested, the proper cursor after
// an hourglass, one message box that was deferred until no box was open, the views laid out
// again after a palette change, a slice of counting for the status bar's count panels, the
// document bar's close mark and its note about a drop on a button, the count of the selected
// text and, under the Spotlight, its instances marked after a pause and the view centred on
// the caret, the overused-words lists after a longer pause, the colour mode following the
// desktop's, the font cache cut back and the XML nodes a package's load pooled given back. A
// step that waits for a pause or works in slices asks for the pass's next turn itself
// (RequestIdlePassIn); nothing else wakes the program while it is idle.
void RunIdlePass() {
  TMainForm* form = GetMainForm();
  if (!form || !form->StartupFinished() || EmergencyInProgress()) return;
  RunClipboardWatchdog();
  // The floating band follows the pointer, a drag or the program losing the focus at once.
  // The pointer comes up to it over the window's caption, which sends the program no
  // events: while the band hides itself, the pass looks again a tenth of a second later.
  form->UpdateAutoHideBand();
  if (form->IsCommandBandAutoHide()) platform::RequestIdlePassIn(std::chrono::milliseconds(100));
  gIdleRefresh = true;
  if (UIUpdateRequested()) UpdateUI();
  gIdleRefresh = false;
  if (form->CommandStatesStale()) {
    const int64_t quiet = MillisecondsWithoutInput();
    if (quiet >= kTypingPauseMs)
      form->RefreshCommandStates();
    else
      platform::RequestIdlePassIn(std::chrono::milliseconds(kTypingPauseMs - quiet));
  }
  RunCursorRestoreStep();
  SideBySideView().RunRestoreStep();
  ShowNextQueuedMessageDlg();
  RunRelayoutAllStep();
  RunFullListPreviewStep();
  if (TDoc* doc = GetCommandTargetDoc()) CountStatisticsWhenIdle(*doc, form->StatusBarVisible());
  ActivateDocumentAfterLinkedStep();
  if (form->DocBar().IsVisible()) form->DocBar().CheckHover();
  RunDropOnDocumentButtonStep();
  RunFindPanelStep();
  RunOverusedWordsLoadStep();
  if (TDoc* active = GetActiveDoc()) {
    RunSelectedTextCounterStep(*active);
    RunSpotlightReevaluationStep(*active);
    RunSpotlightScrollRequestStep(*active);
    OpenCaretCheckerWhenIdle(*active);
  }
  // Background spelling runs on its own timers while a scan has work; the jump to the next
  // misspelling and the offer of missing proofing modules wait for a pause in the input.
  form->ArmSpellingTimers();
  form->ArmHoverPreviewTimer();
  RunGoToNextSpellingStep();
  OfferMissingModulesWhenIdle();
  RunSystemSettingsStep();
  TrimFontCacheWhenIdle();
  // The XML nodes a load of a package left pooled go back to the system once the program idles.
  if (PooledXmlNodeCount() != 0) ReleaseXmlNodePool();
  // A safe copy or backup being written goes on by one slice while no input waits; the next
  // pass comes as soon as the events that came meanwhile have been handled.
  if (const auto next = RunSafeguardSliceWhenIdle(std::chrono::steady_clock::now())) {
    if (next->count() == 0)
      platform::RequestIdlePassWhenQueueEmpties();
    else
      platform::RequestIdlePassIn(*next);
  }
  // What the steps after the refresh pass changed (counts, a finished instance count) shows
  // now, not at the next event.
  gIdleRefresh = true;
  if (UIUpdateRequested()) UpdateUI();
  gIdleRefresh = false;
}

}  // namespace qlx
