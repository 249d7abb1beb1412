/*
 * Names languages by identifier and keeps the short list of those chosen last. The list is held
 * without duplicates, newest first, and FillLanguageList puts it ahead of the languages sorted by
 * name. LoadHistory and SaveHistory carry it between sessions under letter keys that follow its
 * order.
 */
#include "foundation/text/LangManager.h"

#include "foundation/settings/IniFile.h"
#include "foundation/settings/SettingsStorage.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <cstdio>

namespace qlx {

String GetLanguageName(int32_t language) {
  if (language == kNoLanguage || language == int32_t(0x80000000)) return u"<none>";
  // 1142 is 0x0476; it is answered before the locale data is asked.
  if (language == 1142) return u"Latin";
  if (language > 0 && language <= 0xFFFF)
    if (String name = platform::LanguageDisplayName(uint16_t(language)); !name.empty()) return name;
  char text[64];
  std::snprintf(text, sizeof text, "<Unknown language (ID: %d)>", language);
  return platform::Utf8ToUtf16(text);
}

size_t TLangManager::FillLanguageList(std::vector<int32_t>& out, bool withRecent, int32_t include) const {
  out.clear();
  std::vector<int32_t> rest;
  for (uint16_t id : platform::KnownLanguageIds()) rest.push_back(id);
  rest.push_back(kNoLanguage);
  // Added before the recent languages are taken out, so an included language that is also recent
  // still appears only once.
  if (include > 0 && include <= 0xFFFF && std::find(rest.begin(), rest.end(), include) == rest.end()) rest.push_back(include);
  size_t recent = 0;
  if (withRecent) {
    for (int32_t language : Recent) {
      out.push_back(language);
      rest.erase(std::remove(rest.begin(), rest.end(), language), rest.end());
    }
    recent = out.size();
  }
  std::vector<std::pair<String, int32_t>> named;
  // Names are fetched once per language up front, not again for each comparison of the sort.
  for (int32_t language : rest) named.emplace_back(GetLanguageName(language), language);
  std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return platform::CompareStrings(a.first, b.first, true) < 0; });
  for (const auto& entry : named) out.push_back(entry.second);
  return recent;
}

void TLangManager::AddRecentLanguage(int32_t language) {
  // Removing the old entry first makes a repeated choice move to the front instead of appearing
  // twice.
  Recent.erase(std::remove(Recent.begin(), Recent.end(), language), Recent.end());
  if (language == kNoLanguage) return;
  Recent.insert(Recent.begin(), language);
  if (Recent.size() > kRecentLanguageCount) Recent.resize(kRecentLanguageCount);
}

void TLangManager::LoadHistory(TSettingsStorage& store) {
  Recent.clear();
  store.OpenKey("LangHistory");
  // A missing or negative count becomes -1 and means no history, while a stored 0 is a list left
  // empty on purpose and stays empty. The upper limit keeps the keys within "A" to "H".
  const int32_t count = std::clamp(store.ReadIntegerDef("Count", -1), -1, int32_t(kRecentLanguageCount));
  if (count < 0) {
    Recent.push_back(platform::UserDefaultLanguageId());
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    const int32_t language = store.ReadIntegerDef(std::string(1, char('A' + i)), kNoLanguage);
    if (language != kNoLanguage && std::find(Recent.begin(), Recent.end(), language) == Recent.end())
      Recent.push_back(language);
  }
}

void TLangManager::SaveHistory(TIniFile& ini) const {
  ini.OpenKey("LangHistory");
  ini.WriteInteger("Count", int32_t(Recent.size()));
  // Letters from a longer earlier list are not removed here; LoadHistory ignores them because it
  // stops at Count.
  for (size_t i = 0; i < Recent.size(); ++i) ini.WriteInteger(std::string(1, char('A' + i)), Recent[i]);
}

TLangManager& GetLangManager() {
  static TLangManager manager;
  return manager;
}

}  // namespace qlx
