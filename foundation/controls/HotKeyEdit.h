// Key combinations as the hot-key tables store them (one 32-bit value: shift state, key and
// the second key of a two-stroke chord), their menu-style names, and the rules of the box in
// which the user presses a combination: modifiers shown while held, printable keys refused,
// chords awaited after a prefix. No toolkit here; the form control forwards keys to THotKey.
#pragma once

#include "platform/Keys.h"

#include <cstdint>
#include <functional>
#include <string>

namespace qlx {

// Byte 0 the shift state (Shift, Alt, Ctrl as platform::ShiftState), byte 1 the virtual key,
// byte 2 the chord's second key (0 none), byte 3 zero. 0 is no combination.
using THotKeyValue = uint32_t;

THotKeyValue MakeHotKeyValue(platform::TShiftState shift, uint16_t key, uint16_t secondKey = 0);
platform::TShiftState HotKeyShiftState(THotKeyValue value);
uint16_t HotKeyKey(THotKeyValue value);
uint16_t HotKeyChordKey(THotKeyValue value);

// "Ctrl+", then "Shift+", then "Alt+" for the modifiers held.
std::string ShiftStateText(platform::TShiftState shift);
// The key's name as menus show it: "A", "F5", "Del", "PgUp", "Num 5"; empty for an unknown code.
std::string VirtualKeyName(uint16_t key);
// The combination as menus show it ("Ctrl+Shift+F5"), a chord as "first, second"; empty for 0.
std::string HotKeyToText(THotKeyValue value);

// Whether a key press only types text: exactly one printable character came of it, no Alt,
// and it is not Ctrl+Space. `typed` is what the keyboard layout made of the press (UTF-8).
bool KeyTypesPrintableChar(uint16_t key, platform::TShiftState shift, const std::string& typed);

class THotKey {
 public:
  THotKey();

  bool AllowChords = true;
  std::string NoneText = "(None)";
  // The hot-key manager's chord prefixes.
  std::function<bool(THotKeyValue value)> IsChordPrefix;

  THotKeyValue HotKey() const { return FValue; }
  void SetHotKey(THotKeyValue value);
  const std::string& Text() const { return FText; }
  bool ChordPending() const { return FChordPending; }

  // A key went down (system keys too); `typed` is the text the press would type.
  void KeyDown(uint16_t key, platform::TShiftState shift, const std::string& typed);
  // A key went up; `shift` is what is still held.
  void KeyUp(uint16_t key, platform::TShiftState shift);
  // Losing the focus abandons a chord half pressed.
  void FocusLost();

 private:
  THotKeyValue FValue = 0;
  bool FChordPending = false;
  std::string FText;
};

}  // namespace qlx
