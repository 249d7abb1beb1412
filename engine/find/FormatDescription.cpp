/*
 * Puts character and paragraph properties into words, as a list of short English phrases joined by
 * the caller's separator. DescribeFormat makes a TDescription, lets Characters and then Paragraph
 * append their phrases, and joins them at the end. An undefined property adds no phrase, apart
 * from font and size when the caller asks for the defaults. The phrases come out in the order of
 * the code, so moving a block changes the text the user reads. The flags decide on no-break
 * spaces, negative forms and color samples.
 */
#include "engine/find/FormatDescription.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/fonts/FontRegistry.h"
#include "foundation/colors/ColorManager.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/text/TabTables.h"
#include "foundation/units/MeasurementUnits.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace qlx {
namespace {

// The names of the underline codes, row by row of UnderlineKinds.
constexpr std::array<const char16_t*, 18> kUnderlineNames = {
    u"not underline", u"single underline", u"word underline", u"double underline", u"dotted underline",
    u"thick underline", u"dash underline", u"dash-dot underline", u"dash-dot-dot underline", u"wave underline",
    u"thick dotted underline", u"thick dash underline", u"thick dash-dot underline", u"thick dash-dot-dot underline",
    u"heavy wave underline", u"long dash underline", u"double wave underline", u"thick long dash underline",
};

// Takes 64 bits so that an unsigned color value and the negation of any 32-bit number both fit.
String DescribedNumber(int64_t n) { return platform::Utf8ToUtf16(std::to_string(n)); }

// The shortest decimal form ("1.25", "6", "0.05") with the locale's decimal separator.
String ShortestDecimal(double value) {
  char buffer[32];
  // Ten significant digits hide binary rounding: 3 * 0.05 is slightly more than 0.15 as a double
  // but prints as "0.15". The format also drops trailing zeros.
  std::snprintf(buffer, sizeof buffer, "%.10g", value);
  String text = platform::Utf8ToUtf16(buffer);
  const char16_t separator = platform::DecimalSeparator();
  for (char16_t& c : text)
    if (c == u'.') c = separator;
  return text;
}

// Changes only A to Z; other letters, accented ones included, stay as they are.
String LowerCaseAscii(String text) {
  for (char16_t& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return text;
}

// Collects the phrases of one description; made for a single DescribeFormat call and dropped after
// the join.
class TDescription {
 public:
  TDescription(uint32_t flags, const TDoc* doc) : Flags(flags), Doc(doc) {}

  void Add(const String& phrase) { Phrases.push_back(phrase); }
  // A value's blanks become no-break spaces when the caller asks for that.
  String Value(String text) const {
    // Only blanks inside the value change, so "font size: 12 pt" can still break before the 12 but
    // not between number and unit.
    if (Flags & DescribeFlag::NoBreakSpaces)
      for (char16_t& c : text)
        if (c == u' ') c = 0xA0;
    return text;
  }
  String Points(double value) const { return Value(ShortestDecimal(value) + u" pt"); }
  String Length(int32_t twips) const { return Value(platform::Utf8ToUtf16(FormatMeasurement(twips))); }
  bool Negatives() const { return (Flags & DescribeFlag::NegativeForms) != 0; }

  // The first text for a non-zero value, the second for zero.
  void Either(int32_t value, const char16_t* on, const char16_t* off) {
    // The off text is added for a defined zero whether or not negative forms were asked for;
    // undefined adds neither.
    if (value != kUndefined32) Add(value != 0 ? on : off);
  }

  void Characters(const TCharFormat& f);
  void Paragraph(const TParFormat& f);

  String Join(StringView separator) const {
    String out;
    for (const String& p : Phrases) {
      // Puts separators between phrases only; without any phrase the result is an empty string.
      if (!out.empty()) out += separator;
      out += p;
    }
    return out;
  }

  uint32_t Flags;
  // Not owned and may be null; it is needed only to look up lists.
  const TDoc* Doc;

 private:
  void Lines(const TParFormat& f);
  void TabStops(int32_t index);
  void List(int32_t handle, int32_t level);

  std::vector<String> Phrases;
};

// Gives "?" when there is no font manager or the handle names no font, so the phrase still
// appears.
String FontEntryName(int32_t handle) {
  if (const TFontManager* fonts = GetFontManager())
    if (const TRegFont* font = fonts->Font(handle)) return font->Name;
  return u"?";
}

void TDescription::Characters(const TCharFormat& f) {
  auto defined = [&](TCharProp p) { return f[p] != kUndefined32; };
  const bool defaults = (Flags & DescribeFlag::DefaultFontAndSize) != 0;
  // The engine's default format names no face (text without one draws in the sans face).
  TCharFormat engineDefault{};
  // Filled only when asked for; the lookups below read it only under the same condition.
  if (defaults) SetDefaultSansCharFormat(engineDefault);
  // The format's own font wins, then the default if requested, and otherwise the property stays
  // undefined and is not mentioned.
  const int32_t font = defined(TCharProp::Font) ? f[TCharProp::Font] : defaults ? engineDefault[TCharProp::Font] : kUndefined32;
  if (font != kUndefined32) Add(u"font: " + Value(FontEntryName(font)));
  const int32_t size = defined(TCharProp::Size) ? f[TCharProp::Size] : defaults ? engineDefault[TCharProp::Size] : kUndefined32;
  // Sizes are stored in half points: 21 reads as "10.5 pt". Dividing by 2.0 keeps the half.
  if (size != kUndefined32) Add(u"font size: " + Points(size / 2.0));
  Either(f[TCharProp::Bold], u"bold", u"not bold");
  Either(f[TCharProp::Italic], u"italic", u"not italic");
  // "not strike" is said where nothing else tells: double strike is off too.
  if (defined(TCharProp::Strike)) {
    // Strike 0 beside double strike 1 gives just "double strike", unless negative forms are
    // wanted, which add "not strike" as well.
    if (f[TCharProp::Strike] == 1) Add(u"strike");
    else if (f[TCharProp::DoubleStrike] == 0 || Negatives()) Add(u"not strike");
  }
  if (f[TCharProp::DoubleStrike] == 1) Add(u"double strike");
  else if (defined(TCharProp::DoubleStrike) && Negatives()) Add(u"not double strike");
  if (defined(TCharProp::Underline)) {
    // The row found in UnderlineKinds indexes the name table, so both must keep the same order and
    // length. A code without a row gives -1 and no phrase.
    const int row = IndexOfUnderlineKind(f[TCharProp::Underline]);
    if (row >= 0) Add(kUnderlineNames[static_cast<std::size_t>(row)]);
  }
  if (defined(TCharProp::UnderlineColor)) Add(u"underline color: " + DescribeColor(f[TCharProp::UnderlineColor], Flags));
  Either(f[TCharProp::SmallCaps], u"small caps", u"no small caps");
  Either(f[TCharProp::AllCaps], u"all caps", u"no all caps");
  Either(f[TCharProp::Shadow], u"shadow", u"no shadow");
  Either(f[TCharProp::Outline], u"outline", u"no outline");
  Either(f[TCharProp::Emboss], u"emboss", u"no emboss");
  Either(f[TCharProp::Engrave], u"engrave", u"no engrave");
  if (defined(TCharProp::Color)) Add(u"font color: " + DescribeColor(f[TCharProp::Color], Flags));
  if (defined(TCharProp::Highlight)) {
    // Compared unsigned, because the constants have their top bit set. The first is the value of
    // kFindAnyHighlight, which a find format uses for every highlight but none, and the two must
    // stay equal.
    const uint32_t h = static_cast<uint32_t>(f[TCharProp::Highlight]);
    Add(u"highlight color: " + (h == 0xFE000000u   ? String(u"(Any)")
                                : h == kColorAuto ? String(u"(None)")
                                                  : DescribeColor(f[TCharProp::Highlight], Flags)));
  }
  if (defined(TCharProp::Script)) {
    const int32_t script = f[TCharProp::Script];
    // A value outside 0 to 2 has no name and is passed over.
    if (script >= 0 && script <= 2) Add(script == 0 ? u"no scripts" : script == 1 ? u"superscript" : u"subscript");
  }
  if (defined(TCharProp::HScale))
    Add(f[TCharProp::HScale] == 100 ? String(u"no character scaling") : u"character scale: " + DescribedNumber(f[TCharProp::HScale]) + u"%");
  // Spacing is stored in twentieths of a point, so 30 reads as "1.5 pt".
  if (defined(TCharProp::Spacing))
    Add(f[TCharProp::Spacing] == 0 ? String(u"normal character spacing") : u"character spacing: " + Points(f[TCharProp::Spacing] * 0.05));
  if (defined(TCharProp::Offset)) {
    // The sign goes into the label and the number is printed without it: -3 becomes "vertical
    // offset down: 3 pt".
    const int32_t up = f[TCharProp::Offset];
    if (up == 0) Add(u"no vertical offset");
    else Add((up < 0 ? u"vertical offset down: " : u"vertical offset up: ") + Value(DescribedNumber(up < 0 ? -int64_t(up) : up) + u" pt"));
  }
  // Kerning holds a size in half points, from which on it applies: 24 reads as "kerning: 12 pt and
  // greater".
  if (defined(TCharProp::Kerning))
    Add(f[TCharProp::Kerning] == 0 ? String(u"no kerning")
                                   : u"kerning: " + Value(DescribedNumber(f[TCharProp::Kerning] / 2) + u" pt") + u" and greater");
}

void TDescription::Lines(const TParFormat& f) {
  const int32_t spacing = GetParFormatField(f, TParProp::LineSpacing);
  const int32_t multiple = GetParFormatField(f, TParProp::LineSpacingMultiple);
  // The spacing value can't be read without knowing whether it is a multiple, so nothing is said
  // unless both fields are defined.
  if (IsParFormatFieldUndefined(f, static_cast<int>(TParProp::LineSpacing)) ||
      IsParFormatFieldUndefined(f, static_cast<int>(TParProp::LineSpacingMultiple)))
    return;
  // As a multiple, 240 stands for one line: 276 gives 276 / 240 = 1.15. The three common values
  // have names of their own.
  if (multiple != 0) {
    if (spacing == 240) Add(u"single line spacing");
    else if (spacing == 360) Add(u"1.5 lines spacing");
    else if (spacing == 480) Add(u"double line spacing");
    else Add(u"single line spacing multiple: " + Value(ShortestDecimal(spacing / 240.0)));
    return;
  }
  // Here the value is in twips and its sign tells the rule: -240 reads as "exactly: 12 pt" and 240
  // as "at least: 12 pt". Zero falls on the "exactly" side.
  Add((spacing <= 0 ? u"line spacing exactly: " : u"line spacing at least: ") + Points(std::abs(spacing) * 0.05));
}

void TDescription::TabStops(int32_t index) {
  // Index 0 stands for no tab table and is mentioned only when negative forms are wanted.
  if (index == 0) {
    if (Negatives()) Add(u"no tab stops");
    return;
  }
  const TTabManager* tabs = GetTabManager();
  const TTabTable* table = tabs ? tabs->TableAt(index) : nullptr;
  // An index without a table, or with an empty one, adds no phrase, so the label never stands
  // without stops.
  if (!table || table->empty()) return;
  // Indexed by the tab stop kind: 0 has no suffix, 2 adds " right". The size check below lets an
  // unknown kind through with its position alone.
  static constexpr std::array<const char16_t*, 5> kKindSuffixes = {u"", u" centered", u" right", u" decimal", u" bar"};
  String stops;
  for (TTabStop stop : *table) {
    if (!stops.empty()) stops += u", ";
    const uint8_t kind = TabStopKind(stop);
    stops += Length(TabStopPosition(stop)) + (kind < kKindSuffixes.size() ? kKindSuffixes[kind] : u"");
  }
  Add(u"tab stops: " + stops);
}

void TDescription::List(int32_t handle, int32_t level) {
  // A list handle means something only within its document, so without one the list goes
  // unmentioned.
  if (handle == 0 || Doc == nullptr) return;
  const TAutoList* list = Doc->List(static_cast<TObjHandle>(handle));
  if (!list) return;
  switch (list->GetListKind()) {
    case TListKind::BulletedSingle: Add(u"simple bulleted list"); break;
    case TListKind::NumberedSingle: Add(u"simple numbered list"); break;
    case TListKind::MultiLevel:
      // Levels are stored from 0 and shown from 1: a stored 2 reads as "level 3", and an undefined
      // level counts as the first.
      Add(u"outline list (level " + DescribedNumber((level == kUndefined32 ? 0 : level) + 1) + u")");
      break;
  }
}

void TDescription::Paragraph(const TParFormat& f) {
  // Folds the separate undefined test into the value, so the code below can compare with
  // kUndefined32 alone.
  auto field = [&](TParProp p) {
    return IsParFormatFieldUndefined(f, static_cast<int>(p)) ? kUndefined32 : GetParFormatField(f, p);
  };
  const int32_t first = field(TParProp::FirstIndent);
  if (first != kUndefined32) {
    // The sign chooses the label and the length is printed without it: -360 becomes an outdent of
    // 360 twips.
    if (first == 0) Add(u"no first line indent/outdent");
    else Add((first < 0 ? u"first line outdent: " : u"first line indent: ") + Length(std::abs(first)));
  }
  // A hanging first line is stored in the left indent: the reader's left indent is where the
  // other lines start.
  const int32_t left = field(TParProp::LeftIndent);
  if (left != kUndefined32)
    Add(u"left indent: " + platform::Utf8ToUtf16(FormatMeasurement(left + (first != kUndefined32 && first < 0 ? first : 0))));
  Lines(f);
  if (field(TParProp::RightIndent) != kUndefined32) Add(u"right indent: " + Length(field(TParProp::RightIndent)));
  const int32_t alignment = field(TParProp::Alignment);
  // Values other than 0, 1 and 2 all read as justified.
  if (alignment != kUndefined32)
    Add(alignment == 0 ? u"left alignment" : alignment == 1 ? u"centered alignment" : alignment == 2 ? u"right alignment" : u"justified alignment");
  Either(field(TParProp::KeepWithNext), u"keep with next paragraph", u"do not keep with next paragraph");
  Either(field(TParProp::KeepTogether), u"keep paragraph lines together", u"do not keep paragraph lines together");
  Either(field(TParProp::PageBreakBefore), u"page break before", u"no page break before");
  Either(field(TParProp::WidowControl), u"widow/orphan control", u"no widow/orphan control");
  Either(field(TParProp::NoHyphenation), u"do not hyphenate", u"\"do not hyphenate\" turned off");
  for (TParProp p : {TParProp::SpaceBefore, TParProp::SpaceAfter}) {
    const int32_t v = field(p);
    if (v == kUndefined32) continue;
    const char16_t* label = p == TParProp::SpaceBefore ? u"spacing before: " : u"spacing after: ";
    // The automatic value is a marker and no length, so it is tested before the conversion; an
    // ordinary 120 reads as "6 pt".
    Add(label + (v == kAutoParagraphSpace ? String(u"Auto") : Points(v * 0.05)));
  }
  Either(field(TParProp::NoSpaceBetweenSameStyle), u"don't add space between paragraphs of the same style",
         u"\"don't add space between paragraphs of the same style\" turned off");
  Either(field(TParProp::SuppressLineNumbers), u"suppress line numbers", u"don't suppress line numbers");
  const int32_t level = field(TParProp::OutlineLevel);
  // Level 9 is body text; the others are stored from 0, so 0 reads as "outline level: 1".
  if (level != kUndefined32) Add(u"outline level: " + (level == 9 ? String(u"body text") : DescribedNumber(level + 1)));
  if (field(TParProp::TabTable) != kUndefined32) TabStops(field(TParProp::TabTable));
  if (field(TParProp::List) != kUndefined32) List(field(TParProp::List), field(TParProp::ListLevel));
  const int32_t borders = field(TParProp::Borders);
  if (borders != kUndefined32) {
    // Zero means no border set at all, and only other values are looked up. A set names all five
    // positions, with "no border" for those that have none.
    if (borders == 0) {
      Add(u"no paragraph borders");
    } else {
      const TBorderSet& set = GetBorderSet(borders);
      Add(u"paragraph borders: left - " + DescribeBorder(set[TBorderSide::Left]) + u", top - " +
          DescribeBorder(set[TBorderSide::Top]) + u", right - " + DescribeBorder(set[TBorderSide::Right]) +
          u", bottom - " + DescribeBorder(set[TBorderSide::Bottom]) + u", inside - " + DescribeBorder(set[TBorderSide::Between]));
    }
  }
  // A negative value means no shading, so the undefined test has to come first. The color is
  // described with flags 0, hence without a sample or no-break spaces.
  const int32_t shading = field(TParProp::Shading);
  if (shading != kUndefined32)
    Add(shading < 0 ? String(u"no paragraph shading") : u"paragraph shading: " + DescribeColor(shading, 0));
}

}  // namespace

// Gives the row and not the code, or -1 for an unknown code, which callers must test before
// indexing.
int IndexOfUnderlineKind(int32_t code) {
  for (std::size_t row = 0; row < UnderlineKinds.size(); ++row)
    if (UnderlineKinds[row] == code) return static_cast<int>(row);
  return -1;
}

String DescribeColor(int32_t color, uint32_t flags) {
  String name = LowerCaseAscii(TColorManager::GetColorName(static_cast<TColor>(color)));
  const bool nbsp = (flags & DescribeFlag::NoBreakSpaces) != 0;
  if (nbsp)
    for (char16_t& c : name)
      if (c == u' ') c = 0xA0;
  // The automatic color never gets a sample, even when samples are asked for.
  if (!(flags & DescribeFlag::ColorSamples) || static_cast<uint32_t>(color) == kColorAuto) return name;
  // With samples on, color 255 gives the number 255 between two 0x13 characters, then a blank and
  // the name. The unsigned cast keeps a minus sign out of the number.
  String sample = u"\x13" + DescribedNumber(static_cast<uint32_t>(color)) + u"\x13";
  sample += nbsp ? u'\xA0' : u' ';
  return sample + name;
}

String DescribeBorder(const TBorder& border) {
  // The style decides first: without one, width and color are ignored even if they are set.
  if (border.Style == kBorderStyleNone) return u"no border";
  return platform::Utf8ToUtf16(FormatBorderWidth(border.Width)) + u" pt " + DescribeColor(border.Color, 0);
}

// Either format may be null and its part is then left out; with both null the result is empty. A
// null doc costs only the list phrase.
String DescribeFormat(const TCharFormat* charFormat, const TParFormat* parFormat, StringView separator, uint32_t flags,
                      const TDoc* doc) {
  TDescription description(flags, doc);
  if (charFormat != nullptr) description.Characters(*charFormat);
  if (parFormat != nullptr) description.Paragraph(*parFormat);
  return description.Join(separator);
}

}  // namespace qlx
