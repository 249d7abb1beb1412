/*
 * Wraps a command bar behind the interface a board uses for a button row; the registered maker
 * creates one wrapper per call and hands over its ownership.
 */
#include "ui/shell/bars/BoardCommandBar.h"

#include "ui/panels/board/BoardBar.h"
#include "ui/shell/bars/CommandBar.h"

namespace qlx {
namespace {

// A board's row is a command bar on the board, outside the band.
class TBoardCommandBar final : public IBoardBar {
 public:
  TBoardCommandBar(platform::TWindow& board, TBoardBarKind kind) : Bar(&board, -1) {
    // Leaves out the border lines and the customise menu, and opens the overflow window above the
    // row.
    Bar.OnPanel = true;
    Bar.InBand = false;
    Bar.CanOverflow = kind.CanOverflow;
    // Without a handler the bar keeps its own, which executes the command.
    if (kind.OnCommand) Bar.OnCommand = std::move(kind.OnCommand);
    if (kind.CheckStateOf) Bar.CheckStateOf = std::move(kind.CheckStateOf);
  }

  platform::TWindow& Window() override { return Bar; }
  void BuildButtons(const std::vector<int32_t>& commands, int rowLimit, int32_t width) override {
    // With no flags set, the bar also resizes itself to the laid-out height.
    Bar.BuildButtons(commands, 0, 0, rowLimit, width);
  }
  int32_t LayoutHeight() const override { return Bar.LayoutHeight(); }
  void UpdateButtonStates() override { Bar.UpdateButtonStates(); }
  TCommandBar& CommandBar() override { return Bar; }

 private:
  TCommandBar Bar;
};

std::unique_ptr<IBoardBar> MakeBoardCommandBar(platform::TWindow& board, TBoardBarKind kind) {
  return std::make_unique<TBoardCommandBar>(board, std::move(kind));
}

}  // namespace

void InstallBoardCommandBars() { SetBoardBarMaker(MakeBoardCommandBar); }

}  // namespace qlx
