// Input made by the X server itself, as xdotool makes it: the test extension (XTest) moves
// the real pointer, presses its buttons and presses keys of the server's keyboard map, so
// the program receives them as from a mouse and a keyboard, through the window that has the
// pointer or the keyboard focus. Dialog controls are found by their object names; only
// where they are on the screen comes from the toolkit.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qlx::test {

// Keys the tests press, by X keysym.
namespace XKey {
inline constexpr uint32_t Return = 0xFF0D, Tab = 0xFF09, Escape = 0xFF1B, Home = 0xFF50, End = 0xFF57, Up = 0xFF52,
                          Down = 0xFF54, Left = 0xFF51, Right = 0xFF53, BackSpace = 0xFF08, Delete = 0xFFFF,
                          Space = 0x20;
}  // namespace XKey
namespace XModifier {
inline constexpr unsigned None = 0, Shift = 1, Ctrl = 2, Alt = 4;
}  // namespace XModifier

// Whether the modal dialog (or, with none, a shown tool window) has this object name,
// without waiting for it.
bool DialogIsUp(const std::string& objectName);

// One key stroke with the modifiers held around it.
struct TXStroke {
  uint32_t Keysym;
  unsigned Modifiers = XModifier::None;
};

class TXTestInput {
 public:
  TXTestInput();
  ~TXTestInput();
  TXTestInput(const TXTestInput&) = delete;
  TXTestInput& operator=(const TXTestInput&) = delete;
  // The server offers the extension and the connection stands.
  bool Ok() const;

  void MoveTo(TPoint screen);
  // The top-level window under the pointer takes the keyboard, as clicking it would give it
  // under a click-to-focus window manager (a click does this itself).
  void FocusUnderPointer();
  void Click(TPoint screen);
  void DoubleClick(TPoint screen);
  // One key with modifiers held around it; a keysym the map lacks is given a spare key code.
  void Key(uint32_t keysym, unsigned modifiers = XModifier::None);
  // Strokes sent to the server together, before the program reads any: keys that open a
  // menu or a dialog are followed by the ones that act in it.
  void Keys(const std::vector<TXStroke>& strokes);
  // Each character as the key that types it (Shift where the map needs it).
  void Type(const std::string& text);

  // Controls of the active modal dialog, by object name: a click at the middle, and typing
  // after selecting what an edit holds. False when the dialog has no such visible control.
  bool ClickChild(const std::string& name);
  bool DoubleClickChildItem(const std::string& name, int row);
  bool TypeIntoChild(const std::string& name, const std::string& text);
  // A list's or combo box's item by keys: the control is focused with a click, then Home
  // and Down as often as the row says.
  bool ChooseItem(const std::string& name, int row);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl;
};

}  // namespace qlx::test
