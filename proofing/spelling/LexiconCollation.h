// The order of one language's lexicons: its collation at secondary strength applied to the
// checker's 8-bit words. Lexicon files are sorted in it and every bisection compares with it,
// so the converter that writes the files and this comparison must agree (the converter sets
// the same collator attributes). Plain ASCII letters and digits take a byte-wise fast path
// (with the blank, where the collator puts it first) that gives the collator's own answer,
// since lookups compare millions of such words.
#pragma once

#include "platform/WordCollation.h"
#include "proofing/spelling/SpellingCharset.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qlx {

class TLexiconCollation {
 public:
  // One shared collation per language.
  static const TLexiconCollation& ForLanguage(uint16_t language);
  explicit TLexiconCollation(uint16_t language);

  uint16_t Language() const { return Charset_.Language(); }
  const TSpellingCharset& Charset() const { return Charset_; }
  // <0, 0 or >0; words that differ only in case are equal.
  int Compare(std::string_view a, std::string_view b) const;
  bool Equal(std::string_view a, std::string_view b) const { return Compare(a, b) == 0; }
  // The characters in this order, one of each set the order cannot tell apart: the alphabet
  // of a wildcard search, whose completions of a pattern then grow with the character.
  std::vector<std::string> SortedAlphabet(std::vector<std::string> chars) const;

 private:
  int CompareByCollator(std::string_view a, std::string_view b) const;

  const TSpellingCharset& Charset_;
  platform::TWordCollator Collator;
  bool FastPath;
  // The ranks of the fast path's bytes (LexiconCollation.cpp).
  const std::array<uint8_t, 256>* Ranks;
};

}  // namespace qlx
