// The CSS values the HTML reader understands: property names, colours (hex, rgb() and the
// extended keywords), numbers with units converted to twips, and the splitting of a value
// into words. Everything here is pure text work, so the reader's walk stays about documents.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace qlx {

// CSS property codes: positions in the reader's property list.
namespace CssProp {
enum : int32_t {
  Background = 0, BackgroundColor, Border, BorderBottom, BorderBottomColor, BorderBottomStyle, BorderBottomWidth,
  BorderColor, BorderLeft, BorderLeftColor, BorderLeftStyle, BorderLeftWidth, BorderRight, BorderRightColor,
  BorderRightStyle, BorderRightWidth, BorderStyle, BorderTop, BorderTopColor, BorderTopStyle, BorderTopWidth,
  BorderWidth, Color, Float, Font, FontFamily, FontSize, FontStyle, FontVariant, FontWeight, Height, LineHeight,
  ListStyle, ListStyleType, Margin, MarginBottom, MarginLeft, MarginRight, MarginTop, Padding, PaddingBottom,
  PaddingLeft, PaddingRight, PaddingTop, Quotes, TextAlign, TextDecoration, TextDecorationColor,
  TextDecorationLine, TextDecorationStyle, TextIndent, TextTransform, VerticalAlign, Width,
  Count
};
}  // namespace CssProp

// The code of a property name (ASCII, any case); -1 for one the reader ignores.
int32_t CssPropertyCode(StringView name);

// A colour as the model keeps it (0x00BBGGRR); nullopt when the text is none.
std::optional<uint32_t> ParseCssColor(StringView text);

// Units of CSS numbers.
enum class TCssUnit : uint8_t { Percent, Cm, Em, In, Mm, Pc, Pt, Px, Rem, Other };

struct TCssNumber {
  double Value = 0;
  TCssUnit Unit = TCssUnit::Px;
  bool HasUnit = false;
};
// "12pt", ".5em", "-3", "40%"; nullopt when the text does not start with a number.
std::optional<TCssNumber> ParseCssNumber(StringView text);

// Twips of a length; `fontHalfPoints` and `rootHalfPoints` give em and rem. nullopt for
// percentages and units that do not convert.
std::optional<int32_t> CssLengthToTwips(const TCssNumber& n, double fontHalfPoints, double rootHalfPoints);

// Words of a value, split at spaces outside double quotes and parentheses; the quotes
// around a word are removed.
std::vector<String> SplitCssValue(StringView text);

// Pairs "name: value;" of a declaration block, names lower-cased; unknown names dropped.
struct TCssDeclaration {
  int32_t Property = -1;
  String Value;
};
void ParseCssDeclarations(StringView block, std::vector<TCssDeclaration>& out);

}  // namespace qlx
