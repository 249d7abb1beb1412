// The commands the main window carries out itself: arranging the document windows (cascade,
// tiles, minimise all and back), Full Screen, the status bar, the toolbars' visibility and style, and the colour modes. Commands of the same ranges that belong to
// areas not in this build are refused with the reason that says so.
#pragma once

#include "ui/commands/CommandManager.h"

namespace qlx {

namespace Cmd {
inline constexpr int32_t FullScreen = 7000;
inline constexpr int32_t StatusBar = 6140;
inline constexpr int32_t HideToolbars = 6070, ShowToolbars = 6071, AutoHideToolbars = 6072, ToolbarsAtTop = 6075;
inline constexpr int32_t ToolBands = 6078, ClassicToolbars = 6079;
inline constexpr int32_t AutoColorMode = 8139, LightColorMode = 8140, DarkColorMode = 8141, CustomColorMode = 8142;
inline constexpr int32_t Cascade = 90000, TileHorizontal = 90020, TileVertical = 90040;
inline constexpr int32_t MinimizeAll = 90060, UndoMinimizeAll = 90080;
}  // namespace Cmd

// Reasons of the window rules.
namespace Reason {
inline constexpr uint8_t NoWindowToMinimize = 80;
inline constexpr uint8_t NoWindowMinimizedByMinimizeAll = 81;
}  // namespace Reason

// Installs the main window's executors for the window range and the view range.
void InstallShellCommands(TCommandManager& manager);

}  // namespace qlx
