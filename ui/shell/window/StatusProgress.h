// The status bar's message area as the engine's long tasks report to it: the loader's
// "Loading document ..." (with its progress once the loader tells how far it is) and the
// progress texts of a long picture step. Each report paints the bar at once, since the task
// keeps the window's thread busy until it ends.
#pragma once

namespace qlx {

void InstallStatusProgress();
void RemoveStatusProgress();

}  // namespace qlx
