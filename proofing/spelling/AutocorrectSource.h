// What the spelling checkers read of a language's autocorrect options: the two exception
// lists (accepted as correct words), the replacement pairs (whose wrong texts are misspellings
// with their replacement as the first suggestion), the French-Canadian flag and the quote
// style. The autocorrect options install the source; without one a language has none.
#pragma once

#include "platform/HookRegistry.h"
#include "platform/Types.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace qlx {

struct TAutocorrectLanguageData {
  std::vector<String> Exceptions;          // both exception lists
  std::vector<std::pair<String, String>> Replacements;  // wrong text, replacement
  // Raised whenever Replacements change, so that checkers rebuild their copy.
  uint32_t Revision = 1;
  bool FrenchCanadian = false;
  bool ReplaceStraightQuotes = false;
  int QuoteStyle = 0;  // 0-3: the pairs of opening and closing quotes
};

using TAutocorrectDataSource = std::function<const TAutocorrectLanguageData*(int32_t language)>;
// The installed source; empty: no language has autocorrect data.
THook<TAutocorrectDataSource>& AutocorrectDataSource();
const TAutocorrectLanguageData* AutocorrectDataFor(int32_t language);

}  // namespace qlx
