// Where a user finds a panel's tab on the Control Board: tests click tabs by the panel they
// stand for, since the row holds one tab per built panel and grows as panels are built.
#pragma once

#include "platform/Types.h"
#include "tests/ui/support/UserOnDisplay.h"
#include "ui/panels/board/BoardPanels.h"
#include "ui/shell/bars/CommandBar.h"
#include "ui/panels/board/ControlBoard.h"

#include <chrono>
#include <thread>
#include <vector>

namespace qlx::test {

// The panels whose tabs the board shows, in their order.
inline std::vector<int> BoardTabPanels(TControlBoard& board) {
  std::vector<int> panels;
  for (const auto& item : board.Tabs().Items()) panels.push_back(item.Command - BoardCommand::Tabs);
  return panels;
}

// The centre of the panel's tab on the screen; (-1, -1) when the board shows no such tab.
inline TPoint BoardTabOnScreen(TControlBoard& board, int panel) {
  for (const auto& item : board.Tabs().Items())
    if (item.Command == BoardCommand::Tabs + panel)
      return board.Tabs().ClientToScreen({(item.Bounds.Left + item.Bounds.Right) / 2, (item.Bounds.Top + item.Bounds.Bottom) / 2});
  return {-1, -1};
}

// View > Control Board > Show, typed as a user types the menu keys (a pause after each, as
// the menus open in turn).
inline void ShowControlBoardByMenuKeys() {
  RunAsUser([](TXServerInput& user) {
    const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(250)); };
    user.Key('v', XModifier::Alt);
    pause();
    user.Key('a');
    pause();
    user.Key('s');
    pause();
  });
}

}  // namespace qlx::test
