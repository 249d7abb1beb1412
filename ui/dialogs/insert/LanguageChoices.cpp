/*
 * Builds the language list as two parallel vectors, ids and UTF-8 names, with the recent languages
 * in front. LanguageChoices fills the front through EnsureRow, then sorts the remaining cultures
 * and appends them.
 */
#include "ui/dialogs/insert/LanguageChoices.h"

#include "foundation/text/LangManager.h"
#include "foundation/text/LanguageTags.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"

#include <algorithm>

namespace qlx {

int32_t TLanguageChoices::RowOf(int32_t language) const {
  const auto found = std::find(Languages.begin(), Languages.end(), language);
  return found == Languages.end() ? -1 : static_cast<int32_t>(found - Languages.begin());
}

int32_t TLanguageChoices::EnsureRow(int32_t language) {
  if (const int32_t row = RowOf(language); row >= 0) return row;
  Languages.push_back(language);
  Names.push_back(platform::Utf16ToUtf8(GetLanguageName(language)));
  return static_cast<int32_t>(Languages.size()) - 1;
}

TLanguageChoices LanguageChoices() {
  TLanguageChoices choices;
  for (int32_t language : GetLangManager().RecentLanguages()) choices.EnsureRow(language);
  // Taken before the sorted part is appended, so it marks where the recent languages end; a later
  // EnsureRow appends at the very end and leaves it unchanged.
  choices.RecentCount = choices.Languages.size();
  std::vector<std::pair<String, int32_t>> all;
  // A language id shared by two cultures is collected once, under the first of them.
  for (const TCultureName& culture : CultureNames)
    if (choices.RowOf(culture.Language) < 0 &&
        std::none_of(all.begin(), all.end(), [&culture](const auto& a) { return a.second == culture.Language; }))
      all.emplace_back(GetLanguageName(culture.Language), culture.Language);
  std::sort(all.begin(), all.end(),
            [](const auto& a, const auto& b) { return platform::CompareStrings(a.first, b.first, true) < 0; });
  for (const auto& [name, language] : all) {
    choices.Languages.push_back(language);
    choices.Names.push_back(platform::Utf16ToUtf8(name));
  }
  return choices;
}

}  // namespace qlx
