/*
 * Converts characters between keyboard layouts by key position: a character's index in one
 * layout's Plain or Shifted text is the index to read in the other's. Layouts come from the
 * desktop's XKB data, or from the tables here when that yields fewer than two. The setters only
 * store the wanted languages and the data folder; LoadLayouts turns them into the manager's list,
 * so it must run before indexes mean anything and again after a setter. The manager holds copies,
 * so its list stays unchanged when the shared cache of desktop layouts is read anew.
 */
#include "foundation/text/KeyboardLayouts.h"

#include "foundation/text/LangManager.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace qlx {

namespace {

// The tables the program ships for when the desktop's data is missing: the 47 character keys
// in the order of the desktop's layouts (XkbLayouts.h). U+FFFF = the key gives nothing with
// that Shift state.
constexpr std::size_t kKeyCount = kLayoutKeyCount;
constexpr char16_t kNoCharacter = kNoLayoutCharacter;

// Index i in Plain and in Shifted is the same physical key, and the same key again in the other
// tables.
struct TLayoutTable {
  uint16_t Language;
  std::u16string_view Plain;
  std::u16string_view Shifted;
};

constexpr std::array<TLayoutTable, 5> kLayoutTables = {{
    {0x0409,  // US English
     u"`1234567890-=qwertyuiop[]\\asdfghjkl;'zxcvbnm,./",
     u"~!@#$%^&*()_+QWERTYUIOP{}|ASDFGHJKL:\"ZXCVBNM<>?"},
    {0x0407,  // German
     u"^1234567890\u00DF\u00B4qwertzuiop\u00FC+#asdfghjkl\u00F6\u00E4yxcvbnm,.-",
     u"\u00B0!\"\u00A7$%&/()=?`QWERTZUIOP\u00DC*'ASDFGHJKL\u00D6\u00C4YXCVBNM;:_"},
    {0x040C,  // French
     u"\u00B2&\u00E9\"'(-\u00E8_\u00E7\u00E0)=azertyuiop^$*qsdfghjklm\u00F9wxcvbn,;:!",
     u"\uFFFF" u"1234567890\u00B0+AZERTYUIOP\u00A8\u00A3\u00B5QSDFGHJKLM%WXCVBN?./\u00A7"},
    {0x0408,  // Greek
     u"`1234567890-=;\u03C2\u03B5\u03C1\u03C4\u03C5\u03B8\u03B9\u03BF\u03C0[]\\\u03B1\u03C3\u03B4\u03C6\u03B3\u03B7"
     u"\u03BE\u03BA\u03BB\u0384'\u03B6\u03C7\u03C8\u03C9\u03B2\u03BD\u03BC,./",
     u"~!@#$%^&*()_+:\u0385\u0395\u03A1\u03A4\u03A5\u0398\u0399\u039F\u03A0{}|\u0391\u03A3\u0394\u03A6\u0393\u0397"
     u"\u039E\u039A\u039B\u00A8\"\u0396\u03A7\u03A8\u03A9\u0392\u039D\u039C<>?"},
    {0x0419,  // Russian
     u"\u04511234567890-=\u0439\u0446\u0443\u043A\u0435\u043D\u0433\u0448\u0449\u0437\u0445\u044A\\"
     u"\u0444\u044B\u0432\u0430\u043F\u0440\u043E\u043B\u0434\u0436\u044D\u044F\u0447\u0441\u043C\u0438\u0442"
     u"\u044C\u0431\u044E.",
     u"\u0401!\"\u2116;%:?*()_+\u0419\u0426\u0423\u041A\u0415\u041D\u0413\u0428\u0429\u0417\u0425\u042A/"
     u"\u0424\u042B\u0412\u0410\u041F\u0420\u041E\u041B\u0414\u0416\u042D\u042F\u0427\u0421\u041C\u0418\u0422"
     u"\u042C\u0411\u042E,"},
}};

// The shipped tables as layouts, named by their languages.
const std::vector<TKeyboardLayout>& ShippedLayouts() {
  static const std::vector<TKeyboardLayout> layouts = [] {
    std::vector<TKeyboardLayout> list;
    for (const TLayoutTable& t : kLayoutTables) {
      // A table with a character too few or too many would pair the wrong keys from that point on,
      // so it is left out whole.
      if (t.Plain.size() != kKeyCount || t.Shifted.size() != kKeyCount) continue;
      TKeyboardLayout layout;
      // Name is left unset here, so LayoutServing finds shipped layouts by language identifier and
      // not by country.
      layout.Caption = GetLanguageName(t.Language);
      layout.Language = t.Language;
      layout.Plain.assign(t.Plain);
      layout.Shifted.assign(t.Shifted);
      list.push_back(std::move(layout));
    }
    return list;
  }();
  return layouts;
}

// The languages last handed to SetInstalledKeyboardLayouts; while empty, LoadLayouts uses
// DefaultLayouts instead.
std::vector<uint16_t>& InstalledLayouts() {
  static std::vector<uint16_t> installed;
  return installed;
}

String& XkbDataFolder() {
  static String folder;
  return folder;
}

// The desktop's layouts, read once per data folder; the shipped tables when it has none.
const std::vector<TKeyboardLayout>& AvailableLayouts() {
  static String readFrom;
  static bool read = false;
  static std::vector<TKeyboardLayout> desktop;
  const String folder = XkbDataFolder().empty() ? SystemXkbDataFolder() : XkbDataFolder();
  // The flag is needed beside the folder comparison: a first call with an empty folder name would
  // otherwise look already read. A new read replaces the vector's contents, so pointers into it
  // must not be kept across a change of folder.
  if (!read || folder != readFrom) {
    desktop = ReadXkbLayouts(folder);
    readFrom = folder;
    read = true;
  }
  // With a single layout there would be nothing to translate into, so one desktop layout counts
  // the same as none.
  return desktop.size() >= 2 ? desktop : ShippedLayouts();
}

// The country of a language ("de" of de-DE, "us" of en-US), as the desktop names the
// country's layout.
std::string LayoutCountryOf(uint16_t language) {
  const std::string tag = platform::Utf16ToUtf8(platform::LanguageTagFromId(language));
  const std::size_t dash = tag.rfind('-');
  // Only a two-letter ending is a country: in "de-DE" the hyphen is at 2 and 5 - 2 = 3. A tag
  // ending in a script, such as "sr-Latn", gives an empty string.
  if (dash == std::string::npos || tag.size() - dash != 3) return {};
  std::string country = tag.substr(dash + 1);
  for (char& c : country) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return country;
}

// The layout that serves a language best: the one of its country, else one of the same
// identifier, else one of the same primary language; nullptr when none does.
const TKeyboardLayout* LayoutServing(const std::vector<TKeyboardLayout>& layouts, uint16_t language) {
  const auto samePrimary = [&](const TKeyboardLayout& layout) {
    // The low ten bits are the primary language: 0x0C07 and 0x0407 both give 0x007, so a German
    // layout can serve Austrian German. A layout without an identifier is refused, since its 0
    // would match a language whose primary bits are 0, such as 0x0400.
    return layout.Language != 0 && (layout.Language & 0x3FF) == (language & 0x3FF);
  };
  const std::string country = LayoutCountryOf(language);
  const TKeyboardLayout* sameLanguage = nullptr;
  const TKeyboardLayout* samePrimaryLanguage = nullptr;
  for (const TKeyboardLayout& layout : layouts) {
    // The country alone is not enough, as a country's layout may be for another of its languages.
    // A match here wins at once, even over an earlier layout with the exact identifier; the two
    // fallbacks below each keep the first one found.
    if (!country.empty() && layout.Name == country && samePrimary(layout)) return &layout;
    if (!sameLanguage && layout.Language == language) sameLanguage = &layout;
    if (!samePrimaryLanguage && samePrimary(layout)) samePrimaryLanguage = &layout;
  }
  return sameLanguage ? sameLanguage : samePrimaryLanguage;
}

const TKeyboardLayout* LayoutOrShippedServing(uint16_t language) {
  // The shipped tables get a second chance even when the desktop has layouts, so a language the
  // desktop lacks can still be converted.
  if (const TKeyboardLayout* layout = LayoutServing(AvailableLayouts(), language)) return layout;
  return LayoutServing(ShippedLayouts(), language);
}

// US English, and the user's own layout first when one serves it.
std::vector<uint16_t> DefaultLayouts() {
  const uint16_t user = platform::UserDefaultLanguageId();
  // US English is tested first so that it is not listed twice.
  if (user != 0x0409 && LayoutOrShippedServing(user)) return {user, 0x0409};
  return {0x0409};
}

bool SameLayout(const TKeyboardLayout& a, const TKeyboardLayout& b) {
  // Compares contents, because an index or pointer does not survive a reload. Shifted and Caption
  // play no part, so layouts differing only there count as one.
  return a.Name == b.Name && a.Language == b.Language && a.Plain == b.Plain;
}

}  // namespace

// Looks the language up at call time and so sees a new data folder at once, even before
// LoadLayouts has refreshed the manager's list.
bool HasKeyboardLayoutTable(uint16_t language) { return LayoutOrShippedServing(language) != nullptr; }

void SetInstalledKeyboardLayouts(std::vector<uint16_t> languages) { InstalledLayouts() = std::move(languages); }

void SetKeyboardLayoutData(String folder) { XkbDataFolder() = std::move(folder); }

int32_t TLayoutManager::LoadLayouts() {
  // Copied before the list is cleared, since Current is only an index into the old list. On the
  // first load there is nothing to copy and an empty layout stands in.
  const TKeyboardLayout current = Current >= 0 && Current < Count() ? Layouts[static_cast<std::size_t>(Current)]
                                                                     : TKeyboardLayout{};
  const std::vector<uint16_t> wanted = InstalledLayouts().empty() ? DefaultLayouts() : InstalledLayouts();
  const auto listed = [&](const TKeyboardLayout& layout) {
    return std::any_of(Layouts.begin(), Layouts.end(), [&](const TKeyboardLayout& l) { return SameLayout(l, layout); });
  };
  // Several wanted languages may be served by one layout, for instance 0x0407 and 0x0C07 by the
  // shipped German table; the check against the growing list keeps it once, at its first place.
  Layouts.clear();
  for (uint16_t language : wanted)
    if (const TKeyboardLayout* layout = LayoutOrShippedServing(language); layout && !listed(*layout))
      Layouts.push_back(*layout);
  // Must be taken between the two loops: the layouts below this index are the switching ones, and
  // IndexOfLanguage relies on that border.
  Switching = Count();
  // Then the desktop's other layouts, which the conversion dialog offers as well.
  for (const TKeyboardLayout& layout : AvailableLayouts())
    if (!listed(layout)) Layouts.push_back(layout);
  // The current layout stays current while it is listed; else the list's first is.
  const auto it = std::find_if(Layouts.begin(), Layouts.end(), [&](const TKeyboardLayout& l) { return SameLayout(l, current); });
  // The result is -1 only for an empty list.
  if (it != Layouts.end()) Current = static_cast<int32_t>(it - Layouts.begin());
  else Current = Layouts.empty() ? -1 : 0;
  return Current;
}

uint16_t TLayoutManager::Language(int32_t index) const {
  return index >= 0 && index < Count() ? Layouts[static_cast<std::size_t>(index)].Language : 0;
}

String TLayoutManager::Caption(int32_t index) const {
  if (index < 0 || index >= Count()) return {};
  const TKeyboardLayout& layout = Layouts[static_cast<std::size_t>(index)];
  return layout.Caption.empty() ? GetLanguageName(layout.Language) : layout.Caption;
}

int32_t TLayoutManager::IndexOfLanguage(uint16_t language) const {
  // Searched from the end, so with two switching layouts of one language the later one is found;
  // the other layouts are then searched from the front.
  for (int32_t i = Switching - 1; i >= 0; --i)
    if (Layouts[static_cast<std::size_t>(i)].Language == language) return i;
  for (int32_t i = Switching; i < Count(); ++i)
    if (Layouts[static_cast<std::size_t>(i)].Language == language) return i;
  return Current;
}

char16_t TLayoutManager::TranslateChar(char16_t c, int32_t from, int32_t to) const {
  // U+FFFF marks an empty key position, so looking it up would match such a position as if it were
  // a typed character.
  if (from < 0 || from >= Count() || to < 0 || to >= Count() || c == kNoCharacter) return c;
  const TKeyboardLayout& source = Layouts[static_cast<std::size_t>(from)];
  const TKeyboardLayout& target = Layouts[static_cast<std::size_t>(to)];
  char16_t result = kNoCharacter;
  // Plain is searched first, so a character found in both texts is taken as typed without Shift.
  // From US English to Russian, "q" is at index 13, where the Russian Plain text has U+0439.
  if (const std::size_t key = source.Plain.find(c); key != std::u16string::npos) result = target.Plain[key];
  else if (const std::size_t shifted = source.Shifted.find(c); shifted != std::u16string::npos)
    result = target.Shifted[shifted];
  // An empty target position keeps the input: "~" from US English to the shipped French table hits
  // U+FFFF and stays "~".
  return result != kNoCharacter ? result : c;
}

void TLayoutManager::ActivateLayout(int32_t index) {
  if (index >= 0 && index < Count()) Current = index;
}

TLayoutManager& LayoutManager() {
  static TLayoutManager manager;
  return manager;
}

}  // namespace qlx
