/*
 * Holds the program's colour palette, converts it to and from its text in the options, and runs
 * the drop-down grid from which a colour is picked. BuildButtons turns the shared palette, the
 * special entries and the current colour into a list of buttons with bounds; painting, hit testing
 * and keyboard movement all work on that list. Mouse and keyboard both end in Click, which changes
 * the current colour or the palette and reports through callbacks. Whatever changes the palette or
 * brings in an outside colour has to rebuild the buttons, since the layout depends on both.
 */
#include "foundation/colors/ColorPal.h"
#include "platform/HookRegistry.h"

#include "foundation/colors/ColorManager.h"
#include "foundation/colors/EditColPal.h"
#include "foundation/text/HexBytes.h"
#include "foundation/units/Scaling.h"
#include "foundation/interface/UiTables.h"
#include "platform/ColorDialog.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace qlx {

namespace {

// In grid order, eight to a row. The spelling has to match the names in NamedColors, or the entry
// turns black.
constexpr const char* kDefaultPaletteNames[] = {
    "Black", "Dark Slate Gray", "Slate Gray", "Dim Gray", "Gray", "Dark Gray", "Silver", "Light Gray",
    "Dark Green", "Green", "Teal", "Olive", "Light Sea Green", "Medium Aqua Marine", "Yellow Green", "Lime",
    "Navy", "Blue", "Medium Slate Blue", "Deep Sky Blue", "Light Blue", "Aqua", "Aquamarine", "Light Cyan",
    "Indigo", "Purple", "Dark Orchid", "Medium Orchid", "Magenta", "Violet", "Plum", "Lavender",
    "Medium Violet Red", "Deep Pink", "Hot Pink", "Pink", "Coral", "Tomato", "Dark Orange", "Orange",
    "Dark Red", "Fire Brick", "Crimson", "Red", "Dark Salmon", "Salmon", "Light Coral", "Light Salmon",
    "Maroon", "Rosy Brown", "Brown", "Chocolate", "Sandy Brown", "Wheat", "Bisque", "Cornsilk",
    "Dark Khaki", "Gold", "Yellow", "Khaki", "Peach Puff", "Moccasin", "Light Golden Rod Yellow", "Light Yellow",
    "Misty Rose", "Lavender Blush", "Linen", "Ivory", "Beige", "Alice Blue", "Azure", "White",
};

TColor NamedColor(std::string_view name) {
  // Searched from the start because the table is sorted by value, not by name.
  for (const TNamedColor& row : NamedColors)
    if (row.Name == name) return row.Color;
  return 0;
}

// Tests answer the colour dialog here; the program shows the desktop's.
THook<TColorDialogRunner> gDialogRunnerHook{"colours: a stand-in for the colour dialog", THookFiller::Optional};
THook<TColorDialogRunner>& DialogRunner() { return gDialogRunnerHook; }

constexpr const char16_t* kCustomLabel = u"Custom color:";
constexpr const char16_t* kAddHint = u"Permanently add the custom color to the color palette for later use";

}  // namespace

const std::vector<TColor>& DefaultPaletteColors() {
  static const std::vector<TColor> colors = [] {
    std::vector<TColor> out;
    for (const char* name : kDefaultPaletteNames) out.push_back(NamedColor(name));
    return out;
  }();
  return colors;
}

// The one palette shared by the whole program. Element 0 is "Auto" and not part of the grid, so
// the code that saves or shows the colours starts at element 1.
std::vector<TColor>& ProgramColorPalette() {
  static std::vector<TColor> palette = [] {
    std::vector<TColor> out{kAutoColor};
    const std::vector<TColor>& defaults = DefaultPaletteColors();
    out.insert(out.end(), defaults.begin(), defaults.end());
    return out;
  }();
  return palette;
}

TColor& LastMoreColor() {
  static TColor color = 0;
  return color;
}

std::string PaletteColorsToText(const std::vector<TColor>& colors) {
  // Three forms: an empty text for the default colours, "?" for a palette without any, otherwise
  // eight hex digits per colour. The "?" is needed because an empty text is already taken.
  if (colors == DefaultPaletteColors()) return {};
  if (colors.empty()) return "?";
  std::vector<uint8_t> bytes;
  // Low byte first, so 0x00302010 is written as "10203000".
  for (const TColor c : colors)
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(uint8_t(c >> shift));
  std::string text(bytes.size() * 2, '0');
  BytesToHex(bytes.data(), text.data(), bytes.size());
  return text;
}

bool PaletteColorsFromText(const std::string& text, std::vector<TColor>& colors) {
  if (text.empty()) {
    colors = DefaultPaletteColors();
    return true;
  }
  if (text == "?") {
    colors.clear();
    return true;
  }
  // Whole colours only: a text cut inside a colour is damaged and keeps the palette.
  if (text.size() % 8 != 0) return false;
  std::vector<uint8_t> bytes(text.size() / 2);
  size_t position = 0;
  // Checked before the clear below, so a text with a wrong digit leaves the caller's colours as
  // they were.
  if (HexToBytes(text, position, bytes.data(), bytes.size()) != bytes.size()) return false;
  colors.clear();
  for (size_t i = 0; i + 3 < bytes.size(); i += 4)
    colors.push_back(TColor(bytes[i]) | TColor(bytes[i + 1]) << 8 | TColor(bytes[i + 2]) << 16 | TColor(bytes[i + 3]) << 24);
  return true;
}

void LoadProgramColorPalette(const std::string& colPal, int32_t moreCols) {
  std::vector<TColor> colors = DefaultPaletteColors();
  // A damaged text brings back the default colours instead of leaving the palette half filled.
  if (!PaletteColorsFromText(colPal, colors)) colors = DefaultPaletteColors();
  std::vector<TColor>& palette = ProgramColorPalette();
  palette = {kAutoColor};
  palette.insert(palette.end(), colors.begin(), colors.end());
  LastMoreColor() = TColor(moreCols);
}

void SaveProgramColorPalette(std::string& colPal, int32_t& moreCols) {
  const std::vector<TColor>& palette = ProgramColorPalette();
  // The min keeps the start within an empty palette, where begin() + 1 would lie past the end.
  colPal = PaletteColorsToText(std::vector<TColor>(palette.begin() + std::min<size_t>(1, palette.size()), palette.end()));
  moreCols = int32_t(LastMoreColor());
}

void SetColorDialogRunner(TColorDialogRunner runner) { DialogRunner() = std::move(runner); }

bool RunColorDialog(TColor& color) {
  // Without a runner of its own the program asks the desktop's dialog.
  return DialogRunner() ? DialogRunner()(color) : platform::ChooseColor(color);
}

TColorPalHotKeys& ColorPalHotKeys() {
  static TColorPalHotKeys keys;
  return keys;
}

// ---- the palette ----

TColorPal::TColorPal() = default;

// Lays the whole drop-down out again. Buttons are appended in the order specials, grid, custom
// swatch with its add button, then the two at the bottom; left and right keys walk in this order,
// and where rectangles are searched the first match wins.
void TColorPal::BuildButtons() {
  const int32_t c = ScaleDesignPixels(21);
  std::vector<TColor> colors(ProgramColorPalette().begin() + std::min<size_t>(1, ProgramColorPalette().size()),
                             ProgramColorPalette().end());
  auto specialHolds = [&](int i) { return Specials[i].Shown && Specials[i].Value == CurrentColor; };
  // The custom row appears when the current colour is set but is found neither in the grid nor in
  // a special entry that is shown.
  FCustom = CurrentColor != kNoColor && std::find(colors.begin(), colors.end(), CurrentColor) == colors.end() &&
            !specialHolds(0) && !specialHolds(1);
  const int32_t specials = (Specials[0].Shown ? 1 : 0) + (Specials[1].Shown ? 1 : 0);
  // Rounded up: 72 colours need 9 rows, 73 need 10.
  const int32_t rows = (int32_t(colors.size()) + 7) / 8;
  FSize.Width = 8 * c + 14;
  // Has to agree with the positions below. With c = 21, 72 colours, no specials and no custom row
  // the height is 21 * 10 + 18 = 228; the bottom buttons then start at 228 - 25 - 7 = 196, exactly
  // where the grid ends (7 + 9 * 21).
  FSize.Height = specials * (c + 4) + (FCustom ? 2 * c / 3 : 0) + c * (rows + (FCustom ? 1 : 0) + 1) + 18;

  FButtons.clear();
  // The old indices mean nothing in the new list, so a highlight or a half-finished click is
  // dropped.
  FHot = FDown = -1;
  const bool hotKeyHints = CommandId == 704 || CommandId == 705;
  int32_t slot = 0;
  for (int i = 0; i < 2; ++i) {
    if (!Specials[i].Shown) continue;
    TColorPalButton b{TColorPalButtonKind::Special, Specials[i].Value, {}, false, {}};
    // A special entry spans all eight columns and is 4 pixels taller than a swatch.
    b.Bounds = {7, 7 + slot * (c + 4), 7 + 8 * c, 7 + slot * (c + 4) + c + 4};
    if (i == 0 && hotKeyHints && ColorPalHotKeys().CommandKey)
      b.Hint = platform::Utf8ToUtf16(ColorPalHotKeys().CommandKey(CommandId));
    FButtons.push_back(std::move(b));
    ++slot;
  }
  const int32_t gridTop = specials * (c + 4) + 7;
  for (size_t i = 0; i < colors.size(); ++i) {
    TColorPalButton b{TColorPalButtonKind::Color, colors[i], {}, false, TColorManager::GetColorName(colors[i])};
    const int32_t x = 7 + int32_t(i % 8) * c;
    const int32_t y = gridTop + int32_t(i / 8) * c;
    b.Bounds = {x, y, x + c, y + c};
    if (hotKeyHints && ColorPalHotKeys().ColorCommandKey) {
      const std::string key = ColorPalHotKeys().ColorCommandKey(CommandId, colors[i]);
      if (!key.empty()) b.Hint += u" (" + platform::Utf8ToUtf16(key) + u")";
    }
    FButtons.push_back(std::move(b));
  }
  FLabelRect = FSeparator = {};
  if (FCustom) {
    // The custom colour's row: a separator, the label, its swatch and the add button.
    const int32_t labelWidth = FText.Width(kCustomLabel);
    // Puts the swatch at the next multiple of c after the label and its margins: with a label of
    // 70 and c = 21, 91 becomes 105.
    const int32_t x = (7 + labelWidth + 14 + c - 1) / c * c;
    // The row starts half a cell below the grid, which leaves room for the separator a quarter of
    // a cell above it.
    const int32_t y = specials * (c + 4) + rows * c + c / 2 + 7;
    FSeparator = {7, y - c / 4 - 1, FSize.Width - 7, y - c / 4 + 1};
    const int32_t textHeight = FText.Height();
    FLabelRect = {14, y + (c - textHeight) / 2, 14 + labelWidth, y + (c - textHeight) / 2 + textHeight};
    // Being of kind Color, this swatch is shown pressed and can be clicked like those of the grid.
    FButtons.push_back({TColorPalButtonKind::Color, CurrentColor, {x, y, x + c, y + c}, false,
                        TColorManager::GetColorName(CurrentColor)});
    FButtons.push_back({TColorPalButtonKind::Add, CurrentColor, {x + c, y, x + 2 * c, y + c}, false, kAddHint});
  }
  const int32_t half = (FSize.Width - 14) / 2;
  const int32_t bottomTop = FSize.Height - (c + 4) - 7;
  FButtons.push_back({TColorPalButtonKind::MoreColors, 0, {7, bottomTop, 7 + half, bottomTop + c + 4}, false, {}});
  FButtons.push_back({TColorPalButtonKind::Customize, 0, {7 + half, bottomTop, 7 + 2 * half, bottomTop + c + 4}, false, {}});
  // Comes after the last button is added, and the callbacks after that, so a listener finds the
  // size and the list complete.
  UpdatePressed();
  if (OnPaletteResize) OnPaletteResize();
  if (OnInvalidate) OnInvalidate();
}

void TColorPal::UpdatePressed() {
  // A colour that occurs twice in the palette shows both of its swatches pressed.
  for (TColorPalButton& b : FButtons)
    b.Pressed = (b.Kind == TColorPalButtonKind::Special || b.Kind == TColorPalButtonKind::Color) && b.Value == CurrentColor;
}

int32_t TColorPal::ButtonAt(TPoint point) const {
  for (size_t i = 0; i < FButtons.size(); ++i)
    if (FButtons[i].Bounds.Contains(point)) return int32_t(i);
  return -1;
}

int32_t TColorPal::FindButton(TColorPalButtonKind kind, TColor value) const {
  for (size_t i = 0; i < FButtons.size(); ++i) {
    const TColorPalButton& b = FButtons[i];
    // The value matters for special and colour buttons; for the other kinds it is ignored, since
    // the kind alone identifies them.
    const bool valued = kind == TColorPalButtonKind::Special || kind == TColorPalButtonKind::Color;
    if (b.Kind == kind && (!valued || b.Value == value)) return int32_t(i);
  }
  return -1;
}

void TColorPal::Click(int32_t index) {
  if (index < 0 || size_t(index) >= FButtons.size()) return;
  // A copy, because BuildButtons clears the list while the click is still being handled.
  const TColorPalButton button = FButtons[size_t(index)];
  switch (button.Kind) {
    case TColorPalButtonKind::Special:
    case TColorPalButtonKind::Color:
      CurrentColor = button.Value;
      UpdatePressed();
      if (OnInvalidate) OnInvalidate();
      if (OnColorSelected) OnColorSelected();
      break;
    case TColorPalButtonKind::Add:
      // The colour now belongs to the palette, so the rebuild drops the custom row and shows the
      // colour in the grid.
      ProgramColorPalette().push_back(CurrentColor);
      BuildButtons();
      if (OnPaletteChanged) OnPaletteChanged();
      break;
    case TColorPalButtonKind::MoreColors: {
      TColor color = LastMoreColor();
      const bool chosen = RunColorDialog(color);
      // Focus is given back after a cancelled dialog too. A cancel leaves both the current colour
      // and the remembered one unchanged.
      if (OnRestoreFocus) OnRestoreFocus();
      if (!chosen) break;
      LastMoreColor() = color;
      CurrentColor = color;
      // A full rebuild rather than UpdatePressed, because the chosen colour may need the custom
      // row, or make it go away.
      BuildButtons();
      if (OnColorSelected) OnColorSelected();
      break;
    }
    case TColorPalButtonKind::Customize:
      RunCustomizeColorsDialog();
      // Done whatever the outcome of the dialog, as it may have edited the shared palette.
      BuildButtons();
      if (OnRestoreFocus) OnRestoreFocus();
      if (OnPaletteChanged) OnPaletteChanged();
      break;
  }
}

void TColorPal::MouseMove(TPoint point) {
  const int32_t hot = ButtonAt(point);
  // Redraws when the pointer crosses to another button, not on each movement. Off the buttons the
  // index is -1, which removes the highlight.
  if (hot == FHot) return;
  FHot = hot;
  if (OnInvalidate) OnInvalidate();
}

void TColorPal::HighlightCurrent() {
  int32_t current = -1;
  for (size_t i = 0; i < FButtons.size() && current < 0; ++i)
    if (FButtons[i].Pressed) current = int32_t(i);
  // Without a pressed button the highlight starts on the first one.
  FHot = current >= 0 ? current : (FButtons.empty() ? -1 : 0);
  if (OnInvalidate) OnInvalidate();
}

void TColorPal::MoveHighlight(int32_t dx, int32_t dy) {
  if (FButtons.empty()) return;
  // With nothing highlighted the first key press just places the highlight and does not move it.
  if (FHot < 0 || size_t(FHot) >= FButtons.size()) {
    HighlightCurrent();
    return;
  }
  const int32_t count = int32_t(FButtons.size());
  if (dx != 0) {
    // One step whatever the size of dx, stopping at both ends without wrapping.
    FHot = std::clamp(FHot + (dx > 0 ? 1 : -1), 0, count - 1);
  } else if (dy != 0) {
    // The nearest row in that direction, and in it the button nearest below or above.
    const TRect from = FButtons[size_t(FHot)].Bounds;
    const int32_t fromX = (from.Left + from.Right) / 2;
    int32_t best = -1;
    for (int32_t i = 0; i < count; ++i) {
      const TRect& r = FButtons[size_t(i)].Bounds;
      // Skips buttons that do not lie wholly beyond the current one, which leaves out its own row.
      if (dy > 0 ? r.Top < from.Bottom : r.Bottom > from.Top) continue;
      if (best < 0) {
        best = i;
        continue;
      }
      const TRect& b = FButtons[size_t(best)].Bounds;
      // Negative when r lies in a nearer row than the best so far, zero when both are in the same
      // row. From the second swatch of the last grid row (c = 21, centre 38), down compares the
      // bottom buttons' centres 49 and 133 and lands on the left one.
      const int32_t rowGap = dy > 0 ? r.Top - b.Top : b.Bottom - r.Bottom;
      const int32_t x = (r.Left + r.Right) / 2, bestX = (b.Left + b.Right) / 2;
      if (rowGap < 0 || (rowGap == 0 && std::abs(x - fromX) < std::abs(bestX - fromX))) best = i;
    }
    // With no row in that direction the highlight stays where it is.
    if (best >= 0) FHot = best;
  }
  if (OnInvalidate) OnInvalidate();
}

void TColorPal::HighlightEdge(bool last) {
  FHot = FButtons.empty() ? -1 : last ? int32_t(FButtons.size()) - 1 : 0;
  if (OnInvalidate) OnInvalidate();
}

// Click ignores an index out of range, so this does nothing while no button is highlighted.
void TColorPal::ChooseHighlighted() { Click(FHot); }

void TColorPal::MouseDown(TPoint point) { FDown = ButtonAt(point); }

void TColorPal::MouseUp(TPoint point) {
  const int32_t down = FDown;
  FDown = -1;
  // A click counts when the button is released over the one it was pressed on; dragging away
  // cancels it.
  if (down >= 0 && ButtonAt(point) == down) Click(down);
}

void TColorPal::PaintButton(platform::TCanvas& canvas, const TColorPalButton& b, bool hot) {
  const TControlThemeColors& theme = ControlTheme();
  const TRect& r = b.Bounds;
  // Flat buttons: raised only by the pointer or the pressed state.
  if (b.Pressed || hot) {
    canvas.FillRect(r, b.Pressed ? theme.Secondary : theme.Window);
    canvas.FrameRect(r, b.Pressed ? theme.Selection : theme.ButtonShadow);
  }
  const int32_t swatch = ScaleDesignPixels(15);
  switch (b.Kind) {
    case TColorPalButtonKind::Color: {
      const int32_t x = r.Left + (r.Width() - swatch) / 2;
      const int32_t y = r.Top + (r.Height() - swatch) / 2;
      // "Auto" has no colour of its own and is shown in the theme's text colour; for others the
      // high byte is cut off before painting.
      const TColor fill = b.Value == kAutoColor ? theme.Text : b.Value & 0xFFFFFF;
      canvas.FillRect({x, y, x + swatch, y + swatch}, fill);
      canvas.FrameRect({x, y, x + swatch, y + swatch}, theme.ButtonShadow);
      break;
    }
    case TColorPalButtonKind::Special: {
      canvas.FrameRect(r, b.Pressed ? theme.Selection : theme.ButtonShadow);
      int32_t textLeft = r.Left;
      // The button does not store which special entry it came from, so its value decides. If both
      // entries hold the same value, the first one's caption and swatch are used.
      const int slot = b.Value == Specials[0].Value && Specials[0].Shown ? 0 : 1;
      if (Specials[slot].Swatch != kNoSwatch) {
        const int32_t y = r.Top + (r.Height() - swatch) / 2;
        const TRect sw{r.Left + 4, y, r.Left + 4 + swatch, y + swatch};
        canvas.FillRect(sw, Specials[slot].Swatch & 0xFFFFFF);
        canvas.FrameRect(sw, theme.ButtonShadow);
        textLeft = sw.Right;
      }
      const String& caption = Specials[slot].Caption;
      // Centred in the space right of the swatch, or over the whole width when there is none.
      const int32_t x = textLeft + (r.Right - textLeft - FText.Width(caption)) / 2;
      FText.Draw(canvas, x, r.Top + (r.Height() - FText.Height()) / 2, caption, theme.Text);
      break;
    }
    case TColorPalButtonKind::Add: {
      // A small triangle pointing up into the grid.
      const int32_t cx = (r.Left + r.Right) / 2;
      const int32_t cy = (r.Top + r.Bottom) / 2;
      // Rows of 1, 3, 5 and 7 pixels, the tip at the top.
      for (int32_t i = 0; i < 4; ++i) canvas.FillRect({cx - i, cy - 2 + i, cx + i + 1, cy - 1 + i}, theme.Text);
      break;
    }
    case TColorPalButtonKind::MoreColors:
    case TColorPalButtonKind::Customize: {
      canvas.FrameRect(r, theme.ButtonShadow);
      const String caption = b.Kind == TColorPalButtonKind::MoreColors ? u"More Colors..." : u"Customize...";
      const int32_t x = r.Left + (r.Width() - FText.Width(caption)) / 2;
      FText.Draw(canvas, x, r.Top + (r.Height() - FText.Height()) / 2, caption, theme.Text, r.Width() - 4);
      break;
    }
  }
}

void TColorPal::Paint(platform::TCanvas& canvas) {
  const TControlThemeColors& theme = ControlTheme();
  canvas.FillRect({0, 0, FSize.Width, FSize.Height}, theme.ButtonFace);
  canvas.FrameRect({0, 0, FSize.Width, FSize.Height}, theme.DarkShadow);
  if (FCustom) {
    // A dark line with a light one below it makes the separator look like a groove.
    canvas.FillRect({FSeparator.Left, FSeparator.Top, FSeparator.Right, FSeparator.Top + 1}, theme.ButtonShadow);
    canvas.FillRect({FSeparator.Left, FSeparator.Top + 1, FSeparator.Right, FSeparator.Bottom}, theme.Window);
    FText.Draw(canvas, FLabelRect.Left, FLabelRect.Top, kCustomLabel, theme.Text);
  }
  // Last, so that the buttons lie over the background.
  for (size_t i = 0; i < FButtons.size(); ++i) PaintButton(canvas, FButtons[i], int32_t(i) == FHot);
}

}  // namespace qlx
