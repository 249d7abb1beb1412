// Picking colours from the program palette: the palette itself (Auto first, then the user's
// colours, 72 by default), TColorPal, a grid of swatch buttons eight to a row under up to two
// special entries and above "More Colors..." and "Customize...", with a row of its own for a
// current colour that is not in the palette; TColorPalForm, the palette as a drop-down
// window; and TColorPalComboBox, the owner-drawn box that opens it. Layout, clicks and
// painting are toolkit-free; the windows only forward input.
#pragma once

#include "foundation/ColorManager.h"
#include "foundation/ControlTheme.h"
#include "platform/Forms.h"
#include "platform/Window.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qlx {

inline constexpr TColor kNoColor = 0x80000000;   // CurrentColor: nothing chosen
inline constexpr TColor kNoSwatch = 0xFE000000;  // a special entry without a swatch

// The 72 colours of the built-in palette, in order.
const std::vector<TColor>& DefaultPaletteColors();
// The program palette: its first entry is always Auto (kAutoColor).
std::vector<TColor>& ProgramColorPalette();
// The colour last chosen in the system colour dialog (the "MoreCols" setting).
TColor& LastMoreColor();
// The settings text of the palette's colours after Auto: hex of each colour's four bytes, low
// byte first, "?" for none, empty for the built-in 72. A malformed text reads as false and
// leaves the colours as they were.
std::string PaletteColorsToText(const std::vector<TColor>& colors);
bool PaletteColorsFromText(const std::string& text, std::vector<TColor>& colors);

// The program palette and the last "More Colors" colour from their settings ("ColPal" and
// "MoreCols"), and back; a malformed "ColPal" gives the built-in palette.
void LoadProgramColorPalette(const std::string& colPal, int32_t moreCols);
void SaveProgramColorPalette(std::string& colPal, int32_t& moreCols);

// The system colour dialog, starting at the colour; false when cancelled. Without an
// installed runner it is the desktop's dialog; tests install their own answer.
using TColorDialogRunner = std::function<bool(TColor& color)>;
void SetColorDialogRunner(TColorDialogRunner runner);
bool RunColorDialog(TColor& color);

// What the palette asks of the hot-key manager for its hints (commands 704 and 705 are the
// text and highlight colour commands): the key of a command, the key of a colour command with
// a colour argument; empty for none.
struct TColorPalHotKeys {
  std::function<std::string(int32_t commandId)> CommandKey;
  std::function<std::string(int32_t commandId, TColor color)> ColorCommandKey;
};
TColorPalHotKeys& ColorPalHotKeys();

struct TColorPalSpecial {
  bool Shown = false;
  TColor Value = 0;
  TColor Swatch = kNoSwatch;
  String Caption;
};

enum class TColorPalButtonKind : uint8_t { Special, Color, Add, MoreColors, Customize };

struct TColorPalButton {
  TColorPalButtonKind Kind = TColorPalButtonKind::Color;
  TColor Value = 0;
  TRect Bounds;
  bool Pressed = false;
  String Hint;
};

class TColorPal {
 public:
  TColorPal();

  TColorPalSpecial Specials[2];
  TColor CurrentColor = kNoColor;
  int32_t CommandId = 0;

  // Lays the buttons out for the current colour, the specials and the program palette.
  void BuildButtons();
  TSize Size() const { return FSize; }
  const std::vector<TColorPalButton>& Buttons() const { return FButtons; }
  // The current colour lies outside the palette and the specials: it has a row of its own.
  bool HasCustomRow() const { return FCustom; }
  const TRect& CustomLabelRect() const { return FLabelRect; }
  const TRect& SeparatorRect() const { return FSeparator; }
  // The button under a point (-1: none), the button of a kind (the first; -1: none).
  int32_t ButtonAt(TPoint point) const;
  int32_t FindButton(TColorPalButtonKind kind, TColor value = 0) const;

  void Click(int32_t button);
  void MouseMove(TPoint point);
  void MouseDown(TPoint point);
  void MouseUp(TPoint point);
  int32_t HotButton() const { return FHot; }

  void Paint(platform::TCanvas& canvas);

  std::function<void()> OnPaletteResize;
  std::function<void()> OnColorSelected;
  std::function<void()> OnRestoreFocus;
  std::function<void()> OnPaletteChanged;
  std::function<void()> OnInvalidate;

 private:
  void UpdatePressed();
  void PaintButton(platform::TCanvas& canvas, const TColorPalButton& button, bool hot);

  std::vector<TColorPalButton> FButtons;
  TSize FSize;
  bool FCustom = false;
  TRect FLabelRect;
  TRect FSeparator;
  int32_t FHot = -1;
  int32_t FDown = -1;
  TControlText FText;
};

// The palette as a drop-down: a borderless stay-on-top window that never takes the focus
// from the control that opened it and hides on Esc or when that control loses the focus.
class TColorPalForm : public platform::TWindow {
 public:
  TColorPalForm();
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
// form right under itself; choosing a colour closes the palette and reports a change. On a
// form it fills an owner-drawn control and answers Value with the colour.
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
  std::unique_ptr<TColorPalForm> FForm;
  platform::TForm* Form = nullptr;
  std::string Name;
  TControlText FText;
};

}  // namespace qlx
