// The caret codes of the find and replace boxes ("^p", "^t", "^?" ...): the fixed table
// that the compiler reads, the "Add special symbol" menus list in its order, and the special
// codes below 32 that stand for document objects and character classes in a pattern.
#pragma once

#include "engine/model/document/ModelConstants.h"
#include "platform/Types.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace qlx {

// Codes a pattern element may hold besides ordinary characters. 2 to 16 are the object codes
// of paragraph plain text (ModelConstants.h); the rest never occur in text.
namespace PatternCode {
// ParagraphMark, SectionBreak, CellEnd, RowEnd, ColumnBreak, LineBreak, PageBreak, Tab,
// NonBreakingSpace, NonBreakingHyphen and OptionalHyphen are the object codes themselves.
using namespace SpecialChar;
inline constexpr char16_t Picture = SpecialChar::InlineObject;
inline constexpr char16_t NoteMark = SpecialChar::AutoNoteNumber;
inline constexpr char16_t AnyChar = 20;
inline constexpr char16_t AnyDigit = 21;
inline constexpr char16_t AnyLetter = 22;
inline constexpr char16_t AnyUpper = 23;
inline constexpr char16_t AnyLower = 24;
inline constexpr char16_t WhiteSpace = 25;
inline constexpr char16_t FootnoteMark = 26;
inline constexpr char16_t EndnoteMark = 27;
inline constexpr char16_t FoundText = 28;
inline constexpr char16_t Clipboard = 29;
}  // namespace PatternCode

// Which box a caret code belongs to.
enum class TCaretCodeBox : uint8_t { Both, Find, Replace };

struct TCaretCodeRow {
  char16_t Letter;        // the character after the caret, compared case-sensitively
  char16_t Code;          // the pattern code or character it stands for
  TCaretCodeBox Box;
  std::string_view Caption;  // the "Add special symbol" menu item
};

inline constexpr int kCaretCodeRowCount = 23;
// In the order the menus list them.
const std::array<TCaretCodeRow, kCaretCodeRowCount>& CaretCodeTable();

// The row of a caret letter; nullptr when the letter is none of the table's.
const TCaretCodeRow* FindCaretCodeRow(char16_t letter);
// Whether a row may be used in the box (find or replace).
bool CaretRowAllowed(const TCaretCodeRow& row, bool replaceBox);

// The ten white-space characters of "^w": U+FEFF, U+3000, U+205F, U+202F, U+2000-U+200B
// (as one range), U+1680, U+00A0, U+0020, the nonbreaking space code and the tab.
struct TCodeRange {
  char16_t First;
  char16_t Last;
};
inline constexpr std::array<TCodeRange, 10> kWhiteSpaceRanges = {{{0xFEFF, 0xFEFF},
                                                                  {0x3000, 0x3000},
                                                                  {0x205F, 0x205F},
                                                                  {0x202F, 0x202F},
                                                                  {0x2000, 0x200B},
                                                                  {0x1680, 0x1680},
                                                                  {0x00A0, 0x00A0},
                                                                  {0x0020, 0x0020},
                                                                  {PatternCode::NonBreakingSpace, PatternCode::NonBreakingSpace},
                                                                  {PatternCode::Tab, PatternCode::Tab}}};

// The characters "Use wildcards" makes special, which a text taken from the document gets a
// backslash before: ( ) * < > ? @ [ \ ] { | }.
bool IsWildcardCharacter(char16_t c);
String EscapeWildcards(StringView text);

}  // namespace qlx
