// A row of command buttons on a Control Board, as the board sees it: the tabs of its panels
// and the current panel's commands. The board only lays the rows out and keeps their states
// current; the program's start-up installs the maker that draws them as the toolbars' command
// bars, so the board looks and answers as the other bars do.
#pragma once

#include "platform/Window.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qlx {

class TCommandBar;

// How a board's row behaves: whether buttons that do not fit open above it while the mouse
// rests on it, what a click runs (none: the command itself), and the check state of a button
// (none: the command's own).
struct TBoardBarKind {
  bool CanOverflow = false;
  std::function<void(int32_t command)> OnCommand;
  std::function<int(int32_t command)> CheckStateOf;
};

class IBoardBar {
 public:
  virtual ~IBoardBar() = default;
  // The row's window, a child of the board.
  virtual platform::TWindow& Window() = 0;
  // Makes a button per command, in at most the rows given, fitted to the width.
  virtual void BuildButtons(const std::vector<int32_t>& commands, int rowLimit, int32_t width) = 0;
  virtual int32_t LayoutHeight() const = 0;
  virtual void UpdateButtonStates() = 0;
  // The command bar that draws the row, for the code above the board that reads its buttons.
  virtual TCommandBar& CommandBar() = 0;
};

using TBoardBarMaker = std::unique_ptr<IBoardBar> (*)(platform::TWindow& board, TBoardBarKind kind);
void SetBoardBarMaker(TBoardBarMaker maker);
// A new row on the board, made by the installed maker.
std::unique_ptr<IBoardBar> MakeBoardBar(platform::TWindow& board, TBoardBarKind kind);

}  // namespace qlx
