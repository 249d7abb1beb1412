// Languages by their identifiers (primary language in bits 0-9, sublanguage above): the name
// of each, "<none>" for text kept out of proofing (1024) and for an undefined or mixed language,
// and the languages the user chose last, most recent first, kept in the settings.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qlx {

class TSettingsStorage;
class TIniFile;

inline constexpr int32_t kNoLanguage = 1024;
inline constexpr size_t kRecentLanguageCount = 8;

// "<none>" for 1024 and the undefined value; "<Unknown language (ID: %d)>" for one the locale
// data does not name.
String GetLanguageName(int32_t language);

class TLangManager {
 public:
  const std::vector<int32_t>& RecentLanguages() const { return Recent; }
  // Moves the language to the front (never 1024), keeping at most eight.
  void AddRecentLanguage(int32_t language);
  void ClearRecentLanguages() { Recent.clear(); }
  // The languages of a chooser: the recently used ones first (how many is returned), then every
  // language the locale data knows and "<none>", by name; the given language is added when the
  // list lacks it. withRecent false leaves the recent ones in their alphabetical places.
  size_t FillLanguageList(std::vector<int32_t>& out, bool withRecent, int32_t include) const;
  // "LangHistory": "Count" and the values "A", "B", ... most recent first; a store that never
  // had the key starts the list with the user's own language.
  void LoadHistory(TSettingsStorage& store);
  void SaveHistory(TIniFile& ini) const;

 private:
  std::vector<int32_t> Recent;
};

TLangManager& GetLangManager();

}  // namespace qlx
