// Drives a program on an X display from outside, as a user at the keyboard
// would, and watches what it draws. The display is the one DISPLAY names, else an Xvfb the
// driver starts and stops itself. Keys go in through XTest; the X server's damage reports say
// when and where any window was drawn, so the time from a key press to the pixels it caused
// is measured on the real path (event queue, program, X server) without touching the
// program.
#pragma once

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qlx::test {

using TClock = std::chrono::steady_clock;

// One burst of drawing after an input: when its first report wider than a caret came (the
// caret moves first, the text follows), when its last one came, and how many screen pixels
// it covered (overlapping reports counted each time).
struct TDrawBurst {
  double FirstMs = -1;
  double LastMs = -1;
  int64_t Pixels = 0;
};

// A rectangle of the screen, in pixels (Right and Bottom exclusive).
struct TScreenRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

class TDisplayDriver {
 public:
  TDisplayDriver() {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) {
      Name = display;
    } else if (!StartXvfb()) {
      return;
    }
    Connection = xcb_connect(Name.c_str(), nullptr);
    if (xcb_connection_has_error(Connection)) return;
    Screen = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data;
    xcb_damage_query_version_reply_t* version =
        xcb_damage_query_version_reply(Connection, xcb_damage_query_version(Connection, 1, 1), nullptr);
    if (!version) return;
    std::free(version);
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(Connection, &xcb_damage_id);
    if (!damage || !damage->present) return;
    DamageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
    // Raw rectangles on the root window: every drawing on the screen is reported, whichever
    // window of the program it went to.
    Damage = xcb_generate_id(Connection);
    xcb_damage_create(Connection, Damage, Screen->root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    LoadKeyboardMapping();
    xcb_flush(Connection);
    Ready = true;
  }

  ~TDisplayDriver() {
    if (Connection) xcb_disconnect(Connection);
    if (XvfbPid > 0) {
      kill(XvfbPid, SIGTERM);
      waitpid(XvfbPid, nullptr, 0);
    }
  }

  TDisplayDriver(const TDisplayDriver&) = delete;
  TDisplayDriver& operator=(const TDisplayDriver&) = delete;

  bool IsReady() const { return Ready; }
  const std::string& DisplayName() const { return Name; }

  // Presses and releases a key (an X keysym: ASCII letters and digits are their own), with
  // the left Control key held when asked.
  bool Tap(uint32_t keysym, bool control = false) {
    const std::optional<uint8_t> code = KeyCode(keysym);
    const std::optional<uint8_t> ctrl = KeyCode(kControlL);
    if (!code || (control && !ctrl)) return false;
    if (control) Fake(XCB_KEY_PRESS, *ctrl);
    Fake(XCB_KEY_PRESS, *code);
    Fake(XCB_KEY_RELEASE, *code);
    if (control) Fake(XCB_KEY_RELEASE, *ctrl);
    xcb_flush(Connection);
    return true;
  }

  // Taps the key and collects the drawing that follows until the screen stays unchanged for
  // `quiet` (or `limit` passed); times count from the moment the press was sent.
  TDrawBurst TapAndWatch(uint32_t keysym, std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
    DrainDamage();
    const TClock::time_point sent = TClock::now();
    Tap(keysym);
    return CollectBurst(sent, quiet, limit);
  }

  // Sends an input (a click, a key) and collects the drawing that meets one rectangle of the
  // screen: reports wider than a caret there, until none came for `quiet` (or `limit`
  // passed). Drawing elsewhere on the screen is left out, so that the answer of one part of a
  // window is timed while the rest of it changes too. Times count from the moment before the
  // input was sent.
  TDrawBurst WatchArea(const std::function<void()>& input, const TScreenRect& area, std::chrono::milliseconds quiet,
                       std::chrono::milliseconds limit) {
    DrainDamage();
    const TClock::time_point sent = TClock::now();
    input();
    return CollectBurst(sent, quiet, limit, [&](int64_t& pixels, bool& starts) {
      starts = true;  // the area's reports are already wider than a caret
      return PollDamageIn(area, &pixels);
    });
  }

  // Gives the keyboard focus to the largest window on the screen (the program's main window:
  // without a window manager nobody else would) and moves the pointer to the screen's corner,
  // away from anything that reacts to hovering.
  bool FocusLargestWindow() {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(Connection, xcb_query_tree(Connection, Screen->root), nullptr);
    if (!tree) return false;
    xcb_window_t best = XCB_NONE;
    int64_t bestArea = 0;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
      xcb_get_window_attributes_reply_t* attributes =
          xcb_get_window_attributes_reply(Connection, xcb_get_window_attributes(Connection, children[i]), nullptr);
      xcb_get_geometry_reply_t* geometry =
          xcb_get_geometry_reply(Connection, xcb_get_geometry(Connection, children[i]), nullptr);
      if (attributes && geometry && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
          int64_t{geometry->width} * geometry->height > bestArea) {
        bestArea = int64_t{geometry->width} * geometry->height;
        best = children[i];
      }
      std::free(attributes);
      std::free(geometry);
    }
    std::free(tree);
    if (best == XCB_NONE) return false;
    xcb_set_input_focus(Connection, XCB_INPUT_FOCUS_PARENT, best, XCB_CURRENT_TIME);
    xcb_test_fake_input(Connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, Screen->root,
                        static_cast<int16_t>(Screen->width_in_pixels - 1), static_cast<int16_t>(Screen->height_in_pixels - 1),
                        0);
    xcb_flush(Connection);
    return true;
  }

  // Waits until nothing but the caret's blinking was drawn for `quiet`; false when drawing
  // went on past `limit`.
  bool WaitForQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
    const TClock::time_point start = TClock::now();
    TClock::time_point last = start;
    while (TClock::now() - start < limit) {
      int64_t pixels = 0;
      if (PollDamage(nullptr, &pixels) && pixels > 0) {
        last = TClock::now();
        continue;
      }
      if (TClock::now() - last >= quiet) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  // Waits until something draws on the screen; false after `limit`.
  bool WaitForDrawing(std::chrono::milliseconds limit) {
    const TClock::time_point start = TClock::now();
    while (TClock::now() - start < limit) {
      if (PollDamage(nullptr)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

 private:
  static constexpr uint32_t kControlL = 0xFFE3;

  bool StartXvfb() {
    if (!std::filesystem::exists("/usr/bin/Xvfb")) return false;
    for (int number = 90 + getpid() % 50; number < 250; ++number) {
      if (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock")) continue;
      std::string program = "/usr/bin/Xvfb", display = ":" + std::to_string(number), screen = "-screen",
                  zero = "0", size = "1280x1024x24", listen = "-nolisten", tcp = "tcp";
      char* argv[] = {program.data(), display.data(), screen.data(), zero.data(), size.data(), listen.data(),
                      tcp.data(), nullptr};
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 1, 0);
      const int spawned = posix_spawn(&XvfbPid, program.c_str(), &actions, nullptr, argv, environ);
      posix_spawn_file_actions_destroy(&actions);
      if (spawned != 0) return false;
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
      for (int wait = 0; wait < 100 && !std::filesystem::exists(socket); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      Name = display;
      return std::filesystem::exists(socket);
    }
    return false;
  }

  void LoadKeyboardMapping() {
    const xcb_setup_t* setup = xcb_get_setup(Connection);
    MinKeyCode = setup->min_keycode;
    const uint8_t count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        Connection, xcb_get_keyboard_mapping(Connection, setup->min_keycode, count), nullptr);
    if (!mapping) return;
    PerCode = mapping->keysyms_per_keycode;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping);
    Keysyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(mapping));
    std::free(mapping);
  }

  // The key code whose first (unshifted) keysym is the one asked for.
  std::optional<uint8_t> KeyCode(uint32_t keysym) const {
    if (PerCode == 0) return std::nullopt;
    for (size_t i = 0; i < Keysyms.size(); i += PerCode)
      if (Keysyms[i] == keysym) return static_cast<uint8_t>(MinKeyCode + i / PerCode);
    return std::nullopt;
  }

  void Fake(uint8_t type, uint8_t code) {
    xcb_test_fake_input(Connection, type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  }

  // Takes the damage reports waiting; their areas go into `pixels`, and into `wide` the
  // areas of those wider than a caret.
  bool PollDamage(int64_t* pixels, int64_t* wide = nullptr) {
    bool any = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(Connection)) {
      if ((event->response_type & 0x7F) == DamageEvent) {
        const auto* notify = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
        const int64_t area = int64_t{notify->area.width} * notify->area.height;
        if (pixels) *pixels += area;
        if (wide && notify->area.width > kCaretWidth) *wide += area;
        any = true;
      }
      std::free(event);
    }
    return any;
  }

  // Takes the damage reports waiting; true when one wider than a caret met the area, whose
  // pixels inside the area go into `pixels`.
  bool PollDamageIn(const TScreenRect& area, int64_t* pixels) {
    bool any = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(Connection)) {
      if ((event->response_type & 0x7F) == DamageEvent) {
        const auto* notify = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
        const int32_t left = std::max<int32_t>(area.Left, notify->area.x);
        const int32_t top = std::max<int32_t>(area.Top, notify->area.y);
        const int32_t right = std::min<int32_t>(area.Right, notify->area.x + notify->area.width);
        const int32_t bottom = std::min<int32_t>(area.Bottom, notify->area.y + notify->area.height);
        if (notify->area.width > kCaretWidth && left < right && top < bottom) {
          *pixels += int64_t{right - left} * (bottom - top);
          any = true;
        }
      }
      std::free(event);
    }
    return any;
  }

  void DrainDamage() {
    xcb_flush(Connection);
    while (PollDamage(nullptr)) {
    }
  }

  static constexpr int kCaretWidth = 4;

  TDrawBurst CollectBurst(TClock::time_point sent, std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
    return CollectBurst(sent, quiet, limit, [&](int64_t& pixels, bool& starts) {
      int64_t wide = 0;
      const bool reported = PollDamage(&pixels, &wide);
      starts = wide > 0;
      return reported;
    });
  }

  // The reports `poll` gives until none came for `quiet` (or `limit` passed); a report starts
  // the burst's time only where `poll` says it may (a caret's blink does not).
  TDrawBurst CollectBurst(TClock::time_point sent, std::chrono::milliseconds quiet, std::chrono::milliseconds limit,
                          const std::function<bool(int64_t& pixels, bool& starts)>& poll) {
    TDrawBurst burst;
    TClock::time_point last = sent;
    const auto ms = [sent](TClock::time_point t) { return std::chrono::duration<double, std::milli>(t - sent).count(); };
    while (TClock::now() - sent < limit) {
      int64_t pixels = 0;
      bool starts = false;
      if (poll(pixels, starts)) {
        const TClock::time_point now = TClock::now();
        if (burst.FirstMs < 0 && starts) burst.FirstMs = ms(now);
        burst.LastMs = ms(now);
        burst.Pixels += pixels;
        last = now;
        continue;
      }
      if (burst.LastMs >= 0 && TClock::now() - last >= quiet) break;
      // A short wait keeps the measuring error small without spinning a core.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return burst;
  }

  std::string Name;
  pid_t XvfbPid = -1;
  xcb_connection_t* Connection = nullptr;
  xcb_screen_t* Screen = nullptr;
  xcb_damage_damage_t Damage = 0;
  uint8_t DamageEvent = 0;
  uint8_t MinKeyCode = 8;
  uint8_t PerCode = 0;
  std::vector<xcb_keysym_t> Keysyms;
  bool Ready = false;
};

}  // namespace qlx::test
