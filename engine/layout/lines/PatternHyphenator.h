// The hyphenator the line formatter asks when a document hyphenates automatically: the
// installed pattern dictionary of each language, loaded the first time a word of that
// language needs it and kept for the run. Start-up installs it into the layout services.
#pragma once

#include "engine/layout/lines/LineFormatter.h"

#include <memory>
#include <unordered_map>

namespace qlx {

namespace platform {
class THyphenDictionary;
}

class TPatternHyphenator final : public IHyphenator {
 public:
  TPatternHyphenator();
  ~TPatternHyphenator() override;
  bool HasData(uint16_t language) const override;
  std::vector<int32_t> Hyphenate(StringView word, uint16_t language) const override;

 private:
  const platform::THyphenDictionary* DictionaryOf(uint16_t language) const;
  // nullptr entries remember languages without a dictionary, so the folder is read once.
  mutable std::unordered_map<uint16_t, std::unique_ptr<platform::THyphenDictionary>> Dictionaries;
};

// The engine-wide instance.
TPatternHyphenator& PatternHyphenator();

}  // namespace qlx
