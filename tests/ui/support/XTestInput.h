// The keyboard and the pointer of the display driven through the X server's test extension,
// as xdotool drives them: the server makes real input of each key press and button, which
// reaches whichever window has the focus (or lies under the pointer), through the toolkit's
// whole input path. Keys are found by their symbols in the server's keyboard map, with Shift
// for the second level. Display tests only (they link xcb).
#pragma once

#include "tests/platform/screenshots/ScreenTesting.h"

#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace qlx::test {

namespace XKeySym {
inline constexpr uint32_t Return = 0xFF0D;
inline constexpr uint32_t Escape = 0xFF1B;
inline constexpr uint32_t Tab = 0xFF09;
inline constexpr uint32_t Shift = 0xFFE1;
inline constexpr uint32_t Control = 0xFFE3;
inline constexpr uint32_t Alt = 0xFFE9;
}  // namespace XKeySym

class TXTestInput {
 public:
  TXTestInput() : Connection(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(Connection)) return;
    const xcb_setup_t* setup = xcb_get_setup(Connection);
    Screen = xcb_setup_roots_iterator(setup).data;
    MinKeyCode = setup->min_keycode;
    const uint8_t count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    xcb_get_keyboard_mapping_reply_t* map =
        xcb_get_keyboard_mapping_reply(Connection, xcb_get_keyboard_mapping(Connection, MinKeyCode, count), nullptr);
    if (!map) return;
    PerKeyCode = map->keysyms_per_keycode;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    KeySyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(map));
    std::free(map);
  }
  ~TXTestInput() { xcb_disconnect(Connection); }
  TXTestInput(const TXTestInput&) = delete;
  TXTestInput& operator=(const TXTestInput&) = delete;

  bool Ok() const { return Screen != nullptr && !KeySyms.empty(); }

  // Presses and releases the key of a symbol, with the modifiers held around it. Between the
  // steps the toolkit's loop runs when `settle` (the test's own thread), so the program sees
  // each event as it would come.
  void Key(uint32_t keysym, bool ctrl = false, bool alt = false, bool shift = false, bool settle = true) {
    bool needsShift = false;
    const uint8_t code = KeyCodeOf(keysym, needsShift);
    if (code == 0) {
      ADD_FAILURE() << "no key for symbol " << keysym;
      return;
    }
    shift = shift || needsShift;
    if (ctrl) Send(XCB_KEY_PRESS, KeyCodeOf(XKeySym::Control), settle);
    if (alt) Send(XCB_KEY_PRESS, KeyCodeOf(XKeySym::Alt), settle);
    if (shift) Send(XCB_KEY_PRESS, KeyCodeOf(XKeySym::Shift), settle);
    Send(XCB_KEY_PRESS, code, settle);
    Send(XCB_KEY_RELEASE, code, settle);
    if (shift) Send(XCB_KEY_RELEASE, KeyCodeOf(XKeySym::Shift), settle);
    if (alt) Send(XCB_KEY_RELEASE, KeyCodeOf(XKeySym::Alt), settle);
    if (ctrl) Send(XCB_KEY_RELEASE, KeyCodeOf(XKeySym::Control), settle);
  }

  // Gives a window the keyboard, as a window manager does when the window the user worked in
  // goes away.
  void Focus(uint32_t window) {
    xcb_set_input_focus(Connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    xcb_flush(Connection);
  }

  // Types ASCII text key by key.
  void Type(const std::string& text) {
    for (const char c : text) Key(static_cast<uint8_t>(c));
  }

  // The real pointer moved to a screen point and its left button clicked there.
  void ClickAt(TPoint screen) {
    Fake(XCB_MOTION_NOTIFY, 0, static_cast<int16_t>(screen.X), static_cast<int16_t>(screen.Y), true);
    Fake(XCB_BUTTON_PRESS, 1, 0, 0, true);
    Fake(XCB_BUTTON_RELEASE, 1, 0, 0, true);
  }

 private:
  uint8_t KeyCodeOf(uint32_t keysym) {
    bool shift = false;
    return KeyCodeOf(keysym, shift);
  }
  uint8_t KeyCodeOf(uint32_t keysym, bool& shift) {
    for (std::size_t i = 0; PerKeyCode > 0 && i < KeySyms.size(); ++i) {
      if (KeySyms[i] != keysym) continue;
      const std::size_t level = i % PerKeyCode;
      if (level > 1) continue;
      shift = level == 1;
      return static_cast<uint8_t>(MinKeyCode + i / PerKeyCode);
    }
    return 0;
  }
  void Send(uint8_t type, uint8_t code, bool settle) { Fake(type, code, 0, 0, settle); }

  // The extension's FakeInput request as the protocol lays it out (36 bytes).
  struct TFakeInput {
    uint8_t Major = 0, Minor = 0;
    uint16_t Length = 0;
    uint8_t Type = 0, Detail = 0;
    uint8_t Pad0[2] = {};
    uint32_t Time = 0;
    xcb_window_t Root = 0;
    uint8_t Pad1[8] = {};
    int16_t RootX = 0, RootY = 0;
    uint8_t Pad2[7] = {};
    uint8_t DeviceId = 0;
  };
  static_assert(sizeof(TFakeInput) == 36);

  void Fake(uint8_t type, uint8_t detail, int16_t x, int16_t y, bool settle) {
    TFakeInput request{};
    request.Length = sizeof(request) / 4;
    request.Type = type;
    request.Detail = detail;
    request.Root = Screen->root;
    request.RootX = x;
    request.RootY = y;
    static xcb_extension_t inputExtension = {"XTEST", 0};
    static const xcb_protocol_request_t protocol = {1, &inputExtension, 2, 1};
    struct iovec parts[3];
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof(request);
    xcb_send_request(Connection, 0, parts + 2, &protocol);
    xcb_flush(Connection);
    if (settle) {
      RunEventsFor(30);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
  }

  xcb_connection_t* Connection;
  xcb_screen_t* Screen = nullptr;
  uint8_t MinKeyCode = 8;
  uint8_t PerKeyCode = 0;
  std::vector<xcb_keysym_t> KeySyms;
};

}  // namespace qlx::test
