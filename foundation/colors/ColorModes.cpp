/*
 * Supplies the colour modes and pushes the selected one to the screen. A mode starts from its
 * built-in interface colour and scheme, and the values in the options are laid over it. Selecting
 * a mode stores its number and then applies it, which reads the number back from the options,
 * loads the scheme into the colour manager and calls the interface hook.
 */
#include "foundation/colors/ColorModes.h"
#include "platform/HookRegistry.h"

#include "foundation/colors/ColorManager.h"
#include "foundation/settings/OptionsHolder.h"

namespace qlx {
namespace {

struct TBuiltInScheme {
  const char16_t* Name;
  const char* Text;
};
// The texts are in the form ColorSchemeFromText reads: FFFFFFFF leaves an entry unset, and so does
// a text that ends early. An empty text leaves the whole scheme at its defaults.
// kBuiltInModeScheme refers to rows by position, so inserting or reordering rows changes what the
// modes start from.
constexpr TBuiltInScheme kBuiltInSchemes[kBuiltInSchemeCount] = {
    {u"Standard", ""},
    {u"Deep Blue", "00E6D8AD000000800060A4F40080000000E0C1B800F1A99400FFFFE000CC741C00B8941600C4B655000000000000FFFF00808080"},
    {u"Mustard Mood", "00FF0000FFFFFFFF00FFFF000099C6C80062626200808080008515C700C0C0C000BBE16A00D9D373000000FFFFFFFFFF0000FFFF"},
    {u"Tomato Rhapsody", "00D3D3D3000000FF00FFFFFF000404C800FFFFFF000000800000FFFF0031B5CC003AB14D0097CC80000112E2000000000000FFFF00FFFF00"},
    {u"Cucumber Paradise", "000000000032CD9A0080000000B7DA4E0000FFFF00F4D96C00808000007ABB4F006488700086DF6C008000000000000000808080000000FF"},
    {u"Titanic Silence", "00800000FFFFFFFF0080000000C0C0C00040404000DDDFDB008080000097919100B3ACAC00CBC9C90068686800FF000000FFFFFF000000FF"},
    {u"Lilac Mist", "FFFFFFFFFFFFFFFFFFFFFFFF00F1C5C60049370C00EB7A9E00CD3A6A00E3C99DFFFFFFFF00C5B127FFFFFFFFFFFFFFFF00FFFF00"},
    {u"Coastal Wind", "FFFFFFFF00C0C0C0FFFFFFFF00E4DF0EFFFFFFFF0096833400FFBF0000DAC52C00B8AB34"},
    {u"Sleepwalker's Fantasy", "00D3D3D30000000000908070002020200080808000484848008B8B8B00808080005B5B5B0091919100F0FFFF00FFFFFF"},
    {u"Arctic Kiss", "00000000FFFFFFFF00FF000000FCF3E40026151100F1C29400CD917E00F2D0BE00E7BE3400FFFFFF00FD1C540000000000C0C0C0"},
    {u"Desert Soul", "00455EA5FFFFFFFF001313D700D1F8FC006800D000A4AA55FFFFFFFF00B7C0E100788CC700C9F3F5"},
    {u"Shark Mouth", "00000000FFFFFFFF00B469FF00D0CCB0000606FF00D6DDFEFFFFFFFF00D5ACB500FFFFFF00A5B6FAFFFFFFFFFFFFFFFFFFFFFFFF00FFFF00"},
    {u"Green Dream", "00000000FFFFFFFF0000000000E4FFD90080800000D2D1BDFFFFFFFF0092CC1A003AA63500FFFFFFFFFFFFFFFFFFFFFFFFFFFFFF000000FF"},
    {u"Coconut Nature", "00D3D3D30000000000FFFFFF0030304800DCABDE007B8E8100FFFFFF000069A80000B1EC"},
    {u"Last Day of Pompeii", "FFFFFFFFFFFFFFFF000000CA00ADB0CD002D2D5E00B0D8FFFFFFFFFF000E25F300DBFFFF00B1B7FE00C5254500000000"},
    {u"Simply Pink", "00000000FFFFFFFF00FF000000EEDDFF003D67E700B4B4CD001C768C007AD3FE00359AFF00FFFFFF0000000000000000"},
    {u"Plum Aroma", "00E1E4FF00696969007EFF53006647090011F10500C5B57E007B063500FF9C3900D96C0000EAD2C80000000000000000"},
};

// The scheme each built-in mode starts from: none for light, two of the table for the others.
constexpr int kBuiltInModeScheme[3] = {0, 8, 9};

THook<std::function<void()>> gApplyToUI{"colour modes: the interface takes the mode's colours", THookFiller::Program};

}  // namespace

std::u16string BuiltInSchemeName(int index) {
  return index >= 0 && index < kBuiltInSchemeCount ? kBuiltInSchemes[index].Name : u"";
}

TColorScheme BuiltInScheme(int index) {
  TColorScheme scheme;
  // An index outside the table gives a scheme with nothing set, the same as row 0.
  if (index >= 0 && index < kBuiltInSchemeCount) ColorSchemeFromText(scheme, kBuiltInSchemes[index].Text);
  return scheme;
}

TColorMode BuiltInColorMode(int mode) {
  // Numbers outside 0 to 2 are treated as the light mode.
  mode = mode < 0 || mode > 2 ? 0 : mode;
  return {static_cast<TColor>(kBuiltInModeUIColors[size_t(mode)]), BuiltInScheme(kBuiltInModeScheme[mode])};
}

TColorMode LiveColorMode(int mode) {
  mode = mode < 0 || mode > 2 ? 0 : mode;
  const TColorSchemeValues& values = GetOptionsHolder().ColorScheme;
  TColorMode live = BuiltInColorMode(mode);
  live.UiColor = values.ModeUI[size_t(mode)];
  // The interface colour is taken from the options in any case, the scheme just when its text is
  // not empty; otherwise the built-in scheme stays.
  if (!values.ModeCS[size_t(mode)].empty()) {
    live.Scheme = TColorScheme();
    ColorSchemeFromText(live.Scheme, values.ModeCS[size_t(mode)]);
  }
  return live;
}

// A stored number above 2 reads as 2, the custom mode.
int SelectedColorMode() { return std::min<int>(GetOptionsHolder().ColorScheme.SelectedMode, 2); }

void SelectColorMode(int mode) {
  // Stored before applying, because ApplyColorModeToUI takes the mode from the options.
  GetOptionsHolder().ColorScheme.SelectedMode = uint8_t(mode < 0 || mode > 2 ? 0 : mode);
  ApplyColorModeToUI();
}

void SetApplyColorModeHook(std::function<void()> hook) { gApplyToUI = std::move(hook); }

void ApplyColorModeToUI() {
  // The manager goes first, so the hook finds the new palette in place. Either may be absent, and
  // the other still runs. The hook gets no arguments; the mode's UiColor is not handed on here.
  if (TColorManager* colors = GetColorManager()) colors->ApplyColorMode(LiveColorMode(SelectedColorMode()).Scheme);
  if (gApplyToUI) gApplyToUI();
}

}  // namespace qlx
