// The Control Board: the side panel of the main window, at its left or right edge or one at
// each. A board shows its title with the settings, help and close buttons, a row of tabs for
// the panels it holds, the current panel and that panel's command bar. The panels are single
// objects the boards share, made the first time they become current; each refresh pass of
// the program asks the current panel's content builder to bring it up to date.
#pragma once

#include "platform/Window.h"
#include "ui/panels/board/BoardBar.h"
#include "ui/panels/board/BoardPanels.h"

#include <array>
#include <functional>
#include <memory>

namespace qlx {

class TBoardSizingEdge;
class TControlText;
struct TMenuNode;

// What the board needs of a panel it hosts. Create makes the panel inside the host; the
// content builder runs on every refresh pass while the panel is current and compares before
// it rebuilds; Selected runs when a board makes it current, Hidden when it stops being shown.
struct TBoardPanelKind {
  std::function<std::unique_ptr<platform::TWindow>(platform::TWindow& host)> Create;
  std::function<void()> Selected;
  std::function<void(platform::TWindow& panel)> UpdateContent;
  std::function<void(platform::TWindow& panel)> Hidden;
  // Paints the panel again after the colour mode changed (none: the panel's own window).
  std::function<void(platform::TWindow& panel)> ColorsChanged;
};
// Installs a panel's kind (the start-up of the unit that builds it). A panel without one is
// not offered: its commands are refused and no tab shows it.
void RegisterBoardPanel(int index, TBoardPanelKind kind);
bool BoardPanelBuilt(int index);
// The panel's object when it has been made, else null.
platform::TWindow* BoardPanelObject(int index);

// The kind of a panel that is one list below its own caption: made on the host, filled by
// its UpdateContent, repainted with its list when the colours change.
template <class TListPanel>
void RegisterListBoardPanel(int index) {
  TBoardPanelKind kind;
  kind.Create = [](platform::TWindow& host) -> std::unique_ptr<platform::TWindow> { return std::make_unique<TListPanel>(host); };
  kind.UpdateContent = [](platform::TWindow& panel) { static_cast<TListPanel&>(panel).UpdateContent(); };
  kind.ColorsChanged = [](platform::TWindow& panel) {
    panel.Invalidate();
    static_cast<TListPanel&>(panel).List().Invalidate();
  };
  RegisterBoardPanel(index, std::move(kind));
}

class TControlBoard final : public platform::TWindow {
 public:
  TControlBoard(platform::TWindow& owner, int number);
  ~TControlBoard() override;

  int Number() const { return Number_; }
  // The panel this board shows (its current panel while that one is built).
  int ShownPanel() const;
  // Makes the panel current on this board; nothing when it is not on this board.
  void SelectPanel(int index);
  void LayoutControls();
  // The refresh pass: the tabs' states, the panel made or moved here, its content builder and
  // the command bar's states.
  void UpdateContent();
  // The width the main window gives the board: its minimum plus the stored extra width,
  // at most half the screen.
  int32_t ContentWidth() const;

  TCommandBar& Tabs() { return Tabs_->CommandBar(); }
  TCommandBar& PanelCommands() { return PanelCommands_->CommandBar(); }
  platform::TWindow& Host(int index) { return *Hosts[static_cast<std::size_t>(index)]; }
  // The header buttons' rectangles in client pixels: 0 settings, 1 help, 2 close.
  TRect HeaderButtonRect(int button) const;
  // Drops the board's menu down under its settings button.
  void ShowBoardMenu();
  // Paints the board, its bars and its panels again in new colours.
  void RepaintInColors();
  // The strip along the side facing the documents that the user drags to size the board.
  TBoardSizingEdge& SizingEdge() { return *SizingEdge_; }

 protected:
  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  void OnResize(TSize clientSize) override;
  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  void OnMouseMove(platform::TShiftState shift, TPoint point) override;
  void OnMouseLeave() override;
  bool OnKeyUp(const platform::TMappedKey& key, platform::TShiftState shift) override;

 private:
  void EnsurePanel();
  void HideShownPanel();
  void BuildPanelCommandBar();
  void PlaceHosts();
  void PlaceSizingEdge(bool dockedRight);
  void TabClicked(int32_t command);
  void HeaderButtonClicked(int button);
  int32_t TitleHeight() const;

  int Number_;
  bool Ready = false;
  int HotButton = -1;
  int ShownIndex = -1;
  std::unique_ptr<TControlText> Text;
  std::unique_ptr<IBoardBar> Tabs_;
  std::unique_ptr<IBoardBar> PanelCommands_;
  std::array<std::unique_ptr<platform::TWindow>, kBoardPanelCount> Hosts;
  std::unique_ptr<TBoardSizingEdge> SizingEdge_;
  int32_t TabsBottom = 0;
  int32_t CommandsTop = 0;
  bool CommandsShown = false;
};

// The first board, or null before the main window has made it.
TControlBoard* GetControlBoard();
// The second board while two boards are shown, else null.
TControlBoard* GetSecondControlBoard();
// Brings the panel forward on the board that holds it, switching the board and the panel on
// when they are off (the find tool and the commands that open a panel ask for that).
void ShowControlBoardPanel(int index);
// Whether the panel is current on a board the main window shows.
bool ControlBoardPanelShown(int index);
// 7 × (button + gap) + gap of the command bars.
int32_t ControlBoardMinWidth();
// The shading of boxed text in the panels: a shade of the panel colour.
TColor GetPanelShadeColor();
// The colour mode changed: the boards and their panels paint again.
void RefreshControlBoardPanelColors();
// The refresh pass's part: shows, hides, makes and docks the boards and runs their refresh.
void UpdateControlBoards();
// Whether the board is switched on and the main window shows it.
bool ControlBoardShown();
// Runs a board command's change: lays the boards out and selects the panels it names.
void ApplyBoardChange(const TBoardChange& change);
// Frees the panels and the boards (the main window is closing).
void FreeControlBoards();

}  // namespace qlx
