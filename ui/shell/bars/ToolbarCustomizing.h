// Changing the toolbars from their own context menu: which toolbars show, removing the
// button under the mouse, adding one of the toolbar's built-in commands it no longer has,
// and going back to the built-in contents. Every change lands in the current toolbar
// settings, marked modified so the options saver keeps it.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace qlx {

struct TMenuNode;

// The toolbar's contents as a custom list, made from what it shows now when it has none.
std::vector<int32_t>& CustomToolbarCommands(int toolbar);
void ToggleToolbarHidden(int toolbar);
void RemoveToolbarCommand(int toolbar, int32_t command);
void AddToolbarCommand(int toolbar, int32_t command);
void ResetToolbarCommands(int toolbar);
void RestoreDefaultToolbars();

// Fills the menu shown on a right click on the toolbar (command: the button under the
// mouse, 0 for none).
void BuildToolbarCustomizeMenu(TMenuNode& menu, int toolbar, int32_t command);
// Builds and shows it at the screen point.
void ShowToolbarCustomizeMenu(int toolbar, int32_t command, TPoint screenPoint);

}  // namespace qlx
