/*
 * Holds the board windows, the registry of panel kinds and the panel windows that the two boards
 * share. UpdateControlBoards decides from the view options and the active document which boards
 * show, creates them when first needed, docks them and refreshes their content. Within a board,
 * LayoutControls places tabs, command bar, hosts and sizing edge, SelectPanel switches between
 * hosts, and UpdateContent creates or fetches the panel window. The options say what should be
 * shown, while each board's ShownIndex remembers what it last put up. A panel kind has to be
 * registered before its panel can appear.
 */
#include "ui/panels/board/ControlBoard.h"

#include "ui/shell/window/PersonalizeHighlight.h"
#include "engine/model/document/Doc.h"
#include "engine/operations/selection/ViewStates.h"
#include "foundation/colors/ControlTheme.h"
#include "foundation/forms/FormBase.h"
#include "foundation/interface/MenuResources.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/Screens.h"
#include "platform/Pointer.h"
#include "platform/Unicode.h"
#include "ui/panels/board/BoardSizingEdge.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/shell/bars/MenuBar.h"
#include "ui/shell/bars/ToolbarColors.h"
#include "ui/shell/bars/ToolbarSettings.h"
#include "ui/commands/CommandManager.h"
#include "ui/commands/CommandMenus.h"
#include "ui/document/window/DocumentFrame.h"
#include "ui/document/window/FullScreenElements.h"

#include <algorithm>

namespace qlx {
namespace {

constexpr uint32_t kBoardHelpTopic = 222100;
constexpr int32_t kHeaderButtonDesignSize = 12;
// In button order from left to right, the same order that HeaderButtonClicked and OnPaint go by.
constexpr const char* kHeaderButtonHints[3] = {"Control Board settings", "Help", "Close"};

// A local static is constructed at the first call, so registering a panel does not depend on the
// order in which global objects are initialised.
std::array<TBoardPanelKind, kBoardPanelCount>& PanelKinds() {
  static std::array<TBoardPanelKind, kBoardPanelCount> kinds;
  return kinds;
}

// The panels are one object each, shared by the two boards; each sits in the host of the
// board that shows it.
std::array<std::unique_ptr<platform::TWindow>, kBoardPanelCount>& PanelObjects() {
  static std::array<std::unique_ptr<platform::TWindow>, kBoardPanelCount> objects;
  return objects;
}

std::array<std::unique_ptr<TControlBoard>, 2>& Boards() {
  static std::array<std::unique_ptr<TControlBoard>, 2> boards;
  return boards;
}

TColor BoardFaceColor() { return ToolbarColors().Face; }

// A host of one panel: a plain area the panel fills.
class TBoardHost final : public platform::TWindow {
 public:
  explicit TBoardHost(platform::TWindow& board) : platform::TWindow(&board, platform::TWindowKind::Child) {}
  // Not owned: PanelObjects owns the window. It is null until EnsurePanel puts the panel here, and
  // again once the other board takes it.
  platform::TWindow* Panel = nullptr;

 protected:
  void OnPaint(platform::TCanvas& canvas, const TRect&) override {
    const TSize size = ClientSize();
    canvas.FillRect({0, 0, size.Width, size.Height}, BoardFaceColor());
  }
  void OnResize(TSize size) override {
    if (Panel) Panel->SetBounds({0, 0, size.Width, size.Height});
  }
};

// Accepts -1, which ShownPanel gives for a board without a panel. A panel whose window was never
// created is not told either.
void NotifyPanelHidden(int index) {
  if (index < 0 || index >= kBoardPanelCount) return;
  platform::TWindow* panel = PanelObjects()[static_cast<std::size_t>(index)].get();
  if (const auto& hidden = PanelKinds()[static_cast<std::size_t>(index)].Hidden; panel && hidden) hidden(*panel);
}

// The cast holds because the constructor fills the hosts with TBoardHost objects and nothing else.
TBoardHost& HostOf(TControlBoard& board, int index) { return static_cast<TBoardHost&>(board.Host(index)); }

bool DocumentOpen() { return GetActiveDoc() != nullptr; }

void FocusActiveDocument() {
  TDoc* doc = GetActiveDoc();
  TDocDispatcher* dispatcher = GetDocDispatcher();
  if (!doc || !dispatcher) return;
  if (TDocForm* form = dispatcher->FormOf(*doc)) form->SetFocus();
}

// The highest built panel of the board; -1 when the board holds none.
int HighestBuiltPanelOn(const TViewOptions& view, int board) {
  for (int panel = kBoardPanelCount - 1; panel >= 0; --panel)
    if (PanelOnBoard(view, board, panel) && BoardPanelBuilt(panel)) return panel;
  return -1;
}

// Each board's command menu comes from the "CBOARD" resource; the second board's copy carries
// the second board's panel commands.
void ShiftBoardMenuCommands(TMenuNode& node) {
  // The second block starts 30 higher, so 6423 becomes 6453. Ids outside the first block stay as
  // they are, and submenus are walked too.
  if (node.Command >= BoardCommand::FirstBoardPanels && node.Command < BoardCommand::SecondBoardPanels)
    node.Command += BoardCommand::SecondBoardPanels - BoardCommand::FirstBoardPanels;
  for (auto& item : node.Items) ShiftBoardMenuCommands(*item);
}

// Whether the main window may show the boards now.
bool BoardsMayShow() {
  const TViewOptions& view = ViewOptions();
  const TCommandManager* manager = GetCommandManager();
  if (manager && manager->IsCustomizing()) return false;
  if (!view.ControlBoard[0] || !DocumentOpen()) return false;
  TDocDispatcher* dispatcher = GetDocDispatcher();
  // Dereferencing the active document relies on the DocumentOpen test above having returned
  // already.
  TDocForm* form = dispatcher ? dispatcher->FormOf(*GetActiveDoc()) : nullptr;
  if (form && form->View().PrintPreview()) return false;
  return FullScreenShows(FullScreenKeeps::ControlBoard);
}

}  // namespace

void RegisterBoardPanel(int index, TBoardPanelKind kind) {
  if (index >= 0 && index < kBoardPanelCount) PanelKinds()[static_cast<std::size_t>(index)] = std::move(kind);
}

// Built means that a Create function is registered, not that the window exists; EnsurePanel makes
// the window when the panel is first shown.
bool BoardPanelBuilt(int index) {
  return index >= 0 && index < kBoardPanelCount && bool(PanelKinds()[static_cast<std::size_t>(index)].Create);
}

platform::TWindow* BoardPanelObject(int index) {
  return index >= 0 && index < kBoardPanelCount ? PanelObjects()[static_cast<std::size_t>(index)].get() : nullptr;
}

int32_t ControlBoardMinWidth() {
  const TCommandBarMetrics& m = CommandBarMetrics();
  // Room for seven buttons, the most that a panel's Commands can list, with a gap around each:
  // buttons of 22 and gaps of 2 give 7 * 24 + 2 = 170.
  return 7 * (m.ButtonPixels + m.GapPixels) + m.GapPixels;
}

TColor GetPanelShadeColor() {
  if (ToolbarColors().DarkMode) return 0x606060;
  const TColor face = BoardFaceColor();
  // Takes each colour channel to 97 percent, rounding down: 240 becomes 232. Working by channel
  // keeps one from carrying into the next.
  auto channel = [face](int shift) { return ((face >> shift & 0xFF) * 97 / 100) << shift; };
  return channel(0) | channel(8) | channel(16);
}

TControlBoard::TControlBoard(platform::TWindow& owner, int number)
    : platform::TWindow(&owner, platform::TWindowKind::Child), Number_(number), Text(std::make_unique<TControlText>()) {
  SetTakesFocus(false);
  TBoardBarKind tabs;
  tabs.OnCommand = [this](int32_t command) { TabClicked(command); };
  // A tab's command is Tabs plus the panel number, so the tab to be marked follows from ShownPanel
  // and needs no state of its own.
  tabs.CheckStateOf = [this](int32_t command) { return command - BoardCommand::Tabs == ShownPanel() ? 1 : 0; };
  Tabs_ = MakeBoardBar(*this, std::move(tabs));
  // A button whose command has no picture is as wide as its caption: what does not fit in
  // the one row opens above it while the mouse rests on the bar, as a toolbar's does.
  TBoardBarKind commands;
  commands.CanOverflow = true;
  PanelCommands_ = MakeBoardBar(*this, std::move(commands));
  for (auto& host : Hosts) {
    host = std::make_unique<TBoardHost>(*this);
    host->Hide();
  }
  SizingEdge_ = std::make_unique<TBoardSizingEdge>(*this, number);
  SizingEdge_->Show();
  Tabs_->Window().Show();
  // LayoutControls returns at once while this is false. By now the bars, the hosts and the sizing
  // edge that it places all exist.
  Ready = true;
  LayoutControls();
}

TControlBoard::~TControlBoard() = default;

// Answers from the options, not from ShownIndex: the stored current panel if it is on this board
// and built, otherwise -1. The two differ between a change of the options and the next SelectPanel
// or HideShownPanel.
int TControlBoard::ShownPanel() const {
  TViewOptions& view = ViewOptions();
  const int current = BoardCurrentPanel(view, Number_);
  if (PanelOnBoard(view, Number_, current) && BoardPanelBuilt(current)) return current;
  return -1;
}

int32_t TControlBoard::ContentWidth() const {
  const TRect work = platform::WorkAreaOf(*this);
  const int32_t wanted = ControlBoardMinWidth() + BoardExtraWidth(ViewOptions(), Number_);
  // Half the work area is the limit: with a least width of 170 and an extra of 900 on a 1920 pixel
  // screen, 1070 is wanted and 960 given. The limit is dropped when no work area is known.
  return work.Width() > 0 ? std::min(work.Width() / 2, wanted) : wanted;
}

int32_t TControlBoard::TitleHeight() const {
  return std::max(Text->Height(), ScaleDesignPixels(kHeaderButtonDesignSize)) + ScaleDesignPixels(6);
}

TRect TControlBoard::HeaderButtonRect(int button) const {
  const int32_t size = ScaleDesignPixels(kHeaderButtonDesignSize), gap = ScaleDesignPixels(4);
  // Counted from the right edge, button 2 being the outermost. With size 12, gap 4 and a width of
  // 200, the right edges are 196 for close, 180 for help and 164 for settings.
  const int32_t right = std::min(ClientSize().Width, ContentWidth()) - gap - (2 - button) * (size + gap);
  const int32_t top = 1 + (TitleHeight() - size) / 2;
  return {right - size, top, right, top + size};
}

void TControlBoard::LayoutControls() {
  const TSize size = ClientSize();
  if (!Ready || size.Width < 1 || size.Height < 1) return;
  // Placing the child windows may lead back here or to UpdateContent, and both return while Ready
  // is false.
  Ready = false;
  const TCommandBarMetrics& m = CommandBarMetrics();
  TViewOptions& view = ViewOptions();
  // Writes the width the window really has back to the options, so the stored extra width follows
  // the docking. ContentWidth below already reads the new value.
  SetBoardExtraWidth(view, Number_, std::max(0, size.Width - ControlBoardMinWidth()));
  const int32_t width = std::min(size.Width, ContentWidth());
  // The tabs: one per built panel of this board, in rows as even as they can be.
  std::vector<int32_t> tabs;
  for (int panel = 0; panel < kBoardPanelCount; ++panel)
    if (PanelOnBoard(view, Number_, panel) && BoardPanelBuilt(panel)) tabs.push_back(BoardCommand::Tabs + panel);
  const int32_t step = m.ButtonPixels + m.GapPixels;
  // At least 1, as a board without tabs would otherwise give 0 rows and a division by zero two
  // lines on.
  const int count = std::max<int>(1, static_cast<int>(tabs.size()));
  const int fit = std::max(1, (width - m.GapPixels) / step);
  // Both divisions round up. With 11 tabs and room for 7 there are 2 rows of at most 6, so 6 and 5
  // instead of 7 and 4.
  const int rows = (count + fit - 1) / fit;
  const int perRow = (count + rows - 1) / rows;
  const int32_t barWidth = perRow * step + m.GapPixels + 2 * m.LinePixels;
  const bool dockedRight = view.ControlBoard[1] == 1 || Number_ == 1;
  const int32_t top = 1 + TitleHeight();
  const int32_t left = std::max(0, (width - barWidth) / 2) + (dockedRight ? m.GapPixels / 2 : 0);
  Tabs_->BuildButtons(tabs, rows, barWidth);
  Tabs_->Window().SetBounds({left, top, left + barWidth, top + Tabs_->LayoutHeight()});
  // The extra pixel is the separator line, which OnPaint draws at TabsBottom - 1.
  TabsBottom = top + Tabs_->LayoutHeight() + 1;
  BuildPanelCommandBar();
  PlaceSizingEdge(dockedRight);
  // Set before SelectPanel, which ends in UpdateContent and would get no content while Ready is
  // false.
  Ready = true;
  if (ShownPanel() >= 0) SelectPanel(ShownPanel());
  else HideShownPanel();
  Invalidate();
}

// The strip lies over the board's edge that faces the documents, above the panels.
void TControlBoard::PlaceSizingEdge(bool dockedRight) {
  const TSize size = ClientSize();
  const int32_t left = dockedRight ? 0 : std::max(0, size.Width - BoardSizingEdgeWidth());
  SizingEdge_->SetBounds({left, 0, std::min(size.Width, left + BoardSizingEdgeWidth()), size.Height});
  // The hosts take the full content width and would otherwise cover the strip.
  platform::BringChildToFront(*SizingEdge_);
  SizingEdge_->Invalidate();
}

void TControlBoard::BuildPanelCommandBar() {
  const int panel = ShownPanel();
  std::vector<int32_t> commands;
  if (panel >= 0)
    for (int32_t id : BoardPanelInfo(panel).Commands) {
      if (id == 0) break;
      commands.push_back(id);
    }
  // Find/Replace lists no commands, and with no panel shown there are none either. The hosts then
  // reach down to the board's bottom.
  if (commands.empty()) {
    PanelCommands_->Window().Hide();
    CommandsShown = false;
    CommandsTop = ClientSize().Height;
    PlaceHosts();
    return;
  }
  const TCommandBarMetrics& m = CommandBarMetrics();
  const int32_t width = std::min(ClientSize().Width, ContentWidth()) - m.GapPixels;
  PanelCommands_->BuildButtons(commands, 1, width);
  // Measured after BuildButtons, since the height belongs to the buttons just built; the bar sits
  // against the bottom edge.
  CommandsTop = ClientSize().Height - PanelCommands_->LayoutHeight();
  PanelCommands_->Window().SetBounds({0, CommandsTop, width, ClientSize().Height});
  PanelCommands_->Window().Show();
  CommandsShown = true;
  PlaceHosts();
}

// The hosts fill the board between the tabs and the command bar, which only some panels have.
void TControlBoard::PlaceHosts() {
  const TSize size = ClientSize();
  const int32_t width = std::min(size.Width, ContentWidth());
  const int32_t bottom = CommandsShown ? CommandsTop - 1 : size.Height;
  // Hidden hosts are sized as well, so SelectPanel can switch between them without a new layout.
  // The lower limit keeps the height from going negative on a very low board.
  for (auto& host : Hosts) host->SetBounds({0, TabsBottom, width, std::max(TabsBottom, bottom)});
  Invalidate();
}

// Ignores a panel that is not built or stands on the other board, and does nothing if it is
// already up. LayoutControls and ApplyBoardChange can therefore both ask for the same panel
// without the callbacks running twice.
void TControlBoard::SelectPanel(int index) {
  TViewOptions& view = ViewOptions();
  if (index < 0 || index >= kBoardPanelCount || !PanelOnBoard(view, Number_, index) || !BoardPanelBuilt(index)) return;
  if (ShownIndex == index) return;
  const int before = ShownIndex;
  // The option has to change before BuildPanelCommandBar and UpdateContent, as both find their
  // panel through ShownPanel.
  BoardCurrentPanel(view, Number_) = static_cast<uint8_t>(index);
  ShownIndex = index;
  if (const auto& selected = PanelKinds()[static_cast<std::size_t>(index)].Selected) selected();
  BuildPanelCommandBar();
  for (int panel = 0; panel < kBoardPanelCount; ++panel) {
    if (panel == index) Host(panel).Show();
    else Host(panel).Hide();
  }
  // The old panel hears of it only after its host is hidden and the new one shown; there is none
  // the first time.
  if (before >= 0) NotifyPanelHidden(before);
  UpdateContent();
  if (TDoc* doc = GetActiveDoc()) EndHoverPreview(*doc);
}

void TControlBoard::HideShownPanel() {
  if (ShownIndex < 0) return;
  Host(ShownIndex).Hide();
  NotifyPanelHidden(ShownIndex);
  ShownIndex = -1;
}

// Brings the current panel's window into this board's host, creating it on first use. If Create
// gives nothing, the host stays empty and the next UpdateContent tries again.
void TControlBoard::EnsurePanel() {
  const int index = ShownPanel();
  if (index < 0) return;
  auto& object = PanelObjects()[static_cast<std::size_t>(index)];
  TBoardHost& host = HostOf(*this, index);
  if (!object) {
    object = PanelKinds()[static_cast<std::size_t>(index)].Create(host);
    if (!object) return;
    object->Show();
  } else {
    // The other board held it: it comes here, out of that board's host.
    for (auto& board : Boards())
      if (board && board.get() != this) HostOf(*board, index).Panel = nullptr;
    object->SetParentWindow(host);
  }
  // Bounds are set just when the panel arrives; from then on TBoardHost::OnResize keeps it filling
  // the host.
  if (host.Panel != object.get()) {
    host.Panel = object.get();
    const TSize size = host.ClientSize();
    object->SetBounds({0, 0, size.Width, size.Height});
  }
}

void TControlBoard::UpdateContent() {
  if (ClientSize().Height < 1 || !Ready) return;
  // Keeps a panel's own update from coming back in here or starting a layout halfway through.
  Ready = false;
  Tabs_->UpdateButtonStates();
  // Must precede the lookup below, which finds no window for a panel that has never been shown.
  EnsurePanel();
  const int index = ShownPanel();
  if (index >= 0)
    if (platform::TWindow* panel = BoardPanelObject(index))
      if (const auto& build = PanelKinds()[static_cast<std::size_t>(index)].UpdateContent) build(*panel);
  if (CommandsShown) PanelCommands_->UpdateButtonStates();
  Ready = true;
}

void TControlBoard::TabClicked(int32_t command) {
  SelectPanel(command - BoardCommand::Tabs);
  FocusActiveDocument();
  RequestUIUpdate();
}

void TControlBoard::ShowBoardMenu() {
  TMenuNode menu;
  menu.IsPopupRoot = true;
  LoadMenuResource(menu, "CBOARD");
  // Done before BindMenu, so that the menu is bound with the second board's ids.
  if (Number_ == 1) ShiftBoardMenuCommands(menu);
  BindMenu(&menu);
  const TRect button = HeaderButtonRect(0);
  PopupMenuNode(menu, ClientToScreen({button.Left, button.Bottom}), this);
  RequestUIUpdate();
}

void TControlBoard::RepaintInColors() {
  Invalidate();
  Tabs_->Window().Invalidate();
  PanelCommands_->Window().Invalidate();
  for (auto& host : Hosts) host->Invalidate();
  SizingEdge_->Invalidate();
}

void TControlBoard::HeaderButtonClicked(int button) {
  switch (button) {
    case 0: ShowBoardMenu(); break;
    case 1: ShowHelpTopic(kBoardHelpTopic); break;
    // Button 2 runs 6501 or 6502 by board number; what closing means is left to CloseBoard, which
    // depends on the number of boards.
    default: ExecuteCommand(BoardCommand::CloseFirst + Number_); break;
  }
}

void TControlBoard::OnPaint(platform::TCanvas& canvas, const TRect&) {
  const TSize size = ClientSize();
  const TToolbarColors& colors = ToolbarColors();
  const TColor text = colors.DarkMode ? 0xFFFFFF : ControlTheme().Text;
  canvas.FillRect({0, 0, size.Width, size.Height}, colors.Face);
  canvas.FillRect({0, 0, size.Width, 1}, colors.Separator);
  const int32_t titleTop = 1 + (TitleHeight() - Text->Height()) / 2;
  const int32_t titleRight = HeaderButtonRect(0).Left - ScaleDesignPixels(4);
  Text->Draw(canvas, ScaleDesignPixels(6), titleTop, u"Control Board", text, std::max(1, titleRight - ScaleDesignPixels(6)), true);
  for (int button = 0; button < 3; ++button) {
    const TRect r = HeaderButtonRect(button);
    if (button == HotButton) canvas.FrameRect(r, colors.HoverFrame);
    const int32_t cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2, k = std::max(2, r.Width() / 4);
    if (button == 0) {  // a small triangle: the menu drops down
      // Each row is two pixels shorter than the one above: for a 12 pixel button k is 3 and the
      // rows are 7, 5, 3 and 1 wide.
      for (int32_t d = 0; d <= k; ++d) canvas.FillRect({cx - k + d, cy - k / 2 + d, cx + k - d + 1, cy - k / 2 + d + 1}, text);
    } else if (button == 1) {
      Text->Draw(canvas, cx - Text->Width(u"?") / 2, cy - Text->Height() / 2, u"?", text);
    } else {  // a cross
      for (int32_t d = -k; d <= k; ++d) {
        canvas.FillRect({cx + d, cy + d, cx + d + 1, cy + d + 1}, text);
        canvas.FillRect({cx + d, cy - d, cx + d + 1, cy - d + 1}, text);
      }
    }
  }
  canvas.FillRect({0, TabsBottom - 1, size.Width, TabsBottom}, colors.Separator);
  if (CommandsShown) canvas.FillRect({0, CommandsTop - 1, size.Width, CommandsTop}, colors.Separator);
  // The inner edge of the board.
  const bool dockedRight = ViewOptions().ControlBoard[1] == 1 || Number_ == 1;
  const int32_t edge = dockedRight ? 0 : size.Width - 1;
  canvas.FillRect({edge, 0, edge + 1, size.Height}, colors.Separator);
  if (PersonalizeHighlighted(PersonalizeBit::ControlBoard)) DrawPersonalizeHighlight(canvas, size);
}

void TControlBoard::OnResize(TSize) { LayoutControls(); }

void TControlBoard::OnMouseDown(platform::TMouseButton button, platform::TShiftState, TPoint point) {
  if (button != platform::TMouseButton::Left) return;
  for (int header = 0; header < 3; ++header)
    if (HeaderButtonRect(header).Contains(point)) {
      HeaderButtonClicked(header);
      return;
    }
}

void TControlBoard::OnMouseMove(platform::TShiftState, TPoint point) {
  int hot = -1;
  for (int header = 0; header < 3; ++header)
    if (HeaderButtonRect(header).Contains(point)) hot = header;
  // Hint and repaint are needed only when the pointer enters or leaves a button, not for each
  // movement.
  if (hot == HotButton) return;
  HotButton = hot;
  SetHint(hot >= 0 ? platform::Utf8ToUtf16(kHeaderButtonHints[hot]) : String());
  Invalidate();
}

void TControlBoard::OnMouseLeave() {
  if (HotButton < 0) return;
  HotButton = -1;
  Invalidate();
}

bool TControlBoard::OnKeyUp(const platform::TMappedKey& key, platform::TShiftState) {
  if (key.Key != platform::Vk::Delete || !DocumentOpen()) return false;
  FocusActiveDocument();
  return true;
}

void RefreshControlBoardPanelColors() {
  for (auto& board : Boards())
    if (board) board->RepaintInColors();
  // Goes through the panel windows themselves, so those in hidden hosts take the new colours too.
  for (int index = 0; index < kBoardPanelCount; ++index) {
    platform::TWindow* panel = PanelObjects()[static_cast<std::size_t>(index)].get();
    if (!panel) continue;
    if (const auto& repaint = PanelKinds()[static_cast<std::size_t>(index)].ColorsChanged) repaint(*panel);
    else panel->Invalidate();
  }
}

TControlBoard* GetControlBoard() { return Boards()[0].get(); }

// The second board's object is kept after the mode changes, so the mode decides here.
// ApplyBoardChange relies on this to skip layouts meant for a board no longer in use.
TControlBoard* GetSecondControlBoard() { return ViewOptions().ControlBoard[1] == 2 ? Boards()[1].get() : nullptr; }

bool ControlBoardShown() {
  const TControlBoard* board = GetControlBoard();
  return board && board->IsVisible();
}

bool ControlBoardPanelShown(int index) {
  for (const auto& board : Boards())
    if (board && board->IsVisible() && board->ShownPanel() == index) return true;
  return false;
}

// Brings the windows in line with the options and can be called after any change of them. A board
// is hidden if showing is not allowed, if its number is not in use, or if its current panel is
// unbuilt or stands elsewhere. It does not choose another current panel; callers do that
// beforehand.
void UpdateControlBoards() {
  TDocumentHost* host = GetDocumentHost();
  if (!host) return;
  TViewOptions& view = ViewOptions();
  std::array<platform::TWindow*, 2> docked{};
  std::array<int32_t, 2> widths{};
  const bool mayShow = BoardsMayShow();
  for (int number = 0; number < 2; ++number) {
    auto& board = Boards()[static_cast<std::size_t>(number)];
    const bool wanted = mayShow && (number == 0 || view.ControlBoard[1] == 2);
    if (!wanted || HighestBuiltPanelOn(view, number) < 0 ||
        !BoardPanelBuilt(BoardCurrentPanel(view, number)) || !PanelOnBoard(view, number, BoardCurrentPanel(view, number))) {
      if (board && board->IsShown()) {
        board->ReleaseCapture();
        board->Hide();
        NotifyPanelHidden(board->ShownPanel());
      }
      continue;
    }
    if (!board) board = std::make_unique<TControlBoard>(host->HostWindow(), number);
    // Slot 0 is the left edge and slot 1 the right. The second board is wanted only in mode 2,
    // where the first stands at the left, so the two never claim the same slot.
    const bool right = number == 1 || view.ControlBoard[1] == 1;
    docked[right ? 1 : 0] = board.get();
    widths[right ? 1 : 0] = board->ContentWidth();
    if (!board->IsShown()) board->Show();
  }
  host->DockSidePanels(docked[0], widths[0], docked[1], widths[1]);
  // After docking, because UpdateContent returns at once for a board that has no height yet.
  for (auto& board : Boards())
    if (board && board->IsShown()) board->UpdateContent();
}

void ShowControlBoardPanel(int index) {
  if (!BoardPanelBuilt(index)) return;
  TViewOptions& view = ViewOptions();
  TBoardChange change;
  // A panel that is switched off comes on at the first board. One that is already on stays on its
  // board, which is why the board is looked up afterwards.
  if (PanelSwitchedOff(view, index)) change = ToggleFirstBoardPanel(view, index);
  view.ControlBoard[0] = 1;
  const int board = PanelOnSecondBoard(view, index) ? 1 : 0;
  // Set before the update, which would hide the board if its current panel could not be shown.
  BoardCurrentPanel(view, board) = static_cast<uint8_t>(index);
  UpdateControlBoards();
  ApplyBoardChange(change);
  // Selected directly as well, since the change is empty for a panel that was already on. The
  // pointer is null if no board was created, for instance with no document open.
  if (TControlBoard* shown = Boards()[static_cast<std::size_t>(board)].get()) shown->SelectPanel(index);
}

void ApplyBoardChange(const TBoardChange& change) {
  TControlBoard* first = GetControlBoard();
  TControlBoard* second = GetSecondControlBoard();
  // Docking comes first so that the layouts below work with the new sizes. Each board is laid out
  // before its panel is selected, giving the tabs the new panel set.
  UpdateControlBoards();
  if (first && change.LayOutFirst) first->LayoutControls();
  if (first && change.SelectFirst) first->SelectPanel(*change.SelectFirst);
  if (second && change.LayOutSecond) second->LayoutControls();
  if (second && change.SelectSecond) second->SelectPanel(*change.SelectSecond);
  RequestUIUpdate();
}

void FreeControlBoards() {
  // The document host lets go of the boards before they are destroyed.
  if (TDocumentHost* host = GetDocumentHost()) host->DockSidePanels(nullptr, 0, nullptr, 0);
  // Panels go before the boards because their windows are children of the boards' hosts.
  for (auto& object : PanelObjects()) object.reset();
  for (auto& board : Boards()) board.reset();
}

}  // namespace qlx
