// The colour modes of the screen: light, dark and custom, each an interface colour and a
// colour scheme for the document area, kept in the options; the seventeen built-in schemes
// the user may start from; and applying the selected mode to the interface.
#pragma once

#include "foundation/colors/ColorManager.h"

#include <functional>
#include <string>

namespace qlx {

inline constexpr int kBuiltInSchemeCount = 17;
std::u16string BuiltInSchemeName(int index);
TColorScheme BuiltInScheme(int index);

struct TColorMode {
  TColor UiColor = 0xFFFFFF;
  TColorScheme Scheme;
};
// The mode as built in, and as the options hold it now (0 light, 1 dark, 2 custom).
TColorMode BuiltInColorMode(int mode);
TColorMode LiveColorMode(int mode);
int SelectedColorMode();
// Selects a mode and applies it.
void SelectColorMode(int mode);
// The colour registry takes the selected mode's scheme; then the interface (installed by the
// shell: bars, menus, windows) follows.
void ApplyColorModeToUI();
void SetApplyColorModeHook(std::function<void()> hook);

}  // namespace qlx
