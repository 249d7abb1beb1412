/*
 * Turns WordprocessingML names and attribute texts into the small numbers and values the reader
 * works with. Names and keywords are found by binary search in two sorted tables, and the position
 * found is cast straight to the matching enum, so each table and its enum must change together.
 * The property readers take a parsed node, look up an attribute and convert its text, with a
 * defined result when it is absent. Nothing here keeps state between calls.
 */
#include "engine/readers/docx/DocxNames.h"

#include "foundation/packages/XmlTree.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace qlx {

namespace {

// Byte order puts capitals before small letters, so "pStyle" precedes "pageBreakBefore". A name
// out of order can be missed by the search.
constexpr std::string_view kDocxElementNames[] = {
    "autoHyphenation", "b", "bookmarkEnd", "bookmarkStart", "bottom", "br", "caps", "cnfStyle", "col", "color", "cols", "contextualSpacing", "defaultTabStop", "doNotHyphenateCaps", "docDefaults", "drawing", "dstrike", "emboss", "end", "endnotePr", "endnoteRef", "endnoteReference", "evenAndOddHeaders", "fldChar", "fldSimple", "footerReference", "footnotePr", "footnoteRef", "footnoteReference", "framePr", "gridSpan", "headerReference", "highlight", "hyperlink", "hyphenationZone", "i", "imprint", "ind", "insideH", "insideV", "instrText", "isLgl", "jc", "keepLines", "keepNext", "kern", "kerning", "lang", "left", "lnNumType", "lvl", "lvlJc", "lvlPicBulletId", "lvlRestart", "lvlText", "mirrorMargins", "noBreakHyphen", "noEndnote", "noProof", "numFmt", "numPr", "numRestart", "numStart", "numStyleLink", "object", "outline", "outlineLvl", "p", "pBdr", "pPr", "pStyle", "pageBreakBefore", "pgMar", "pgNum", "pgNumType", "pgSz", "pict", "pos", "position", "ptab", "r", "rFonts", "rPr", "rStyle", "right", "sectPr", "shadow", "shd", "smallCaps", "softHyphen", "spacing", "start", "strike", "style", "suff", "suppressAutoHyphens", "suppressLineNumbers", "sym", "sz", "t", "tab", "tabs", "tbl", "tblBorders", "tc", "tcBorders", "tcMar", "tcPr", "tcW", "titlePg", "top", "tr", "trPr", "type", "u", "vAlign", "vMerge", "vertAlign", "w", "widowControl", "zoom"};
constexpr std::string_view kDocxValueNames[] = {
    "bar", "begin", "beneathText", "bestFit", "both", "bullet", "cardinalText", "center", "character", "chicago", "clear", "column", "continuous", "decimal", "decimalZero", "default", "docEnd", "dot", "eachPage", "eachSect", "end", "even", "evenPage", "first", "fullPage", "heavy", "hyphen", "left", "lowerLetter", "lowerRoman", "middleDot", "none", "nothing", "numbering", "oddPage", "ordinal", "ordinalText", "page", "pageBottom", "paragraph", "right", "sectEnd", "separate", "space", "subscript", "superscript", "textFit", "textWrapping", "underscore", "upperLetter", "upperRoman"};
// None takes 0, so the last enumerator equals the table's length. A name added on one side only
// stops the build, but two swapped entries still compile and yield wrong numbers.
static_assert(std::size(kDocxElementNames) == static_cast<size_t>(TDocxElement::Zoom));
static_assert(std::size(kDocxValueNames) == static_cast<size_t>(TDocxValue::UpperRoman));

// 1-based position of `key` in a byte-ordered table; 0 when absent.
template <size_t N>
uint8_t DocxTableNumber(const std::string_view (&table)[N], std::string_view key) {
  // The search gives the first entry not less than the key, which may be the end or a different
  // name, so both are ruled out, the end first.
  const auto* found = std::lower_bound(std::begin(table), std::end(table), key);
  if (found == std::end(table) || *found != key) return 0;
  return static_cast<uint8_t>(found - std::begin(table) + 1);
}

bool DocxOnText(StringView value) { return value == u"on" || value == u"1" || value == u"true"; }

}  // namespace

// "w:b" becomes "b", at index 1 of the table, so the result is 2, TDocxElement::B.
TDocxElement FindDocxElement(std::string_view name) {
  if (name.size() <= 2 || !name.starts_with("w:")) return TDocxElement::None;
  return static_cast<TDocxElement>(DocxTableNumber(kDocxElementNames, name.substr(2)));
}

// Also run again when a node is renamed to the reader's prefix, so that its Kind follows the new
// name.
uint16_t ClassifyDocxName(std::string_view name) { return static_cast<uint16_t>(FindDocxElement(name)); }

TDocxValue FindDocxValue(std::string_view value) {
  return static_cast<TDocxValue>(DocxTableNumber(kDocxValueNames, value));
}

Bytes DocxVal(const TXmlNode& node) { return node.AttributeBytes("w:val"); }

String DocxValW(const TXmlNode& node) {
  const StringView* value = node.FindAttribute("w:val");
  return value ? String(*value) : String();
}

int32_t DocxToggle(const TXmlNode& node, bool readingStyle) {
  const StringView* value = node.FindAttribute("w:val");
  // A bare element such as "w:b" without a value means on, and so does an empty value.
  const bool on = !value || value->empty() || DocxOnText(*value);
  if (!on) return 0;
  return readingStyle ? kDocxStyleToggle : 1;
}

// Unlike DocxToggle, an attribute that is present but empty counts as off here.
void DocxBoolAttr(const TXmlNode& node, std::string_view name, uint8_t& value) {
  if (const StringView* text = node.FindAttribute(name)) value = DocxOnText(*text) ? 1 : 0;
}

int32_t DocxColor(std::string_view text) {
  if (text.empty() || text == "auto" || text.size() > 8) return kDocxNoColor;
  uint32_t rgb = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rgb, 16);
  // The whole text must be hex digits: "12G" stops early and gives no colour.
  if (error != std::errc() || end != text.data() + text.size() || rgb > 0x7FFFFFFF) return kDocxNoColor;
  // Swaps red and blue: "FF8000" becomes 0x0080FF. With eight digits the top byte is dropped.
  return static_cast<int32_t>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

int32_t DocxColorAttr(const TXmlNode& node, std::string_view name) {
  const StringView* value = node.FindAttribute(name);
  // A colour is at most eight hex digits: a longer or non-ASCII value is none.
  if (!value || value->size() > 8) return kDocxNoColor;
  char narrow[8];
  for (size_t i = 0; i < value->size(); ++i) {
    // Checked before narrowing, which would cut U+0141 to 0x41 and pass it off as the digit "A".
    if ((*value)[i] >= 0x80) return kDocxNoColor;
    narrow[i] = static_cast<char>((*value)[i]);
  }
  return DocxColor(std::string_view(narrow, value->size()));
}

int32_t DocxHighlightColor(std::string_view name) {
  struct TNamed {
    std::string_view Name;
    int32_t Color;
  };
  // These values already have red in the low byte, so they are returned without DocxColor's swap.
  static constexpr TNamed kColors[] = {
      {"black", 0x000000},     {"blue", 0xFF0000},        {"cyan", 0xFFFF00},      {"darkBlue", 0x800000},
      {"darkCyan", 0x808000},  {"darkGray", 0x808080},    {"darkGreen", 0x008000}, {"darkMagenta", 0x800080},
      {"darkRed", 0x000080},   {"darkYellow", 0x008080},  {"green", 0x00FF00},     {"lightGray", 0xC0C0C0},
      {"magenta", 0xFF00FF},   {"red", 0x0000FF},         {"white", 0xFFFFFF},     {"yellow", 0x00FFFF}};
  for (const TNamed& entry : kColors)
    if (entry.Name == name) return entry.Color;
  return kDocxNoColor;
}

void ReadDocxShading(const TXmlNode& node, int32_t& color) {
  const char* attribute = node.AttributeBytes("w:val") == "solid" ? "w:color" : "w:fill";
  // A present "auto" overwrites an earlier colour with kDocxNoColor, while an absent attribute
  // keeps it.
  if (node.FindAttribute(attribute)) color = DocxColor(node.AttributeBytes(attribute));
}

std::optional<int32_t> DocxInt(const TXmlNode& node, std::string_view name) {
  const StringView* value = node.FindAttribute(name);
  return value ? ParseXmlInteger(*value) : std::nullopt;
}

}  // namespace qlx
