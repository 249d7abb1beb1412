/*
 * Turns a command number into a checked flag, asking the document bar for 6131-6135 and the
 * toolbar manager's current settings otherwise.
 */
#include "ui/shell/bars/BarCheckStates.h"

#include "ui/shell/bars/ToolbarManager.h"
#include "ui/shell/window/DocBar.h"

namespace qlx {

uint8_t BarCheckState(int32_t id) {
  if (id >= 6131 && id <= 6135) return DocBarOptionChecked(id) ? 1 : 0;
  TToolbarManager* toolbars = GetToolbarManager();
  if (!toolbars) return 0;
  const TToolbarSettings& set = toolbars->GetCurrentSettings();
  switch (id) {
    case 1500: return set.CompactSpacing ? 1 : 0;
    case 1501: return set.ToolbarNames ? 1 : 0;
    case 1506: return set.ShowPreviews ? 1 : 0;
    case 1505: return 0;
    // 1502 to 1504 stand for modes 0 to 2: 1503 is checked while the mode is 1.
    default: return set.TooltipMode == id - 1502 ? 1 : 0;
  }
}

}  // namespace qlx
