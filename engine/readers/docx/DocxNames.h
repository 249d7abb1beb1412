// The names and attribute values the DOCX reader dispatches on, numbered in two sorted tables,
// and the small readers of property values that every DOCX unit uses: "w:val" as text, on/off
// values, colours and highlight names. Element names are compared with their conventional
// prefix; namespace declarations are not resolved.
#pragma once

#include "foundation/packages/XmlTree.h"
#include "platform/Types.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace qlx {


// The "w:" elements the reader dispatches on, numbered 1 to 121 in byte order; 0 is any other.
enum class TDocxElement : uint8_t {
  None = 0, AutoHyphenation, B, BookmarkEnd, BookmarkStart, Bottom, Br, Caps, CnfStyle, Col, Color, Cols,
  ContextualSpacing, DefaultTabStop, DoNotHyphenateCaps, DocDefaults, Drawing, DStrike, Emboss, End, EndnotePr,
  EndnoteRef, EndnoteReference, EvenAndOddHeaders, FldChar, FldSimple, FooterReference, FootnotePr,
  FootnoteRef, FootnoteReference, FramePr, GridSpan, HeaderReference, Highlight, Hyperlink, HyphenationZone, I,
  Imprint, Ind, InsideH, InsideV, InstrText, IsLgl, Jc, KeepLines, KeepNext, Kern, Kerning, Lang, Left,
  LnNumType, Lvl, LvlJc, LvlPicBulletId, LvlRestart, LvlText, MirrorMargins, NoBreakHyphen, NoEndnote, NoProof,
  NumFmt, NumPr, NumRestart, NumStart, NumStyleLink, Object, Outline, OutlineLvl, P, PBdr, PPr, PStyle,
  PageBreakBefore, PgMar, PgNum, PgNumType, PgSz, Pict, Pos, Position, Ptab, R, RFonts, RPr, RStyle, Right,
  SectPr, Shadow, Shd, SmallCaps, SoftHyphen, Spacing, Start, Strike, Style, Suff, SuppressAutoHyphens,
  SuppressLineNumbers, Sym, Sz, T, Tab, Tabs, Tbl, TblBorders, Tc, TcBorders, TcMar, TcPr, TcW, TitlePg, Top,
  Tr, TrPr, Type, U, VAlign, VMerge, VertAlign, W, WidowControl, Zoom
};

// The attribute values compared as keywords, numbered 1 to 51 in byte order; 0 is any other.
enum class TDocxValue : uint8_t {
  None = 0, Bar, Begin, BeneathText, BestFit, Both, Bullet, CardinalText, Center, Character, Chicago, Clear,
  Column, Continuous, Decimal, DecimalZero, Default, DocEnd, Dot, EachPage, EachSect, End, Even, EvenPage,
  First, FullPage, Heavy, Hyphen, Left, LowerLetter, LowerRoman, MiddleDot, NoneValue, Nothing, Numbering,
  OddPage, Ordinal, OrdinalText, Page, PageBottom, Paragraph, Right, SectEnd, Separate, Space, Subscript,
  Superscript, TextFit, TextWrapping, Underscore, UpperLetter, UpperRoman
};

// The colour value the model uses for "not set".
inline constexpr int32_t kDocxNoColor = static_cast<int32_t>(0xFF000000u);
// What an on/off property yields inside a style: it toggles the based-on style's value.
inline constexpr int32_t kDocxStyleToggle = 129;

// The number of an element name: 0 unless it is "w:" and a name of the table.
TDocxElement FindDocxElement(std::string_view name);
// The same as the parse's name classifier (TXmlParseOptions::ClassifyName), and as the parse
// kept it in a node of a package part.
uint16_t ClassifyDocxName(std::string_view name);
inline TDocxElement DocxElementOf(const TXmlNode& node) { return static_cast<TDocxElement>(node.Kind); }
// The first child of that kind, as ChildByName finds it by name, comparing numbers instead
// of names; the empty node when there is none.
inline const TXmlNode& DocxChildOfKind(const TXmlNode& parent, TDocxElement kind) {
  for (const TXmlNode* child : parent.Children)
    if (DocxElementOf(*child) == kind) return *child;
  return TXmlNode::Empty();
}
// The number of an attribute value in the keyword table; 0 for an unknown or empty value.
TDocxValue FindDocxValue(std::string_view value);

// "w:val" as UTF-8 and as UTF-16; empty when absent.
Bytes DocxVal(const TXmlNode& node);
// Whether "w:val" is there and is the keyword: the value is compared as it is kept.
inline bool DocxValIs(const TXmlNode& node, std::string_view keyword) { return node.AttributeIs("w:val", keyword); }
String DocxValW(const TXmlNode& node);
// "w:val" as an on/off value: 0 or 1, and 129 for on while a style is read.
int32_t DocxToggle(const TXmlNode& node, bool readingStyle);
// An attribute as an on/off value when present; `value` stays as it was when absent.
void DocxBoolAttr(const TXmlNode& node, std::string_view name, uint8_t& value);
// "RRGGBB" as the model's colour value (red in the low byte); "auto" and anything that is no
// colour give kDocxNoColor.
int32_t DocxColor(std::string_view text);
// The colour an attribute holds, as DocxColor reads it; kDocxNoColor when absent.
int32_t DocxColorAttr(const TXmlNode& node, std::string_view name);
// One of the highlight names as a colour value; kDocxNoColor for any other text.
int32_t DocxHighlightColor(std::string_view name);
// Shading: "w:color" when "w:val" is "solid", else "w:fill"; `color` is changed only when
// that attribute is there.
void ReadDocxShading(const TXmlNode& node, int32_t& color);
// A decimal attribute; nullopt when absent or no number.
std::optional<int32_t> DocxInt(const TXmlNode& node, std::string_view name);

}  // namespace qlx
