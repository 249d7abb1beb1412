// Picking colours from the program palette: the palette itself (Auto first, then the user's
// colours, 72 by default) with its settings text, the colour dialog, and TColorPal, a grid of
// swatch buttons eight to a row under up to two special entries and above "More Colors..."
// and "Customize...", with a row of its own for a current colour that is not in the palette.
// Layout, clicks and painting are toolkit-free (ColorPalComboBox.h puts them in windows).
#pragma once

#include "foundation/colors/ColorManager.h"
#include "foundation/colors/ControlTheme.h"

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
  // The keyboard's way through an open palette: the highlight (drawn as the pointer's hot
  // button) starts on the current colour's button, else on the first one; Left and Right step
  // to the button before or after it, Up and Down to the nearest button of the row above or
  // below, Home and End to the first and the last button; choosing acts as a click on it.
  void HighlightCurrent();
  void MoveHighlight(int32_t dx, int32_t dy);
  void HighlightEdge(bool last);
  void ChooseHighlighted();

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

}  // namespace qlx
