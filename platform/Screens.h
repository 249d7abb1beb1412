// The desktop around the program's windows: the monitors with their work areas (the part
// that desktop bars leave free), where a window is, the taskbar's auto-hide state and
// whether the desktop asks for dark colours.
#pragma once

#include "platform/Types.h"

#include <optional>
#include <vector>

namespace qlx::platform {

class TWindow;

struct TMonitor {
  TRect Bounds;    // the whole monitor, in virtual-desktop pixels
  TRect WorkArea;  // without the desktop's panels and bars
  bool Primary = false;
};

// The monitors in the desktop's order; without a desktop (headless), none.
std::vector<TMonitor> Monitors();

// A window's outer rectangle on the virtual desktop.
TRect WindowScreenBounds(const TWindow& window);
// The work area of the monitor the window's middle stands on, the first monitor's when it
// stands on none; without a desktop, a rectangle that bounds nothing.
TRect WorkAreaOf(const TWindow& window);

enum class TScreenEdge : uint8_t { Left, Top, Right, Bottom };

// The edge of an auto-hiding taskbar; none when there is no such bar. Linux desktops do not
// report one, so there is never one here.
std::optional<TScreenEdge> AutoHideTaskbarEdge();

// Whether the desktop prefers dark colours; empty when the toolkit does not tell.
std::optional<bool> SystemDarkMode();

}  // namespace qlx::platform
