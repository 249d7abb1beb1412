// The languages a dialog's language list offers: the ones the user chose recently first, then
// every language the locale data names, sorted by name, each language once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qlx {

struct TLanguageChoices {
  std::vector<int32_t> Languages;
  std::vector<std::string> Names;  // the list's items, in the same order
  size_t RecentCount = 0;          // the first ones are the recent languages
  // The row of a language, -1 when it is not listed.
  int32_t RowOf(int32_t language) const;
  // The row of a language, appending it first when it is missing.
  int32_t EnsureRow(int32_t language);
};

TLanguageChoices LanguageChoices();

}  // namespace qlx
