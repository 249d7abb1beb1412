// While it lives, the given characters count as word characters (or as separators) for the
// document's word boundaries; their classes come back when it ends. The spelling code reads
// words with "-", "." or the non-breaking hyphen inside them this way.
#pragma once

#include "foundation/text/WordChars.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace qlx {

class TScopedWordChars {
 public:
  TScopedWordChars(std::initializer_list<char16_t> chars, TWordCharClass wordClass) {
    for (const char16_t c : chars) {
      Saved.emplace_back(c, IsWordSeparator(c) ? TWordCharClass::Separator : TWordCharClass::Word);
      SetWordSeparator(c, wordClass);
    }
  }
  ~TScopedWordChars() {
    for (auto it = Saved.rbegin(); it != Saved.rend(); ++it) SetWordSeparator(it->first, it->second);
  }
  TScopedWordChars(const TScopedWordChars&) = delete;
  TScopedWordChars& operator=(const TScopedWordChars&) = delete;

 private:
  std::vector<std::pair<char16_t, TWordCharClass>> Saved;
};

}  // namespace qlx
