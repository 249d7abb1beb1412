// While it lives, the given characters count as word characters (or as separators) for the
// document's word boundaries; their classes come back when it ends. The spelling code reads
// words with "-", "." or the non-breaking hyphen inside them this way.
#pragma once

#include "foundation/text/WordChars.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <utility>

namespace qlx {

class TScopedWordChars {
 public:
  // Up to kCapacity characters (the callers give a handful; the word scanner makes several of
  // these for every word it reads, so they live on the stack).
  TScopedWordChars(std::initializer_list<char16_t> chars, TWordCharClass wordClass) {
    for (const char16_t c : chars) {
      if (Count == kCapacity) break;
      Saved[Count++] = {c, IsWordSeparator(c) ? TWordCharClass::Separator : TWordCharClass::Word};
      SetWordSeparator(c, wordClass);
    }
  }
  ~TScopedWordChars() {
    while (Count > 0) {
      --Count;
      SetWordSeparator(Saved[Count].first, Saved[Count].second);
    }
  }
  TScopedWordChars(const TScopedWordChars&) = delete;
  TScopedWordChars& operator=(const TScopedWordChars&) = delete;

 private:
  static constexpr std::size_t kCapacity = 8;
  std::array<std::pair<char16_t, TWordCharClass>, kCapacity> Saved{};
  std::size_t Count = 0;
};

}  // namespace qlx
