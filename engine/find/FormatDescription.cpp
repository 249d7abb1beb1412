#include "engine/find/FormatDescription.h"

#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/document/ModelConstants.h"
#include "foundation/colors/ColorManager.h"
#include "foundation/units/MeasurementUnits.h"
#include "platform/Unicode.h"

#include <string>
#include <vector>

namespace qlx {
namespace {

String Widened(const std::string& utf8) { return platform::Utf8ToUtf16(utf8); }

String PlainNumber(int64_t n) { return Widened(std::to_string(n)); }

String Length(int32_t twips) { return Widened(FormatMeasurement(twips)); }

String HalfPoints(int32_t halfPoints) {
  return PlainNumber(halfPoints / 2) + (halfPoints % 2 != 0 ? u".5" : u"") + u" pt";
}

String ColourName(int32_t colour) {
  if (static_cast<uint32_t>(colour) == kColorAuto) return u"Auto";
  return TColorManager::GetColorName(static_cast<TColor>(colour));
}

String FontName(int32_t handle) {
  if (const TFontManager* fonts = GetFontManager())
    if (const TRegFont* font = fonts->Font(handle)) return font->Name;
  return u"?";
}

String UnderlineName(int32_t kind) {
  switch (kind) {
    case 0: return u"no underline";
    case 1: return u"underline";
    case 2: return u"words underline";
    case 3: return u"double underline";
    case 4: return u"dotted underline";
    default: return u"underline (style " + PlainNumber(kind) + u")";
  }
}

class TPhrases {
 public:
  explicit TPhrases(uint32_t flags) : Flags(flags) {}
  void Add(const String& phrase) { List.push_back(phrase); }
  void Toggle(int32_t value, const char16_t* on, const char16_t* off) {
    if (value == kUndefined32) return;
    if (value != 0) Add(on);
    else if (off != nullptr) Add(off);
  }
  // A property whose negative form is said only when asked for.
  void Flag(int32_t value, const char16_t* on, const char16_t* off) {
    Toggle(value, on, (Flags & DescribeFlag::NegativeForms) ? off : nullptr);
  }
  String Join(StringView separator) const {
    String out;
    for (const String& p : List) {
      if (!out.empty()) out += separator;
      out += p;
    }
    return out;
  }

 private:
  uint32_t Flags;
  std::vector<String> List;
};

void DescribeCharacters(const TCharFormat& f, TPhrases& out) {
  auto defined = [&](TCharProp p) { return f[p] != kUndefined32; };
  if (defined(TCharProp::Font)) out.Add(u"font: " + FontName(f[TCharProp::Font]));
  if (defined(TCharProp::Size)) out.Add(u"font size: " + HalfPoints(f[TCharProp::Size]));
  out.Toggle(f[TCharProp::Bold], u"bold", u"not bold");
  out.Toggle(f[TCharProp::Italic], u"italic", u"not italic");
  out.Flag(f[TCharProp::Strike], u"strike", u"not strike");
  out.Flag(f[TCharProp::DoubleStrike], u"double strike", u"not double strike");
  if (defined(TCharProp::Underline)) out.Add(UnderlineName(f[TCharProp::Underline]));
  if (defined(TCharProp::UnderlineColor)) out.Add(u"underline color: " + ColourName(f[TCharProp::UnderlineColor]));
  out.Toggle(f[TCharProp::SmallCaps], u"small caps", u"no small caps");
  out.Toggle(f[TCharProp::AllCaps], u"all caps", u"no all caps");
  out.Flag(f[TCharProp::Shadow], u"shadow", u"no shadow");
  out.Flag(f[TCharProp::Outline], u"outline", u"no outline");
  out.Flag(f[TCharProp::Emboss], u"emboss", u"no emboss");
  out.Flag(f[TCharProp::Engrave], u"engrave", u"no engrave");
  if (defined(TCharProp::Color)) out.Add(u"font color: " + ColourName(f[TCharProp::Color]));
  if (defined(TCharProp::Highlight)) {
    const int32_t h = f[TCharProp::Highlight];
    out.Add(static_cast<uint32_t>(h) == 0xFE000000u ? String(u"highlight color: any") : u"highlight color: " + ColourName(h));
  }
  if (defined(TCharProp::Script))
    out.Add(f[TCharProp::Script] == 1 ? u"superscript" : f[TCharProp::Script] == 2 ? u"subscript" : u"no scripts");
  if (defined(TCharProp::HScale)) out.Add(u"character scale: " + PlainNumber(f[TCharProp::HScale]) + u"%");
  if (defined(TCharProp::Spacing)) out.Add(u"character spacing: " + Length(f[TCharProp::Spacing]));
  if (defined(TCharProp::Offset)) {
    const int32_t up = f[TCharProp::Offset];
    out.Add((up >= 0 ? u"vertical offset up: " : u"vertical offset down: ") + PlainNumber(up >= 0 ? up : -up) + u" pt");
  }
  if (defined(TCharProp::Kerning) && f[TCharProp::Kerning] != 0)
    out.Add(u"kerning: " + HalfPoints(f[TCharProp::Kerning]) + u" and greater");
}

void DescribeParagraph(const TParFormat& f, TPhrases& out) {
  auto field = [&](TParProp p) { return IsParFormatFieldUndefined(f, static_cast<int>(p)) ? kUndefined32 : GetParFormatField(f, p); };
  auto defined = [&](TParProp p) { return field(p) != kUndefined32; };
  if (defined(TParProp::LeftIndent)) out.Add(u"left indent: " + Length(field(TParProp::LeftIndent)));
  if (defined(TParProp::FirstIndent)) out.Add(u"first line indent: " + Length(field(TParProp::FirstIndent)));
  if (defined(TParProp::RightIndent)) out.Add(u"right indent: " + Length(field(TParProp::RightIndent)));
  if (defined(TParProp::LineSpacing)) out.Add(u"line spacing: " + Length(field(TParProp::LineSpacing)));
  if (defined(TParProp::Alignment)) {
    static const char16_t* kAlignments[] = {u"aligned left", u"centered", u"aligned right", u"justified"};
    const int32_t a = field(TParProp::Alignment);
    if (a >= 0 && a <= 3) out.Add(kAlignments[a]);
  }
  out.Toggle(field(TParProp::KeepWithNext), u"keep with next", u"not keep with next");
  out.Toggle(field(TParProp::KeepTogether), u"keep lines together", u"not keep lines together");
  out.Toggle(field(TParProp::PageBreakBefore), u"page break before", u"no page break before");
  out.Toggle(field(TParProp::WidowControl), u"widow/orphan control", u"no widow/orphan control");
  out.Toggle(field(TParProp::NoHyphenation), u"don't hyphenate", u"hyphenate");
  if (defined(TParProp::SpaceBefore)) {
    const int32_t v = field(TParProp::SpaceBefore);
    out.Add(u"spacing before: " + (v == kAutoParagraphSpace ? String(u"auto") : Length(v)));
  }
  if (defined(TParProp::SpaceAfter)) {
    const int32_t v = field(TParProp::SpaceAfter);
    out.Add(u"spacing after: " + (v == kAutoParagraphSpace ? String(u"auto") : Length(v)));
  }
  if (defined(TParProp::OutlineLevel)) {
    const int32_t level = field(TParProp::OutlineLevel);
    out.Add(level >= 9 ? String(u"outline level: body text") : u"outline level: " + PlainNumber(level + 1));
  }
  if (defined(TParProp::TabTable)) out.Add(field(TParProp::TabTable) != 0 ? String(u"tab stops") : String(u"no tab stops"));
  if (defined(TParProp::Borders) && field(TParProp::Borders) != 0) out.Add(u"borders");
  if (defined(TParProp::Shading) && field(TParProp::Shading) >= 0) out.Add(u"shading: " + ColourName(field(TParProp::Shading)));
}

}  // namespace

String DescribeFormat(const TCharFormat* charFormat, const TParFormat* parFormat, StringView separator, uint32_t flags) {
  TPhrases phrases(flags);
  if (charFormat != nullptr) DescribeCharacters(*charFormat, phrases);
  if (parFormat != nullptr) DescribeParagraph(*parFormat, phrases);
  return phrases.Join(separator);
}

}  // namespace qlx
