// The hot-key box on a real window: a read-only, edit-like control that turns key presses
// into combinations through THotKey and shows its text. Keys that may type a character wait
// for that character, so a plain printable key is told apart from a combination the way the
// keyboard layout decides. On a form it fills an owner-drawn control: Value is the
// combination, Text what the box shows.
#pragma once

#include "foundation/colors/ControlTheme.h"
#include "foundation/controls/HotKeyEdit.h"
#include "platform/Forms.h"
#include "platform/Window.h"

#include <string>

namespace qlx {

class THotKeyControl : public platform::TWindow, public platform::ICustomControl {
 public:
  THotKeyControl();

  THotKey& HotKey() { return FHotKey; }
  void Attach(platform::TForm& form, const std::string& name);

  int32_t ControlValue() const override { return int32_t(FHotKey.HotKey()); }
  void SetControlValue(int32_t value) override;
  std::string ControlText() const override { return FHotKey.Text(); }

  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  bool OnKeyDown(const platform::TMappedKey& key, platform::TShiftState shift, bool autoRepeat) override;
  bool OnKeyUp(const platform::TMappedKey& key, platform::TShiftState shift) override;
  void OnChar(char16_t unit) override;
  void OnFocus(bool focused) override;
  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;

 private:
  void Changed();

  THotKey FHotKey;
  TControlText FText;
  platform::TForm* Form = nullptr;
  std::string Name;
  // A key that may type a character waits here for OnChar.
  void TakeWaitingKeyUntyped();

  platform::TVirtualKey FWaitingKey = 0;
  platform::TShiftState FWaitingShift = 0;
  uint32_t FShownValue = 0;
  std::string FShownText;
};

}  // namespace qlx
