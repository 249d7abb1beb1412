#include "foundation/text/KeyboardLayouts.h"

#include "platform/Locale.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace qlx {

namespace {

// The 47 character keys of a full keyboard, row by row from the digits row down, in the
// same physical order for every layout: index i is the same key everywhere. U+FFFF = the
// key gives nothing with that Shift state.
constexpr std::size_t kKeyCount = 47;
constexpr char16_t kNoCharacter = 0xFFFF;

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

const TLayoutTable* TableOf(uint16_t language) {
  for (const TLayoutTable& t : kLayoutTables)
    if (t.Language == language && t.Plain.size() == kKeyCount && t.Shifted.size() == kKeyCount) return &t;
  return nullptr;
}

std::vector<uint16_t>& InstalledLayouts() {
  static std::vector<uint16_t> installed;
  return installed;
}

// US English, and the user's own layout first when the program knows it.
std::vector<uint16_t> DefaultLayouts() {
  const uint16_t user = platform::UserDefaultLanguageId();
  if (user != 0x0409 && TableOf(user)) return {user, 0x0409};
  return {0x0409};
}

}  // namespace

bool HasKeyboardLayoutTable(uint16_t language) { return TableOf(language) != nullptr; }

void SetInstalledKeyboardLayouts(std::vector<uint16_t> languages) { InstalledLayouts() = std::move(languages); }

int32_t TLayoutManager::LoadLayouts() {
  const uint16_t current = Current >= 0 && Current < Count() ? Layouts[static_cast<std::size_t>(Current)] : 0;
  const std::vector<uint16_t> wanted = InstalledLayouts().empty() ? DefaultLayouts() : InstalledLayouts();
  Layouts.clear();
  for (uint16_t language : wanted)
    if (TableOf(language) && std::find(Layouts.begin(), Layouts.end(), language) == Layouts.end())
      Layouts.push_back(language);
  // The current layout stays current while it is installed; else the list's first is.
  const auto it = std::find(Layouts.begin(), Layouts.end(), current);
  if (it != Layouts.end()) Current = static_cast<int32_t>(it - Layouts.begin());
  else Current = Layouts.empty() ? -1 : 0;
  return Current;
}

uint16_t TLayoutManager::Language(int32_t index) const {
  return index >= 0 && index < Count() ? Layouts[static_cast<std::size_t>(index)] : 0;
}

int32_t TLayoutManager::IndexOfLanguage(uint16_t language) const {
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (Layouts[static_cast<std::size_t>(i)] == language) return i;
  return Current;
}

char16_t TLayoutManager::TranslateChar(char16_t c, int32_t from, int32_t to) const {
  const TLayoutTable* source = TableOf(Language(from));
  const TLayoutTable* target = TableOf(Language(to));
  if (!source || !target || c == kNoCharacter) return c;
  char16_t result = kNoCharacter;
  if (const std::size_t key = source->Plain.find(c); key != std::u16string_view::npos) result = target->Plain[key];
  else if (const std::size_t shifted = source->Shifted.find(c); shifted != std::u16string_view::npos)
    result = target->Shifted[shifted];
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
