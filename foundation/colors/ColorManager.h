// The colour registry: names of colours ("Auto", the named colours, "RGB(r,g,b)"), the
// palettes of the screen's document colours built from a colour scheme, the mapping of
// colours meant for a white page onto the page colour in use, and the 16 basic colours of
// the document formats. Colours are 0x00BBGGRR; 0xFF000000 is "Auto".
#pragma once

#include "platform/Types.h"

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace qlx {

constexpr TColor kAutoColor = 0xFF000000;

// The entries of a screen palette, in scheme order.
enum class TPaletteEntry : int {
  AutoText = 0,
  Selection = 1,
  SpecialSymbol = 2,
  PageBackground = 3,
  PageMarginBorder = 4,
  InterpageSpace = 5,
  PageBorder = 6,
  RulerBackground = 7,
  RulerMargin = 8,
  RulerCore = 9,
  RulerText = 10,
  RulerTabPosition = 11,
  RulerGrayedTabPosition = 12,
  RulerNewTabPosition = 13,
  PageMargin = 14,
};
constexpr int kPaletteEntryCount = 15;

// The entry's name as the options show it.
String PaletteEntryName(TPaletteEntry entry);

// Fifteen colours, -1 meaning "the entry's default".
struct TColorScheme {
  std::array<int32_t, kPaletteEntryCount> Colors;
  TColorScheme() { Colors.fill(-1); }
  friend bool operator==(const TColorScheme&, const TColorScheme&) = default;
};

// Entry i of the scheme, or its default: a fixed colour or the desktop's colour. An unset
// page margin (entry 14) takes the page background's value.
TColor GetSchemeColor(const TColorScheme& scheme, int index);

// The text form: 8 upper-case hex digits per entry, up to the last set entry.
std::string ColorSchemeToText(const TColorScheme& scheme);
// Reads the text form; missing entries stay unset, extra text is ignored.
void ColorSchemeFromText(TColorScheme& scheme, std::string_view text);

// The 139 named colours, ascending by value, are the string tables' NamedColors.

// "Auto" (index 0) and the 16 basic colours numbered as in the document formats.
extern const std::array<TColor, 17> BasicColors;
// The basic colour (1-16) nearest to the colour by the sum of channel differences; a basic
// colour equal to excluded is passed over unless the colour is that colour. 0 for "Auto".
int NearestBasicColor(TColor color, TColor excluded);
bool DiffersFromNearestBasicColor(TColor color);

// One palette entry. The canvas fills with colours directly, so no brush is kept.
class TPaletteColor {
 public:
  TColor GetColor() const { return Color; }
  void SetColor(TColor color) { Color = color; }

 private:
  TColor Color = 0;
};

class TColorPalette {
 public:
  void LoadScheme(const TColorScheme& scheme);
  TColor Color(TPaletteEntry entry) const { return Entries[size_t(entry)].GetColor(); }
  TPaletteColor& Entry(int index) { return Entries.at(size_t(index)); }
  const TPaletteColor& Entry(int index) const { return Entries.at(size_t(index)); }

 private:
  std::array<TPaletteColor, kPaletteEntryCount> Entries;
};

// The scheme the default palette is built from.
TColorScheme BuiltInDefaultScheme();

class TColorManager {
 public:
  // What the registry needs from layers above it, installed at start-up.
  struct THooks {
    // Lays every document view out again after the palette changed.
    std::function<void()> RelayoutAllDocumentViews;
    // Maps a colour meant for a white page onto a background (general utilities).
    std::function<TColor(TColor color, TColor background)> MapColorToBackground;
  };

  // Creates the custom palette and makes it active; the caller loads it with ApplyColorMode.
  TColorManager();
  void SetHooks(THooks hooks) { Hooks = std::move(hooks); }

  static String GetColorName(TColor color);

  // Loads the active colour mode's scheme into the custom palette, builds the default
  // palette again when it exists (desktop colours may have changed) and re-lays out views.
  void ApplyColorMode(const TColorScheme& activeModeScheme);
  TColorPalette& GetDefaultPalette();
  void UseDefaultPalette() { Active = &GetDefaultPalette(); }
  void UseCustomPalette() { Active = Custom.get(); }
  const TColorPalette& ActivePalette() const { return *Active; }
  TColor Entry(TPaletteEntry entry) const { return Active->Color(entry); }

  // The colour as it should look on the active page background, or on a given one
  // (kAutoColor standing for the active page background).
  TColor AdaptColorToBackground(TColor color) const;
  TColor AdaptColorToBackgroundOf(TColor color, TColor background) const;

 private:
  std::unique_ptr<TColorPalette> Custom;
  std::unique_ptr<TColorPalette> Default;
  TColorPalette* Active = nullptr;
  THooks Hooks;
};

// The application-wide registry: installed once at start-up, freed at shutdown.
TColorManager* GetColorManager();
void InstallColorManager(std::unique_ptr<TColorManager> manager);

}  // namespace qlx
