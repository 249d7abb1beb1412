/*
 * Parses CSS text into property codes, colours, numbers and lengths, keeping no state between
 * calls. ParseCssDeclarations cuts a block into property codes with trimmed but uninterpreted
 * values; SplitCssValue can then break a value into words, which ParseCssColor and ParseCssNumber
 * read one at a time. A parsed number becomes twips only in CssLengthToTwips, because em and rem
 * depend on font sizes the caller has to supply. Names, units and colours are compared in lower
 * case through LowerAscii. Input that cannot be read gives -1, an empty optional or a skipped
 * declaration.
 */
#include "engine/readers/html/HtmlCss.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

namespace qlx {

namespace {

// A name's position is the code CssPropertyCode returns, so inserting or moving a name shifts the
// codes of the others and has to go together with CssProp.
constexpr std::array<std::string_view, CssProp::Count> kCssPropertyNames = {
    "background", "background-color", "border", "border-bottom", "border-bottom-color", "border-bottom-style",
    "border-bottom-width", "border-color", "border-left", "border-left-color", "border-left-style",
    "border-left-width", "border-right", "border-right-color", "border-right-style", "border-right-width",
    "border-style", "border-top", "border-top-color", "border-top-style", "border-top-width", "border-width",
    "color", "float", "font", "font-family", "font-size", "font-style", "font-variant", "font-weight", "height",
    "line-height", "list-style", "list-style-type", "margin", "margin-bottom", "margin-left", "margin-right",
    "margin-top", "padding", "padding-bottom", "padding-left", "padding-right", "padding-top", "quotes",
    "text-align", "text-decoration", "text-decoration-color", "text-decoration-line", "text-decoration-style",
    "text-indent", "text-transform", "vertical-align", "width"};

// The extended colour keywords, 0xRRGGBB, sorted by name.
constexpr std::pair<std::string_view, uint32_t> kCssColorNames[] = {
    {"aliceblue", 0xF0F8FF}, {"antiquewhite", 0xFAEBD7}, {"aqua", 0x00FFFF}, {"aquamarine", 0x7FFFD4},
    {"azure", 0xF0FFFF}, {"beige", 0xF5F5DC}, {"bisque", 0xFFE4C4}, {"black", 0x000000},
    {"blanchedalmond", 0xFFEBCD}, {"blue", 0x0000FF}, {"blueviolet", 0x8A2BE2}, {"brown", 0xA52A2A},
    {"burlywood", 0xDEB887}, {"cadetblue", 0x5F9EA0}, {"chartreuse", 0x7FFF00}, {"chocolate", 0xD2691E},
    {"coral", 0xFF7F50}, {"cornflowerblue", 0x6495ED}, {"cornsilk", 0xFFF8DC}, {"crimson", 0xDC143C},
    {"cyan", 0x00FFFF}, {"darkblue", 0x00008B}, {"darkcyan", 0x008B8B}, {"darkgoldenrod", 0xB8860B},
    {"darkgray", 0xA9A9A9}, {"darkgreen", 0x006400}, {"darkkhaki", 0xBDB76B}, {"darkmagenta", 0x8B008B},
    {"darkolivegreen", 0x556B2F}, {"darkorange", 0xFF8C00}, {"darkorchid", 0x9932CC}, {"darkred", 0x8B0000},
    {"darksalmon", 0xE9967A}, {"darkseagreen", 0x8FBC8F}, {"darkslateblue", 0x483D8B},
    {"darkslategray", 0x2F4F4F}, {"darkturquoise", 0x00CED1}, {"darkviolet", 0x9400D3}, {"deeppink", 0xFF1493},
    {"deepskyblue", 0x00BFFF}, {"dimgray", 0x696969}, {"dodgerblue", 0x1E90FF}, {"firebrick", 0xB22222},
    {"floralwhite", 0xFFFAF0}, {"forestgreen", 0x228B22}, {"fuchsia", 0xFF00FF}, {"gainsboro", 0xDCDCDC},
    {"ghostwhite", 0xF8F8FF}, {"gold", 0xFFD700}, {"goldenrod", 0xDAA520}, {"gray", 0x808080},
    {"green", 0x008000}, {"greenyellow", 0xADFF2F}, {"honeydew", 0xF0FFF0}, {"hotpink", 0xFF69B4},
    {"indianred", 0xCD5C5C}, {"indigo", 0x4B0082}, {"ivory", 0xFFFFF0}, {"khaki", 0xF0E68C},
    {"lavender", 0xE6E6FA}, {"lavenderblush", 0xFFF0F5}, {"lawngreen", 0x7CFC00}, {"lemonchiffon", 0xFFFACD},
    {"lightblue", 0xADD8E6}, {"lightcoral", 0xF08080}, {"lightcyan", 0xE0FFFF},
    {"lightgoldenrodyellow", 0xFAFAD2}, {"lightgray", 0xD3D3D3}, {"lightgreen", 0x90EE90},
    {"lightpink", 0xFFB6C1}, {"lightsalmon", 0xFFA07A}, {"lightseagreen", 0x20B2AA}, {"lightskyblue", 0x87CEFA},
    {"lightslategray", 0x778899}, {"lightsteelblue", 0xB0C4DE}, {"lightyellow", 0xFFFFE0}, {"lime", 0x00FF00},
    {"limegreen", 0x32CD32}, {"linen", 0xFAF0E6}, {"magenta", 0xFF00FF}, {"maroon", 0x800000},
    {"mediumaquamarine", 0x66CDAA}, {"mediumblue", 0x0000CD}, {"mediumorchid", 0xBA55D3},
    {"mediumpurple", 0x9370DB}, {"mediumseagreen", 0x3CB371}, {"mediumslateblue", 0x7B68EE},
    {"mediumspringgreen", 0x00FA9A}, {"mediumturquoise", 0x48D1CC}, {"mediumvioletred", 0xC71585},
    {"midnightblue", 0x191970}, {"mintcream", 0xF5FFFA}, {"mistyrose", 0xFFE4E1}, {"moccasin", 0xFFE4B5},
    {"navajowhite", 0xFFDEAD}, {"navy", 0x000080}, {"oldlace", 0xFDF5E6}, {"olive", 0x808000},
    {"olivedrab", 0x6B8E23}, {"orange", 0xFFA500}, {"orangered", 0xFF4500}, {"orchid", 0xDA70D6},
    {"palegoldenrod", 0xEEE8AA}, {"palegreen", 0x98FB98}, {"paleturquoise", 0xAFEEEE},
    {"palevioletred", 0xDB7093}, {"papayawhip", 0xFFEFD5}, {"peachpuff", 0xFFDAB9}, {"peru", 0xCD853F},
    {"pink", 0xFFC0CB}, {"plum", 0xDDA0DD}, {"powderblue", 0xB0E0E6}, {"purple", 0x800080}, {"red", 0xFF0000},
    {"rosybrown", 0xBC8F8F}, {"royalblue", 0x4169E1}, {"saddlebrown", 0x8B4513}, {"salmon", 0xFA8072},
    {"sandybrown", 0xF4A460}, {"seagreen", 0x2E8B57}, {"seashell", 0xFFF5EE}, {"sienna", 0xA0522D},
    {"silver", 0xC0C0C0}, {"skyblue", 0x87CEEB}, {"slateblue", 0x6A5ACD}, {"slategray", 0x708090},
    {"snow", 0xFFFAFA}, {"springgreen", 0x00FF7F}, {"steelblue", 0x4682B4}, {"tan", 0xD2B48C},
    {"teal", 0x008080}, {"thistle", 0xD8BFD8}, {"tomato", 0xFF6347}, {"turquoise", 0x40E0D0},
    {"violet", 0xEE82EE}, {"wheat", 0xF5DEB3}, {"white", 0xFFFFFF}, {"whitesmoke", 0xF5F5F5},
    {"yellow", 0xFFFF00}, {"yellowgreen", 0x9ACD32}};

bool IsCssSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f'; }

// Gives an empty string as soon as one character is not ASCII, not the part before it, so a name
// with a foreign letter cannot match a keyword by its beginning.
std::string LowerAscii(StringView text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (c >= 0x80) return {};
    out += static_cast<char>(c >= u'A' && c <= u'Z' ? c + 32 : c);
  }
  return out;
}

// Swaps red and blue and leaves green in place: orange, 0xFFA500, becomes 0x00A5FF.
uint32_t RgbToModel(uint32_t rgb) { return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16); }

// Knows lower-case digits only, which is enough because ParseCssColor lowers its text first.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Expects text that begins with "rgb(", as the caller has checked, and returns 0xRRGGBB; the
// caller does the swap to the model's order.
std::optional<uint32_t> ParseRgbFunction(const std::string& text) {
  std::string inside = text.substr(4);
  if (inside.empty() || inside.back() != ')') return std::nullopt;
  inside.pop_back();
  std::string parts[3];
  int count = 0;
  for (char c : inside) {
    if (c == ' ') continue;
    if (c == ',') {
      // The count of commas is also the index of the part being filled, so a third comma has to
      // stop here before parts[3] is written.
      if (++count > 2) return std::nullopt;
      continue;
    }
    parts[count] += c;
  }
  if (count != 2) return std::nullopt;
  uint32_t channels[3];
  for (int i = 0; i < 3; ++i) {
    std::string& part = parts[i];
    const bool percent = !part.empty() && part.back() == '%';
    if (percent) part.pop_back();
    // At most three digits keep the value to 999, so the sum below cannot overflow. An empty
    // channel is refused, and so is a "%" with no digits before it.
    if (part.empty() || part.size() > 3) return std::nullopt;
    uint32_t v = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return std::nullopt;
      v = v * 10 + static_cast<uint32_t>(c - '0');
    }
    if (percent) {
      if (v > 100) return std::nullopt;
      // Adding 50 rounds to the nearest step: 50% gives 12800 / 100 = 128, and 100% gives exactly
      // 255.
      v = (v * 255 + 50) / 100;
    }
    if (v > 255) return std::nullopt;
    channels[i] = v;
  }
  return (channels[0] << 16) | (channels[1] << 8) | channels[2];
}

}  // namespace

// Case does not matter. Unknown names give -1, which ParseCssDeclarations takes as the sign to
// drop the declaration.
int32_t CssPropertyCode(StringView name) {
  const std::string lower = LowerAscii(name);
  for (size_t i = 0; i < kCssPropertyNames.size(); ++i)
    if (kCssPropertyNames[i] == lower) return static_cast<int32_t>(i);
  return -1;
}

// Tries a hash colour, then rgb(), then the keywords. The first two decide by themselves: once
// their prefix matches, a bad digit or channel ends in no colour and the names are not tried.
std::optional<uint32_t> ParseCssColor(StringView text) {
  const std::string s = LowerAscii(text);
  // Seven characters are what the loop needs to reach s[6]. Anything after the sixth digit, such
  // as an alpha pair, is not looked at.
  if (s.size() >= 7 && s[0] == '#') {
    uint32_t rgb = 0;
    for (size_t i = 1; i <= 6; ++i) {
      const int d = HexDigit(s[i]);
      if (d < 0) return std::nullopt;
      rgb = (rgb << 4) | static_cast<uint32_t>(d);
    }
    return RgbToModel(rgb);
  }
  if (s.starts_with("rgb(")) {
    const auto rgb = ParseRgbFunction(s);
    return rgb ? std::optional<uint32_t>(RgbToModel(*rgb)) : std::nullopt;
  }
  for (const auto& [name, rgb] : kCssColorNames)
    if (name == s) return RgbToModel(rgb);
  return std::nullopt;
}

// Gathers sign, digits and one dot for strtod and takes all the remaining text as the unit:
// "-.5em" becomes "-0.5" with the unit Em. Blanks are not skipped, so the text has to be trimmed
// already.
std::optional<TCssNumber> ParseCssNumber(StringView text) {
  size_t i = 0;
  std::string digits;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) digits += static_cast<char>(text[i++]);
  bool any = false, dot = false;
  // Digits past the 24-character limit stay in the text and so end up in the unit, which then
  // matches none and becomes Other.
  while (i < text.size() && digits.size() < 24) {
    const char16_t c = text[i];
    if (c >= u'0' && c <= u'9') {
      any = true;
    } else if (c == u'.' && !dot) {
      dot = true;
      // The added zero does not set any, so a lone "." is still refused below.
      if (!any) digits += '0';  // ".5" and "-.5"
    } else {
      break;
    }
    digits += static_cast<char>(c);
    ++i;
  }
  if (!any) return std::nullopt;
  TCssNumber n;
  n.Value = std::strtod(digits.c_str(), nullptr);
  if (!std::isfinite(n.Value)) return std::nullopt;
  const std::string unit = LowerAscii(text.substr(i));
  n.HasUnit = !unit.empty();
  static constexpr std::pair<std::string_view, TCssUnit> kUnits[] = {
      {"%", TCssUnit::Percent}, {"cm", TCssUnit::Cm}, {"em", TCssUnit::Em}, {"in", TCssUnit::In},
      {"mm", TCssUnit::Mm}, {"pc", TCssUnit::Pc}, {"pt", TCssUnit::Pt}, {"px", TCssUnit::Px},
      {"rem", TCssUnit::Rem}};
  // A bare number counts as pixels, with HasUnit false so that a caller can tell "12" from "12px".
  // A unit missing from the table, as in "3vw", stays Other.
  n.Unit = n.HasUnit ? TCssUnit::Other : TCssUnit::Px;
  for (const auto& [name, u] : kUnits)
    if (unit == name) n.Unit = u;
  return n;
}

// Both font sizes are in half points, each worth 10 twips: 1.5em at 24 half points is 1.5 * 240 =
// 360 twips.
std::optional<int32_t> CssLengthToTwips(const TCssNumber& n, double fontHalfPoints, double rootHalfPoints) {
  double perUnit;
  switch (n.Unit) {
    // 1440 twips to the inch over 2.54 cm, scaled by 100 to keep the divisor whole.
    case TCssUnit::Cm: perUnit = 144000.0 / 254; break;
    case TCssUnit::Em: perUnit = fontHalfPoints * 10; break;
    case TCssUnit::In: perUnit = 1440; break;
    case TCssUnit::Mm: perUnit = 14400.0 / 254; break;
    case TCssUnit::Pc: perUnit = 240; break;
    case TCssUnit::Pt: perUnit = 20; break;
    // CSS has 96 pixels to the inch, and 1440 / 96 = 15.
    case TCssUnit::Px: perUnit = 15; break;
    case TCssUnit::Rem: perUnit = rootHalfPoints * 10; break;
    // Percent and Other have no length of their own, so the caller has to resolve a percentage
    // itself.
    default: return std::nullopt;
  }
  const double twips = std::round(n.Value * perUnit);
  // The bound is 126720 twips, or 88 inches, and has to come before the cast, since converting a
  // double outside the range of int32_t is undefined.
  if (!std::isfinite(twips) || twips > 31680 * 4 || twips < -31680 * 4) return std::nullopt;  // no page is this large
  return static_cast<int32_t>(twips);
}

// Splits at white space outside double quotes and parentheses, so "1px solid rgb(0, 0, 0)" gives
// three words. Commas do not separate and stay in their word.
std::vector<String> SplitCssValue(StringView text) {
  std::vector<String> words;
  String word;
  bool quoted = false;
  int parens = 0;
  const auto flush = [&] {
    // The length test keeps a lone quote mark from counting as both ends of a pair. A word of just
    // two quotes becomes empty and is dropped.
    if (word.size() >= 2 && word.front() == u'"' && word.back() == u'"') word = word.substr(1, word.size() - 2);
    if (!word.empty() && words.size() < 64) words.push_back(word);
    word.clear();
  };
  for (char16_t c : text) {
    if (c == u'"') quoted = !quoted;
    else if (c == u'(' && !quoted) ++parens;
    else if (c == u')' && !quoted && parens > 0) --parens;
    if (IsCssSpace(c) && !quoted && parens == 0) {
      flush();
      continue;
    }
    word += c;
  }
  // The last word has no space after it to end it; text with an unclosed quote or parenthesis also
  // comes out here, as one word.
  flush();
  return words;
}

// Appends to out in source order and leaves what is there, so several blocks can be gathered into
// one list where later entries override earlier ones.
void ParseCssDeclarations(StringView block, std::vector<TCssDeclaration>& out) {
  size_t i = 0;
  while (i < block.size()) {
    size_t end = block.find(u';', i);
    if (end == StringView::npos) end = block.size();
    const StringView pair = block.substr(i, end - i);
    i = end + 1;
    // Only the first colon separates, so a value may hold colons of its own.
    const size_t colon = pair.find(u':');
    if (colon == StringView::npos) continue;
    StringView name = pair.substr(0, colon);
    StringView value = pair.substr(colon + 1);
    while (!name.empty() && IsCssSpace(name.front())) name.remove_prefix(1);
    while (!name.empty() && IsCssSpace(name.back())) name.remove_suffix(1);
    while (!value.empty() && IsCssSpace(value.front())) value.remove_prefix(1);
    while (!value.empty() && IsCssSpace(value.back())) value.remove_suffix(1);
    // "!important" carries no weight here: later declarations win anyway.
    const int32_t code = CssPropertyCode(name);
    // The limit counts what out held before the call as well.
    if (code < 0 || out.size() >= 100000) continue;
    out.push_back({code, String(value)});
  }
}

}  // namespace qlx
