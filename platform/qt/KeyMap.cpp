// The one table from Qt keys and X11 key codes to virtual keys.
#include "platform/Keys.h"

#include <QGuiApplication>

#include <array>
#include <utility>

namespace qlx::platform {

namespace {

// X11 key codes are evdev codes plus 8.
constexpr uint32_t X11(uint32_t evdev) { return evdev + 8; }

// Keys that map by their position whatever the layout: punctuation by its US place, and the
// modifiers by side. Letters and digits only fall back to their position when the layout
// gives no Latin letter (a Cyrillic layout, say), as the virtual keys of such layouts do.
struct TPositionKey {
  uint32_t ScanCode;
  TVirtualKey Key;
  TVirtualKey Sided;
};
constexpr TPositionKey kPositionKeys[] = {
    {X11(12), Vk::OemMinus, Vk::OemMinus},   {X11(13), Vk::OemPlus, Vk::OemPlus},
    {X11(26), Vk::Oem4, Vk::Oem4},           {X11(27), Vk::Oem6, Vk::Oem6},
    {X11(39), Vk::Oem1, Vk::Oem1},           {X11(40), Vk::Oem7, Vk::Oem7},
    {X11(41), Vk::Oem3, Vk::Oem3},           {X11(43), Vk::Oem5, Vk::Oem5},
    {X11(51), Vk::OemComma, Vk::OemComma},   {X11(52), Vk::OemPeriod, Vk::OemPeriod},
    {X11(53), Vk::Oem2, Vk::Oem2},           {X11(86), Vk::Oem102, Vk::Oem102},
    {X11(42), Vk::Shift, Vk::LShift},        {X11(54), Vk::Shift, Vk::RShift},
    {X11(29), Vk::Control, Vk::LControl},    {X11(97), Vk::Control, Vk::RControl},
    {X11(56), Vk::Menu, Vk::LMenu},          {X11(100), Vk::Menu, Vk::RMenu},
    {X11(125), Vk::LWin, Vk::LWin},          {X11(126), Vk::RWin, Vk::RWin},
};

// Letter and digit rows by position, for layouts without Latin letters.
constexpr std::pair<uint32_t, char> kLetterPositions[] = {
    {X11(2), '1'},  {X11(3), '2'},  {X11(4), '3'},  {X11(5), '4'},  {X11(6), '5'},
    {X11(7), '6'},  {X11(8), '7'},  {X11(9), '8'},  {X11(10), '9'}, {X11(11), '0'},
    {X11(16), 'Q'}, {X11(17), 'W'}, {X11(18), 'E'}, {X11(19), 'R'}, {X11(20), 'T'},
    {X11(21), 'Y'}, {X11(22), 'U'}, {X11(23), 'I'}, {X11(24), 'O'}, {X11(25), 'P'},
    {X11(30), 'A'}, {X11(31), 'S'}, {X11(32), 'D'}, {X11(33), 'F'}, {X11(34), 'G'},
    {X11(35), 'H'}, {X11(36), 'J'}, {X11(37), 'K'}, {X11(38), 'L'}, {X11(44), 'Z'},
    {X11(45), 'X'}, {X11(46), 'C'}, {X11(47), 'V'}, {X11(48), 'B'}, {X11(49), 'N'},
    {X11(50), 'M'},
};

// Keys of the toolkit that name their virtual key directly.
constexpr std::pair<int, TVirtualKey> kNamedKeys[] = {
    {Qt::Key_Escape, Vk::Escape},     {Qt::Key_Tab, Vk::Tab},         {Qt::Key_Backtab, Vk::Tab},
    {Qt::Key_Backspace, Vk::Back},    {Qt::Key_Return, Vk::Return},   {Qt::Key_Enter, Vk::Return},
    {Qt::Key_Insert, Vk::Insert},     {Qt::Key_Delete, Vk::Delete},   {Qt::Key_Pause, Vk::Pause},
    {Qt::Key_Print, Vk::Snapshot},    {Qt::Key_SysReq, Vk::Snapshot}, {Qt::Key_Clear, Vk::Clear},
    {Qt::Key_Home, Vk::Home},         {Qt::Key_End, Vk::End},         {Qt::Key_Left, Vk::Left},
    {Qt::Key_Up, Vk::Up},             {Qt::Key_Right, Vk::Right},     {Qt::Key_Down, Vk::Down},
    {Qt::Key_PageUp, Vk::Prior},      {Qt::Key_PageDown, Vk::Next},   {Qt::Key_Shift, Vk::Shift},
    {Qt::Key_Control, Vk::Control},   {Qt::Key_Alt, Vk::Menu},        {Qt::Key_CapsLock, Vk::Capital},
    {Qt::Key_NumLock, Vk::NumLock},   {Qt::Key_ScrollLock, Vk::Scroll}, {Qt::Key_Super_L, Vk::LWin},
    {Qt::Key_Super_R, Vk::RWin},      {Qt::Key_Meta, Vk::LWin},       {Qt::Key_Menu, Vk::Apps},
    {Qt::Key_Help, Vk::Help},         {Qt::Key_Space, Vk::Space},     {Qt::Key_Select, Vk::Select},
    {Qt::Key_Cancel, Vk::Cancel},
};

// Punctuation typed on a US layout, for platforms that give no key code (the off-screen one).
constexpr std::pair<char, TVirtualKey> kUsPunctuation[] = {
    {';', Vk::Oem1}, {':', Vk::Oem1}, {'=', Vk::OemPlus}, {'+', Vk::OemPlus},
    {',', Vk::OemComma}, {'<', Vk::OemComma}, {'-', Vk::OemMinus}, {'_', Vk::OemMinus},
    {'.', Vk::OemPeriod}, {'>', Vk::OemPeriod}, {'/', Vk::Oem2}, {'?', Vk::Oem2},
    {'`', Vk::Oem3}, {'~', Vk::Oem3}, {'[', Vk::Oem4}, {'{', Vk::Oem4},
    {'\\', Vk::Oem5}, {'|', Vk::Oem5}, {']', Vk::Oem6}, {'}', Vk::Oem6},
    {'\'', Vk::Oem7}, {'"', Vk::Oem7},
};

// Keypad keys as the toolkit reports them with the keypad modifier.
TVirtualKey KeypadKey(int key) {
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return TVirtualKey(Vk::Numpad0 + (key - Qt::Key_0));
  switch (key) {
    case Qt::Key_Asterisk: return Vk::Multiply;
    case Qt::Key_Plus: return Vk::Add;
    case Qt::Key_Minus: return Vk::Subtract;
    case Qt::Key_Slash: return Vk::Divide;
    case Qt::Key_Period:
    case Qt::Key_Comma: return Vk::Decimal;  // the keypad's decimal key, whatever it types
    default: return 0;  // navigation keys (Num Lock off), Enter, Clear: as their main keys
  }
}

TVirtualKey NamedKey(int key) {
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return TVirtualKey(Vk::F1 + (key - Qt::Key_F1));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return TVirtualKey(key);
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return TVirtualKey(key);
  for (const auto& [toolkit, vk] : kNamedKeys)
    if (toolkit == key) return vk;
  for (const auto& [ch, vk] : kUsPunctuation)
    if (key == int(uchar(ch))) return vk;
  return 0;
}

TMappedKey MapToolkitKey(int32_t toolkitKey, uint32_t toolkitModifiers, uint32_t nativeScanCode) {
  // AltGr only selects the characters of the layout; it is no key of its own.
  if (toolkitKey == Qt::Key_AltGr) return {};
  if (toolkitModifiers & Qt::KeypadModifier) {
    if (const TVirtualKey vk = KeypadKey(toolkitKey)) return {vk, vk, true};
    const TVirtualKey vk = NamedKey(toolkitKey);
    return vk ? TMappedKey{vk, vk, true} : TMappedKey{};
  }
  // A Latin letter or digit keeps its own key, so the layout decides (the key left of Enter
  // types M on a French layout and is Vk 'M' there).
  if ((toolkitKey >= Qt::Key_0 && toolkitKey <= Qt::Key_9) ||
      (toolkitKey >= Qt::Key_A && toolkitKey <= Qt::Key_Z))
    return {TVirtualKey(toolkitKey), TVirtualKey(toolkitKey), false};
  if (nativeScanCode != 0) {
    for (const TPositionKey& p : kPositionKeys)
      if (p.ScanCode == nativeScanCode) return {p.Key, p.Sided, false};
  }
  if (const TVirtualKey vk = NamedKey(toolkitKey)) return {vk, vk, false};
  if (nativeScanCode != 0) {
    for (const auto& [code, ch] : kLetterPositions)
      if (code == nativeScanCode) return {TVirtualKey(ch), TVirtualKey(ch), false};
  }
  return {};
}

}  // namespace

TMappedKey VirtualKeyFromToolkit(int32_t toolkitKey, uint32_t toolkitModifiers, uint32_t nativeScanCode) {
  TMappedKey mapped = MapToolkitKey(toolkitKey, toolkitModifiers, nativeScanCode);
  mapped.Dead = toolkitKey >= Qt::Key_Dead_Grave && toolkitKey <= Qt::Key_Dead_Longsolidusoverlay;
  return mapped;
}


TShiftState ShiftStateFromToolkit(uint32_t toolkitModifiers) {
  TShiftState state = 0;
  if (toolkitModifiers & Qt::ShiftModifier) state |= ShiftState::Shift;
  if (toolkitModifiers & Qt::AltModifier) state |= ShiftState::Alt;
  if (toolkitModifiers & Qt::ControlModifier) state |= ShiftState::Ctrl;
  return state;
}

TShiftState CurrentShiftState() {
  if (!QGuiApplication::instance()) return 0;
  TShiftState state = ShiftStateFromToolkit(QGuiApplication::queryKeyboardModifiers());
  const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
  if (buttons & Qt::LeftButton) state |= ShiftState::Left;
  if (buttons & Qt::RightButton) state |= ShiftState::Right;
  if (buttons & Qt::MiddleButton) state |= ShiftState::Middle;
  return state;
}

}  // namespace qlx::platform
