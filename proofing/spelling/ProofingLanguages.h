// Proofing data is filed by spelling language: dialects that share one spelling share one key.
// The table of the languages for which a proofing module can be installed, and the program's
// list of such languages that a lookup found without a checker, which the module offer walks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qlx {

// The key a language's proofing data is filed under (English: United States or United Kingdom
// spelling; Norwegian, Portuguese and Gaelic keep their dialects; Serbian Latin or Cyrillic;
// every other language its primary language with sublanguage 1).
int32_t SpellingLanguageKey(int32_t language);

// The module table's row for a key (0-26), -1 when no module exists for it.
int32_t DownloadableLanguageIndex(int32_t key);
// The module code of a row ("en", "fr", "no_bokmal", ...).
std::string ProofingModuleCode(int32_t row);

// Keys found without a checker for which a module exists, each once, in the order found;
// and how many of them the download offer has already walked past.
struct TMissingLanguages {
  std::vector<int32_t> Keys;
  std::size_t Offered = 0;
  bool AllOffered() const { return Offered >= Keys.size(); }
};
TMissingLanguages& MissingLanguages();
// Notes a key that has no checker (when a module exists for it and it is not listed yet).
void NoteMissingLanguage(int32_t key);

}  // namespace qlx
