// How the two lists of "Hot Keys" draw their rows: the selected row light blue, the others
// white; a command with its toolbar icon in a square box before its name, a font with its
// name in the list font and, at the right, the name written in the font itself at 18 points,
// a colour with a grey-framed swatch before its name; and in the category list a taller "All
// Commands" row with a grey line above it that parts it from the command categories.
#pragma once

#include "foundation/colors/ControlTheme.h"
#include "platform/Canvas.h"
#include "platform/Types.h"

#include <map>
#include <memory>

namespace qlx {

inline constexpr TColor kHotKeysSelectedRow = 0xF1CDA8;  // RGB 168, 205, 241
inline constexpr TColor kHotKeysPlainRow = 0xFFFFFF;
inline constexpr TColor kHotKeysSwatchFrame = 0xC0C0C0;  // RGB 192, 192, 192
inline constexpr int32_t kHotKeysFontPreviewHalfPoints = 36;

// A row of the item list: seven of them fill the height of sixteen lines of the interface
// font, as the category list shows sixteen categories.
int32_t HotKeysItemRowHeight();
// Where a colour row's name starts; the swatch stands before it.
int32_t HotKeysColorNameLeft();
// The square at the left of a command row that holds its icon.
TRect HotKeysCommandIconBox(const TRect& row);

class THotKeysRowPainter {
 public:
  // A category row: a line of the list font, twice that for the row with the line above it.
  int32_t CategoryRowHeight(bool separated);
  // A row that shows just its name.
  void DrawName(platform::TCanvas& canvas, const TRect& row, StringView name, bool selected);
  // A category; `separated` draws the grey line in the upper half and the name below it.
  void DrawCategory(platform::TCanvas& canvas, const TRect& row, StringView name, bool selected, bool separated);
  // A command: the icon of its toolbar button framed in grey (no box when it has no icon)
  // and its name.
  void DrawCommand(platform::TCanvas& canvas, const TRect& row, int32_t command, StringView name, bool selected);
  // A font: its name, and the name in the font itself at the right, shortened to fit.
  void DrawFont(platform::TCanvas& canvas, const TRect& row, StringView name, bool selected);
  // A colour: the swatch of `swatch` framed in grey, and the name.
  void DrawColor(platform::TCanvas& canvas, const TRect& row, TColor swatch, StringView name, bool selected);
  // Whether a command row of this width cuts its name off (the row then offers it as a hint).
  bool CommandNameCutOff(StringView name, int32_t rowWidth);

 private:
  void FillRow(platform::TCanvas& canvas, const TRect& row, bool selected);
  TControlText& FontSample(StringView name);

  TControlText ListText;
  std::map<String, std::unique_ptr<TControlText>> FontSamples;
};

}  // namespace qlx
