/*
 * Reduces language identifiers to the keys that share a spelling lexicon, finds the module for a
 * key, and collects the keys noted as missing. The table's row index links the steps: the search
 * yields it, the code lookup takes it, and a negative one means no module.
 */
#include "proofing/spelling/ProofingLanguages.h"

#include <algorithm>
#include <array>

namespace qlx {

namespace {

struct TModuleRow {
  int32_t Key;
  const char* Code;
};

// In the table's stored order; Norwegian's keys are whole identifiers (their two written
// languages have modules of their own), the others primary languages.
constexpr std::array<TModuleRow, 27> kModules = {{
    {2, "bg"},   {5, "cz"},  {6, "da"},  {19, "du"}, {9, "en"},   {37, "et"},          {12, "fr"},
    {7, "de_new"}, {8, "gr"}, {14, "hu"}, {60, "ir"}, {16, "it"},  {118, "la"},         {38, "lv"},
    {39, "lt"},  {1044, "no_bokmal"}, {2068, "no_nynorsk"}, {21, "pl"}, {22, "pt"}, {25, "ru"}, {26, "sr"},
    {27, "sk"},  {36, "sl"}, {10, "es"}, {29, "se"}, {31, "tr"},   {34, "ua"},
}};

constexpr int32_t kPrimaryMask = 0x3FF;
constexpr int32_t kNorwegian = 20;

}  // namespace

int32_t SpellingLanguageKey(int32_t language) {
  const int32_t primary = language & kPrimaryMask;
  const int32_t sub = (language >> 10) & 0x3F;
  switch (primary) {
    // Other variants fold into 0x0809: 0x0C09 has sublanguage 3 and goes there, while 0x3409 has
    // 13 and gives 0x0409.
    case 9: return sub == 1 || sub == 13 ? 0x0409 : 0x0809;
    case 20:
    case 22:
    case 60: return language;
    case 26: return sub == 1 || sub == 2 || sub == 4 || sub == 5 || sub == 6 ? 0x041A : 0x0C1A;
    default: return primary | 0x0400;
  }
}

int32_t DownloadableLanguageIndex(int32_t key) {
  const int32_t primary = key & kPrimaryMask;
  for (std::size_t row = 0; row < kModules.size(); ++row) {
    const int32_t entry = kModules[row].Key;
    // Norwegian must match in full, so 1044 and 2068 find different rows and a bare 20 finds none.
    // Elsewhere the primary part decides: 0x080C gives 12, the "fr" row.
    if (primary == kNorwegian ? entry == key : (entry & kPrimaryMask) == primary && entry <= kPrimaryMask)
      return static_cast<int32_t>(row);
  }
  return -1;
}

std::string ProofingModuleCode(int32_t row) {
  // An index out of range, including the -1 of a failed search, gives an empty code.
  return row >= 0 && row < static_cast<int32_t>(kModules.size()) ? kModules[static_cast<std::size_t>(row)].Code : "";
}

TMissingLanguages& MissingLanguages() {
  static TMissingLanguages missing;
  return missing;
}

// Each key is kept once, and one without a module is dropped.
void NoteMissingLanguage(int32_t key) {
  TMissingLanguages& missing = MissingLanguages();
  if (std::find(missing.Keys.begin(), missing.Keys.end(), key) != missing.Keys.end()) return;
  if (DownloadableLanguageIndex(key) >= 0) missing.Keys.push_back(key);
}

}  // namespace qlx
