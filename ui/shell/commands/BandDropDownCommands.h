// Commands that open a part of the toolbar band from the keyboard or a menu: the style, font
// and font-size boxes, the spacing drop-down and the underline colour palette; the cell
// shading button that opens its palette.
#pragma once

#include <cstdint>

namespace qlx {

class TCommandManager;

// Opens the drop-down of the band item that shows the command; false when the band is hidden
// or no shown toolbar carries it.
bool OpenBandDropDown(int32_t command);

void InstallBandDropDownCommands(TCommandManager& manager);

}  // namespace qlx
