#include "proofing/spelling/LexiconCollation.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <utility>

namespace qlx {

namespace {

using TRanks = std::array<uint8_t, 256>;

// The root order of ASCII letters and digits at secondary strength: digits first, then the
// letters without regard to case; 0 for every other byte, which leaves the fast path. The
// blank, which punctuation that is not ignored puts before every digit, has a rank of its own
// in the second table: the phrases of several words that context checks look up hold blanks.
constexpr TRanks MakeAsciiRanks(bool withBlank) {
  TRanks ranks{};
  if (withBlank) ranks[' '] = 1;
  for (int d = 0; d < 10; ++d) ranks[static_cast<std::size_t>('0' + d)] = static_cast<uint8_t>(2 + d);
  for (int l = 0; l < 26; ++l) {
    ranks[static_cast<std::size_t>('a' + l)] = static_cast<uint8_t>(12 + l);
    ranks[static_cast<std::size_t>('A' + l)] = static_cast<uint8_t>(12 + l);
  }
  return ranks;
}
constexpr TRanks kAsciiRanks = MakeAsciiRanks(false);
constexpr TRanks kAsciiRanksWithBlank = MakeAsciiRanks(true);

// Whether the collator puts the blank before the digits and letters, as the root order does,
// so that a blank weighs like a character of its own before them: a word before the same word
// followed by a blank, a blank before a digit or letter at the same place.
bool BlankSortsFirst(const platform::TWordCollator& collator) {
  static const std::pair<const char16_t*, const char16_t*> kLess[] = {
      {u" ", u"0"}, {u"a", u"a "}, {u"a b", u"a0"}, {u"a b", u"ab"}, {u"a z", u"aa"}, {u"ab c", u"ab0"}};
  for (const auto& [a, b] : kLess)
    if (collator.Compare(a, b) >= 0 || collator.Compare(b, a) <= 0) return false;
  return true;
}

enum class TFastAnswer { Less, Equal, Greater, Unknown };

// Decides the comparison when every byte up to the first difference, and the difference
// itself, are ASCII letters or digits: their primary weights then decide alone, and case is
// below secondary strength. A longer word whose extra tail is plain letters is greater.
TFastAnswer CompareAsciiWords(std::string_view a, std::string_view b, const TRanks& ranks) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const uint8_t ra = ranks[static_cast<uint8_t>(a[i])];
    const uint8_t rb = ranks[static_cast<uint8_t>(b[i])];
    if (ra == 0 || rb == 0) return TFastAnswer::Unknown;
    if (ra != rb) return ra < rb ? TFastAnswer::Less : TFastAnswer::Greater;
  }
  const std::string_view tail = a.size() > n ? a.substr(n) : b.substr(n);
  for (const char c : tail) {
    if (ranks[static_cast<uint8_t>(c)] == 0) return TFastAnswer::Unknown;
  }
  if (a.size() == b.size()) return TFastAnswer::Equal;
  return a.size() < b.size() ? TFastAnswer::Less : TFastAnswer::Greater;
}

}  // namespace

const TLexiconCollation& TLexiconCollation::ForLanguage(uint16_t language) {
  static std::map<uint16_t, std::unique_ptr<TLexiconCollation>> collations;
  auto& slot = collations[language];
  if (!slot) slot = std::make_unique<TLexiconCollation>(language);
  return *slot;
}

TLexiconCollation::TLexiconCollation(uint16_t language)
    : Charset_(TSpellingCharset::ForLanguage(language)),
      Collator(language),
      FastPath(Collator.HasRootLetterOrder()),
      Ranks(FastPath && BlankSortsFirst(Collator) ? &kAsciiRanksWithBlank : &kAsciiRanks) {}

int TLexiconCollation::Compare(std::string_view a, std::string_view b) const {
  if (FastPath) {
    switch (CompareAsciiWords(a, b, *Ranks)) {
      case TFastAnswer::Less: return -1;
      case TFastAnswer::Greater: return 1;
      case TFastAnswer::Equal: return 0;
      case TFastAnswer::Unknown: break;
    }
  }
  return CompareByCollator(a, b);
}

std::vector<std::string> TLexiconCollation::SortedAlphabet(std::vector<std::string> chars) const {
  std::stable_sort(chars.begin(), chars.end(), [this](const std::string& a, const std::string& b) { return Compare(a, b) < 0; });
  chars.erase(std::unique(chars.begin(), chars.end(), [this](const std::string& a, const std::string& b) { return Equal(a, b); }),
              chars.end());
  return chars;
}

int TLexiconCollation::CompareByCollator(std::string_view a, std::string_view b) const {
  if (Charset_.IsUtf8()) return Collator.CompareUtf8(a, b);
  // A look-up compares one word with many of the lexicon's: that word is converted once.
  thread_local String wideA, wideB;
  thread_local std::string lastB;
  thread_local const TSpellingCharset* lastCharset = nullptr;
  if (lastCharset != &Charset_ || b != lastB) {
    lastB.assign(b);
    lastCharset = &Charset_;
    wideB = Charset_.ToWide(b);
  }
  wideA = Charset_.ToWide(a);
  return Collator.Compare(wideA, wideB);
}

}  // namespace qlx
