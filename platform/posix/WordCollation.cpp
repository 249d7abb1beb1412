/*
 * Compares words and maps or classifies single characters by language, through ICU. A
 * TWordCollator builds its collator once, for the language's locale or else for the root locale,
 * and then checks whether plain letters and digits keep their root order. Compare and CompareUtf8
 * put the same collator to work on UTF-16 and UTF-8 text and give -1, 0 or 1. The character
 * functions at the end need no collator.
 */
#include "platform/WordCollation.h"

#include "platform/Locale.h"
#include "platform/Unicode.h"

#include <iterator>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/tblcoll.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

namespace qlx::platform {

// Collator is null when neither the language's collator nor the root one could be created; both
// compare methods test for that.
class TWordCollatorImpl {
 public:
  std::unique_ptr<icu::Collator> Collator;
};

namespace {

icu::Locale WordLocale(uint16_t languageId) {
  const String tag = LanguageTagFromId(languageId);
  // An id without a tag, or a tag ICU cannot parse, gets the root locale, so the caller always has
  // a usable one.
  if (tag.empty()) return icu::Locale::getRoot();
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale locale = icu::Locale::forLanguageTag(Narrow(tag), status);
  return U_SUCCESS(status) ? locale : icu::Locale::getRoot();
}

int SignOf(UCollationResult r) { return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0); }

// A collator whose rules reorder nothing among a-z and 0-9: checked on the letters and digits
// themselves and on the pairs where the usual tailorings act (Danish "aa", Lithuanian "y",
// Spanish "ch" and "ll", Czech "ch", Hungarian digraphs).
bool KeepsRootLetterOrder(const icu::Collator& collator) {
  static const char* const kProbes[] = {"0", "1", "9", "a", "aa", "ab", "b", "c", "ch", "ci", "cs", "cz", "d", "dz",
                                        "h", "i", "j", "l", "ll", "lm", "n", "ny", "o", "s", "sz", "t", "ty", "v",
                                        "w", "x", "y", "z", "zs"};
  const int count = static_cast<int>(std::size(kProbes));
  // The probes stand in root order, so each must sort strictly before all later ones. Where "ch"
  // counts as a letter after "c", comparing "ch" with "ci" gives greater and the answer is false.
  // A tie or an ICU error also counts as no.
  for (int i = 0; i + 1 < count; ++i) {
    for (int j = i + 1; j < count; ++j) {
      UErrorCode status = U_ZERO_ERROR;
      const UCollationResult r = collator.compareUTF8(kProbes[i], kProbes[j], status);
      if (U_FAILURE(status) || r != UCOL_LESS) return false;
    }
  }
  return true;
}

}  // namespace

TWordCollator::TWordCollator(uint16_t languageId) : Impl(std::make_unique<TWordCollatorImpl>()) {
  UErrorCode status = U_ZERO_ERROR;
  Impl->Collator.reset(icu::Collator::createInstance(WordLocale(languageId), status));
  if (U_FAILURE(status) || !Impl->Collator) {
    // ICU functions return at once when handed a failed status, so it is cleared before the second
    // try.
    status = U_ZERO_ERROR;
    Impl->Collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
  }
  if (!Impl->Collator) return;
  // The same attributes as the lexicon converter: accents count, case does not, and
  // punctuation is never ignored ("co-op" and "coop" are two words).
  Impl->Collator->setStrength(icu::Collator::SECONDARY);
  Impl->Collator->setAttribute(UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, status);
  // With normalization on, an accented letter equals the same letter written as a base and a
  // combining accent.
  Impl->Collator->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
  // This comes after the attributes, since the probes are compared with them in force.
  RootLetterOrder = KeepsRootLetterOrder(*Impl->Collator);
}

TWordCollator::~TWordCollator() = default;

int TWordCollator::Compare(StringView a, StringView b) const {
  // Without a collator plain code unit order decides, so case counts here: "B" (66) comes before
  // "a" (97).
  if (!Impl->Collator) return a < b ? -1 : (b < a ? 1 : 0);
  UErrorCode status = U_ZERO_ERROR;
  return SignOf(Impl->Collator->compare(a.data(), static_cast<int32_t>(a.size()), b.data(),
                                        static_cast<int32_t>(b.size()), status));
}

int TWordCollator::CompareUtf8(std::string_view a, std::string_view b) const {
  if (!Impl->Collator) return a < b ? -1 : (b < a ? 1 : 0);
  UErrorCode status = U_ZERO_ERROR;
  return SignOf(Impl->Collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                            icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status));
}

namespace {

char16_t MapOneChar(uint16_t languageId, char16_t c, bool upper) {
  const std::string tag = Narrow(LanguageTagFromId(languageId));
  UChar out[4];
  UErrorCode status = U_ZERO_ERROR;
  const UChar in[1] = {c};
  const int32_t n = upper ? u_strToUpper(out, 4, in, 1, tag.c_str(), &status)
                          : u_strToLower(out, 4, in, 1, tag.c_str(), &status);
  // Only a one-unit result fits the return type. German "ß" uppercases to "SS", which makes n 2,
  // so "ß" comes back unchanged, as does a character whose mapping fails.
  if (U_FAILURE(status) || n != 1) return c;
  return static_cast<char16_t>(out[0]);
}

}  // namespace

char16_t ToUpperCharForLanguage(uint16_t languageId, char16_t c) { return MapOneChar(languageId, c, true); }
char16_t ToLowerCharForLanguage(uint16_t languageId, char16_t c) { return MapOneChar(languageId, c, false); }
// These look at one UTF-16 unit: a character outside the basic plane arrives as two surrogates,
// and neither counts as a letter.
bool IsLetterChar(char16_t c) { return u_isalpha(c); }
bool IsUpperCaseChar(char16_t c) { return u_isupper(c); }
bool IsLowerCaseChar(char16_t c) { return u_islower(c); }

}  // namespace qlx::platform
