/*
 * Turns board command ids into changes of the view options and then into window updates. A panel
 * toggle, a close or a placement goes through the functions of BoardPanels, which alter
 * TViewOptions and hand back a TBoardChange for ApplyBoardChange to carry out on the windows.
 * Switching the board on or off writes ControlBoard[0] directly. Check marks are worked out afresh
 * from the same options, so no state is kept here.
 */
#include "ui/panels/board/BoardCommands.h"

#include "engine/model/document/Doc.h"
#include "foundation/settings/OptionsHolder.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/panels/board/ControlBoard.h"
#include "ui/commands/ExecutorLayers.h"
#include "ui/document/window/RefreshRequest.h"

namespace qlx {
namespace {

// A panel item of either board's menu: its panel, or -1 for an identifier of no panel.
int BoardMenuPanel(int32_t id) {
  // Each menu owns a block of 30 ids, of which the first eleven stand for panels: 6453 gives panel
  // 3, while 6435 lies 15 into the first block and gives -1.
  for (int32_t base : {BoardCommand::FirstBoardPanels, BoardCommand::SecondBoardPanels})
    if (id >= base && id < base + 30) return id - base < kBoardPanelCount ? id - base : -1;
  return -1;
}

// Covers both blocks whole, 6420 to 6479, including the ids that BoardMenuPanel answers with -1.
bool IsBoardMenuItem(int32_t id) { return id >= BoardCommand::FirstBoardPanels && id < BoardCommand::SecondBoardPanels + 30; }

// The board counts as on while it is switched on with a panel it can show.
bool BoardSwitchedOn() {
  TViewOptions& view = ViewOptions();
  const int current = view.CBTabFirst;
  return view.ControlBoard[0] != 0 && PanelOnFirstBoard(view, current) && BoardPanelBuilt(current);
}

void FocusDocument() {
  TDoc* doc = GetActiveDoc();
  TDocDispatcher* dispatcher = GetDocDispatcher();
  if (TDocForm* form = doc && dispatcher ? dispatcher->FormOf(*doc) : nullptr) form->SetFocus();
}

void SwitchBoardOff() {
  // The option goes first because UpdateControlBoards reads it to decide whether the boards may
  // show.
  ViewOptions().ControlBoard[0] = 0;
  UpdateControlBoards();
  FocusDocument();
}

// Switched on, the board shows its current panel; while that one is not built the highest
// built panel of the board takes its place, and with none the find panel comes on.
void SwitchBoardOn() {
  TViewOptions& view = ViewOptions();
  view.ControlBoard[0] = 1;
  if (!BoardPanelBuilt(view.CBTabFirst) || !PanelOnFirstBoard(view, view.CBTabFirst)) {
    for (int panel = kBoardPanelCount - 1; panel >= 0; --panel)
      if (PanelOnFirstBoard(view, panel) && BoardPanelBuilt(panel)) {
        view.CBTabFirst = static_cast<uint8_t>(panel);
        break;
      }
  }
  // Still off here means that the first board holds no built panel, since the option is already 1
  // and the search above found nothing.
  if (!BoardSwitchedOn()) {
    ShowControlBoardPanel(BoardPanel::FindReplace);
    return;
  }
  ApplyBoardChange({.LayOutFirst = true, .SelectFirst = view.CBTabFirst});
}

class TBoardCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override {
    return IsBoardMenuItem(id) || (id >= BoardCommand::Show && id <= BoardCommand::HoverPreviews &&
                                   id != 6503 && id != 6504 && id != 6508 && id != 6509);
  }
  // An id of no panel arrives at BoardPanelBuilt as -1 and is refused like an unbuilt panel. Run
  // passes the panel number on unchecked to code that shifts by it, so such ids have to be stopped
  // here.
  bool Allowed(int32_t id) override {
    if (IsBoardMenuItem(id)) {
      if (BoardPanelBuilt(BoardMenuPanel(id))) return true;
      RefuseCommand(Reason::DialogNotAvailable);
      return false;
    }
    if (id >= BoardCommand::Left && id <= BoardCommand::LeftAndRight) return ViewOptions().ControlBoard[0] != 0;
    return true;
  }
  void Run(int32_t id, const TVarCommandParam*) override {
    TViewOptions& view = ViewOptions();
    if (IsBoardMenuItem(id)) {
      const int panel = BoardMenuPanel(id);
      ApplyBoardChange(id < BoardCommand::SecondBoardPanels ? ToggleFirstBoardPanel(view, panel)
                                                            : ToggleSecondBoardPanel(view, panel));
    } else if (id == BoardCommand::Show) {
      if (BoardSwitchedOn()) SwitchBoardOff();
      else SwitchBoardOn();
    } else if (id == BoardCommand::CloseFirst || id == BoardCommand::CloseSecond) {
      // CloseFirst and CloseSecond are neighbours, so the difference is the board number, 0 or 1.
      // With a single board CloseBoard leaves the options alone and asks for the switch-off
      // instead.
      const TBoardChange change = CloseBoard(view, id - BoardCommand::CloseFirst);
      if (change.SwitchOff) SwitchBoardOff();
      else ApplyBoardChange(change);
    } else if (id >= BoardCommand::Left && id <= BoardCommand::LeftAndRight) {
      // The three ids follow the order of the stored modes: 6507 - 6505 = 2, the mode with two
      // boards.
      ApplyBoardChange(PlaceBoards(view, static_cast<uint8_t>(id - BoardCommand::Left)));
    } else if (id == BoardCommand::HoverPreviews) {
      view.Flags ^= kViewFlagHoverPreviews;
    }
    UpdateUI();
  }
  int State(int32_t id) override {
    const TViewOptions& view = ViewOptions();
    if (IsBoardMenuItem(id)) {
      const int panel = BoardMenuPanel(id);
      // The panel tests below shift by the panel number, which must not be negative.
      if (panel < 0) return 0;
      return (id < BoardCommand::SecondBoardPanels ? PanelOnFirstBoard(view, panel) : PanelOnSecondBoard(view, panel)) ? 1 : 0;
    }
    if (id == BoardCommand::Show) return BoardSwitchedOn() ? 1 : 0;
    if (id >= BoardCommand::Left && id <= BoardCommand::LeftAndRight) return view.ControlBoard[1] == id - BoardCommand::Left ? 1 : 0;
    if (id == BoardCommand::HoverPreviews) return (view.Flags & kViewFlagHoverPreviews) ? 1 : 0;
    return 0;
  }
};

}  // namespace

void InstallBoardCommands(TCommandManager& manager) { PutExecutorInFront<TBoardCommands>(manager, TCommandRange::View); }

}  // namespace qlx
