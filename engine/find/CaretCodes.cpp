/*
 * Ties each caret letter to its pattern code, the box that accepts it and its menu caption, and
 * answers lookups over that table. Finding a row ignores the box, so CaretRowAllowed is a separate
 * second step. The escaping functions don't use the table and work from their own list of
 * characters.
 */
#include "engine/find/CaretCodes.h"

namespace qlx {

const std::array<TCaretCodeRow, kCaretCodeRowCount>& CaretCodeTable() {
  using B = TCaretCodeBox;
  // The size is fixed by kCaretCodeRowCount: a row too many does not compile, while a row too few
  // leaves a zeroed one at the end.
  static const std::array<TCaretCodeRow, kCaretCodeRowCount> table = {{
      {u'p', PatternCode::ParagraphMark, B::Both, "&Paragraph End Mark"},
      {u'l', PatternCode::LineBreak, B::Both, "&Line Break"},
      {u'n', PatternCode::ColumnBreak, B::Both, "Col&umn Break"},
      {u'm', PatternCode::PageBreak, B::Both, "P&age Break"},
      {u'b', PatternCode::SectionBreak, B::Find, "Section &Break"},
      {u't', PatternCode::Tab, B::Both, "&Tab"},
      {u'g', PatternCode::Picture, B::Find, "Pi&cture"},
      {u'f', PatternCode::FootnoteMark, B::Find, "&Footnote Mark"},
      {u'e', PatternCode::EndnoteMark, B::Find, "Endnote Mar&k"},
      {u'w', PatternCode::WhiteSpace, B::Find, "&White Space"},
      {u's', PatternCode::NonBreakingSpace, B::Both, "Nonbreaking &Space"},
      {u'~', PatternCode::NonBreakingHyphen, B::Both, "Nonbreaking &Hyphen"},
      {u'-', PatternCode::OptionalHyphen, B::Both, "Optio&nal Hyphen"},
      {u'+', 0x2014, B::Both, "Long &Dash"},
      {u'=', 0x2013, B::Both, "Sho&rt Dash"},
      {u'^', u'^', B::Both, "L&id Symbol"},
      {u'?', PatternCode::AnyChar, B::Find, "An&y Character"},
      {u'#', PatternCode::AnyDigit, B::Find, "Any Di&git"},
      {u'$', PatternCode::AnyLetter, B::Find, "Any L&etter"},
      {u'U', PatternCode::AnyUpper, B::Find, "Any Uppercase Letter"},
      {u'L', PatternCode::AnyLower, B::Find, "Any Lowercase Letter"},
      {u'&', PatternCode::FoundText, B::Replace, "Find What Text"},
      {u'c', PatternCode::Clipboard, B::Replace, "Clipboard Contents"},
  }};
  return table;
}

const TCaretCodeRow* FindCaretCodeRow(char16_t letter) {
  // Case must count here, as l is a line break and L any lower-case letter.
  for (const TCaretCodeRow& row : CaretCodeTable())
    if (row.Letter == letter) return &row;
  return nullptr;
}

bool CaretRowAllowed(const TCaretCodeRow& row, bool replaceBox) {
  if (row.Box == TCaretCodeBox::Both) return true;
  // A Find row such as ^b is refused in the replace box, a Replace row such as ^c in the find box.
  return replaceBox ? row.Box == TCaretCodeBox::Replace : row.Box == TCaretCodeBox::Find;
}

bool IsWildcardCharacter(char16_t c) {
  switch (c) {
    case u'(': case u')': case u'*': case u'<': case u'>': case u'?': case u'@':
    case u'[': case u'\\': case u']': case u'{': case u'|': case u'}':
      return true;
    default:
      return false;
  }
}

String EscapeWildcards(StringView text) {
  String out;
  out.reserve(text.size());
  // Text a*b becomes a\*b; a caret is not in the list and passes through unchanged.
  for (const char16_t c : text) {
    if (IsWildcardCharacter(c)) out += u'\\';
    out += c;
  }
  return out;
}

}  // namespace qlx
