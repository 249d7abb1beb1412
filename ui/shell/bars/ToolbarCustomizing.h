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

// What the customising palette offers for a toolbar: the commands of the category (the
// toolbar's own, or the one chosen for toolbars 7-9) that the toolbar lacks and that have an
// icon or are combo boxes, then the separator and the row break.
std::vector<int32_t> ToolbarPaletteCommands(int toolbar, int category);

// Where a command dropped at a screen point lands: the shown toolbar under the point and the
// place in its list before which it goes; Toolbar -1 off every toolbar.
struct TToolbarDropPlace {
  int Toolbar = -1;
  size_t Index = 0;
};
TToolbarDropPlace ToolbarDropPlaceAt(TPoint screen);
// A command dragged from the palette (fromToolbar -1) or from a toolbar's list place and
// dropped at a screen point: it joins the toolbar there, moves within its own toolbar, or
// leaves its toolbar when dropped off every toolbar. False when nothing changed.
bool DropToolbarCommand(int32_t command, int fromToolbar, size_t fromIndex, TPoint screen);

// Fills the menu shown on a right click on the toolbar (command: the button under the
// mouse, 0 for none).
void BuildToolbarCustomizeMenu(TMenuNode& menu, int toolbar, int32_t command);
// Builds and shows it at the screen point.
void ShowToolbarCustomizeMenu(int toolbar, int32_t command, TPoint screenPoint);

}  // namespace qlx
