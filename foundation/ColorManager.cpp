/*
 * Turns stored colour schemes into the colours the program draws with, names colours and matches
 * them to sixteen basic ones. A scheme holds one number per palette entry, -1 meaning unset;
 * GetSchemeColor resolves it and LoadScheme fills a palette that way. The manager owns a custom
 * palette and a default one built on first request, with Active pointing at the one in use.
 * ApplyColorMode reloads them before it has the views laid out again.
 */
#include "foundation/ColorManager.h"

#include "platform/SystemColors.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace qlx {

namespace {

// Named colours are written here as CSS writes them (0xRRGGBB) and turned into our layout.
constexpr TColor FromCss(uint32_t rgb) {
  // Swaps the red and blue bytes, so red ends up lowest: 0xFF4500 becomes 0x0045FF.
  return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// Rows must stay in ascending order of the converted value, so by blue, then green, then red,
// because GetColorName runs a binary search over them. Navy, 0x800000 once converted, therefore
// follows Spring Green, 0x7FFF00.
constexpr TNamedColor kNamedColors[] = {
    {FromCss(0x000000), u"Black"},
    {FromCss(0x800000), u"Maroon"},
    {FromCss(0x8B0000), u"Dark Red"},
    {FromCss(0xFF0000), u"Red"},
    {FromCss(0xFF4500), u"Orange Red"},
    {FromCss(0x006400), u"Dark Green"},
    {FromCss(0x008000), u"Green"},
    {FromCss(0x808000), u"Olive"},
    {FromCss(0xFF8C00), u"Dark Orange"},
    {FromCss(0xFFA500), u"Orange"},
    {FromCss(0xFFD700), u"Gold"},
    {FromCss(0x7CFC00), u"Lawn Green"},
    {FromCss(0x00FF00), u"Lime"},
    {FromCss(0x7FFF00), u"Chartreuse"},
    {FromCss(0xFFFF00), u"Yellow"},
    {FromCss(0xB8860B), u"Dark Golden Rod"},
    {FromCss(0x8B4513), u"Saddle Brown"},
    {FromCss(0xD2691E), u"Chocolate"},
    {FromCss(0xDAA520), u"Golden Rod"},
    {FromCss(0xB22222), u"Fire Brick"},
    {FromCss(0x228B22), u"Forest Green"},
    {FromCss(0x6B8E23), u"Olive Drab"},
    {FromCss(0xA52A2A), u"Brown"},
    {FromCss(0xA0522D), u"Sienna"},
    {FromCss(0x556B2F), u"Dark Olive Green"},
    {FromCss(0xADFF2F), u"Green Yellow"},
    {FromCss(0x32CD32), u"Lime Green"},
    {FromCss(0x9ACD32), u"Yellow Green"},
    {FromCss(0xDC143C), u"Crimson"},
    {FromCss(0xCD853F), u"Peru"},
    {FromCss(0xFF6347), u"Tomato"},
    {FromCss(0x2F4F4F), u"Dark Slate Gray"},
    {FromCss(0xFF7F50), u"Coral"},
    {FromCss(0x2E8B57), u"Sea Green"},
    {FromCss(0xCD5C5C), u"Indian Red"},
    {FromCss(0xF4A460), u"Sandy Brown"},
    {FromCss(0x696969), u"Dim Gray"},
    {FromCss(0xBDB76B), u"Dark Khaki"},
    {FromCss(0x191970), u"Midnight Blue"},
    {FromCss(0x3CB371), u"Medium Sea Green"},
    {FromCss(0xFA8072), u"Salmon"},
    {FromCss(0xE9967A), u"Dark Salmon"},
    {FromCss(0xFFA07A), u"Light Salmon"},
    {FromCss(0x00FF7F), u"Spring Green"},
    {FromCss(0x000080), u"Navy"},
    {FromCss(0x800080), u"Purple"},
    {FromCss(0x008080), u"Teal"},
    {FromCss(0x808080), u"Gray"},
    {FromCss(0xF08080), u"Light Coral"},
    {FromCss(0x4B0082), u"Indigo"},
    {FromCss(0xC71585), u"Medium Violet Red"},
    {FromCss(0xDEB887), u"Burly Wood"},
    {FromCss(0x00008B), u"Dark Blue"},
    {FromCss(0x8B008B), u"Dark Magenta"},
    {FromCss(0x483D8B), u"Dark Slate Blue"},
    {FromCss(0x008B8B), u"Dark Cyan"},
    {FromCss(0xD2B48C), u"Tan"},
    {FromCss(0xF0E68C), u"Khaki"},
    {FromCss(0xBC8F8F), u"Rosy Brown"},
    {FromCss(0x8FBC8F), u"Dark Sea Green"},
    {FromCss(0x708090), u"Slate Gray"},
    {FromCss(0x90EE90), u"Light Green"},
    {FromCss(0xFF1493), u"Deep Pink"},
    {FromCss(0xDB7093), u"Pale Violet Red"},
    {FromCss(0x98FB98), u"Pale Green"},
    {FromCss(0x663399), u"Rebecca Purple"},
    {FromCss(0x778899), u"Light Slate Gray"},
    {FromCss(0x00FA9A), u"Medium Spring Green"},
    {FromCss(0x5F9EA0), u"Cadet Blue"},
    {FromCss(0xA9A9A9), u"Dark Gray"},
    {FromCss(0x20B2AA), u"Light Sea Green"},
    {FromCss(0x66CDAA), u"Medium Aqua Marine"},
    {FromCss(0xEEE8AA), u"Pale Golden Rod"},
    {FromCss(0xFFDEAD), u"Navajo White"},
    {FromCss(0xF5DEB3), u"Wheat"},
    {FromCss(0xFF69B4), u"Hot Pink"},
    {FromCss(0x4682B4), u"Steel Blue"},
    {FromCss(0xFFE4B5), u"Moccasin"},
    {FromCss(0xFFDAB9), u"Peach Puff"},
    {FromCss(0xC0C0C0), u"Silver"},
    {FromCss(0xFFB6C1), u"Light Pink"},
    {FromCss(0xFFE4C4), u"Bisque"},
    {FromCss(0xFFC0CB), u"Pink"},
    {FromCss(0x9932CC), u"Dark Orchid"},
    {FromCss(0x48D1CC), u"Medium Turquoise"},
    {FromCss(0x0000CD), u"Medium Blue"},
    {FromCss(0x6A5ACD), u"Slate Blue"},
    {FromCss(0xFFEBCD), u"Blanched Almond"},
    {FromCss(0xFFFACD), u"Lemon Chiffon"},
    {FromCss(0x40E0D0), u"Turquoise"},
    {FromCss(0x00CED1), u"Dark Turquoise"},
    {FromCss(0xFAFAD2), u"Light Golden Rod Yellow"},
    {FromCss(0x9400D3), u"Dark Violet"},
    {FromCss(0xBA55D3), u"Medium Orchid"},
    {FromCss(0xD3D3D3), u"Light Gray"},
    {FromCss(0x7FFFD4), u"Aquamarine"},
    {FromCss(0xFFEFD5), u"Papaya Whip"},
    {FromCss(0xDA70D6), u"Orchid"},
    {FromCss(0xFAEBD7), u"Antique White"},
    {FromCss(0xD8BFD8), u"Thistle"},
    {FromCss(0x9370DB), u"Medium Purple"},
    {FromCss(0xDCDCDC), u"Gainsboro"},
    {FromCss(0xF5F5DC), u"Beige"},
    {FromCss(0xFFF8DC), u"Cornsilk"},
    {FromCss(0xDDA0DD), u"Plum"},
    {FromCss(0xB0C4DE), u"Light Steel Blue"},
    {FromCss(0xFFFFE0), u"Light Yellow"},
    {FromCss(0x4169E1), u"Royal Blue"},
    {FromCss(0xFFE4E1), u"Misty Rose"},
    {FromCss(0x8A2BE2), u"Blue Violet"},
    {FromCss(0xADD8E6), u"Light Blue"},
    {FromCss(0xB0E0E6), u"Powder Blue"},
    {FromCss(0xFAF0E6), u"Linen"},
    {FromCss(0xFDF5E6), u"Old Lace"},
    {FromCss(0x87CEEB), u"Sky Blue"},
    {FromCss(0x6495ED), u"Cornflower Blue"},
    {FromCss(0x7B68EE), u"Medium Slate Blue"},
    {FromCss(0xEE82EE), u"Violet"},
    {FromCss(0xAFEEEE), u"Pale Turquoise"},
    {FromCss(0xFFF5EE), u"Sea Shell"},
    {FromCss(0xFFFAF0), u"Floral White"},
    {FromCss(0xF0FFF0), u"Honey Dew"},
    {FromCss(0xFFFFF0), u"Ivory"},
    {FromCss(0xFFF0F5), u"Lavender Blush"},
    {FromCss(0xF5F5F5), u"White Smoke"},
    {FromCss(0x87CEFA), u"Light Sky Blue"},
    {FromCss(0xE6E6FA), u"Lavender"},
    {FromCss(0xFFFAFA), u"Snow"},
    {FromCss(0xF5FFFA), u"Mint Cream"},
    {FromCss(0x0000FF), u"Blue"},
    {FromCss(0xFF00FF), u"Magenta"},
    {FromCss(0x1E90FF), u"Dodger Blue"},
    {FromCss(0x00BFFF), u"Deep Sky Blue"},
    {FromCss(0xF0F8FF), u"Alice Blue"},
    {FromCss(0xF8F8FF), u"Ghost White"},
    {FromCss(0x00FFFF), u"Aqua"},
    {FromCss(0xE0FFFF), u"Light Cyan"},
    {FromCss(0xF0FFFF), u"Azure"},
    {FromCss(0xFFFFFF), u"White"},
};

// The palette entries' names, as the options dialog lists them.
constexpr const char16_t* kPaletteEntryNames[kPaletteEntryCount] = {
    u"Auto text",
    u"Selection",
    u"Special symbol",
    u"Page background",
    u"Page margin border",
    u"Interpage space",
    u"Page border",
    u"Ruler background",
    u"Ruler left/right margin",
    u"Ruler core",
    u"Ruler text",
    u"Ruler tab position",
    u"Ruler grayed tab position",
    u"Ruler new tab position",
    u"Page margin",
};

// What an unset entry shows: a fixed colour, or the desktop's window text or window colour.
constexpr int32_t kWindowText = -2;
// Both markers are negative so that they cannot equal a 24-bit colour, and they avoid -1, which
// means unset in a scheme.
constexpr int32_t kWindow = -3;
// Already in the program's layout, without FromCss: 0x0000FF for the new tab position is red.
constexpr int32_t kEntryDefaults[kPaletteEntryCount] = {
    kWindowText, 0xF7DFC8, kWindowText, kWindow,     0xB0B0B0,    0xF8F8F8,    0xA0A0A0, 0xF0F0F0,
    0xC0C0C0,    kWindow,  kWindowText, kWindowText, 0xA0A0A0, 0x0000FF, kWindow,
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::unique_ptr<TColorManager> gColorManager;

}  // namespace

// NearestBasicColor returns positions in this array, so the order must not change. Red is the low
// byte here: index 2 is blue and index 6 red.
const std::array<TColor, 17> BasicColors = {
    kAutoColor, 0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0xFF00FF, 0x0000FF, 0x00FFFF, 0xFFFFFF,
    0x800000,   0x808000, 0x008000, 0x800080, 0x000080, 0x008080, 0x808080, 0xC0C0C0,
};

String PaletteEntryName(TPaletteEntry entry) { return kPaletteEntryNames[size_t(entry)]; }

std::span<const TNamedColor> NamedColors() { return kNamedColors; }

// Tries the scheme's own colour, then the built-in default, then the desktop colour if that
// default is a marker. An index outside the palette gives 0, black.
TColor GetSchemeColor(const TColorScheme& scheme, int index) {
  if (index < 0 || index >= kPaletteEntryCount) return 0;
  // An unset page margin follows the page background. Switching the index before the lookup lets a
  // background that is unset too reach its own default.
  if (index == int(TPaletteEntry::PageMargin) && scheme.Colors[size_t(index)] == -1) {
    index = int(TPaletteEntry::PageBackground);
  }
  const int32_t value = scheme.Colors[size_t(index)];
  if (value != -1) return TColor(value);
  const int32_t fallback = kEntryDefaults[size_t(index)];
  if (fallback == kWindowText) return platform::SystemColor(platform::TSystemColor::WindowText);
  if (fallback == kWindow) return platform::SystemColor(platform::TSystemColor::Window);
  return TColor(fallback);
}

// Writes eight hex digits per entry without separators. Trailing unset entries are dropped, so a
// scheme with nothing set gives an empty text, but an unset entry before a set one is written as
// FFFFFFFF to keep later positions right.
std::string ColorSchemeToText(const TColorScheme& scheme) {
  int last = kPaletteEntryCount - 1;
  while (last >= 0 && scheme.Colors[size_t(last)] == -1) --last;
  std::string text;
  char group[9];
  for (int i = 0; i <= last; ++i) {
    std::snprintf(group, sizeof group, "%08X", unsigned(uint32_t(scheme.Colors[size_t(i)])));
    text += group;
  }
  return text;
}

// The scheme is reset first, so entries past the end of a short text keep the values of a fresh
// TColorScheme.
void ColorSchemeFromText(TColorScheme& scheme, std::string_view text) {
  scheme = TColorScheme();
  // An incomplete last group is ignored, and so are groups beyond the palette: 20 characters give
  // two groups.
  const int groups = std::min(int(text.size() / 8), kPaletteEntryCount);
  for (int i = 0; i < groups; ++i) {
    uint32_t value = 0;
    bool valid = true;
    for (char c : text.substr(size_t(i) * 8, 8)) {
      const int digit = HexDigit(c);
      valid = valid && digit >= 0;
      value = (value << 4) | uint32_t(std::max(digit, 0));
    }
    // A group that is not hexadecimal leaves its entry at the default.
    if (valid) scheme.Colors[size_t(i)] = int32_t(value);
  }
}

// Returns 0 for Auto, otherwise the index from 1 to 16 with the smallest sum of channel
// differences. For 0x0000F0, 0x0000FF is 15 away and gives index 6; with that one excluded,
// 0x000080 at 112 gives 13.
int NearestBasicColor(TColor color, TColor excluded) {
  if (color == kAutoColor) return 0;
  auto channel = [](TColor c, int shift) { return int((c >> shift) & 0xFF); };
  int best = 0;
  int bestDistance = 0;
  for (int i = 1; i <= 16; ++i) {
    const TColor basic = BasicColors[size_t(i)];
    // An excluded colour still competes when it is the very colour asked for, so an exact match is
    // kept.
    if (basic == excluded && color != excluded) continue;
    const int distance = std::abs(channel(color, 0) - channel(basic, 0)) +
                         std::abs(channel(color, 8) - channel(basic, 8)) +
                         std::abs(channel(color, 16) - channel(basic, 16));
    // The test for 0 accepts the first candidate whatever its distance. The strict comparison
    // leaves ties with the lower index.
    if (best == 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

// 0x80000000 equals none of the sixteen colours, so nothing is excluded. Auto gives false, as
// index 0 is kAutoColor itself.
bool DiffersFromNearestBasicColor(TColor color) {
  return color != BasicColors[size_t(NearestBasicColor(color, 0x80000000))];
}

// Desktop colours behind unset entries are read at this moment, so a later desktop change shows
// after another load.
void TColorPalette::LoadScheme(const TColorScheme& scheme) {
  for (int i = 0; i < kPaletteEntryCount; ++i) Entries[size_t(i)].SetColor(GetSchemeColor(scheme, i));
}

// Seven values fill auto text to page border in order, and the ruler entries stay as TColorScheme
// starts them. The page margin is set explicitly, since an unset one would follow the white page
// background.
TColorScheme BuiltInDefaultScheme() {
  TColorScheme scheme;
  const int32_t fixed[] = {0x000000, 0xF1CDA8, 0x000000, 0xFFFFFF, 0xB0B0B0, 0x808080, 0x000000};
  std::copy(std::begin(fixed), std::end(fixed), scheme.Colors.begin());
  scheme.Colors[size_t(TPaletteEntry::PageMargin)] = 0x000000;
  return scheme;
}

// Active borrows its pointer from Custom. Members are initialised in declaration order, so the
// class must declare Custom before Active.
TColorManager::TColorManager() : Custom(std::make_unique<TColorPalette>()), Active(Custom.get()) {}

// 0x0045FF gives Orange Red; 0x0045FE has no row and is written as RGB(254,69,0).
String TColorManager::GetColorName(TColor color) {
  if (color == kAutoColor) return u"Auto";
  const auto rows = NamedColors();
  const auto it = std::lower_bound(rows.begin(), rows.end(), color,
                                   [](const TNamedColor& row, TColor c) { return row.Color < c; });
  if (it != rows.end() && it->Color == color) return it->Name;
  char text[32];
  std::snprintf(text, sizeof text, "RGB(%d,%d,%d)", int(color & 0xFF), int((color >> 8) & 0xFF),
                int((color >> 16) & 0xFF));
  return platform::Widen(text);
}

// Custom is reloaded in place, so pointers to it stay valid. An existing default palette is
// destroyed and built anew, so references from GetDefaultPalette must not be kept across this
// call.
void TColorManager::ApplyColorMode(const TColorScheme& activeModeScheme) {
  Custom->LoadScheme(activeModeScheme);
  if (Default) {
    // Noted before the reset, while the old address can still be compared; otherwise Active could
    // be left pointing at the destroyed palette.
    const bool defaultActive = Active == Default.get();
    Default.reset();
    TColorPalette& rebuilt = GetDefaultPalette();
    if (defaultActive) Active = &rebuilt;
  }
  if (Hooks.RelayoutAllDocumentViews) Hooks.RelayoutAllDocumentViews();
}

TColorPalette& TColorManager::GetDefaultPalette() {
  if (!Default) {
    Default = std::make_unique<TColorPalette>();
    Default->LoadScheme(BuiltInDefaultScheme());
  }
  return *Default;
}

TColor TColorManager::AdaptColorToBackground(TColor color) const {
  return AdaptColorToBackgroundOf(color, kAutoColor);
}

TColor TColorManager::AdaptColorToBackgroundOf(TColor color, TColor background) const {
  // Auto as a background stands for the page background entry, which AdaptColorToBackground relies
  // on by passing it.
  if (background == kAutoColor) background = Entry(TPaletteEntry::PageBackground);
  // FIXME: without the general utilities' mapping installed, colours pass unchanged.
  return Hooks.MapColorToBackground ? Hooks.MapColorToBackground(color, background) : color;
}

TColorManager* GetColorManager() { return gColorManager.get(); }

// Takes ownership and destroys the manager installed before, so pointers from GetColorManager to
// that one end here. Passing null leaves none installed.
void InstallColorManager(std::unique_ptr<TColorManager> manager) { gColorManager = std::move(manager); }

}  // namespace qlx
