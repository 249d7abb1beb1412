// Keyboard and mouse input made by the X server itself, through its test extension: the
// server turns each request into the events a real keyboard or mouse would make, which reach
// the focused window or the window under the pointer exactly as a user's input does (grabs,
// focus and the toolkit's own key translation included). Tests of this process's windows,
// the driver of the separate program binary (ProgramOnDisplay) and its benchmark all use it;
// it needs only libxcb and its test extension.
#pragma once

#include "platform/Types.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct xcb_connection_t;

namespace qlx::test {

// Key symbols of the keys tests press that are not characters.
namespace XKey {
inline constexpr uint32_t Return = 0xFF0D, Tab = 0xFF09, Escape = 0xFF1B, BackSpace = 0xFF08, Delete = 0xFFFF;
inline constexpr uint32_t Home = 0xFF50, Left = 0xFF51, Up = 0xFF52, Right = 0xFF53, Down = 0xFF54, End = 0xFF57;
inline constexpr uint32_t ControlL = 0xFFE3, ShiftL = 0xFFE1, AltL = 0xFFE9, Space = 0x20;
}  // namespace XKey

namespace XModifier {
inline constexpr unsigned None = 0, Ctrl = 1, Shift = 2, Alt = 4;
}

class TXServerInput {
 public:
  // A connection of its own to the display (":99"); empty: the one the environment names.
  explicit TXServerInput(const std::string& display = {});
  ~TXServerInput();
  TXServerInput(const TXServerInput&) = delete;
  TXServerInput& operator=(const TXServerInput&) = delete;
  bool Ok() const;

  // Runs after every action: a test of this process's own windows handles the toolkit's
  // events here (see WaitForInputHandled); by default nothing runs.
  std::function<void()> AfterInput;

  // A key pressed and released with the modifiers held, by key symbol (characters are their
  // own symbols) or by the X key code of the server's keyboard map.
  void Key(uint32_t keySymbol, unsigned modifiers = XModifier::None);
  void KeyCode(uint8_t code);
  // Several keys held together, pressed in order and released in reverse ("ctrl", "shift",
  // "End"); symbols the keyboard map lacks are left out.
  void Chord(const std::vector<uint32_t>& keySymbols);
  // Types the text key by key (ASCII; Shift is held where the keyboard map needs it).
  void Type(std::u16string_view text);

  // The real pointer: moved to a point of the screen, a button pressed and released there,
  // a double click, and a drag from one point to another in small steps.
  void MoveTo(TPoint screen);
  void Click(TPoint screen, unsigned modifiers = XModifier::None, uint8_t button = 1);
  void DoubleClick(TPoint screen);
  void Drag(TPoint from, TPoint to);
  // A button held down or let go where the pointer is, for drags a test steps itself.
  void Press(uint8_t button);
  void Release(uint8_t button);
  // A round trip: every request sent before it has reached the server.
  void Sync();
  // Waits until the program that made `window` has handled every event the server made for it
  // before now (the keys and clicks sent so far): it asks the program for an echo (see
  // platform/qt/InputEcho.h) and waits for the answer. When the program is this process,
  // `runEvents` handles its events meanwhile. The limit only guards against a hang: when it
  // passes, a message names the window that never answered, and the result is false.
  bool WaitForInputHandled(uint32_t window, std::chrono::milliseconds limit = std::chrono::seconds(60),
                           const std::function<void()>& runEvents = {});

  // Gives the keyboard to a window, as a window manager does when the user picks it.
  void Focus(uint32_t window);
  // A point of a window in screen coordinates.
  TPoint ToScreen(uint32_t window, TPoint point);
  // The shown windows that place themselves (menus, drop-down lists, tooltips): the root's
  // mapped override-redirect children, in screen coordinates.
  std::vector<TRect> ShownPopups();

  xcb_connection_t* Connection() const { return Conn; }
  uint32_t Root() const { return RootWindow; }

 private:
  void Fake(uint8_t type, uint8_t detail, int16_t x = 0, int16_t y = 0);
  void Modifiers(unsigned modifiers, bool press);
  // The key code and whether Shift is needed for a symbol; code 0 when the map lacks it.
  std::pair<uint8_t, bool> CodeOf(uint32_t keySymbol) const;
  void Done();
  // The echo's answer of that number (or a later one) has come.
  bool EchoAnswered(uint32_t number);

  xcb_connection_t* Conn = nullptr;
  uint32_t RootWindow = 0;
  uint8_t MinCode = 0;
  uint8_t PerCode = 0;
  std::vector<uint32_t> Symbols;
  uint32_t EchoAtom = 0;
  uint32_t EchoWindow = 0;  // the window the answers are written to
  uint32_t EchoCount = 0;
  uint32_t LastAnswered = 0;  // the highest answer read so far
};

}  // namespace qlx::test
