/*
 * Feeds toolkit key events, as key, modifiers and scan code, through the mapping to virtual keys
 * and compares the results with a table. The cases settle which input wins: a Latin letter goes by
 * the key the layout reports, while punctuation and non-Latin letters go by the physical place,
 * and the toolkit key alone has to do when there is no scan code. A second test covers the
 * modifier bits on their own.
 */
#include "platform/Keys.h"

#include <gtest/gtest.h>

#include <Qt>

namespace qlx::platform {
namespace {

// X11 key codes are evdev codes plus 8.
constexpr uint32_t X11(uint32_t evdev) { return evdev + 8; }

// One row of the table: the three inputs of VirtualKeyFromToolkit and the result they must give.
struct TKeyCase {
  // Names the row in a failure message, since all rows run through the same three checks.
  const char* What;
  int Key;
  uint32_t Modifiers;
  // An X11 code, so evdev 30 is stored as 38. Zero stands for an event without a key code.
  uint32_t ScanCode;
  // Filled in the order key, sided key, keypad flag. The sided key differs from the key only for
  // Shift, Ctrl and Alt with a known side, and {} is expected where no virtual key results.
  TMappedKey Expected;
};

// Rows that share a scan code show the order of the rules. At X11(39), which is 47, Key_M gives
// 'M', but a semicolon or an o-umlaut gives Oem1. At X11(30), Cyrillic ef is no Latin letter, so
// its place decides and gives 'A'.
TEST(KeyMapTest, MapsToolkitKeysToVirtualKeys) {
  // Key_7 gives '7' from the main row, but Numpad0 + 7 with this bit and the keypad's scan code.
  // Key_Home keeps its virtual key either way, and just the keypad flag tells the two apart.
  const uint32_t kp = Qt::KeypadModifier;
  const TKeyCase cases[] = {
      // Letters and digits keep the layout's letter; a non-Latin layout falls back to place.
      {"A", Qt::Key_A, 0, X11(30), {'A', 'A', false}},
      {"French M left of Enter", Qt::Key_M, 0, X11(39), {'M', 'M', false}},
      {"Cyrillic ef at A", 0x0424, 0, X11(30), {'A', 'A', false}},
      {"French & on the 1 key", Qt::Key_Ampersand, 0, X11(2), {'1', '1', false}},
      {"digit 7", Qt::Key_7, 0, X11(8), {'7', '7', false}},
      {"F1", Qt::Key_F1, 0, X11(59), {Vk::F1, Vk::F1, false}},
      {"F12", Qt::Key_F12, 0, X11(88), {Vk::F1 + 11, Vk::F1 + 11, false}},
      // Keypad keys stay apart from the main keys.
      {"keypad 7, Num Lock on", Qt::Key_7, kp, X11(71), {Vk::Numpad0 + 7, Vk::Numpad0 + 7, true}},
      {"keypad 0", Qt::Key_0, kp, X11(82), {Vk::Numpad0, Vk::Numpad0, true}},
      {"keypad Home, Num Lock off", Qt::Key_Home, kp, X11(71), {Vk::Home, Vk::Home, true}},
      {"main Home", Qt::Key_Home, 0, X11(102), {Vk::Home, Vk::Home, false}},
      {"keypad 5, Num Lock off", Qt::Key_Clear, kp, X11(76), {Vk::Clear, Vk::Clear, true}},
      {"keypad *", Qt::Key_Asterisk, kp, X11(55), {Vk::Multiply, Vk::Multiply, true}},
      {"keypad +", Qt::Key_Plus, kp, X11(78), {Vk::Add, Vk::Add, true}},
      {"keypad -", Qt::Key_Minus, kp, X11(74), {Vk::Subtract, Vk::Subtract, true}},
      {"keypad /", Qt::Key_Slash, kp, X11(98), {Vk::Divide, Vk::Divide, true}},
      {"keypad decimal comma", Qt::Key_Comma, kp, X11(83), {Vk::Decimal, Vk::Decimal, true}},
      {"keypad Enter", Qt::Key_Enter, kp, X11(96), {Vk::Return, Vk::Return, true}},
      {"main Enter", Qt::Key_Return, 0, X11(28), {Vk::Return, Vk::Return, false}},
      {"main minus", Qt::Key_Minus, 0, X11(12), {Vk::OemMinus, Vk::OemMinus, false}},
      // Left and right modifiers.
      {"left Shift", Qt::Key_Shift, Qt::ShiftModifier, X11(42), {Vk::Shift, Vk::LShift, false}},
      {"right Shift", Qt::Key_Shift, Qt::ShiftModifier, X11(54), {Vk::Shift, Vk::RShift, false}},
      {"left Ctrl", Qt::Key_Control, Qt::ControlModifier, X11(29), {Vk::Control, Vk::LControl, false}},
      {"right Ctrl", Qt::Key_Control, Qt::ControlModifier, X11(97), {Vk::Control, Vk::RControl, false}},
      {"left Alt", Qt::Key_Alt, Qt::AltModifier, X11(56), {Vk::Menu, Vk::LMenu, false}},
      {"right Alt", Qt::Key_Alt, Qt::AltModifier, X11(100), {Vk::Menu, Vk::RMenu, false}},
      {"Shift without a key code", Qt::Key_Shift, 0, 0, {Vk::Shift, Vk::Shift, false}},
      {"AltGr selects characters only", Qt::Key_AltGr, 0, X11(100), {}},
      // Punctuation by its US place, whatever the layout types there.
      {"US semicolon", Qt::Key_Semicolon, 0, X11(39), {Vk::Oem1, Vk::Oem1, false}},
      {"German o-umlaut on the semicolon key", 0xD6, 0, X11(39), {Vk::Oem1, Vk::Oem1, false}},
      {"German sharp s on the minus key", 0xDF, 0, X11(12), {Vk::OemMinus, Vk::OemMinus, false}},
      {"dead circumflex on the grave key", Qt::Key_Dead_Circumflex, 0, X11(41), {Vk::Oem3, Vk::Oem3, false}},
      {"dead acute on the equals key", Qt::Key_Dead_Acute, 0, X11(13), {Vk::OemPlus, Vk::OemPlus, false}},
      {"key left of Z", Qt::Key_Less, 0, X11(86), {Vk::Oem102, Vk::Oem102, false}},
      {"slash without a key code", Qt::Key_Slash, 0, 0, {Vk::Oem2, Vk::Oem2, false}},
      {"question mark without a key code", Qt::Key_Question, Qt::ShiftModifier, 0, {Vk::Oem2, Vk::Oem2, false}},
      {"bracket without a key code", Qt::Key_BracketLeft, 0, 0, {Vk::Oem4, Vk::Oem4, false}},
      // Named keys.
      {"Escape", Qt::Key_Escape, 0, X11(1), {Vk::Escape, Vk::Escape, false}},
      {"Backtab is Tab", Qt::Key_Backtab, Qt::ShiftModifier, X11(15), {Vk::Tab, Vk::Tab, false}},
      {"Page Down", Qt::Key_PageDown, 0, X11(109), {Vk::Next, Vk::Next, false}},
      {"Delete", Qt::Key_Delete, 0, X11(111), {Vk::Delete, Vk::Delete, false}},
      {"Menu key", Qt::Key_Menu, 0, X11(127), {Vk::Apps, Vk::Apps, false}},
      {"Caps Lock", Qt::Key_CapsLock, 0, X11(58), {Vk::Capital, Vk::Capital, false}},
      {"Num Lock", Qt::Key_NumLock, 0, X11(69), {Vk::NumLock, Vk::NumLock, false}},
      {"Print", Qt::Key_Print, 0, X11(99), {Vk::Snapshot, Vk::Snapshot, false}},
      {"a key with no virtual key", Qt::Key_MediaPlay, 0, 0, {}},
  };
  for (const TKeyCase& c : cases) {
    // The trace adds the row's name to a failure, and as EXPECT doesn't stop the loop, one run
    // reports every row that is wrong.
    SCOPED_TRACE(c.What);
    const TMappedKey got = VirtualKeyFromToolkit(c.Key, c.Modifiers, c.ScanCode);
    EXPECT_EQ(got.Key, c.Expected.Key);
    EXPECT_EQ(got.Sided, c.Expected.Sided);
    EXPECT_EQ(got.Keypad, c.Expected.Keypad);
  }
}

TEST(KeyMapTest, ShiftStateFromModifiers) {
  EXPECT_EQ(ShiftStateFromToolkit(0), 0);
  EXPECT_EQ(ShiftStateFromToolkit(Qt::ShiftModifier | Qt::ControlModifier),
            ShiftState::Shift | ShiftState::Ctrl);
  // The keypad bit says where a key sits, not what is held down, so it must leave no trace in the
  // shift state.
  EXPECT_EQ(ShiftStateFromToolkit(Qt::AltModifier | Qt::KeypadModifier), ShiftState::Alt);
}

}  // namespace
}  // namespace qlx::platform
