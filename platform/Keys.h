// Keys in the program's own key space: Windows virtual-key codes, which the settings and the
// hot-key tables store, with the shift state that goes with every key and mouse event. The
// toolkit's keys are mapped here, once, so nothing above sees them.
#pragma once

#include <cstdint>

namespace qlx::platform {

using TVirtualKey = uint16_t;

// Shift state bits, as keys and mouse events report them.
namespace ShiftState {
inline constexpr uint16_t Shift = 0x01;
inline constexpr uint16_t Alt = 0x02;
inline constexpr uint16_t Ctrl = 0x04;
inline constexpr uint16_t Left = 0x08;    // mouse buttons held
inline constexpr uint16_t Right = 0x10;
inline constexpr uint16_t Middle = 0x20;
inline constexpr uint16_t Double = 0x40;  // a double click
}  // namespace ShiftState
using TShiftState = uint16_t;

namespace Vk {
inline constexpr TVirtualKey LButton = 0x01, RButton = 0x02, Cancel = 0x03, MButton = 0x04;
inline constexpr TVirtualKey Back = 0x08, Tab = 0x09, Clear = 0x0C, Return = 0x0D;
inline constexpr TVirtualKey Shift = 0x10, Control = 0x11, Menu = 0x12, Pause = 0x13;
inline constexpr TVirtualKey Capital = 0x14, Escape = 0x1B, Space = 0x20;
inline constexpr TVirtualKey Prior = 0x21, Next = 0x22, End = 0x23, Home = 0x24;
inline constexpr TVirtualKey Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28;
inline constexpr TVirtualKey Select = 0x29, Print = 0x2A, Snapshot = 0x2C;
inline constexpr TVirtualKey Insert = 0x2D, Delete = 0x2E, Help = 0x2F;
inline constexpr TVirtualKey Key0 = 0x30;  // '0'..'9' and 'A'..'Z' are their ASCII codes
inline constexpr TVirtualKey KeyA = 0x41;
inline constexpr TVirtualKey LWin = 0x5B, RWin = 0x5C, Apps = 0x5D;
inline constexpr TVirtualKey Numpad0 = 0x60;  // Numpad0..Numpad9 = 0x60..0x69
inline constexpr TVirtualKey Multiply = 0x6A, Add = 0x6B, Separator = 0x6C, Subtract = 0x6D;
inline constexpr TVirtualKey Decimal = 0x6E, Divide = 0x6F;
inline constexpr TVirtualKey F1 = 0x70;  // F1..F24 = 0x70..0x87
inline constexpr TVirtualKey NumLock = 0x90, Scroll = 0x91;
inline constexpr TVirtualKey LShift = 0xA0, RShift = 0xA1, LControl = 0xA2, RControl = 0xA3;
inline constexpr TVirtualKey LMenu = 0xA4, RMenu = 0xA5;
// Punctuation keys, named by their place on a US keyboard.
inline constexpr TVirtualKey Oem1 = 0xBA;       // ;:
inline constexpr TVirtualKey OemPlus = 0xBB;    // =+
inline constexpr TVirtualKey OemComma = 0xBC;   // ,<
inline constexpr TVirtualKey OemMinus = 0xBD;   // -_
inline constexpr TVirtualKey OemPeriod = 0xBE;  // .>
inline constexpr TVirtualKey Oem2 = 0xBF;       // /?
inline constexpr TVirtualKey Oem3 = 0xC0;       // `~
inline constexpr TVirtualKey Oem4 = 0xDB;       // [{
inline constexpr TVirtualKey Oem5 = 0xDC;       // \|
inline constexpr TVirtualKey Oem6 = 0xDD;       // ]}
inline constexpr TVirtualKey Oem7 = 0xDE;       // '"
inline constexpr TVirtualKey Oem102 = 0xE2;     // the extra key left of Z on 102-key boards
}  // namespace Vk

// A mapped key: Key is what key events carry (Vk::Shift for either Shift key, as the hot-key
// tables expect); Sided tells left from right for the modifiers (Vk::LShift...) and equals Key
// otherwise; Keypad marks every key of the numeric keypad, so that keypad Home (Num Lock off)
// stays apart from the Home key.
struct TMappedKey {
  TVirtualKey Key = 0;
  TVirtualKey Sided = 0;
  bool Keypad = false;
  bool Dead = false;  // a dead key: it only composes the next key's character
  friend bool operator==(const TMappedKey&, const TMappedKey&) = default;
};

// Maps a toolkit key press to a virtual key. toolkitKey and toolkitModifiers are the
// toolkit's own key and modifier values, nativeScanCode the X11 key code (evdev + 8) when the
// platform gives one, else 0. The scan code decides where it can: keypad keys stay distinct
// from the main keys whatever Num Lock does, the left and right modifiers are told apart,
// and punctuation keys map by their US position whatever the layout prints on them.
// Key 0 for keys without a virtual key (AltGr among them: it only selects characters).
TMappedKey VirtualKeyFromToolkit(int32_t toolkitKey, uint32_t toolkitModifiers,
                                  uint32_t nativeScanCode);

// The shift-state bits of the toolkit's keyboard modifiers.
TShiftState ShiftStateFromToolkit(uint32_t toolkitModifiers);

// The state of the keyboard modifiers and mouse buttons right now.
TShiftState CurrentShiftState();

}  // namespace qlx::platform
