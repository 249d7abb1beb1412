// The system-wide hot key of Show Next Misspelling with the real program: its key, set in the
// settings as a user sets it in the Hot Keys dialog, is taken on the whole display, so that it
// brings the program forward at its next misspelling while another program has the keyboard;
// a key another program took first is said once, and the program starts all the same. The
// other program is this test: a client of the display with a connection and a window of its
// own, whose keys go through the server's test extension as a user's would.
#include "tests/support/ProgramOnDisplay.h"
#include "tests/support/XServerInput.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace qlx {
namespace {

using namespace std::chrono_literals;
using test::TProgramOnDisplay;
using test::TProgramWindow;

constexpr uint32_t kF11Symbol = 0xFFC8;
constexpr uint16_t kXShiftMask = 1, kXControlMask = 4;
// Show Next Misspelling (845) on Ctrl+Shift+F11: one override record {845, 1, 0x7A05} and the
// terminator, little-endian, as the Hot Keys dialog stores it.
constexpr char kNextMisspellingOnCtrlShiftF11[] = "[General]\r\nHotKeyOverridesEx=4d03000001000000057a000000000000\r\n";

// Another program on the display: a connection of its own, a window it can give the keyboard,
// and the key grabs it may hold.
class TOtherProgram {
 public:
  TOtherProgram() : Input() {
    xcb_connection_t* c = Input.Connection();
    if (!Input.Ok() || !c) return;
    Window = xcb_generate_id(c);
    const uint32_t values[] = {0xFFFFFF};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, Window, Input.Root(), 100, 100, 300, 200, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, values);
    const std::string title = "Another program";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, Window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        uint32_t(title.size()), title.data());
    xcb_flush(c);
  }
  ~TOtherProgram() {
    if (xcb_connection_t* c = Input.Connection(); c && Window) {
      xcb_destroy_window(c, Window);
      xcb_flush(c);
    }
  }
  bool Ok() const { return Window != 0; }
  uint32_t Id() const { return Window; }
  test::TXServerInput& Keyboard() { return Input; }

  // Shows the window and gives it the keyboard, as a click on it would.
  void ShowAndFocus() {
    xcb_map_window(Input.Connection(), Window);
    xcb_flush(Input.Connection());
  }
  void Focus() { Input.Focus(Window); }

  // Takes Ctrl+Shift+F11 on the whole display, for every state of Caps Lock and Num Lock;
  // false when someone holds it already.
  bool GrabCtrlShiftF11() {
    const uint8_t code = KeyCodeOf(kF11Symbol);
    if (code == 0) return false;
    for (uint16_t locks : {0, 2, 16, 18}) {
      xcb_generic_error_t* error = xcb_request_check(
          Input.Connection(), xcb_grab_key_checked(Input.Connection(), 1, Input.Root(), uint16_t(kXControlMask | kXShiftMask | locks),
                                                   code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
      if (error) {
        std::free(error);
        return false;
      }
    }
    return true;
  }

 private:
  uint8_t KeyCodeOf(uint32_t symbol) {
    xcb_connection_t* c = Input.Connection();
    const xcb_setup_t* setup = xcb_get_setup(c);
    const uint8_t count = uint8_t(setup->max_keycode - setup->min_keycode + 1);
    xcb_get_keyboard_mapping_reply_t* map =
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, count), nullptr);
    if (!map) return 0;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(map);
    const int length = xcb_get_keyboard_mapping_keysyms_length(map);
    uint8_t code = 0;
    for (int i = 0; i < length && map->keysyms_per_keycode > 0 && code == 0; ++i)
      if (symbols[i] == symbol) code = uint8_t(setup->min_keycode + i / map->keysyms_per_keycode);
    std::free(map);
    return code;
  }

  test::TXServerInput Input;
  uint32_t Window = 0;
};

bool HasWindowTitled(const std::vector<TProgramWindow>& windows, const std::string& title) {
  return std::any_of(windows.begin(), windows.end(), [&](const TProgramWindow& w) { return w.Title == title; });
}

// Typed with two misspellings; the caret then goes back to the start, and the user goes on
// in another program and presses the hot key there: the program comes forward with the menu
// of the first misspelling open.
TEST(GlobalHotKeyOnDisplay, TheKeyPressedInAnotherProgramShowsTheNextMisspelling) {
  TProgramOnDisplay program({.Settings = kNextMisspellingOnCtrlShiftF11});
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(program.WaitForMainWindow()) << program.Output();
  ASSERT_TRUE(program.WaitForTitle("Doc01"));
  program.Type("The quick brownn fox jumpss over the dog. ");
  program.Keys("ctrl+Home");
  // The user sees the misspellings marked (the red wavy lines) before going elsewhere.
  ASSERT_TRUE(test::WaitUntil(
      [&] {
        platform::TSurface shot;
        if (!program.Grab(program.MainWindow(), shot)) return false;
        int32_t red = 0;
        for (int32_t y = 0; y < shot.Height(); ++y)
          for (int32_t x = 0; x < shot.Width(); ++x) {
            const platform::TPixel p = shot.PixelAt(x, y);
            red += ((p >> 16) & 0xFF) >= 160 && ((p >> 8) & 0xFF) <= 90 && (p & 0xFF) <= 90;
          }
        return red >= 20;
      },
      60s))
      << "the misspellings were never marked";

  TOtherProgram other;
  ASSERT_TRUE(other.Ok());
  other.ShowAndFocus();
  ASSERT_TRUE(test::WaitUntil(
      [&] {
        if (program.FocusWindow() == other.Id()) return true;
        other.Focus();
        return false;
      },
      30s))
      << "the other program's window never got the keyboard";
  const std::vector<TProgramWindow> before = program.Windows();
  ASSERT_FALSE(std::any_of(before.begin(), before.end(), [](const TProgramWindow& w) { return w.Popup; }));

  other.Keyboard().Chord({test::XKey::ControlL, test::XKey::ShiftL, kF11Symbol});
  EXPECT_TRUE(test::WaitUntil([&] { return program.FocusWindow() != other.Id(); }, 30s))
      << "the program did not come forward";
  const bool menuShown = program.WaitForWindows(
      [](const std::vector<TProgramWindow>& windows) {
        return std::any_of(windows.begin(), windows.end(), [](const TProgramWindow& w) { return w.Popup; });
      },
      60s);
  EXPECT_TRUE(menuShown) << "no misspelling menu came after the hot key in another program\n" << program.Output();
  // The menu closes with Esc, and the keyboard stays with the program, which came forward.
  program.Keys("Escape");
  EXPECT_TRUE(program.WaitForWindows([](const std::vector<TProgramWindow>& windows) {
    return std::none_of(windows.begin(), windows.end(), [](const TProgramWindow& w) { return w.Popup; });
  }, 30s)) << "the menu stayed";
  EXPECT_NE(program.FocusWindow(), other.Id()) << "the program did not come forward";
}

// Another program took the key first: the program says so once, starts all the same, and the
// key stays the other program's.
TEST(GlobalHotKeyOnDisplay, AKeyAnotherProgramHoldsIsSaid) {
  TOtherProgram other;
  ASSERT_TRUE(other.Ok());
  ASSERT_TRUE(other.GrabCtrlShiftF11()) << "the display's Ctrl+Shift+F11 is held by someone else";
  TProgramOnDisplay program({.Settings = kNextMisspellingOnCtrlShiftF11});
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(program.WaitForWindows([](const std::vector<TProgramWindow>& windows) {
    return HasWindowTitled(windows, "Information");
  }, 60s)) << "the program did not say that another program holds its key\n" << program.Output();
  program.Keys("Return");
  EXPECT_TRUE(program.WaitForWindows([](const std::vector<TProgramWindow>& windows) {
    return !HasWindowTitled(windows, "Information");
  }, 30s));
  ASSERT_TRUE(program.WaitForTitle("Doc01")) << "the program did not go on with its start";
  // Said once: coming back to the program takes the keys again, without a second message.
  other.ShowAndFocus();
  ASSERT_TRUE(test::WaitUntil(
      [&] {
        if (program.FocusWindow() == other.Id()) return true;
        other.Focus();
        return false;
      },
      30s));
  program.Click(program.MainWindow(), 400, 400);
  program.Keys("ctrl+n");
  ASSERT_TRUE(program.WaitForTitle("Doc02"));
  EXPECT_FALSE(HasWindowTitled(program.Windows(), "Information")) << "the message came again";
}

// The program holds its key on the whole display while it runs: another program cannot take
// it. Ended by the user (File > Exit), it leaves the key free for the other program.
TEST(GlobalHotKeyOnDisplay, TheKeyIsFreeForAnotherProgramOnceTheProgramEnded) {
  TProgramOnDisplay program({.Settings = kNextMisspellingOnCtrlShiftF11});
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(program.WaitForMainWindow()) << program.Output();
  ASSERT_TRUE(program.WaitForTitle("Doc01"));
  TOtherProgram other;
  ASSERT_TRUE(other.Ok());
  EXPECT_FALSE(other.GrabCtrlShiftF11()) << "the running program does not hold its key";

  program.Keys("alt+f");
  ASSERT_TRUE(program.WaitForWindows([](const std::vector<TProgramWindow>& windows) {
    return std::any_of(windows.begin(), windows.end(), [](const TProgramWindow& w) { return w.Popup; });
  }, 30s)) << "Alt+F opened no menu";
  program.Keys("x");
  ASSERT_EQ(program.WaitForExit(60s), 0) << "File > Exit did not end the program\n" << program.Output();
  EXPECT_TRUE(other.GrabCtrlShiftF11()) << "the key stayed taken after the program ended";
}

}  // namespace
}  // namespace qlx
