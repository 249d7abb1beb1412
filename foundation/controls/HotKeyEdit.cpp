/*
 * Packs key combinations into a 32-bit value, names them for display and runs the state behind a
 * box that records one. A press enters KeyDown, which shows held modifiers, passes over typed
 * characters or hands a finished value to SetHotKey, where value, text and the pending-chord flag
 * are set together. KeyUp and FocusLost then tidy up text or chords left incomplete. Calls must
 * arrive in the order of the key events, because a pending chord changes what the next KeyDown
 * means.
 */
#include "foundation/controls/HotKeyEdit.h"

namespace qlx {
namespace {

namespace Vk = platform::Vk;
namespace Shift = platform::ShiftState;

constexpr platform::TShiftState kModifierBits = Shift::Shift | Shift::Alt | Shift::Ctrl;

bool IsModifierKey(uint16_t key) { return key == Vk::Shift || key == Vk::Control || key == Vk::Menu; }

// Keys that cannot be a combination: lock keys toggle state, Esc leaves the box.
bool IsRefusedKey(uint16_t key) {
  return key == Vk::Capital || key == Vk::Escape || key == Vk::NumLock || key == Vk::Scroll;
}

}  // namespace

// Each part is masked to its own byte, so the parts can be joined with OR. Key 'A' (0x41) without
// modifiers gives 0x4100, and a second key 'B' (0x42) makes it 0x424100.
THotKeyValue MakeHotKeyValue(platform::TShiftState shift, uint16_t key, uint16_t secondKey) {
  return (shift & kModifierBits) | static_cast<uint32_t>(key & 0xFF) << 8 |
         static_cast<uint32_t>(secondKey & 0xFF) << 16;
}

platform::TShiftState HotKeyShiftState(THotKeyValue value) { return value & kModifierBits; }
uint16_t HotKeyKey(THotKeyValue value) { return (value >> 8) & 0xFF; }
uint16_t HotKeyChordKey(THotKeyValue value) { return (value >> 16) & 0xFF; }

std::string ShiftStateText(platform::TShiftState shift) {
  std::string text;
  if (shift & Shift::Ctrl) text += "Ctrl+";
  if (shift & Shift::Shift) text += "Shift+";
  if (shift & Shift::Alt) text += "Alt+";
  return text;
}

std::string VirtualKeyName(uint16_t key) {
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, static_cast<char>(key));
  if (key >= Vk::F1 && key <= Vk::F1 + 23) return "F" + std::to_string(key - Vk::F1 + 1);
  if (key >= Vk::Numpad0 && key <= Vk::Numpad0 + 9) return "Num " + std::to_string(key - Vk::Numpad0);
  switch (key) {
    case Vk::Back: return "BkSp";
    case Vk::Tab: return "Tab";
    case Vk::Clear: return "Clear";
    case Vk::Return: return "Enter";
    case Vk::Pause: return "Pause";
    case Vk::Escape: return "Esc";
    case Vk::Space: return "Space";
    case Vk::Prior: return "PgUp";
    case Vk::Next: return "PgDn";
    case Vk::End: return "End";
    case Vk::Home: return "Home";
    case Vk::Left: return "Left";
    case Vk::Up: return "Up";
    case Vk::Right: return "Right";
    case Vk::Down: return "Down";
    case Vk::Insert: return "Ins";
    case Vk::Delete: return "Del";
    case Vk::Apps: return "Menu";
    case Vk::Multiply: return "Num *";
    case Vk::Add: return "Num +";
    case Vk::Subtract: return "Num -";
    case Vk::Decimal: return "Num Del";
    case Vk::Divide: return "Num /";
    case Vk::Oem1: return ";";
    case Vk::OemPlus: return "=";
    case Vk::OemComma: return ",";
    case Vk::OemMinus: return "-";
    case Vk::OemPeriod: return ".";
    case Vk::Oem2: return "/";
    case Vk::Oem3: return "`";
    case Vk::Oem4: return "[";
    case Vk::Oem5: return "\\";
    case Vk::Oem6: return "]";
    case Vk::Oem7: return "'";
    case Vk::Oem102: return "<";
    default:
      // Codes no key has (0x3A-0x40) arrive from typed characters, "=" after Alt: the
      // character names them.
      if (key >= 0x3A && key <= 0x40) return std::string(1, static_cast<char>(key));
      return {};
  }
}

std::string HotKeyToText(THotKeyValue value) {
  if (value == 0) return {};
  std::string text = ShiftStateText(HotKeyShiftState(value)) + VirtualKeyName(HotKeyKey(value));
  if (HotKeyChordKey(value) != 0) text += ", " + VirtualKeyName(HotKeyChordKey(value));
  return text;
}

bool KeyTypesPrintableChar(uint16_t key, platform::TShiftState shift, const std::string& typed) {
  // With Alt held the press counts as a combination whatever the layout typed.
  if (shift & Shift::Alt) return false;
  if (key == Vk::Space && (shift & kModifierBits) == Shift::Ctrl) return false;
  // Control characters are no printable text: Ctrl+A typically yields 0x01, so it goes on as a
  // combination.
  if (typed.empty() || static_cast<unsigned char>(typed[0]) < 32 || typed[0] == 0x7F) return false;
  // Exactly one character: one lead byte, the rest continuation bytes.
  size_t characters = 0;
  // The two bytes C3 A9 count as one character, since A9 is a continuation byte.
  for (char c : typed)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
  return characters == 1;
}

THotKey::THotKey() { SetHotKey(0); }

void THotKey::SetHotKey(THotKeyValue value) {
  // A refused key clears the whole combination, modifiers included, so pressing Esc empties the
  // box.
  if (IsRefusedKey(HotKeyKey(value))) value = 0;
  FValue = value;
  FText = value == 0 ? NoneText : HotKeyToText(value);
  FChordPending = false;
}

void THotKey::KeyDown(uint16_t key, platform::TShiftState shift, const std::string& typed) {
  shift &= kModifierBits;
  // Keypad 5 without Num Lock reports Clear; it is the same key unless Alt alone is held.
  if (key == Vk::Clear && shift != Shift::Alt) key = Vk::Numpad0 + 5;
  if (FChordPending) {
    // The second-key byte is still zero while a chord is pending, so OR puts the new key there.
    // Modifiers held for the second stroke are not stored, and SetHotKey ends the wait.
    if (!IsModifierKey(key)) SetHotKey(FValue | MakeHotKeyValue(0, 0, key));
    return;
  }
  if (IsModifierKey(key)) {
    // A zero value marks the text as a mere preview of held modifiers; KeyUp relies on this to
    // know it may replace the text.
    FValue = 0;
    FText = ShiftStateText(shift);
    return;
  }
  if (KeyTypesPrintableChar(key, shift, typed)) return;
  THotKeyValue value = MakeHotKeyValue(shift, key);
  // The callback is tested first because calling an empty std::function throws.
  if (!IsChordPrefix || !IsChordPrefix(value)) {
    SetHotKey(value);
  } else if (AllowChords) {
    SetHotKey(value);
    FText += ", ";
    // This must follow SetHotKey, which resets the flag and rewrites the text.
    FChordPending = true;
  } else {
    SetHotKey(0);
  }
}

void THotKey::KeyUp(uint16_t key, platform::TShiftState shift) {
  // A finished combination stays on show while its modifiers are released.
  if (FChordPending || !IsModifierKey(key) || FValue != 0) return;
  shift &= kModifierBits;
  FText = shift != 0 ? ShiftStateText(shift) : NoneText;
}

void THotKey::FocusLost() {
  // SetHotKey also clears the pending flag. The next line then removes a modifier preview such as
  // "Ctrl+" that has no key.
  if (FChordPending) SetHotKey(0);
  if (FValue == 0) FText = NoneText;
}

}  // namespace qlx
