// The colour palette in windows: TColorPalForm shows a TColorPal as a drop-down that never
// takes the focus, and TColorPalComboBox is the owner-drawn box that opens it right under
// itself and reports a change when a colour is chosen. On a form the box fills an owner-drawn
// control and answers Value with the colour.
#pragma once

#include "foundation/colors/ColorPal.h"
#include "platform/Forms.h"
#include "platform/Window.h"

#include <memory>
#include <string>

namespace qlx {

// The palette as a drop-down: a borderless stay-on-top window that never takes the focus
// from the control that opened it and hides on Esc or when that control loses the focus. It
// belongs to that control's window, so that a modal dialog holding the control lets its
// clicks through as it does the dialog's own.
class TColorPalForm : public platform::TWindow {
 public:
  explicit TColorPalForm(platform::TWindow* owner = nullptr);
  TColorPal& Palette() { return FPalette; }
  // Gives the focus back to the control that owns the palette.
  std::function<void()> OnRestoreFocus;

  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  void OnMouseUp(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  void OnMouseMove(platform::TShiftState shift, TPoint point) override;
  void OnMouseLeave() override;
  bool OnKeyDown(const platform::TMappedKey& key, platform::TShiftState shift, bool autoRepeat) override;

 private:
  TColorPal FPalette;
};

// The colour combo box: an owner-drawn box showing the chosen colour that opens its palette
// form right under itself; choosing a colour closes the palette and reports a change. The
// keyboard stays with the box: F4 or Alt+Down opens the palette, the arrows, Home and End move
// through its buttons, Enter or Space chooses and Esc closes it. On a form it fills an
// owner-drawn control and answers Value with the colour.
class TColorPalComboBox : public platform::TWindow, public platform::ICustomControl {
 public:
  TColorPalComboBox();
  ~TColorPalComboBox() override;

  TColorPal& Palette() { return FForm->Palette(); }
  TColorPalForm& PaletteForm() { return *FForm; }
  TColor Color() const { return FForm->Palette().CurrentColor; }
  void SetColor(TColor color);
  void Attach(platform::TForm& form, const std::string& name);

  // Opens the palette under the box (the box's drop-down).
  void DropDown();
  bool DroppedDown() const;
  void CloseUp();
  // Fires when a colour has been chosen.
  std::function<void()> OnChange;

  // Paints the edit area (also used to check the drawing without a window).
  void PaintBox(platform::TCanvas& canvas, TSize size, bool focused);

  int32_t ControlValue() const override { return int32_t(Color()); }
  void SetControlValue(int32_t value) override { SetColor(TColor(value)); }
  std::string ControlText() const override;

  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  bool OnKeyDown(const platform::TMappedKey& key, platform::TShiftState shift, bool autoRepeat) override;
  void OnFocus(bool focused) override;

 private:
  // The keys of the open palette; true when used.
  bool PaletteKey(const platform::TMappedKey& key, platform::TShiftState shift);

  std::unique_ptr<TColorPalForm> FForm;
  platform::TForm* Form = nullptr;
  std::string Name;
  TControlText FText;
};

}  // namespace qlx
