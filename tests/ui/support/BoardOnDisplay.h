// Where a user finds a panel's tab on the Control Board: tests click tabs by the panel they
// stand for, since the row holds one tab per built panel and grows as panels are built.
#pragma once

#include "foundation/controls/HyperBox.h"
#include "platform/Types.h"
#include "ui/panels/HyperBoxWindow.h"
#include "tests/ui/support/UserOnDisplay.h"
#include "ui/panels/board/BoardPanels.h"
#include "ui/shell/bars/CommandBar.h"
#include "ui/panels/board/ControlBoard.h"
#include "ui/shell/window/MainForm.h"

#include <algorithm>
#include <chrono>
#include <functional>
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

// View > Control Board > Show, typed as a user types the menu keys: each key returns once the
// program handled it, so the menus open in turn. A board already shown (a new user's board
// opens on the document map) is left as it is: the command would close it.
inline void ShowControlBoardByMenuKeys() {
  if (ControlBoardShown()) return;
  RunAsUser([](TXServerInput& user) {
    user.Key('v', XModifier::Alt);
    user.Key('a');
    user.Key('s');
  });
}

// View > Control Board > Show, then a click on the panel's tab, as a user brings a panel up;
// true once the board shows the panel.
inline bool ShowBoardPanelByItsTab(int panel) {
  ShowControlBoardByMenuKeys();
  if (!HandleEventsUntil([] { return ControlBoardShown(); })) return false;
  SettleEvents();
  const TPoint tab = BoardTabOnScreen(*GetControlBoard(), panel);
  if (tab.X < 0) return false;
  RunAsUser([tab](TXServerInput& user) { user.Click(tab); });
  return HandleEventsUntil([panel] { return ControlBoardPanelShown(panel); });
}

// A new user's board opens at the start; a test that needs the documents' whole room, or that
// shows the board by its menu, first closes it by its close button as a user does. The
// documents were framed beside the board, and the main window leaves windows that are not
// maximised where they stand when the board goes: they are cascaded again over the whole room,
// as a user does with Window > Cascade.
inline void CloseControlBoardAtStart() {
  TControlBoard* board = GetControlBoard();
  if (!board || !ControlBoardShown()) return;
  SettleEvents();
  const TPoint close = board->ClientToScreen(CentreOfRect(board->HeaderButtonRect(2)));
  // The pointer comes to the button as a user's does. A test before may have left it resting
  // on that very point; a press there without a move reaches none of this session's windows,
  // since the toolkit of this process still takes the pointer to be over the earlier
  // session's window, gone since.
  RunAsUser([close](TXServerInput& user) {
    user.MoveTo({close.X + 40, close.Y + 40});
    user.Click(close);
  });
  HandleEventsUntil([] { return !ControlBoardShown(); });
  if (TMainForm* main = GetMainForm(); main && !main->MaximizedFrame()) main->Cascade();
  SettleEvents();
}

// A point of a panel's rich-label box over a link: the box is searched line by line for the
// first link the test accepts (its identifier and its caption, the text between its markers).
inline bool HyperBoxLinkPoint(THyperBoxWindow& box,
                              const std::function<bool(const THyperBoxHLink& link, const String& caption)>& wanted,
                              TPoint& point) {
  const String& text = box.Box().Text;
  const int32_t lineHeight = std::max(1, box.Box().GetLineHeight());
  for (int32_t y = lineHeight / 2; y < box.ClientSize().Height; y += lineHeight / 2)
    for (int32_t x = 2; x < box.ClientSize().Width; x += 3)
      if (const THyperBoxHLink* link = box.Box().LinkAtPoint(x, y)) {
        String caption = text.substr(link->StartPos, link->EndPos - link->StartPos);
        caption = caption.substr(std::min(caption.size(), caption.rfind(u'\x03') + 1));
        if (wanted(*link, caption)) {
          point = box.ClientToScreen({x, y});
          return true;
        }
      }
  return false;
}

inline bool HyperBoxLinkPoint(THyperBoxWindow& box, int32_t id, const String& caption, TPoint& point) {
  return HyperBoxLinkPoint(
      box, [&](const THyperBoxHLink& link, const String& text) { return link.Id == id && text.find(caption) != String::npos; },
      point);
}

}  // namespace qlx::test
