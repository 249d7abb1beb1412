// Which window elements Full Screen mode keeps. The view option "FS_GUI" holds one bit per
// element the user wants to keep there; the refresh pass shows and hides the elements by it,
// and the commands of a hidden element are refused with the same answer.
#pragma once

#include <cstdint>

namespace qlx {

namespace FullScreenKeeps {
inline constexpr uint8_t MainMenu = 0x01, Toolbars = 0x02, Rulers = 0x04, ScrollBars = 0x08, ControlBoard = 0x10,
                         DocBar = 0x20, StatusBar = 0x40, Taskbar = 0x80;
}

// True outside Full Screen mode, and in it while "FS_GUI" keeps the element (one of the bits
// above).
bool FullScreenShows(uint8_t element);

}  // namespace qlx
