#include "foundation/controls/HotKeyControl.h"

#include "platform/Unicode.h"

namespace qlx {

namespace Vk = platform::Vk;
namespace ShiftState = platform::ShiftState;

namespace {

// Keys whose press may type a character in some layout: letters, digits, the keypad's digits
// and operators (Num Lock on), punctuation and Space.
bool MayTypeCharacter(platform::TVirtualKey key) {
  return key == Vk::Space || (key >= Vk::Key0 && key <= 0x5A) || (key >= Vk::Numpad0 && key <= Vk::Divide) ||
         (key >= Vk::Oem1 && key <= Vk::Oem102);
}

}  // namespace

THotKeyControl::THotKeyControl() : TWindow(nullptr, platform::TWindowKind::Child) {
  // Tab combinations are captured too, as in the desktop's hot-key boxes.
  SetWantTabs(true);
  SetCursor(platform::TCursorShape::IBeam);
}

void THotKeyControl::Attach(platform::TForm& form, const std::string& name) {
  Form = &form;
  Name = name;
  form.AttachWindow(name, *this, this);
}

void THotKeyControl::SetControlValue(int32_t value) {
  FHotKey.SetHotKey(THotKeyValue(value));
  Invalidate();
}

void THotKeyControl::Changed() {
  Invalidate();
  if (FHotKey.HotKey() == FShownValue && FHotKey.Text() == FShownText) return;
  FShownValue = FHotKey.HotKey();
  FShownText = FHotKey.Text();
  if (Form) Form->NotifyChange(Name);
}

void THotKeyControl::TakeWaitingKeyUntyped() {
  // The character of a key press arrives with the press itself: a key still waiting at the
  // next key event typed nothing (a dead key, or none in this layout), so it is a hot key.
  if (FWaitingKey == 0) return;
  const platform::TVirtualKey key = FWaitingKey;
  FWaitingKey = 0;
  FHotKey.KeyDown(key, FWaitingShift, {});
  Changed();
}

bool THotKeyControl::OnKeyDown(const platform::TMappedKey& key, platform::TShiftState shift, bool) {
  const platform::TShiftState mods = shift & (ShiftState::Shift | ShiftState::Alt | ShiftState::Ctrl);
  TakeWaitingKeyUntyped();
  // Without Ctrl or Alt a character key may only type text: its character decides.
  if (!key.Keypad && MayTypeCharacter(key.Key) && !(mods & (ShiftState::Ctrl | ShiftState::Alt))) {
    FWaitingKey = key.Key;
    FWaitingShift = mods;
    return false;
  }
  FHotKey.KeyDown(key.Key, mods, {});
  Changed();
  return true;
}

void THotKeyControl::OnChar(char16_t unit) {
  if (FWaitingKey == 0) return;
  const platform::TVirtualKey key = FWaitingKey;
  FWaitingKey = 0;
  FHotKey.KeyDown(key, FWaitingShift, platform::Utf16ToUtf8(String(1, unit)));
  Changed();
}

bool THotKeyControl::OnKeyUp(const platform::TMappedKey& key, platform::TShiftState shift) {
  TakeWaitingKeyUntyped();
  FHotKey.KeyUp(key.Key, shift & (ShiftState::Shift | ShiftState::Alt | ShiftState::Ctrl));
  Changed();
  return true;
}

void THotKeyControl::OnFocus(bool focused) {
  if (!focused) {
    FHotKey.FocusLost();
    Changed();
  }
  Invalidate();
}

void THotKeyControl::OnMouseDown(platform::TMouseButton, platform::TShiftState, TPoint) { SetFocus(); }

void THotKeyControl::OnPaint(platform::TCanvas& canvas, const TRect&) {
  const TControlThemeColors& theme = ControlTheme();
  const TSize size = ClientSize();
  canvas.FillRect({0, 0, size.Width, size.Height}, theme.Window);
  canvas.FrameRect({0, 0, size.Width, size.Height}, theme.Frame);
  const String text = platform::Utf8ToUtf16(FHotKey.Text());
  const int32_t y = (size.Height - FText.Height()) / 2;
  FText.Draw(canvas, 4, y, text, theme.Text, size.Width - 8);
  if (HasFocus()) {
    // The caret always stands at the end: the box is never edited by hand.
    const int32_t x = 4 + FText.Width(text);
    canvas.FillRect({x, y, x + 1, y + FText.Height()}, theme.Text);
  }
}

}  // namespace qlx
