/*
 * Both queries go through one cached lookup, so merely asking whether a language has data already
 * loads its dictionary.
 */
#include "engine/layout/lines/PatternHyphenator.h"

#include "platform/Hyphenation.h"

namespace qlx {

// Constructor and destructor are defined here because the map's unique_ptr values need
// THyphenDictionary as a complete type, which the header only declares.
TPatternHyphenator::TPatternHyphenator() = default;
TPatternHyphenator::~TPatternHyphenator() = default;

const platform::THyphenDictionary* TPatternHyphenator::DictionaryOf(uint16_t language) const {
  auto it = Dictionaries.find(language);
  if (it == Dictionaries.end())
    it = Dictionaries.emplace(language, platform::THyphenDictionary::ForLanguage(language)).first;
  return it->second.get();
}

bool TPatternHyphenator::HasData(uint16_t language) const { return DictionaryOf(language) != nullptr; }

std::vector<int32_t> TPatternHyphenator::Hyphenate(StringView word, uint16_t language) const {
  const platform::THyphenDictionary* dictionary = DictionaryOf(language);
  return dictionary ? dictionary->Points(word) : std::vector<int32_t>{};
}

TPatternHyphenator& PatternHyphenator() {
  static TPatternHyphenator hyphenator;
  return hyphenator;
}

}  // namespace qlx
