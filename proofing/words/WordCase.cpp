/*
 * Classifies the capitals in a word, part by part, for comparing words with lexicon entries. The
 * characters come from the charset's own splitting and not from single bytes, and the case tests
 * are the charset's too, so results depend on the language.
 */
#include "proofing/words/WordCase.h"

#include <span>
#include <vector>

namespace qlx {

namespace {

bool IsWordPartSeparator(std::string_view ch) { return ch == " " || ch == "'" || ch == "-"; }

// Calls `part` with the characters of each part of the word.
template <typename F>
bool AnyWordPart(std::string_view word, const TSpellingCharset& charset, F part) {
  std::vector<std::string_view> chars;
  charset.SplitChars(word, chars);
  std::size_t start = 0;
  for (std::size_t i = 0; i <= chars.size(); ++i) {
    if (i == chars.size() || IsWordPartSeparator(chars[i])) {
      // Empty parts, as between two separators in a row, are skipped, so callbacks may read
      // part[0]. The extra pass at chars.size() closes the last part.
      if (i > start && part(std::span<const std::string_view>(chars.data() + start, i - start))) return true;
      start = i + 1;
    }
  }
  return false;
}

}  // namespace

bool HasMixedCasePart(std::string_view word, const TSpellingCharset& charset) {
  return AnyWordPart(word, charset, [&](std::span<const std::string_view> part) {
    int upper = 0, lower = 0;
    for (const std::string_view ch : part) {
      if (charset.IsUpperChar(ch)) ++upper;
      if (charset.IsLowerChar(ch)) ++lower;
    }
    // "Paris" has one capital, in front, and fails; "Anne-McDonald" passes through its second
    // part, with two.
    return upper > 0 && lower > 0 && (charset.IsLowerChar(part[0]) || upper > 1);
  });
}

bool HasCapitalisedPart(std::string_view word, const TSpellingCharset& charset) {
  return AnyWordPart(word, charset, [&](std::span<const std::string_view> part) {
    if (charset.IsLowerChar(part[0])) return false;
    bool anyLower = false;
    for (std::size_t i = 1; i < part.size(); ++i) {
      if (charset.IsUpperChar(part[i])) return false;
      anyLower = anyLower || charset.IsLowerChar(part[i]);
    }
    // A lone capital or a capital with lower-case letters after it; digits alone do not count.
    return charset.IsUpperChar(part[0]) || anyLower;
  });
}

bool IsCaseCompatible(std::string_view word, std::string_view entry, const TSpellingCharset& charset) {
  if (word == entry) return true;
  // Comes after the identity test, so "iPhone" matches itself but not an entry "iphone".
  if (HasMixedCasePart(word, charset)) return false;
  return charset.IsAllLower(entry) || charset.IsAllUpper(word);
}

int GetCaseKind(std::string_view word, const TSpellingCharset& charset) {
  if (charset.IsAllLower(word)) return 0;
  if (charset.IsAllUpper(word)) return 3;
  // One such part is enough: "jean-Paul" gives 1, while "McDonald" fails at its "D" and gives 2.
  if (HasCapitalisedPart(word, charset)) return 1;
  return 2;
}

}  // namespace qlx
