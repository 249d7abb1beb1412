/*
 * Holds the colours that self-drawn controls paint with, and measures, shortens and draws their
 * text. There is a general theme and an optional panel theme; a flag, raised by TPanelThemeScope
 * for its lifetime, decides which of them ControlTheme() answers with.
 */
#include "foundation/colors/ControlTheme.h"

#include "platform/SystemColors.h"

#include <optional>

namespace qlx {

namespace {

// Only these three follow the desktop; the other colours keep the initial values of the struct.
TControlThemeColors DefaultTheme() {
  TControlThemeColors c;
  c.Window = platform::SystemColor(platform::TSystemColor::Window);
  c.Text = platform::SystemColor(platform::TSystemColor::WindowText);
  c.ButtonShadow = platform::SystemColor(platform::TSystemColor::ButtonShadow);
  return c;
}

// Built on first use, so the desktop's colours are read once, at that moment, and stay until
// SetControlTheme replaces them.
TControlThemeColors& Theme() {
  static TControlThemeColors theme = DefaultTheme();
  return theme;
}

std::optional<TControlThemeColors>& PanelTheme() {
  static std::optional<TControlThemeColors> theme;
  return theme;
}

bool gPanelThemeInForce = false;

}  // namespace

const TControlThemeColors& ControlTheme() { return gPanelThemeInForce ? PanelControlTheme() : Theme(); }
void SetControlTheme(const TControlThemeColors& colors) { Theme() = colors; }

// The fallback is decided at each call, so until a panel theme is set this follows later changes
// of the general one.
const TControlThemeColors& PanelControlTheme() { return PanelTheme() ? *PanelTheme() : Theme(); }
void SetPanelControlTheme(const TControlThemeColors& colors) { PanelTheme() = colors; }

TControlThemeColors DarkPanelControlTheme() {
  TControlThemeColors c;
  c.Window = 0x202020;  // the dark bars' boxes
  c.Text = 0xF0F0F0;
  c.Secondary = 0x505050;
  c.Selection = 0xA05A00;  // 0x00BBGGRR: a deep blue that white text reads on
  c.SelectionText = 0xFFFFFF;
  c.Emphasis = 0xFFFFFF;
  c.Track = 0x2B2B2B;
  c.TrackText = 0xF0F0F0;
  c.Disabled = 0x8C8C8C;
  c.Frame = 0x606060;
  c.ButtonFace = 0x333333;
  c.ButtonShadow = 0x808080;
  c.DarkShadow = 0x101010;
  return c;
}

TPanelThemeScope::TPanelThemeScope(bool onPanel) : Before(gPanelThemeInForce) {
  // A scope can only switch the panel theme on: one made with false inside a panel's scope leaves
  // it in force.
  gPanelThemeInForce = gPanelThemeInForce || onPanel;
}
TPanelThemeScope::~TPanelThemeScope() { gPanelThemeInForce = Before; }

// Blends each of the three colour bytes by itself and leaves the top byte zero. The division
// truncates toward zero, so at 50 percent 0 to 255 gives 127 but 255 to 0 gives 128. The percent
// must lie within 0 to 100, or a byte could spill into its neighbour.
TColor BlendColor(TColor from, TColor to, int32_t percent) {
  TColor out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int32_t a = int32_t((from >> shift) & 0xFF);
    const int32_t b = int32_t((to >> shift) & 0xFF);
    out |= TColor(a + (b - a) * percent / 100) << shift;
  }
  return out;
}

TControlServices gControlServices;
TControlServices& ControlServices() { return gControlServices; }

TControlText::TControlText() : Fonts(DefaultRichTextFont()) {}

TControlText::TControlText(const platform::TFontDescription& font) : Fonts(font) {}

String TControlText::Ellipsised(StringView text, int32_t maxWidth) {
  if (maxWidth <= 0 || Width(text) <= maxWidth) return String(text);
  const String dots = u"...";
  // With maxWidth 50 and dots 9 wide, 41 is left: four units of 10 fit and the fifth is dropped.
  // If not even the dots fit, they are returned alone.
  const int32_t room = maxWidth - Width(dots);
  int32_t used = 0;
  size_t n = 0;
  while (n < text.size()) {
    const int32_t w = Fonts.UnitWidth(text, n, {});
    if (used + w > room) break;
    used += w;
    ++n;
  }
  // Never leave half a surrogate pair before the dots.
  if (n > 0 && text[n - 1] >= 0xD800 && text[n - 1] < 0xDC00) --n;
  return String(text.substr(0, n)) + dots;
}

void TControlText::Draw(platform::TCanvas& canvas, int32_t x, int32_t y, StringView text, TColor color,
                        int32_t maxWidth, bool bold) {
  const String shown = maxWidth > 0 ? Ellipsised(text, maxWidth) : String(text);
  const TRichFontStyle style{bold, false, false};
  std::vector<int32_t> advances(shown.size());
  // Measured on the shortened text, dots included, because the canvas needs one advance for each
  // UTF-16 unit it draws.
  for (size_t i = 0; i < shown.size(); ++i) advances[i] = Fonts.UnitWidth(shown, i, style);
  canvas.SetFont(Fonts.CanvasFont(style));
  canvas.SetTextColor(color);
  canvas.SetTextAlign(platform::TTextAlign::Top);
  canvas.DrawText(x, y, shown, advances);
}

}  // namespace qlx
