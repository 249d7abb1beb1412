// Commands that open a part of the toolbar band from the keyboard or a menu: the style, font
// and font-size boxes, the spacing drop-down and the underline colour palette; the cell
// shading button that opens its palette; and proportional font scaling, which asks for the
// percentage first.
#pragma once

#include <cstdint>
#include <optional>

namespace qlx {

class TCommandManager;

// Opens the drop-down of the band item that shows the command; false when the band is hidden
// or no shown toolbar carries it.
bool OpenBandDropDown(int32_t command);
// Asks for the scaling percentage (1-1000); nullopt when cancelled.
std::optional<int32_t> AskScalingPercentage();

void InstallBandDropDownCommands(TCommandManager& manager);

}  // namespace qlx
