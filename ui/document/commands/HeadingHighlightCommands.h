// The commands that change how much of the document the window shows and marks without
// editing it: collapsing and expanding headings (the ones at the selection or all of them)
// and the options of highlighting the other instances of the selected text.
#pragma once

#include "ui/commands/CommandManager.h"

namespace qlx {

// The option bit of the edit options that switches the instance highlight off.
inline constexpr uint32_t kHighlightInstancesOffBit = 0x10000;
// The option bit that lets the Enter key select the highlighted instances.
inline constexpr uint32_t kEnterSelectsInstancesBit = 0x40000;

// Whether resting the pointer on the count of the instances previews them all (the "Mouse
// Hover Previews" option of the instances, on unless switched off).
bool InstancePreviewsOn();

void InstallHeadingHighlightCommands(TCommandManager& manager);

}  // namespace qlx
