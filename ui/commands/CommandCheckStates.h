// How menus and bars show a command: unchecked (0), checked (1) or mixed (2, the selection
// holds both states). Toggles, radio groups of settings and the formatting states of the
// target document's selection are answered here from the same state the executors change.
#pragma once

#include <cstdint>
#include <optional>

namespace qlx {

// The state for identifiers this unit knows; nullopt for the rest (their executor answers).
std::optional<uint8_t> ShellCheckState(int32_t id);
// The options of the bars (the document bar's 6131-6135, the toolbars' 1500-1506) are the
// bars' own: the shell, which holds them, installs their states at start-up.
using TBarCheckStates = uint8_t (*)(int32_t id);
void SetBarCheckStates(TBarCheckStates states);
// The underline kind each underline command applies.
int32_t UnderlineKindOfCommand(int32_t id);

}  // namespace qlx
