/*
 * Decides whether a pattern character or a set matches one UTF-16 unit, by exact code or loosely
 * through kinds of characters and a fold to base letters. TCharTest settles in its constructor
 * which comparison applies, so Matches only carries it out. TSetTest spreads its entries over a
 * bitmap in its constructor, so a later lookup is one bit test. Both rely on LooseClassOf first
 * and use the shared fold tables for units that belong to no loose class.
 */
#include "engine/find/CharMatching.h"

#include "engine/find/CaretCodes.h"
#include "platform/BaseLetters.h"
#include "platform/CharClass.h"

#include <memory>

namespace qlx {
namespace {

// Built once: the loose fold and the lower case of every UTF-16 unit.
struct TFoldTables {
  std::array<char16_t, 65536> Fold{};
  std::array<char16_t, 65536> Lower{};
  TFoldTables() {
    for (uint32_t u = 0; u < 65536; ++u) {
      const auto c = static_cast<char16_t>(u);
      Lower[u] = u < 128 ? (c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c) : platform::CharToLower(c);
      // Object codes and surrogate halves fold to themselves, so they never merge with a letter.
      if (u < 32 || (u >= 0xD800 && u <= 0xDFFF)) {
        Fold[u] = c;
      } else if (u < 128) {
        Fold[u] = Lower[u];
      } else {
        // The accent goes first, then the case: É becomes E, then e.
        Fold[u] = platform::CharToLower(platform::BaseLetterOf(c));
      }
    }
  }
};

const TFoldTables& FoldTables() {
  // The two tables take 256 KB together, so they live on the heap; they are built on the first
  // call and kept until the program ends.
  static const auto tables = std::make_unique<TFoldTables>();
  return *tables;
}

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

bool InLooseClass(TLooseClass pattern, char16_t c) {
  const TLooseClass k = LooseClassOf(c);
  // A plain space matches the no-break spaces too; a no-break space only its own kind.
  if (pattern == TLooseClass::Space) return k == TLooseClass::Space || k == TLooseClass::NoBreakSpace;
  // TCharTest never asks with NoBreakSpace or None, which have test kinds of their own.
  return k == pattern;
}

}  // namespace

TLooseClass LooseClassOf(char16_t c) {
  switch (c) {
    case PatternCode::NonBreakingSpace: case 0x00A0: case 0x202F: case 0xFEFF:
      return TLooseClass::NoBreakSpace;
    case 0x0020: case 0x1680: case 0x205F: case 0x3000:
      return TLooseClass::Space;
    case PatternCode::NonBreakingHyphen: case PatternCode::OptionalHyphen: case 0x002D: case 0x2010: case 0x2011:
    case 0x2013: case 0x2014: case 0x2015:
      return TLooseClass::Dash;
    case 0x0022: case 0x00AB: case 0x00BB: case 0x201C: case 0x201D: case 0x201E:
      return TLooseClass::DoubleQuote;
    case 0x0027: case 0x0060: case 0x2018: case 0x2019:
      return TLooseClass::SingleQuote;
    default:
      // U+2009, for example, has no case above and becomes a Space here.
      return c >= 0x2000 && c <= 0x200B ? TLooseClass::Space : TLooseClass::None;
  }
}

char16_t LooseFoldOf(char16_t c) { return FoldTables().Fold[c]; }

char16_t LowerCaseOf(char16_t c) { return FoldTables().Lower[c]; }

bool MatchPatternChar(char16_t p, char16_t c, bool exact) { return TCharTest(p, exact).Matches(c); }

TCharTest::TCharTest(char16_t code, bool exact) : Code_(code) {
  // Class codes are settled before exact is looked at, so "any digit" stays a class under exact
  // match too.
  switch (code) {
    case PatternCode::AnyChar: Kind = TKind::Any; return;
    case PatternCode::AnyDigit: Kind = TKind::Digit; return;
    case PatternCode::AnyLetter: Kind = TKind::Letter; return;
    case PatternCode::AnyUpper: Kind = TKind::Upper; return;
    case PatternCode::AnyLower: Kind = TKind::Lower; return;
    case PatternCode::FootnoteMark: case PatternCode::EndnoteMark: Kind = TKind::NoteMark; return;
    default: break;
  }
  if (exact) {
    Kind = TKind::Exact;
    return;
  }
  Class = LooseClassOf(code);
  // A no-break space gets its own kind because it must not match a plain space, although a plain
  // space matches it.
  if (Class == TLooseClass::NoBreakSpace) {
    Kind = TKind::NoBreakSpaces;
  } else if (Class != TLooseClass::None) {
    Kind = TKind::Class;
  } else {
    Kind = TKind::Fold;
    Fold = LooseFoldOf(code);
  }
}

bool TCharTest::Matches(char16_t c) const {
  switch (Kind) {
    case TKind::Exact: return c == Code_;
    case TKind::Fold:
      if (c == Code_) return true;
      // ASCII letters differ from their other case only in bit 0x20 (A is 0x41, a is 0x61). Both
      // sides must be letters, or @ (0x40) would equal the grave accent (0x60).
      if (IsAsciiLetter(c) && IsAsciiLetter(Code_)) return (c | 0x20) == (Code_ | 0x20);
      // A unit with a loose class is refused even if its fold is equal, since the pattern
      // character here has none.
      return LooseClassOf(c) == TLooseClass::None && LooseFoldOf(c) == Fold;
    case TKind::Class: return InLooseClass(Class, c);
    case TKind::NoBreakSpaces: return LooseClassOf(c) == TLooseClass::NoBreakSpace;
    case TKind::Any: return true;
    case TKind::Digit: return c >= u'0' && c <= u'9';
    case TKind::Letter: return c >= 32 && platform::IsCharAlpha(c);
    // Upper case means that lowering changes the unit, so digits and letters without case are
    // neither upper nor lower.
    case TKind::Upper: return c >= 32 && LowerCaseOf(c) != c;
    case TKind::Lower: return c >= 32 && platform::CharToUpper(c) != c;
    case TKind::NoteMark: return c == PatternCode::NoteMark;
  }
  return false;
}

namespace {
// One bit for each loose class a set mentions, gathered first so that a single pass over the units
// can serve all entries.
constexpr uint8_t kMarkSpaces = 1, kMarkNoBreakSpaces = 2, kMarkDashes = 4, kMarkDoubleQuotes = 8, kMarkSingleQuotes = 16;
}  // namespace

// AddRange sets the bits of the entries themselves and notes their fold keys and classes; the
// loops below then add the loose relatives. Exclusion is only recorded, and the bitmap is not
// inverted.
TSetTest::TSetTest(const TToken& set, bool exact) : Excluded_(set.Kind == TTokenKind::ExcludedSet) {
  std::vector<uint8_t> foldKeys;
  uint8_t classes = 0;
  for (std::size_t i = 0; i < set.Ranges.size(); ++i) {
    // RangeStrict may be shorter than Ranges; a range without a flag counts as not strict.
    const bool strict = exact || (i < set.RangeStrict.size() && set.RangeStrict[i] != 0);
    AddRange(TToken::RangeFirst(set.Ranges[i]), TToken::RangeLast(set.Ranges[i]), strict, foldKeys, classes);
  }
  // Without loose entries the bitmap is already complete, and the pass over all units is saved.
  if (foldKeys.empty() && classes == 0) return;
  const TFoldTables& tables = FoldTables();
  for (uint32_t u = 32; u < 65536; ++u) {
    const auto c = static_cast<char16_t>(u);
    const TLooseClass k = LooseClassOf(c);
    bool in = false;
    switch (k) {
      // foldKeys stays empty when the set has only classes, so it is tested before being indexed.
      // With e in the set, é folds to the marked key and joins.
      case TLooseClass::None: in = !foldKeys.empty() && foldKeys[tables.Fold[u]] != 0; break;
      case TLooseClass::Space: in = (classes & kMarkSpaces) != 0; break;
      case TLooseClass::NoBreakSpace: in = (classes & (kMarkSpaces | kMarkNoBreakSpaces)) != 0; break;
      case TLooseClass::Dash: in = (classes & kMarkDashes) != 0; break;
      case TLooseClass::DoubleQuote: in = (classes & kMarkDoubleQuotes) != 0; break;
      case TLooseClass::SingleQuote: in = (classes & kMarkSingleQuotes) != 0; break;
    }
    // The upper bits pick the 64-bit word, the lower six the bit in it: a (97) is word 1, bit 33.
    if (in) Bits[u >> 6] |= uint64_t{1} << (u & 63);
  }
  // The codes below 32 are object codes: only the no-break space and the hyphens have kin.
  for (const char16_t code : {PatternCode::NonBreakingSpace, PatternCode::NonBreakingHyphen, PatternCode::OptionalHyphen}) {
    const TLooseClass k = LooseClassOf(code);
    const bool in = k == TLooseClass::NoBreakSpace ? (classes & (kMarkSpaces | kMarkNoBreakSpaces)) != 0
                                                   : (classes & kMarkDashes) != 0;
    if (in) Bits[code >> 6] |= uint64_t{1} << (code & 63);
  }
}

void TSetTest::AddRange(char16_t first, char16_t last, bool exact, std::vector<uint8_t>& foldKeys, uint8_t& classes) {
  // The counter is wider than char16_t so that a range ending at 0xFFFF can finish instead of
  // wrapping to 0.
  for (uint32_t u = first; u <= last; ++u) {
    const auto p = static_cast<char16_t>(u);
    switch (p) {
      // Note marks leave only a flag and no bit, as the unit alone cannot tell a footnote from an
      // endnote.
      case PatternCode::FootnoteMark: Footnote = true; continue;
      case PatternCode::EndnoteMark: Endnote = true; continue;
      case PatternCode::AnyDigit: case PatternCode::AnyLetter: case PatternCode::AnyUpper: case PatternCode::AnyLower:
        // Classes are few: every unit is tested against the class once.
        for (uint32_t c = 32; c < 65536; ++c)
          if (MatchPatternChar(p, static_cast<char16_t>(c), true)) Bits[c >> 6] |= uint64_t{1} << (c & 63);
        continue;
      default: break;
    }
    // The entry's own bit is set whether or not it is strict; what follows only collects loose
    // matches.
    Bits[u >> 6] |= uint64_t{1} << (u & 63);
    if (exact || p < 32) {
      if (!exact && p == PatternCode::NonBreakingSpace) classes |= kMarkNoBreakSpaces;
      if (!exact && (p == PatternCode::NonBreakingHyphen || p == PatternCode::OptionalHyphen)) classes |= kMarkDashes;
      continue;
    }
    switch (LooseClassOf(p)) {
      case TLooseClass::None:
        // The key table is allocated at the first entry that needs it, so its being empty also
        // tells the constructor that no fold was asked for.
        if (foldKeys.empty()) foldKeys.assign(65536, 0);
        foldKeys[LooseFoldOf(p)] = 1;
        break;
      case TLooseClass::Space: classes |= kMarkSpaces; break;
      case TLooseClass::NoBreakSpace: classes |= kMarkNoBreakSpaces; break;
      case TLooseClass::Dash: classes |= kMarkDashes; break;
      case TLooseClass::DoubleQuote: classes |= kMarkDoubleQuotes; break;
      case TLooseClass::SingleQuote: classes |= kMarkSingleQuotes; break;
    }
  }
}

}  // namespace qlx
