// The Control Board's rows of tabs and panel commands drawn as command bars: the program's
// start-up installs them, so a board's buttons look, hint and overflow as a toolbar's do.
#pragma once

namespace qlx {

void InstallBoardCommandBars();

}  // namespace qlx
