/*
 * Tests the naming of colours, the text form and defaults of colour schemes, and the manager that
 * turns a scheme into palettes. A scheme is an array of entries in which -1 means unset, and unset
 * entries get their colour from defaults when they are looked up. The manager holds a custom
 * palette built from the scheme and a default one, and switches between them. Hooks let the caller
 * hear about relayouts and supply the adaptation of ink to a background. The last test matches
 * colours to the numbered basic ones.
 */
#include "foundation/colors/ColorManager.h"
#include "foundation/interface/UiTables.h"

#include "platform/SystemColors.h"
#include "platform/Unicode.h"

#include <gtest/gtest.h>

#include <set>

namespace qlx {
namespace {

using platform::Narrow;

TEST(ColorManager, NamesOfColours) {
  struct Case {
    TColor color;
    const char* name;
  } cases[] = {
      {0x0000FF, "Red"},           {0x0000FE, "RGB(254,0,0)"},    {kAutoColor, "Auto"},
      {0x00008B, "Dark Red"},      {0xFF0000, "Blue"},            {0x800000, "Navy"},
      {0x993366, "Rebecca Purple"}, {0xFFFFFF, "White"},          {0x000000, "Black"},
      {0xFFFF00, "Aqua"},          {0xFF00FF, "Magenta"},         {0x808080, "Gray"},
      {0x123456, "RGB(86,52,18)"}, {0x80000000, "RGB(0,0,0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Narrow(TColorManager::GetColorName(c.color)), c.name);
  }
}

TEST(ColorManager, NamedTableIsSortedCompleteAndRoundTrips) {
  const auto& rows = NamedColors;
  ASSERT_EQ(rows.size(), 139u);
  std::set<std::string> names;
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(std::string(rows[i].Name));
    // Ascending by the stored value: a mistyped CSS value would break the order.
    if (i > 0) { EXPECT_LT(rows[i - 1].Color, rows[i].Color); }
    EXPECT_EQ(rows[i].Color & 0xFF000000u, 0u);
    EXPECT_EQ(Narrow(TColorManager::GetColorName(rows[i].Color)), rows[i].Name);
    names.insert(std::string(rows[i].Name));
  }
  EXPECT_EQ(names.size(), 139u);
  // These are second names for values listed as Aqua, Magenta and Gray.
  EXPECT_EQ(names.count("Cyan"), 0u);
  EXPECT_EQ(names.count("Fuchsia"), 0u);
  EXPECT_EQ(names.count("Grey"), 0u);
}

TEST(ColorManager, SchemeText) {
  TColorScheme onlyPage;
  onlyPage.Colors[3] = 0x00202020;
  // Each entry takes eight hex digits. Unset entries before the last set one must be written as
  // FFFFFFFF to keep its place, while those after it are left out, so a wholly unset scheme gives
  // an empty text.
  EXPECT_EQ(ColorSchemeToText(onlyPage), "FFFFFFFFFFFFFFFFFFFFFFFF00202020");
  EXPECT_EQ(ColorSchemeToText(TColorScheme()), "");

  struct Case {
    const char* text;
    std::vector<std::pair<int, int32_t>> set;  // entries that are not -1
  } cases[] = {
      {"", {}},
      {"0000000", {}},                                 // shorter than one group
      {"00112233aabbccdd1234", {{0, 0x00112233}, {1, int32_t(0xAABBCCDD)}}},  // tail ignored
      {"FFFFFFFF000000FF", {{1, 0x000000FF}}},
      {"0000000x00000001", {{1, 1}}},                  // a group that is not hex stays unset
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TColorScheme scheme;
    // Starting from 5 everywhere shows that reading resets the entries the text does not mention
    // and does not merely leave them alone.
    scheme.Colors.fill(5);
    ColorSchemeFromText(scheme, c.text);
    TColorScheme expected;
    for (auto [index, value] : c.set) expected.Colors[size_t(index)] = value;
    EXPECT_EQ(scheme, expected);
  }
  // Sixteen groups: the sixteenth is ignored.
  TColorScheme full;
  ColorSchemeFromText(full, std::string(16 * 8, '1'));
  // A scheme has fifteen entries, so reading the extra group would write past the array.
  for (int32_t value : full.Colors) EXPECT_EQ(value, 0x11111111);

  // Every built-in scheme of the colour modes survives a round trip through its text.
  const char* presets[] = {
      "00E6D8AD000000800060A4F40080000000E0C1B800F1A99400FFFFE000CC741C00B8941600C4B655000000000000FFFF00808080",
      "FFFFFFFF00C0C0C0FFFFFFFF00E4DF0EFFFFFFFF0096833400FFBF0000DAC52C00B8AB34",
      "00D3D3D30000000000908070002020200080808000484848008B8B8B00808080005B5B5B0091919100F0FFFF00FFFFFF",
  };
  for (const char* text : presets) {
    TColorScheme scheme;
    // For the text to come back identical, digits must be upper case and the last group must not
    // be unset. White, 00FFFFFF, is a set value and differs from the unset FFFFFFFF.
    ColorSchemeFromText(scheme, text);
    EXPECT_EQ(ColorSchemeToText(scheme), text);
  }
}

TEST(ColorManager, SchemeDefaults) {
  const TColor text = platform::SystemColor(platform::TSystemColor::WindowText);
  const TColor window = platform::SystemColor(platform::TSystemColor::Window);
  const TColorScheme unset;
  // System colours are fetched at run time, so the expectations hold under whichever desktop theme
  // runs the test.
  const TColor expected[kPaletteEntryCount] = {text,     0xF7DFC8, text,   window,   0xB0B0B0,
                                               0xF8F8F8, 0xA0A0A0, 0xF0F0F0, 0xC0C0C0, window,
                                               text,     text,     0xA0A0A0, 0x0000FF, window};
  for (int i = 0; i < kPaletteEntryCount; ++i) EXPECT_EQ(GetSchemeColor(unset, i), expected[i]) << i;
  // An unset page margin follows the page background, set or not.
  TColorScheme dark;
  dark.Colors[3] = 0x202020;
  EXPECT_EQ(GetSchemeColor(dark, 14), 0x202020u);
  dark.Colors[14] = 0x303030;
  EXPECT_EQ(GetSchemeColor(dark, 14), 0x303030u);
  EXPECT_EQ(Narrow(PaletteEntryName(TPaletteEntry::RulerMargin)), "Ruler left/right margin");
  EXPECT_EQ(Narrow(PaletteEntryName(TPaletteEntry::PageMargin)), "Page margin");
}

TEST(ColorManager, PalettesSwitchAndFollowTheColourMode) {
  int relayouts = 0;
  TColorManager manager;
  manager.SetHooks({[&] { ++relayouts; }, nullptr});
  TColorScheme scheme;
  // Seven groups fill entries 0 to 6; the rest stay unset and show the defaults, such as the page
  // margin taking the page's 202020.
  ColorSchemeFromText(scheme, "00D3D3D30000000000908070002020200080808000484848008B8B8B");
  manager.ApplyColorMode(scheme);
  EXPECT_EQ(relayouts, 1);
  EXPECT_EQ(manager.Entry(TPaletteEntry::AutoText), 0xD3D3D3u);
  EXPECT_EQ(manager.Entry(TPaletteEntry::PageBackground), 0x202020u);
  EXPECT_EQ(manager.Entry(TPaletteEntry::PageMargin), 0x202020u);
  EXPECT_EQ(manager.Entry(TPaletteEntry::RulerNewTabPosition), 0x0000FFu);

  // Printing paints with the default palette and then switches back.
  manager.UseDefaultPalette();
  // The default palette has its own values and ignores the scheme: its selection is F1CDA8, while
  // an unset scheme entry gives F7DFC8.
  const TColor builtIn[] = {0x000000, 0xF1CDA8, 0x000000, 0xFFFFFF, 0xB0B0B0, 0x808080, 0x000000};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(manager.ActivePalette().Entry(i).GetColor(), builtIn[i]) << i;
  EXPECT_EQ(manager.Entry(TPaletteEntry::PageMargin), 0x000000u);
  EXPECT_EQ(manager.Entry(TPaletteEntry::RulerBackground), 0xF0F0F0u);
  // A colour-mode change while the default palette is active rebuilds it and keeps it active.
  manager.ApplyColorMode(TColorScheme());
  EXPECT_EQ(&manager.ActivePalette(), &manager.GetDefaultPalette());
  EXPECT_EQ(manager.Entry(TPaletteEntry::Selection), 0xF1CDA8u);
  // The scheme applied meanwhile must show up now, although the default palette was active when it
  // arrived.
  manager.UseCustomPalette();
  EXPECT_EQ(manager.Entry(TPaletteEntry::Selection), 0xF7DFC8u);
  // The switch to the default palette, the second mode change and the switch back ask for just one
  // more relayout between them.
  EXPECT_EQ(relayouts, 2);
}

TEST(ColorManager, AdaptingUsesThePageBackground) {
  TColorManager manager;
  TColorScheme scheme;
  scheme.Colors[3] = 0x101010;
  manager.ApplyColorMode(scheme);
  EXPECT_EQ(manager.AdaptColorToBackground(0x123456), 0x123456u);  // nothing installed yet
  std::vector<std::pair<TColor, TColor>> calls;
  // The hook's answer is returned as it is, and the recorded pairs show which background it was
  // given.
  manager.SetHooks({nullptr, [&](TColor color, TColor background) {
                      calls.emplace_back(color, background);
                      return TColor(0xABCDEF);
                    }});
  EXPECT_EQ(manager.AdaptColorToBackground(0x000000), 0xABCDEFu);
  // The automatic colour as background stands for the page background, so the hook receives 101010
  // and not the marker value.
  EXPECT_EQ(manager.AdaptColorToBackgroundOf(0x000000, kAutoColor), 0xABCDEFu);
  EXPECT_EQ(manager.AdaptColorToBackgroundOf(0x000000, 0x00FF00), 0xABCDEFu);
  const std::vector<std::pair<TColor, TColor>> expected = {
      {0x000000, 0x101010}, {0x000000, 0x101010}, {0x000000, 0x00FF00}};
  EXPECT_EQ(calls, expected);
}

TEST(ColorManager, NearestBasicColour) {
  // Results are numbers from 1 to 16, with 0 for the automatic colour. The second argument is
  // passed over unless the colour equals it exactly.
  EXPECT_EQ(NearestBasicColor(0x0000F0, 0), 6);
  EXPECT_EQ(NearestBasicColor(0x0000FF, 0x0000FF), 6);   // the colour is the excluded one
  EXPECT_EQ(NearestBasicColor(0x0000FE, 0x0000FF), 13);  // red passed over: dark red
  EXPECT_EQ(NearestBasicColor(kAutoColor, 0), 0);
  // 40 is 64 away from both 00 and 80 in each channel, and the tie goes to the lower number.
  // 0x80000000 equals no basic colour, so here nothing is passed over.
  EXPECT_EQ(NearestBasicColor(0x404040, 0x80000000), 1);  // equally near black and gray: lower
  EXPECT_FALSE(DiffersFromNearestBasicColor(kAutoColor));
  EXPECT_FALSE(DiffersFromNearestBasicColor(0xC0C0C0));
  EXPECT_TRUE(DiffersFromNearestBasicColor(0xC0C0C1));
  for (int i = 1; i <= 16; ++i) EXPECT_EQ(NearestBasicColor(BasicColors[size_t(i)], 0x80000000), i);
}

}  // namespace
}  // namespace qlx
