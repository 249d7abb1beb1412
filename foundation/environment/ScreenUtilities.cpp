/*
 * Finds the monitor a rectangle or the main window belongs to, derives work areas and reserved
 * heights from it, and plays system sounds with a fallback. The screen functions come in pairs:
 * one computes from the monitors and window bounds it is given, the other fetches those from the
 * platform and calls the first. The main window and the installed sounds are the shared state;
 * until they are set, the primary monitor is used and beeps are silent.
 */
#include "foundation/environment/ScreenUtilities.h"
#include "platform/HookRegistry.h"

#include "platform/Window.h"

#include <algorithm>
#include <array>

namespace qlx {

namespace {

// Both sides must be positive before multiplying: rectangles 10 apart in both directions give -10
// and -10, whose product of 100 would look like an overlap. The 64-bit product leaves room for
// large rectangles.
int64_t OverlapArea(const TRect& a, const TRect& b) {
  const int64_t w = std::min(a.Right, b.Right) - std::max(a.Left, b.Left);
  const int64_t h = std::min(a.Bottom, b.Bottom) - std::max(a.Top, b.Top);
  return w > 0 && h > 0 ? w * h : 0;
}

// Without a monitor marked primary the first one is taken. An empty list also gives 0, so callers
// check for that before they index.
int32_t PrimaryIndex(const std::vector<platform::TMonitor>& monitors) {
  const auto it = std::find_if(monitors.begin(), monitors.end(), [](const platform::TMonitor& m) { return m.Primary; });
  return it == monitors.end() ? 0 : int32_t(it - monitors.begin());
}

THook<platform::TWindow*> gMainWindow{"forms and message boxes: the main window they centre on", THookFiller::Program};

std::optional<TRect> MainWindowBounds() {
  if (!gMainWindow) return std::nullopt;
  return platform::WindowScreenBounds(*gMainWindow);
}

class TSilentSounds final : public ISystemSounds {
 public:
  bool HasSound(std::string_view) override { return false; }
  void Beep(uint32_t) override {}
};

// The pointer is filled on first use, and InstallSystemSounds keeps it filled, so
// SystemMessageBeep can dereference it without a test.
std::unique_ptr<ISystemSounds>& Sounds() {
  static std::unique_ptr<ISystemSounds> sounds = std::make_unique<TSilentSounds>();
  return sounds;
}

struct TBeepEntry {
  uint32_t Type;
  std::string_view Event;
};

// Searched from the last entry to the first, so that a question falling back to the
// exclamation type still meets the exclamation entry.
constexpr std::array<TBeepEntry, 4> kBeepEntries = {{
    {MessageBeepType::Exclamation, "SystemExclamation"},
    {MessageBeepType::Hand, "SystemHand"},
    {MessageBeepType::Asterisk, "SystemAsterisk"},
    {MessageBeepType::Question, "SystemQuestion"},
}};

}  // namespace

int32_t MonitorIndexFromRect(const std::vector<platform::TMonitor>& monitors, const TRect& rect) {
  if (monitors.empty()) return -1;
  int32_t best = -1;
  int64_t bestArea = 0;
  for (size_t i = 0; i < monitors.size(); ++i) {
    const int64_t area = OverlapArea(monitors[i].Bounds, rect);
    // The strict comparison leaves a tie with the earlier monitor and never picks one with no
    // overlap. A window with 300 of its 800 columns on the first monitor and 500 on the second
    // belongs to the second.
    if (area > bestArea) {
      best = int32_t(i);
      bestArea = area;
    }
  }
  if (best >= 0) return best;
  // An empty rectangle still names the monitor its corner is on.
  for (size_t i = 0; i < monitors.size(); ++i) {
    if (monitors[i].Bounds.Contains({rect.Left, rect.Top})) return int32_t(i);
  }
  return PrimaryIndex(monitors);
}

// This tests work areas, not full bounds, so a rectangle lying wholly under a taskbar counts as
// off the monitors.
bool IsRectOnMonitors(const std::vector<platform::TMonitor>& monitors, const TRect& rect) {
  return std::any_of(monitors.begin(), monitors.end(),
                     [&](const platform::TMonitor& m) { return OverlapArea(m.WorkArea, rect) > 0; });
}

void SetMainWindow(platform::TWindow* window) { gMainWindow = window; }
platform::TWindow* MainWindow() { return gMainWindow; }

TRect MainWindowWorkArea(const std::vector<platform::TMonitor>& monitors, std::optional<TRect> mainWindow) {
  if (monitors.empty()) return {};
  const int32_t index = mainWindow ? MonitorIndexFromRect(monitors, *mainWindow) : PrimaryIndex(monitors);
  // The index is valid here because the list is not empty, and both lookups then return a
  // monitor's position.
  return monitors[size_t(index)].WorkArea;
}

TRect GetMainWindowWorkArea() { return MainWindowWorkArea(platform::Monitors(), MainWindowBounds()); }

void AdjustForAutoHideTaskbar(std::optional<platform::TScreenEdge> taskbar, int32_t& left, int32_t& top,
                              int32_t& width, int32_t& height) {
  if (!taskbar) return;
  // One pixel is given up along the taskbar's edge. On the left or top the origin moves too, so
  // the far edge stays put: left 0 and width 1920 become 1 and 1919.
  switch (*taskbar) {
    case platform::TScreenEdge::Left:
      left += 1;
      width -= 1;
      break;
    case platform::TScreenEdge::Top:
      top += 1;
      height -= 1;
      break;
    case platform::TScreenEdge::Right: width -= 1; break;
    case platform::TScreenEdge::Bottom: height -= 1; break;
  }
}

void AdjustForAutoHideTaskbar(int32_t& left, int32_t& top, int32_t& width, int32_t& height) {
  AdjustForAutoHideTaskbar(platform::AutoHideTaskbarEdge(), left, top, width, height);
}

int32_t ReservedScreenHeight(const std::vector<platform::TMonitor>& monitors, std::optional<TRect> mainWindow) {
  if (monitors.empty()) return 0;
  const int32_t index = mainWindow ? MonitorIndexFromRect(monitors, *mainWindow) : PrimaryIndex(monitors);
  const platform::TMonitor& monitor = monitors[size_t(index)];
  // A monitor 1080 high with a work area of 1040 gives 40.
  return monitor.Bounds.Height() - monitor.WorkArea.Height();
}

int32_t GetReservedScreenHeight() { return ReservedScreenHeight(platform::Monitors(), MainWindowBounds()); }

int32_t GetThemePaddedBorder() { return 0; }

bool SystemDarkMode() { return platform::SystemDarkMode().value_or(false); }

std::unique_ptr<ISystemSounds> InstallSystemSounds(std::unique_ptr<ISystemSounds> sounds) {
  // The move leaves the shared pointer null until the next line fills it, with the silent sounds
  // when null was passed. The caller owns the previous sounds and can install them again later.
  std::unique_ptr<ISystemSounds> previous = std::move(Sounds());
  Sounds() = sounds ? std::move(sounds) : std::make_unique<TSilentSounds>();
  return previous;
}

void SystemMessageBeep(uint32_t type) {
  ISystemSounds& sounds = *Sounds();
  const bool known = std::any_of(kBeepEntries.begin(), kBeepEntries.end(),
                                 [type](const TBeepEntry& e) { return e.Type == type; });
  // A type outside the table goes straight to Beep without asking HasSound.
  if (!known) {
    sounds.Beep(type);
    return;
  }
  // A question without a sound of its own changes the type and walks on past asterisk and hand to
  // the exclamation entry. In the other direction that entry would already be behind it.
  for (auto it = kBeepEntries.rbegin(); it != kBeepEntries.rend(); ++it) {
    if (it->Type != type) continue;
    if (sounds.HasSound(it->Event)) {
      sounds.Beep(type);
      return;
    }
    // Only a question has a fallback; another type without a sound stays silent.
    if (type != MessageBeepType::Question) return;
    type = MessageBeepType::Exclamation;
  }
}

void FillUndefined(int32_t* values, size_t count) {
  // With a count of 0 the pointer is not touched, so it may be null then.
  if (count == 0) return;
  std::fill_n(values, count, int32_t(INT32_MIN));
}

}  // namespace qlx
