// Word comparison for the proofing lexicons: a language's collation at secondary strength
// (case ignored, accents and punctuation kept), the order every lexicon file is sorted in and
// every lookup bisects by; and the language's own case mapping of a single character.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace qlx::platform {

class TWordCollatorImpl;

class TWordCollator {
 public:
  // The collation of the language; the root order when ICU does not know it.
  explicit TWordCollator(uint16_t languageId);
  ~TWordCollator();
  TWordCollator(const TWordCollator&) = delete;
  TWordCollator& operator=(const TWordCollator&) = delete;

  // <0, 0 or >0; words that differ only in case compare equal.
  int Compare(StringView a, StringView b) const;
  int CompareUtf8(std::string_view a, std::string_view b) const;
  // True when the language keeps the root order of plain letters and digits (no tailoring),
  // so that two ASCII letter strings compare as their lower-case forms do byte by byte.
  bool HasRootLetterOrder() const { return RootLetterOrder; }

 private:
  std::unique_ptr<TWordCollatorImpl> Impl;
  bool RootLetterOrder = false;
};

// Case mapping of one character in the language's rules (Turkish dotted and dotless i);
// the character itself when its mapping is not a single UTF-16 unit.
char16_t ToUpperCharForLanguage(uint16_t languageId, char16_t c);
char16_t ToLowerCharForLanguage(uint16_t languageId, char16_t c);
// General category tests of ICU for one unit.
bool IsLetterChar(char16_t c);
bool IsUpperCaseChar(char16_t c);
bool IsLowerCaseChar(char16_t c);

}  // namespace qlx::platform
