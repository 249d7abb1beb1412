// The Control Board's commands: showing the board, its place at the left, the right or both
// edges, the panel items of the two boards' menus, the close buttons and the hover previews
// option. A panel not built yet is refused with its reason.
#pragma once

namespace qlx {

class TCommandManager;

void InstallBoardCommands(TCommandManager& manager);

}  // namespace qlx
