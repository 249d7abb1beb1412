/*
 * Keeps the palettes that document views draw with, and turns colour schemes into them. A scheme
 * may leave entries unset; GetSchemeColor resolves those while a palette is loaded, so a palette
 * holds finished colours. The manager owns a custom palette and a default one made on first use,
 * and Active points at one of the two. Adapting a colour reads the page background through Active
 * and passes it to an installed hook.
 */
#include "foundation/colors/ColorManager.h"

#include "foundation/interface/UiTables.h"
#include "platform/Unicode.h"

#include "platform/SystemColors.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace qlx {

namespace {

// What an unset entry shows: a fixed colour, or the desktop's window text or window colour.
constexpr int32_t kWindowText = -2;
constexpr int32_t kWindow = -3;
// Indexed by TPaletteEntry. The two desktop markers are negative, so they cannot be mistaken for a
// colour, and they differ from the -1 of an unset entry.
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

const std::array<TColor, 17> BasicColors = {
    kAutoColor, 0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0xFF00FF, 0x0000FF, 0x00FFFF, 0xFFFFFF,
    0x800000,   0x808000, 0x008000, 0x800080, 0x000080, 0x008080, 0x808080, 0xC0C0C0,
};

String PaletteEntryName(TPaletteEntry entry) { return platform::Utf8ToUtf16(ColorSchemeEntryNames[size_t(entry)]); }


TColor GetSchemeColor(const TColorScheme& scheme, int index) {
  if (index < 0 || index >= kPaletteEntryCount) return 0;
  // The index is redirected rather than a value copied, so when the page background is unset too,
  // its own default still applies below.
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

// Unset entries at the end are dropped, those in between are written as FFFFFFFF and read back as
// -1. With entry 1 alone set to 0xFF the text is "FFFFFFFF000000FF"; a scheme with nothing set
// gives an empty text.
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

void ColorSchemeFromText(TColorScheme& scheme, std::string_view text) {
  scheme = TColorScheme();
  // An incomplete last group is dropped: 20 characters give two entries.
  const int groups = std::min(int(text.size() / 8), kPaletteEntryCount);
  for (int i = 0; i < groups; ++i) {
    uint32_t value = 0;
    bool valid = true;
    for (char c : text.substr(size_t(i) * 8, 8)) {
      const int digit = HexDigit(c);
      valid = valid && digit >= 0;
      // A bad digit counts as 0 just to keep the loop going; the flag then discards the whole
      // group.
      value = (value << 4) | uint32_t(std::max(digit, 0));
    }
    // A group that is not hexadecimal leaves its entry at the default.
    if (valid) scheme.Colors[size_t(i)] = int32_t(value);
  }
}

int NearestBasicColor(TColor color, TColor excluded) {
  if (color == kAutoColor) return 0;
  auto channel = [](TColor c, int shift) { return int((c >> shift) & 0xFF); };
  int best = 0;
  int bestDistance = 0;
  for (int i = 1; i <= 16; ++i) {
    const TColor basic = BasicColors[size_t(i)];
    if (basic == excluded && color != excluded) continue;
    const int distance = std::abs(channel(color, 0) - channel(basic, 0)) +
                         std::abs(channel(color, 8) - channel(basic, 8)) +
                         std::abs(channel(color, 16) - channel(basic, 16));
    // Index 0 is "Auto" and never a candidate, so best == 0 means none found yet. On equal
    // distances the lower index stays.
    if (best == 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

bool DiffersFromNearestBasicColor(TColor color) {
  // 0x80000000 equals none of the basic colours, so nothing is passed over. "Auto" maps to index 0
  // and therefore does not differ.
  return color != BasicColors[size_t(NearestBasicColor(color, 0x80000000))];
}

void TColorPalette::LoadScheme(const TColorScheme& scheme) {
  // Desktop colours are read here and stored, so a later change of them shows after the next load.
  for (int i = 0; i < kPaletteEntryCount; ++i) Entries[size_t(i)].SetColor(GetSchemeColor(scheme, i));
}

TColorScheme BuiltInDefaultScheme() {
  TColorScheme scheme;
  const int32_t fixed[] = {0x000000, 0xF1CDA8, 0x000000, 0xFFFFFF, 0xB0B0B0, 0x808080, 0x000000};
  std::copy(std::begin(fixed), std::end(fixed), scheme.Colors.begin());
  // Set explicitly, because an unset margin would take the white of the page background. The
  // entries not named here keep their defaults.
  scheme.Colors[size_t(TPaletteEntry::PageMargin)] = 0x000000;
  return scheme;
}

TColorManager::TColorManager() : Custom(std::make_unique<TColorPalette>()), Active(Custom.get()) {}

String TColorManager::GetColorName(TColor color) {
  if (color == kAutoColor) return u"Auto";
  const auto& rows = NamedColors;
  // The binary search needs NamedColors in ascending order of value.
  const auto it = std::lower_bound(rows.begin(), rows.end(), color,
                                   [](const TNamedColor& row, TColor c) { return row.Color < c; });
  if (it != rows.end() && it->Color == color) return platform::Utf8ToUtf16(it->Name);
  char text[32];
  std::snprintf(text, sizeof text, "RGB(%d,%d,%d)", int(color & 0xFF), int((color >> 8) & 0xFF),
                int((color >> 16) & 0xFF));
  return platform::Widen(text);
}

void TColorManager::ApplyColorMode(const TColorScheme& activeModeScheme) {
  Custom->LoadScheme(activeModeScheme);
  if (Default) {
    // Noted before the reset, since Active would otherwise point at a destroyed palette. The views
    // are laid out last, when both palettes hold the new colours.
    const bool defaultActive = Active == Default.get();
    Default.reset();
    TColorPalette& rebuilt = GetDefaultPalette();
    if (defaultActive) Active = &rebuilt;
  }
  if (Hooks.RelayoutAllDocumentViews) Hooks.RelayoutAllDocumentViews();
}

// The reference lasts until the next ApplyColorMode, which replaces the object.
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
  if (background == kAutoColor) background = Entry(TPaletteEntry::PageBackground);
  // The start-up installs the mapping (FoundationStartup); a registry without it, as in
  // tests of the registry alone, passes colours unchanged.
  return Hooks.MapColorToBackground ? Hooks.MapColorToBackground(color, background) : color;
}

TColorManager* GetColorManager() { return gColorManager.get(); }

// Frees the manager installed before, so pointers from GetColorManager must not be kept across
// this call; a null argument leaves none installed.
void InstallColorManager(std::unique_ptr<TColorManager> manager) { gColorManager = std::move(manager); }

}  // namespace qlx
