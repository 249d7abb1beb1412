// How the bars' own options show as checked in menus: the document bar's options (file
// extensions, sorted, turned and centred buttons, full width) and the toolbars' settings
// (compact spacing, names, previews, tooltips). The command manager's check states ask here
// through the seam the start-up fills.
#pragma once

#include <cstdint>

namespace qlx {

// 1 when the option of the command (6131-6135, 1500-1506) is on, else 0.
uint8_t BarCheckState(int32_t id);

}  // namespace qlx
