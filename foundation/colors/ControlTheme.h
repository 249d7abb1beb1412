// The colours and helpers the program's self-drawn controls share: the interface theme's
// colours (window, text, selection, track, ...), which the theme manager of the shell installs
// and which default to a light theme built from the desktop's colours, and plain-text drawing
// in the interface font measured with the same widths the canvas draws with.
#pragma once

#include "platform/HookRegistry.h"
#include "foundation/controls/RichTextFonts.h"
#include "platform/Canvas.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace qlx {

struct TControlThemeColors {
  TColor Window = 0xFFFFFF;
  TColor Text = 0x000000;
  TColor Secondary = 0xA8A8A8;      // pressed buttons; button frames are it lightened by half
  TColor Selection = 0xD77800;      // 0x00BBGGRR: a blue
  TColor SelectionText = 0xFFFFFF;
  TColor Emphasis = 0x000000;       // ancestors of a tree's selection
  TColor Track = 0xF0F0F0;          // scroll-bar tracks, pop-up rows
  TColor TrackText = 0x000000;
  TColor Disabled = 0xA0A0A0;
  TColor Frame = 0xA0A0A0;          // frames of trees and pop-ups
  TColor ButtonFace = 0xF0F0F0;
  TColor ButtonShadow = 0x808080;
  TColor DarkShadow = 0x404040;
};

// The theme in force; the shell replaces it when the user picks a colour mode.
const TControlThemeColors& ControlTheme();
void SetControlTheme(const TControlThemeColors& colors);

// The theme of the controls on the program's panels (the Control Board's lists), which follow
// the colour mode of the bars around them while dialogs keep the desktop's light theme: the
// shell sets it with the mode; until then it is the theme in force.
const TControlThemeColors& PanelControlTheme();
void SetPanelControlTheme(const TControlThemeColors& colors);
// The panel theme for a dark mode: light text on dark rows.
TControlThemeColors DarkPanelControlTheme();

// While it lives, ControlTheme() answers with the panel theme (when `onPanel`), so a panel's
// list and every row its owner draws take the panel's colours. Painting is not nested across
// windows, so one scope at a time holds.
class TPanelThemeScope {
 public:
  explicit TPanelThemeScope(bool onPanel);
  ~TPanelThemeScope();
  TPanelThemeScope(const TPanelThemeScope&) = delete;
  TPanelThemeScope& operator=(const TPanelThemeScope&) = delete;

 private:
  bool Before;
};
// The colour halfway (percent 50) or any percent of the way from one colour to another.
TColor BlendColor(TColor from, TColor to, int32_t percent);

// Services the controls call in layers above the foundation: the sound of a named event and
// the system beep. Both do nothing until installed.
struct TControlServices {
  THook<std::function<void(int32_t soundEvent)>> PlaySoundEvent{"controls: their sounds", THookFiller::Program};
  THook<std::function<void()>> Beep{"controls: the beep", THookFiller::Program};
};
TControlServices& ControlServices();

// Plain interface text: one font, widths per UTF-16 unit from the font file itself.
class TControlText {
 public:
  TControlText();
  // Text in another font (a font's name written in that font).
  explicit TControlText(const platform::TFontDescription& font);
  int32_t Height() { return Fonts.Height(); }
  int32_t Width(StringView text) { return Fonts.TextWidth(text, {}); }
  // Draws the text with its top at y, cut with "..." to fit maxWidth when given (> 0).
  void Draw(platform::TCanvas& canvas, int32_t x, int32_t y, StringView text, TColor color, int32_t maxWidth = 0,
            bool bold = false);
  // The text shortened with "..." to fit the width.
  String Ellipsised(StringView text, int32_t maxWidth);

 private:
  TRichTextFonts Fonts;
};

}  // namespace qlx
