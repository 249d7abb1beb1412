// Small desktop routines for window placement, the sound manager and format records: the work
// area of the main window's monitor, the pixel an auto-hiding taskbar needs, the height that
// desktop bars take, the system's dark mode, the message beep per box type, and the filler of
// "undefined" values. The placement rules are pure functions over a monitor list, so they are
// the same for the real desktop and for tests.
#pragma once

#include "platform/Screens.h"
#include "platform/Types.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace qlx {

namespace platform {
class TWindow;
}

// The monitor showing most of the rectangle; a rectangle on no monitor belongs to the
// primary one (the first when none is marked). -1 for an empty list.
int32_t MonitorIndexFromRect(const std::vector<platform::TMonitor>& monitors, const TRect& rect);
// Whether any part of the rectangle lies on some monitor's work area, so a saved window
// position can be used as it is.
bool IsRectOnMonitors(const std::vector<platform::TMonitor>& monitors, const TRect& rect);

// The main window, whose monitor the placement routines mean; null when there is none yet.
void SetMainWindow(platform::TWindow* window);
platform::TWindow* MainWindow();

// The work area of the monitor holding the main window (of the primary monitor without one).
// Without any monitor (headless) an empty rectangle.
TRect GetMainWindowWorkArea();
TRect MainWindowWorkArea(const std::vector<platform::TMonitor>& monitors, std::optional<TRect> mainWindow);

// With an auto-hiding taskbar at an edge, a maximised window gives up one pixel on that edge
// so the bar can still be called up.
void AdjustForAutoHideTaskbar(int32_t& left, int32_t& top, int32_t& width, int32_t& height);
void AdjustForAutoHideTaskbar(std::optional<platform::TScreenEdge> taskbar, int32_t& left, int32_t& top,
                              int32_t& width, int32_t& height);

// The height that taskbars and other desktop bars take on the main window's monitor.
int32_t GetReservedScreenHeight();
int32_t ReservedScreenHeight(const std::vector<platform::TMonitor>& monitors, std::optional<TRect> mainWindow);

// The padded border of themed window frames; Linux frames have none.
int32_t GetThemePaddedBorder();

// Whether the desktop asks for dark colours; false when the toolkit does not tell.
bool SystemDarkMode();

// Message-box icon types of SystemMessageBeep.
namespace MessageBeepType {
inline constexpr uint32_t Hand = 0x10;
inline constexpr uint32_t Question = 0x20;
inline constexpr uint32_t Exclamation = 0x30;
inline constexpr uint32_t Asterisk = 0x40;
}  // namespace MessageBeepType

// The desktop's sounds as the message beep needs them. The sound manager installs the real
// one; until then a silent backend that has no sounds answers.
class ISystemSounds {
 public:
  virtual ~ISystemSounds() = default;
  // Whether the desktop assigns a sound to the event ("SystemQuestion", "SystemAsterisk",
  // "SystemHand", "SystemExclamation").
  virtual bool HasSound(std::string_view event) = 0;
  // Plays the beep of a message-box icon type.
  virtual void Beep(uint32_t type) = 0;
};
// Installs the backend and returns the one it replaces; null installs the silent one.
std::unique_ptr<ISystemSounds> InstallSystemSounds(std::unique_ptr<ISystemSounds> sounds);

// The beep of a message box whose type has no sound in the program's scheme: the type's
// system sound when there is one; a question without its own sound sounds like a warning;
// other types without one stay silent. Types outside the four beep directly.
void SystemMessageBeep(uint32_t type);

// Writes count values 0x80000000 (undefined) from values on.
void FillUndefined(int32_t* values, size_t count);

}  // namespace qlx
