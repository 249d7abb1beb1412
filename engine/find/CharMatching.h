// How one pattern character compares with one character of paragraph text. Exact match
// compares codes; without it letters match their other case and their accented forms, and a
// space, dash or quote matches any of its kind. Classes (any digit, letter, upper- or
// lower-case letter) and the any-character code match by their rule. The footnote and
// endnote mark codes depend on the note at the position and are the matcher's to decide.
// A set is turned into a table over all UTF-16 units once per search.
#pragma once

#include "engine/find/FindToken.h"
#include "platform/Types.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qlx {

// The kinds of characters that match one another without "Exact match".
enum class TLooseClass : uint8_t { None, Space, NoBreakSpace, Dash, DoubleQuote, SingleQuote };
TLooseClass LooseClassOf(char16_t c);

// The character reduced for a loose comparison: its base letter (the first unit of its
// decomposition) in lower case. Control and object codes stay as they are.
char16_t LooseFoldOf(char16_t c);
// The simple lower case of the unit (what back-references compare without exact match).
char16_t LowerCaseOf(char16_t c);

// True when the pattern code matches the document character; exact is "Exact match" or the
// element's Strict flag. Codes 26 and 27 (note marks) answer whether c is a note mark at all.
bool MatchPatternChar(char16_t p, char16_t c, bool exact);

// A character element prepared for a search: the comparison decided once.
class TCharTest {
 public:
  TCharTest() = default;
  TCharTest(char16_t code, bool exact);
  bool Matches(char16_t c) const;
  char16_t Code() const { return Code_; }
  // A code any single document unit could stand for: nothing to pre-scan for.
  bool MatchesAnything() const { return Kind == TKind::Any; }

 private:
  enum class TKind : uint8_t { Exact, Fold, Class, NoBreakSpaces, Any, Digit, Letter, Upper, Lower, NoteMark };
  TKind Kind = TKind::Exact;
  char16_t Code_ = 0;
  char16_t Fold = 0;
  TLooseClass Class = TLooseClass::None;
};

// A set or excluded set prepared for a search: a bit per UTF-16 unit, and the note-mark
// entries, which depend on the position.
class TSetTest {
 public:
  TSetTest() = default;
  TSetTest(const TToken& set, bool exact);
  // Whether the unit is one of the entries (before an excluded set inverts the answer).
  bool Contains(char16_t c) const { return (Bits[c >> 6] >> (c & 63)) & 1; }
  bool Excluded() const { return Excluded_; }
  bool HasFootnoteEntry() const { return Footnote; }
  bool HasEndnoteEntry() const { return Endnote; }

 private:
  void AddRange(char16_t first, char16_t last, bool exact, std::vector<uint8_t>& foldKeys, uint8_t& classes);
  std::vector<uint64_t> Bits = std::vector<uint64_t>(1024, 0);
  bool Excluded_ = false;
  bool Footnote = false;
  bool Endnote = false;
};

}  // namespace qlx
