// Picking the interface's base colour (the colour the bars, menus and panels are derived
// from): TGuiColorPal, a panel with a Light and a Dark button, red, green and blue sliders,
// seven light and seven dark preset swatches and a preview; TGuiColorPalForm, the panel as a
// drop-down; and TGuiColorPalComboBox, the box that shows the colour as a swatch and drops the
// panel down instead of a list. A choice is written at once and the interface follows while
// the user chooses: at the next tick after a click, and once a dragged slider has rested.
#pragma once

#include "foundation/colors/ControlTheme.h"
#include "platform/Forms.h"
#include "platform/Window.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace qlx {

// The selected colour mode's interface colour; writing it changes nothing on screen until
// the interface is applied.
TColor GuiBaseColour();
void WriteGuiBaseColour(TColor colour);

inline constexpr int kGuiSwatchCount = 14;  // seven light (top row), then seven dark
inline constexpr uint32_t kGuiSliderRestMs = 200;

// A vertical slider holding a negated component, so that up is brighter.
struct TGuiColorSlider {
  int32_t Min = -255, Max = -160;
  int32_t Position = -255;
  int32_t TickStep = 6;
  TRect Track;
};

class TGuiColorPal {
 public:
  TGuiColorPal();

  static TColor SwatchColour(int index);

  // Where the colour comes from and goes; by default the selected colour mode's interface
  // colour, and the whole interface applied.
  std::function<TColor()> ReadBase = GuiBaseColour;
  std::function<void(TColor)> WriteBase = WriteGuiBaseColour;
  std::function<void()> ApplyToInterface;
  // After a change has been applied.
  std::function<void()> OnChange;
  std::function<void()> OnInvalidate;

  // The controls take the current colour (and only then do changes count).
  void Fill();
  bool Filled() const { return FFilled; }
  bool Pending() const { return FPending; }
  bool DarkChecked() const { return FDark; }
  TColor LastLight() const { return FLastLight; }
  TColor LastDark() const { return FLastDark; }
  const TGuiColorSlider& Slider(int channel) const { return FSliders[size_t(channel)]; }

  void ChooseLight();
  void ChooseDark();
  void ChooseSwatch(int index);
  // The slider of channel 0 red, 1 green, 2 blue moved to a position at the tick.
  void MoveSlider(int channel, int32_t position, uint32_t tick);
  // The panel's timer: a pending change is applied once more than kGuiSliderRestMs have
  // passed since the slider's last move (a click's change at once).
  void Tick(uint32_t now);
  // The panel goes: a pending change is applied now.
  void ApplyPending();

  // Layout (scaled design pixels) and the parts in it.
  TSize Size() const { return FSize; }
  const TRect& LightButton() const { return FLightButton; }
  const TRect& DarkButton() const { return FDarkButton; }
  const TRect& Swatch(int index) const { return FSwatches[size_t(index)]; }
  const TRect& Preview() const { return FPreview; }
  // Where the slider's thumb stands, and the position a point on its track stands for.
  TRect ThumbRect(int channel) const;
  int32_t PositionAt(int channel, int32_t y) const;

  // The mouse: a press on a button or swatch chooses it, a press on a slider's track moves
  // the thumb there and drags it until the release. True while a slider is dragged.
  void MouseDown(TPoint point, uint32_t now);
  void MouseMove(TPoint point, uint32_t now);
  void MouseUp(TPoint point, uint32_t now);
  bool Dragging() const { return FDragged >= 0; }
  int32_t HotSwatch() const { return FHot; }

  // The keyboard: the panel remembers the colour it opened on; the arrows move the highlight
  // over the swatches (from the current colour's swatch, else the first) without choosing;
  // Enter chooses the highlighted swatch and Esc gives back the colour the panel opened on,
  // each applied at once.
  void BeginChoosing();
  void MoveHighlight(int columns, int rows);
  void ChooseHighlighted();
  void RestoreOpeningColour();

  void Paint(platform::TCanvas& canvas);

 private:
  void Arrange();
  void Change(TColor base, uint32_t tick);
  void Invalidate();
  void PaintSwatch(platform::TCanvas& canvas, const TRect& rect, TColor colour, bool current, bool hot);
  void PaintSlider(platform::TCanvas& canvas, int channel);
  void PaintChoice(platform::TCanvas& canvas, const TRect& rect, StringView caption, bool checked);

  TColor FLastLight = 0xFFFFFF;
  TColor FLastDark = 0x000000;
  bool FFilled = false;
  bool FPending = false;
  bool FDark = false;
  uint32_t FMoveTick = 0;
  std::array<TGuiColorSlider, 3> FSliders{};
  std::array<TRect, kGuiSwatchCount> FSwatches{};
  std::array<TRect, 3> FChannelLabels{};
  TRect FLightButton, FDarkButton, FPreview, FSliderBox;
  TSize FSize;
  int32_t FDragged = -1;
  int32_t FHot = -1;
  TColor FOpenedWith = 0xFFFFFF;
  TControlText FText;
};

// The panel as a drop-down: a borderless stay-on-top window that never takes the focus from
// the box that opened it; its timer applies the pending change.
class TGuiColorPalForm : public platform::TWindow {
 public:
  // Owned by the box's window, so that the dialog holding the box does not block it.
  explicit TGuiColorPalForm(platform::TWindow* owner);
  ~TGuiColorPalForm() override;
  TGuiColorPal& Palette() { return FPalette; }
  void Open(const TRect& screenBounds);
  void Close();
  // The panel lost the activation a click gave it; a key was pressed in it (true when used).
  std::function<void()> OnDeactivated;
  std::function<bool(const platform::TMappedKey&, platform::TShiftState)> OnKey;

 protected:
  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  void OnMouseUp(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  void OnMouseMove(platform::TShiftState shift, TPoint point) override;
  void OnMouseLeave() override;
  void OnCancelMode() override;
  void OnTimer(uint32_t id) override;
  void OnActivate(bool active) override;
  bool OnKeyDown(const platform::TMappedKey& key, platform::TShiftState shift, bool autoRepeat) override;

 private:
  TGuiColorPal FPalette;
};

// The box: the colour as a swatch; a click, F4 or Alt+Down drops the panel down under it (or
// above it where the work area ends), the loss of the focus closes it. While it is down the
// arrows move the highlight over the swatches, Enter chooses the highlighted one and closes
// the panel, and Esc closes it with the colour it opened on given back.
class TGuiColorPalComboBox : public platform::TWindow, public platform::ICustomControl {
 public:
  TGuiColorPalComboBox();
  ~TGuiColorPalComboBox() override;

  TGuiColorPal& Palette() { return FForm->Palette(); }
  TGuiColorPalForm& PaletteForm() { return *FForm; }
  void Attach(platform::TForm& form, const std::string& name);
  // Shows the colour the mode holds now.
  void Refresh();

  void DropDown();
  bool DroppedDown() const;
  void CloseUp();
  // After a change has been applied to the interface.
  std::function<void()> OnChange;

  void PaintBox(platform::TCanvas& canvas, TSize size, bool focused);

  int32_t ControlValue() const override;
  void SetControlValue(int32_t value) override;

 protected:
  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  bool OnKeyDown(const platform::TMappedKey& key, platform::TShiftState shift, bool autoRepeat) override;
  void OnFocus(bool focused) override;
  void OnMessage(uint32_t message, int64_t wParam, int64_t lParam) override;

 private:
  // Closes the panel unless the focus is in the box or the panel holds the activation.
  void CloseUnlessFocusedHere();
  // The keys of the dropped-down panel, wherever the keyboard is; true when used.
  bool PanelKey(const platform::TMappedKey& key, platform::TShiftState shift);

  std::unique_ptr<TGuiColorPalForm> FForm;
  platform::TForm* Form = nullptr;
  std::string Name;
};

}  // namespace qlx
