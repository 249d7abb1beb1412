// The argument commands that open a window or change how the document is shown: Go To with
// an object kind (203600), Insert Picture from a given folder (204500), the zoom by percentage
// or by fitting the page, its width, its text or two pages into the window (206100), the Tabs
// dialog with a stop chosen (209100), and adding a file to the favourites (200600).
#pragma once

#include <cstdint>

namespace qlx {

class TCommandManager;

// The zoom argument: a percentage in the low 16 bits and a fit mode (ZoomFit) in bits 16-23;
// a fit mode other than the percentage ignores the percentage.
inline constexpr int32_t MakeZoomArgument(int32_t percent, int32_t fit) { return (percent & 0xFFFF) | (fit << 16); }

void InstallArgumentWindowCommands(TCommandManager& manager);

}  // namespace qlx
