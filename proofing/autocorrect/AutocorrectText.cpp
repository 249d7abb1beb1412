/*
 * Classifies and maps single UTF-16 units, and builds the text conversions and comparisons from
 * those unit functions. Units below 128 are handled by arithmetic and the rest by the platform.
 * Nothing here keeps state, and a surrogate pair is seen as two separate units.
 */
#include "proofing/autocorrect/AutocorrectText.h"

#include "engine/model/document/ModelConstants.h"
#include "foundation/text/WordChars.h"
#include "platform/WordCollation.h"

#include <algorithm>

namespace qlx {

namespace {
// Case mapping of the user-interface locale: the rules never use a language's special cases.
constexpr uint16_t kCaseLanguage = 1033;
}  // namespace

char16_t UpperUnit(char16_t c) {
  if (c < 128) return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
  return platform::ToUpperCharForLanguage(kCaseLanguage, c);
}

char16_t LowerUnit(char16_t c) {
  if (c < 128) return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
  return platform::ToLowerCharForLanguage(kCaseLanguage, c);
}

char16_t FoldUnit(char16_t c) { return LowerUnit(c); }

bool IsUpperUnit(char16_t c) {
  if (c < 128) return c >= u'A' && c <= u'Z';
  return platform::IsUpperCaseChar(c);
}

bool IsLowerUnit(char16_t c) {
  if (c < 128) return c >= u'a' && c <= u'z';
  return platform::IsLowerCaseChar(c);
}

bool IsLetterUnit(char16_t c) {
  // Setting bit 0x20 maps capitals onto small letters: 0x41 becomes 0x61. The neighbours stay
  // outside the range, as 0x40 becomes 0x60 and 0x5B becomes 0x7B.
  if (c < 128) return (c | 0x20) >= u'a' && (c | 0x20) <= u'z';
  return platform::IsLetterChar(c);
}

bool IsDigitUnit(char16_t c) { return c >= u'0' && c <= u'9'; }

String FoldText(StringView text) {
  // One unit replaces one unit, so the length stays the same and offsets into the original also
  // fit the folded text.
  String out(text);
  for (char16_t& c : out) c = FoldUnit(c);
  return out;
}

String UpperText(StringView text) {
  String out(text);
  for (char16_t& c : out) c = UpperUnit(c);
  return out;
}

String LowerText(StringView text) {
  String out(text);
  for (char16_t& c : out) c = LowerUnit(c);
  return out;
}

bool HasUpperUnit(StringView text) { return std::any_of(text.begin(), text.end(), IsUpperUnit); }
bool HasLowerUnit(StringView text) { return std::any_of(text.begin(), text.end(), IsLowerUnit); }

int CompareFolded(StringView a, StringView b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t x = FoldUnit(a[i]), y = FoldUnit(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  // When one text is the start of the other, the shorter sorts first: "ab" comes before "ABC".
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int CompareFoldedThenExact(StringView a, StringView b) {
  const int folded = CompareFolded(a, b);
  if (folded != 0) return folded;
  // "The" and "the" fold alike, so the exact units decide and "The" sorts first.
  return a == b ? 0 : (a < b ? -1 : 1);
}

bool IsSpaceUnit(char16_t c) {
  return c == u' ' || c == SpecialChar::NonBreakingSpace || c == SpecialChar::LineBreak || c == 0x00A0 ||
         SpaceChars().Contains(c);
}


bool IsDashUnit(char16_t c) {
  return c == u'-' || c == SpecialChar::NonBreakingHyphen || c == SpecialChar::OptionalHyphen ||
         (c >= 0x2010 && c <= 0x2015 && c != 0x2012);
}

}  // namespace qlx
