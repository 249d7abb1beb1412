// The style sheet of an eBook: collecting the paragraph, run and list formats of the text per
// heading group, the base run of each group, and the CSS text of "style.css".
#include "engine/writers/epub/EbookStyleSheet.h"

#include "engine/model/formats/AutoList.h"
#include "engine/model/formats/BorderSets.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/tables/TableRow.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/writers/html/HtmlWriter.h"
#include "engine/writers/epub/EbookBuild.h"
#include "foundation/colors/ColorContrast.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qlx {

namespace {

// Turns the document's formats into numbered CSS classes in three stages that must run in order.
// CollectFormats walks the paragraphs and their text, reduces each format to what CSS can express
// and counts it in the Styles groups and lists. PrepareBaseRuns then picks each group's base run
// and marks the runs that do not differ from it. StyleSheetText finally writes the element rules
// and classes, leaving out what a run shares with its base. The stages share Styles, SimpleLists,
// CellBackgrounds and UniformSingleSpacing, and a record's index in its list is its class number,
// so indexes must not move once classes are handed out.
bool EbookDefined(int32_t value) { return value != kUndefined32; }

// The product is formed in 64 bits and narrowed only after the division. A zero divisor gives 0.
// Example: 210 * 65 / 100 is 13650 + 50 = 13700, divided by 100 = 137, where plain truncation
// would give 136.
int32_t EbookMulDiv(int64_t a, int64_t b, int64_t c) {
  if (c == 0) return 0;
  const int64_t product = a * b;
  // Rounded half away from zero, as the system's MulDiv does.
  const int64_t half = (product >= 0) == (c >= 0) ? c / 2 : -c / 2;
  return static_cast<int32_t>((product + half) / c);
}

// An empty result means no name could be found or nothing was left of it, and CharFormatToCss then
// writes no font-family at all.
std::string EbookCssFontName(int32_t handle) {
  const TFontManager* fonts = GetFontManager();
  if (!fonts || !EbookDefined(handle)) return {};
  std::string name;
  // Characters that would end a declaration or the rule are left out of names from files.
  for (const char c : platform::Utf16ToUtf8(fonts->FontOrDefault(handle).Name))
    if (c != ';' && c != '{' && c != '}' && c != '<' && c != '>' && c != '"' && c != '\\' && c != '\'') name += c;
  // Quotes are added after the filter has removed any from the name itself, so the added pair is
  // the only one.
  if (name.find(' ') != std::string::npos) name = "\"" + name + "\"";
  const TRegFont* font = fonts->Font(fonts->FontOrDefault(handle).Handle);
  // The generic fallback is given only for an installed text font. A symbol font gets none, as a
  // fallback would show letters in place of its signs.
  if (font && font->Installed && !font->IsSymbol) {
    static constexpr const char* kGenerics[6] = {"", ",serif", ",sans-serif", ",monospace", ",cursive", ",fantasy"};
    // The family sits in the high four bits of the Windows pitch-and-family byte, so 0x22 gives 2,
    // sans-serif. Family 0 and values above 5 add nothing.
    const int family = fonts->PitchAndFamilyOf(font->Handle) >> 4;
    if (family >= 1 && family <= 5) name += kGenerics[family];
  }
  return name;
}

}  // namespace

// Lengths are divided by this size, so an undefined, zero or negative one is replaced by 24
// half-points, which is 12 points.
int32_t TEbookGroup::BaseSize() const {
  const int32_t size = Base[TCharProp::Size];
  return EbookDefined(size) && size > 0 ? size : 24;
}

std::string GroupTag(int32_t group) { return group == 0 ? std::string("p") : "h" + std::to_string(group); }

// Folds effects that have no CSS of their own here into near ones, then drops what the style sheet
// does not write. Records are compared byte by byte, so a lookup must pass through the same
// reduction with the same keepFonts to find its record.
void NormalizeEbookCharFormat(TCharFormat& f, bool keepFonts) {
  if (!keepFonts) f[TCharProp::Font] = kUndefined32;
  if (f[TCharProp::DoubleStrike] == 1) f[TCharProp::Strike] = 1;
  if (f[TCharProp::Shadow] == 1) f[TCharProp::Bold] = 1;
  // An undefined, automatic, embossed or engraved colour becomes black. CollectFormats therefore
  // replaces automatic colour by the paragraph's contrasting one beforehand, or text on a dark
  // background would be counted as black.
  if (!EbookDefined(f[TCharProp::Color]) || static_cast<uint32_t>(f[TCharProp::Color]) == kColorAuto ||
      f[TCharProp::Emboss] == 1 || f[TCharProp::Engrave] == 1)
    f[TCharProp::Color] = 0;
  // This comes after the folds, which still need the full format. Runs that differ only in these
  // properties end up as the same record and share a class.
  for (const int p : {5, 7, 8, 9, 10, 11, 12, 13, 14, 18, 21, 22}) f.Props[static_cast<size_t>(p)] = kUndefined32;
}

// Works from a list of what to keep, so any property not named here becomes undefined, list,
// shading and table level included. Read those from the document's paragraph, not from a reduced
// format.
void KeepCssParProps(TParFormat& format) {
  static constexpr TParProp kKept[] = {TParProp::FirstIndent,  TParProp::LeftIndent,    TParProp::LineSpacing,
                                       TParProp::LineSpacingMultiple, TParProp::RightIndent, TParProp::Alignment,
                                       TParProp::KeepWithNext, TParProp::KeepTogether,  TParProp::WidowControl,
                                       TParProp::SpaceBefore,  TParProp::SpaceAfter};
  for (int p = 0; p < kParPropCount; ++p)
    if (std::find(std::begin(kKept), std::end(kKept), static_cast<TParProp>(p)) == std::end(kKept))
      SetParFormatFieldUndefined(format, p);
}

// The first-line indent goes too, because in an HTML list the marker is placed by the reader and
// not by a hanging indent.
void KeepCssListParProps(TParFormat& format) {
  KeepCssParProps(format);
  SetParFormatFieldUndefined(format, static_cast<int>(TParProp::FirstIndent));
}

// One em is halfPoints * 10 twips, as a half-point is 10 twips. Example: 360 twips at size 24 is
// 360 / 24 * 0.1 = 1.5, written "1.5em".
std::string TwipsToEm(int64_t twips, int32_t halfPoints) {
  if (halfPoints <= 0) halfPoints = 24;
  const double x = static_cast<double>(twips) / halfPoints * 0.1;
  // Three decimals at most, trailing zeros dropped.
  char text[48];
  std::snprintf(text, sizeof text, "%.3f", x);
  std::string out = text;
  while (!out.empty() && out.back() == '0') out.pop_back();
  // The three decimals guarantee a point, so zero stripping cannot reach the whole part: "10.000"
  // becomes "10." and then "10".
  if (!out.empty() && out.back() == '.') out.pop_back();
  // A small negative value can round to "-0.000", which strips down to "-0". Zero is written
  // without a unit.
  if (out == "0" || out == "-0" || out.empty()) return "0";
  if (out.size() > 2 && out.starts_with("0.")) out.erase(0, 1);
  else if (out.size() > 3 && out.starts_with("-0.")) out.erase(1, 1);
  return out + "em";
}

// Undefined fields write nothing, so the caller decides what appears in a class by undefining
// fields first. baseSize must be the font size in force where the class is used, or the em lengths
// come out at the wrong scale.
std::string ParFormatToCss(const TParFormat& f, int32_t baseSize) {
  std::string css;
  const auto value = [&](TParProp p) { return GetParFormatField(f, p); };
  const auto length = [&](TParProp p, const char* name) {
    if (EbookDefined(value(p))) css += std::string(name) + ":" + TwipsToEm(value(p), baseSize) + ";";
  };
  length(TParProp::FirstIndent, "text-indent");
  length(TParProp::LeftIndent, "margin-left");
  const int32_t spacing = value(TParProp::LineSpacing);
  // Multiples count 240 to a line, so 360 gives 150%. Without the multiple flag a negative value
  // is a height by its magnitude: -300 at size 24 gives 1.25em. A positive one becomes plain
  // single spacing, and 0 writes nothing.
  if (EbookDefined(spacing) && spacing != 0) {
    const int32_t multiple = value(TParProp::LineSpacingMultiple);
    if (EbookDefined(multiple) && multiple != 0) css += "line-height:" + std::to_string(EbookMulDiv(spacing, 100, 240)) + "%;";
    else if (spacing < 0) css += "line-height:" + TwipsToEm(-int64_t{spacing}, baseSize) + ";";
    else css += "line-height:1;";
  }
  length(TParProp::RightIndent, "margin-right");
  static constexpr const char* kAlignments[4] = {"left", "center", "right", "justify"};
  const int32_t alignment = value(TParProp::Alignment);
  if (alignment >= 0 && alignment < 4) css += std::string("text-align:") + kAlignments[alignment] + ";";
  const int32_t keepNext = value(TParProp::KeepWithNext);
  if (EbookDefined(keepNext)) css += std::string("page-break-after:") + (keepNext ? "avoid" : "auto") + ";";
  const int32_t keepTogether = value(TParProp::KeepTogether);
  if (EbookDefined(keepTogether)) css += std::string("page-break-inside:") + (keepTogether ? "avoid" : "auto") + ";";
  const int32_t widows = value(TParProp::WidowControl);
  if (EbookDefined(widows)) {
    // Control on gives 2 and off gives 1. The 1 is written out because the CSS default is 2, which
    // would switch the control on.
    const std::string n = std::to_string((widows ? 1 : 0) + 1);
    css += "widows:" + n + ";orphans:" + n + ";";
  }
  length(TParProp::SpaceBefore, "margin-top");
  length(TParProp::SpaceAfter, "margin-bottom");
  return css;
}

// The relative form is for element rules and gives the font size as a percentage; the other form
// is for classes inside such an element and gives it in em of baseSize. Undefined properties are
// left to be inherited.
std::string CharFormatToCss(const TEbookRunRecord& record, bool relative, int32_t baseSize) {
  const auto& p = record.Props;
  const auto prop = [&](TCharProp c) { return p[static_cast<size_t>(c)]; };
  // Held in tenths of a half-point, which are twips, so it can go straight into TwipsToEm.
  // Superscript and subscript shrink to 65 percent: size 24 gives 240, then 156, which is .65em of
  // a base of 24.
  int32_t s = (EbookDefined(prop(TCharProp::Size)) ? prop(TCharProp::Size) : baseSize) * 10;
  const int32_t script = prop(TCharProp::Script);
  if (script == 1 || script == 2) s = EbookMulDiv(s, 65, 100);
  std::string css;
  if (EbookDefined(prop(TCharProp::Font))) {
    const std::string name = EbookCssFontName(prop(TCharProp::Font));
    if (!name.empty()) css += "font-family:" + name + ";";
  }
  if (EbookDefined(prop(TCharProp::Size))) {
    // Size 22, 11 points, stands for 100 percent of the reader's font size, so 24 gives 109%. The
    // script reduction in s is not applied in this form.
    if (relative) css += "font-size:" + std::to_string(EbookMulDiv(100, prop(TCharProp::Size), 22)) + "%;";
    else css += "font-size:" + TwipsToEm(s, baseSize) + ";";
    if (record.LineHeight != kNoLineHeight)
      css += "line-height:" + std::to_string(EbookMulDiv(record.LineHeight, 100, 240)) + "%;";
  }
  if (EbookDefined(prop(TCharProp::Bold))) css += prop(TCharProp::Bold) ? "font-weight:bold;" : "font-weight:normal;";
  if (EbookDefined(prop(TCharProp::Italic))) css += prop(TCharProp::Italic) ? "font-style:italic;" : "font-style:normal;";
  if (EbookDefined(prop(TCharProp::Color))) {
    const uint32_t color = static_cast<uint32_t>(prop(TCharProp::Color));
    css += "color:" + HtmlColor(color == kColorAuto ? 0 : color) + ";";
  }
  if (EbookDefined(prop(TCharProp::Highlight))) {
    const uint32_t color = static_cast<uint32_t>(prop(TCharProp::Highlight));
    // Automatic means no highlight and is written as transparent, which lets a rule state that
    // there is none.
    css += "background:" + (color == kColorAuto ? std::string("transparent") : HtmlColor(color)) + ";";
  }
  if (script == 0) css += "vertical-align:baseline;";
  else if (script == 1) css += "vertical-align:super;";
  else if (script == 2) css += "vertical-align:sub;";
  // An em in letter-spacing or vertical-align refers to the element's own font size, so the
  // divisor is the shrunken run size s / 10 and not baseSize.
  if (EbookDefined(prop(TCharProp::Spacing))) css += "letter-spacing:" + TwipsToEm(prop(TCharProp::Spacing), s / 10) + ";";
  const int32_t offset = prop(TCharProp::Offset);
  if (offset == 0) css += "vertical-align:baseline;";
  else if (EbookDefined(offset)) css += "vertical-align:" + TwipsToEm(int64_t{offset} * 20, s / 10) + ";";
  const int32_t underline = prop(TCharProp::Underline);
  const int32_t strike = prop(TCharProp::Strike);
  // Both lines share one CSS property, and a second declaration would replace the first, so they
  // are joined into a single value. If either is defined but neither is on, the value is none.
  if (EbookDefined(underline) || EbookDefined(strike)) {
    const bool under = EbookDefined(underline) && underline > 0;
    const bool struck = EbookDefined(strike) && strike > 0;
    css += std::string("text-decoration:") +
           (under && struck ? "underline line-through;" : under ? "underline;" : struck ? "line-through;" : "none;");
  }
  return css;
}

// The index serves as a class number, and texts are only appended, so an index once returned stays
// valid. Trailing semicolons are cut before the comparison so that texts differing only in them
// share an entry.
int32_t InternCssText(std::vector<std::string>& list, std::string text) {
  while (!text.empty() && text.back() == ';') text.pop_back();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == text) return static_cast<int32_t>(i);
  list.push_back(std::move(text));
  return static_cast<int32_t>(list.size()) - 1;
}

// Styles not listed in the switch are drawn solid. An automatic colour is left out, and CSS then
// takes the text colour of the element.
std::string EbookBorderToCss(const TBorder& border, std::string_view name) {
  std::string css(name);
  if (border.Style == kBorderStyleNone) return css + ":none;";
  const char* style = "solid";
  switch (border.Style) {
    case 3: case 10: case 21: style = "double"; break;
    case 6: case 9: style = "dotted"; break;
    case 7: case 8: case 11: case 12: case 13: case 14: case 15: case 16: case 17: case 18: case 19: case 22: case 23:
      style = "dashed";
      break;
    case 24: style = "ridge"; break;
    case 25: style = "groove"; break;
    case 26: style = "outset"; break;
    case 27: style = "inset"; break;
    default: break;
  }
  css += ":";
  css += style;
  if (static_cast<uint32_t>(border.Color) != kColorAuto) css += " " + HtmlColor(static_cast<uint32_t>(border.Color));
  return css + ";";
}

std::string EbookBorderSetToCss(const TBorder& left, const TBorder& right, const TBorder& top, const TBorder& bottom) {
  if (BordersIdentical(left, right) && BordersIdentical(left, top) && BordersIdentical(left, bottom))
    return EbookBorderToCss(left, "border");
  return EbookBorderToCss(left, "border-left") + EbookBorderToCss(right, "border-right") +
         EbookBorderToCss(top, "border-top") + EbookBorderToCss(bottom, "border-bottom");
}

// The parameters come as left, right, top, bottom, but CSS reads four values as top, right,
// bottom, left. Lengths are in em of size 22, the size written as 100 percent, so 110 twips give
// .5em.
std::string EbookPaddingToCss(int32_t left, int32_t right, int32_t top, int32_t bottom) {
  constexpr int32_t kPaddingSize = 22;
  if (left == right && left == top && left == bottom) return "padding:" + TwipsToEm(left, kPaddingSize) + ";";
  return "padding:" + TwipsToEm(top, kPaddingSize) + " " + TwipsToEm(right, kPaddingSize) + " " +
         TwipsToEm(bottom, kPaddingSize) + " " + TwipsToEm(left, kPaddingSize) + ";";
}

// --- collecting ---

uint32_t TEbookBuild::BackgroundOf(int32_t par) const {
  const int32_t shading = GetParFormatField(Doc.Paragraph(par).Format, TParProp::Shading);
  if (EbookDefined(shading) && shading >= 0 && static_cast<uint32_t>(shading) != kColorAuto) return static_cast<uint32_t>(shading);
  const auto cell = CellBackgrounds.find(par);
  return cell != CellBackgrounds.end() ? cell->second : kColorAuto;
}

// Automatic text is black without a background; on one, black is the starting colour that is
// adjusted for contrast.
uint32_t TEbookBuild::AutoTextColor(int32_t par) const {
  const uint32_t background = BackgroundOf(par);
  return background == kColorAuto ? 0 : EnsureContrastingColor(0, background);
}

TEbookRunRecord TEbookBuild::RunRecordOf(const TCharFormat& format, int32_t par) const {
  TCharFormat reduced = format;
  NormalizeEbookCharFormat(reduced, Settings.Fonts != 0);
  TEbookRunRecord record;
  record.Props = reduced.Props;
  const TParFormat& f = Doc.Paragraph(par).Format;
  const int32_t multiple = GetParFormatField(f, TParProp::LineSpacingMultiple);
  const int32_t spacing = GetParFormatField(f, TParProp::LineSpacing);
  // The line height makes otherwise equal runs into separate records, so it is recorded only when
  // the text has mixed spacing. UniformSingleSpacing must be settled before the first call, or the
  // same run would give different records before and after.
  if (!UniformSingleSpacing && EbookDefined(multiple) && multiple != 0 && EbookDefined(spacing)) record.LineHeight = spacing;
  return record;
}

TParFormat TEbookBuild::ParagraphRecordOf(int32_t par, bool coverEntry) const {
  TParFormat format = Doc.Paragraph(par).Format;
  KeepCssParProps(format);
  // Cover paragraphs are centred without space around them, whatever their own format says;
  // alignment 1 is "center" in ParFormatToCss.
  if (coverEntry) {
    SetParFormatField(format, TParProp::SpaceBefore, 0);
    SetParFormatField(format, TParProp::SpaceAfter, 0);
    SetParFormatField(format, TParProp::Alignment, 1);
    return format;
  }
  for (const TParProp p : {TParProp::SpaceBefore, TParProp::SpaceAfter}) {
    // Automatic space is a marker value and must become a real length before it reaches the CSS.
    // It stays 0 above the first paragraph of a story and where no layout source is available.
    if (GetParFormatField(format, p) != kAutoParagraphSpace) continue;
    const bool before = p == TParProp::SpaceBefore;
    int32_t space = 0;
    if (!(before && par == Doc.GetStoryStart(Doc.GetStoryOfParagraph(par))))
      if (IHtmlLayoutSource* layout = HtmlLayoutSource()) space = layout->AutomaticSpacing(Doc, par, before);
    SetParFormatField(format, p, space);
  }
  return format;
}

namespace {

// Returns null for a paragraph without a known list and leaves levelOut untouched then. An
// out-of-range level counts as 0, as does any level of a single-level list, so the index into
// Levels holds. The result points into the document's list.
const TListLevel* EbookListLevelOf(const TDoc& doc, const TPar& par, int32_t* levelOut = nullptr) {
  const int32_t handle = GetParFormatField(par.Format, TParProp::List);
  if (!EbookDefined(handle) || handle == 0) return nullptr;
  const TAutoList* list = doc.List(handle);
  if (!list) return nullptr;
  int32_t level = par.ListLevel;
  if (level < 0 || level >= kListLevelCount) level = 0;
  if (list->IsSingleLevel()) level = 0;
  if (levelOut) *levelOut = level;
  return &list->Levels[static_cast<size_t>(level)];
}

bool EbookIsBulletStyle(int32_t style) { return style >= 23 && style != 255; }

}  // namespace

// Decides whether a paragraph becomes an li element; CollectFormats counts the label of any other
// paragraph as ordinary text. Headings are never items, as they need their own element. The answer
// depends on SimpleLists, so FindSimpleLists must have run.
bool TEbookBuild::IsHtmlListItem(int32_t par) const {
  if (Settings.ManualLists || HeadingStyleLevel(par) != 0) return false;
  const TPar& p = Doc.Paragraph(par);
  int32_t level = 0;
  const TListLevel* listLevel = EbookListLevelOf(Doc, p, &level);
  if (!listLevel) return false;
  // A one-character bullet that is a picture or comes from a symbol font is taken as an HTML
  // bullet without asking SimpleLists. Other bullets fall through to the lookup below.
  if (EbookIsBulletStyle(listLevel->Style) && listLevel->LevelText.size() == 1) {
    if (listLevel->PictureBullet != 0) return true;
    if (EbookDefined(listLevel->NumberFormat[TCharProp::Font]) && Doc.IsSymbolFont(listLevel->NumberFormat[TCharProp::Font]))
      return true;
  }
  const int32_t handle = GetParFormatField(p.Format, TParProp::List);
  const auto simple = SimpleLists.find(handle);
  return simple != SimpleLists.end() && simple->second;
}

TEbookListRecord TEbookBuild::ListRecordOf(int32_t par) const {
  TEbookListRecord record;
  record.Format = ParagraphRecordOf(par, false);
  KeepCssListParProps(record.Format);
  int32_t level = 0;
  const TPar& p = Doc.Paragraph(par);
  if (const TListLevel* listLevel = EbookListLevelOf(Doc, p, &level)) {
    record.NumberStyle = listLevel->Style;
    const TAutoList* list = Doc.List(GetParFormatField(p.Format, TParProp::List));
    // The level only selects the bullet shape later. Single-level lists store 0, so items that
    // look the same are not split into several records.
    record.Level = list && !list->IsSingleLevel() ? level : 0;
  }
  return record;
}

// The verdict covers a whole list, and a late paragraph can still spoil it for earlier ones. No
// paragraph may be judged by it until the loop has ended.
void TEbookBuild::FindSimpleLists() {
  // A list is simple (an HTML ordered list) when its level 0 is numbered 1., 2., ... with a
  // tab after the number, and every paragraph using it hangs at level 0 and follows on.
  SimpleLists.clear();
  int32_t previousList = 0;
  for (int32_t i = 0; i <= LastNotePar; ++i) {
    const TPar& p = Doc.Paragraph(i);
    const int32_t handle = GetParFormatField(p.Format, TParProp::List);
    const bool listed = EbookDefined(handle) && handle != 0 && Doc.List(handle);
    if (!listed) {
      previousList = 0;
      continue;
    }
    // The level 0 test runs only at a list's first paragraph. Later paragraphs can turn the
    // verdict to false but never back to true.
    auto [it, fresh] = SimpleLists.emplace(handle, true);
    const TAutoList& list = *Doc.List(handle);
    if (fresh) {
      const TListLevel& level0 = list.Levels[0];
      const int32_t style = level0.Style;
      const bool styleOk = style == 0 || style == 1 || style == 2 || style == 3 || style == 4 || style == 22;
      it->second = list.IsNumberedLevel(0) && level0.Start == 1 && styleOk && level0.LevelText.size() == 2 &&
                   level0.LevelText[0] == 0 && level0.LevelText[1] == u'.' && level0.Follow == 0;
    }
    const int32_t level = list.IsSingleLevel() ? 0 : p.ListLevel;
    const int32_t firstIndent = GetParFormatField(p.Format, TParProp::FirstIndent);
    // A number above 1 must follow directly on a paragraph of the same list, since an HTML list
    // starts again at 1. Items 1 and 2, a plain paragraph, then item 3 make the list not simple,
    // while a restart at 1 after the break is accepted.
    if (level > 0 || !EbookDefined(firstIndent) || firstIndent >= 0 || (p.ListNumber > 1 && previousList != handle))
      it->second = false;
    previousList = handle;
  }
}

void TEbookBuild::FindCellBackgrounds() {
  CellBackgrounds.clear();
  // Each cell's paragraphs run up to the paragraph that ends the cell; the row's format, named
  // by the row-end paragraph after them, gives each cell its shading (else the row's).
  std::vector<int32_t> cellStarts;
  int32_t rowStart = -1;
  for (int32_t i = 0; i <= LastNotePar; ++i) {
    const TPar& p = Doc.Paragraph(i);
    const int32_t level = GetParFormatField(p.Format, TParProp::TableLevel);
    // A paragraph outside a table ends any row still being gathered, so its text cannot be
    // coloured by a later row end.
    if (!EbookDefined(level) || level <= 0) {
      rowStart = -1;
      continue;
    }
    if (rowStart < 0) rowStart = i;
    if (!(p.Length == 1 && p.GetLastChar() == SpecialChar::RowEnd)) continue;
    const TTableRow* row = Doc.TableRowOf(LastTagValue(p.Text.Data(), p.Text.Size(), static_cast<uint8_t>(TTagKind::RowEnd)));
    if (row) {
      int32_t cell = 0;
      for (int32_t k = rowStart; k < i; ++k) {
        const TPar& inner = Doc.Paragraph(k);
        // A cell beyond those the row format describes has no shading of its own and takes the
        // row's.
        const uint32_t own = cell < row->Format.Count() ? row->Format.Cell(cell).Shading : kColorAuto;
        const uint32_t shade = own != kColorAuto ? own : row->Format.Shading;
        if (shade != kColorAuto) CellBackgrounds[k] = shade;
        // Counted after the shade is stored, since the paragraph that ends a cell still belongs to
        // it. Only ends at the row's own table level move on to the next cell.
        if (inner.GetLastChar() == SpecialChar::CellEnd && GetParFormatField(inner.Format, TParProp::TableLevel) == level) ++cell;
      }
    }
    rowStart = -1;
  }
}

// The preparation order matters: list numbers are refreshed before FindSimpleLists reads them,
// cell backgrounds are found before AutoTextColor asks for them, and the spacing pass finishes
// before the first run is recorded. Headers and footers are left out of the counts.
void TEbookBuild::CollectFormats() {
  Doc.RefreshListNumbering();
  FindCellBackgrounds();
  FindSimpleLists();
  // Uniform single spacing: every paragraph has single (240, multiple) line spacing.
  UniformSingleSpacing = true;
  for (int32_t i = 0; i <= LastNotePar && UniformSingleSpacing; ++i) {
    if (Doc.GetStoryOfParagraph(i) == TStory::HeadersFooters) continue;
    const TParFormat& f = Doc.Paragraph(i).Format;
    const int32_t spacing = GetParFormatField(f, TParProp::LineSpacing);
    const int32_t multiple = GetParFormatField(f, TParProp::LineSpacingMultiple);
    // Undefined or zero spacing also counts as single. One paragraph with anything else ends the
    // loop and makes runs carry line heights.
    if (EbookDefined(spacing) && spacing != 0 && !(spacing == 240 && EbookDefined(multiple) && multiple != 0))
      UniformSingleSpacing = false;
  }
  // Slot 1 counts endnotes and slot 0 the other notes, so each kind is numbered by itself in text
  // order.
  std::array<int32_t, 2> noteCounters{0, 0};
  NoteCounts.clear();
  for (int32_t i = 0; i <= LastNotePar; ++i) {
    if (Doc.GetStoryOfParagraph(i) == TStory::HeadersFooters) continue;
    TEbookGroup& group = Styles.Groups[static_cast<size_t>(HeadingStyleLevel(i))];
    // Paragraph formats weigh 1 per paragraph, while runs weigh by their length in text units. A
    // group's base run is thus the format covering the most text, not the one used most often.
    group.Pars.Add(ParagraphRecordOf(i, CoverPars.count(i) != 0), 1);
    const bool listItem = IsHtmlListItem(i);
    if (listItem) Styles.Lists.Add(ListRecordOf(i), 1);
    const TPar& par = Doc.Paragraph(i);
    const auto countRun = [&](const TCharFormat& format, int64_t weight) {
      // Two property tags in a row leave no text between them; without this check such a passing
      // format would get a record and a class.
      if (weight <= 0) return;
      TEbookRunRecord record = RunRecordOf(format, i);
      group.Runs.Add(record, weight);
      if (format[TCharProp::SmallCaps] > 0) {
        // Small capitals are written as capitals at 80 percent.
        const int32_t size = record.Props[static_cast<size_t>(TCharProp::Size)];
        // Both sizes are recorded, because one small-capitals run needs two classes. Whole-number
        // division applies: 24 gives 1920 / 100 = 19.
        if (EbookDefined(size)) record.Props[static_cast<size_t>(TCharProp::Size)] = size * 80 / 100;
        group.Runs.Add(record, weight);
      }
    };
    const uint32_t autoColor = AutoTextColor(i);
    // Gathers text length in pending and books it under the current format whenever a property tag
    // changes that format. The format is passed by value, so changes stay within one walk. With
    // objects false, as for a label, range tags are ignored and no note is counted.
    const auto walk = [&](const TPar& text, TCharFormat current, bool objects) {
      int64_t pending = 0;
      bool inDropCap = false;
      ForEachTextItem(
          text.Text.Data(), text.Text.Size(),
          [&](size_t, size_t units, int32_t) {
            pending += static_cast<int64_t>(units);
            return true;
          },
          [&](size_t, const TTag& tag, int32_t) {
            if (IsPropertyTag(tag.Kind)) {
              // The text so far belongs to the old format, so it must be counted before the tag is
              // applied.
              countRun(current, pending);
              pending = 0;
              // A vertical offset inside a drop cap is ignored, so it makes no class of its own.
              if (inDropCap && tag.Kind == static_cast<uint8_t>(TCharProp::Offset)) return true;
              // The kind of a property tag is also its index in Props. Automatic colour is
              // resolved here, while the paragraph's background is known.
              current.Props[tag.Kind] = tag.Kind == static_cast<uint8_t>(TCharProp::Color) &&
                                                static_cast<uint32_t>(tag.Value) == kColorAuto
                                            ? static_cast<int32_t>(autoColor)
                                            : tag.Value;
            } else if (IsObjectTag(tag.Kind)) {
              // An object weighs as much as one text unit.
              ++pending;
            } else if (objects && tag.Kind == static_cast<uint8_t>(TTagKind::RangeBegin)) {
              const TField* field = Doc.RangeObjectOf(tag.Value);
              if (field && field->Kind == TRangeKind::DropCap) inDropCap = true;
              if (field && field->Kind == TRangeKind::NoteReference && (field->Flags & FieldFlag::AutoNumbered)) {
                const TField* container = field->Linked();
                const size_t kind = container && container->NoteKind == kEndnote ? 1 : 0;
                NoteCounts[field] = ++noteCounters[kind];
              }
            } else if (objects && tag.Kind == static_cast<uint8_t>(TTagKind::RangeEnd)) {
              const TField* field = Doc.RangeObjectOf(tag.Value);
              if (field && field->Kind == TRangeKind::DropCap) inDropCap = false;
            }
            return true;
          });
      // The text after the last property tag has no later tag to book it.
      countRun(current, pending);
    };
    // An HTML list item gets its marker from the reader, so its label is not text to count. Other
    // labels start from the format of the paragraph's first character.
    if (!listItem && par.Label()) walk(*par.Label(), par.CharFormatAt(0), false);
    TCharFormat start = DefaultCharFormat();
    start[TCharProp::Color] = static_cast<int32_t>(autoColor);
    walk(par, start, true);
  }
}

// Must run after all formats are counted and before any class number is used, as it may insert a
// record and shift the indexes. A group without runs keeps the default format as its base.
void TEbookBuild::PrepareBaseRuns() {
  for (TEbookGroup& group : Styles.Groups) {
    group.Base = DefaultCharFormat();
    if (group.Runs.Empty()) continue;
    TEbookRunRecord most = group.Runs.At(group.Runs.MostUsed());
    const auto set = [&](TCharProp p) { return EbookDefined(most.Props[static_cast<size_t>(p)]); };
    const bool decorated = (set(TCharProp::Underline) && most.Props[static_cast<size_t>(TCharProp::Underline)] != 0) ||
                           (set(TCharProp::Strike) && most.Props[static_cast<size_t>(TCharProp::Strike)] != 0) ||
                           (set(TCharProp::Highlight) &&
                            static_cast<uint32_t>(most.Props[static_cast<size_t>(TCharProp::Highlight)]) != kColorAuto);
    // In CSS a child cannot take away an underline, strike or background drawn by its parent
    // element. When the most used run is decorated, an undecorated copy becomes the base instead,
    // and the decorated run stays as a class.
    if (decorated) {
      most.Props[static_cast<size_t>(TCharProp::Underline)] = 0;
      most.Props[static_cast<size_t>(TCharProp::Strike)] = 0;
      most.Props[static_cast<size_t>(TCharProp::Highlight)] = static_cast<int32_t>(kColorAuto);
      group.Runs.InsertFront(most);
    }
    group.Base.Props = group.Runs.At(group.Runs.MostUsed()).Props;
    group.Excluded.assign(static_cast<size_t>(group.Runs.Size()), false);
    for (int32_t r = 0; r < group.Runs.Size(); ++r) {
      if (r == group.Runs.MostUsed()) continue;
      TEbookRunRecord record = group.Runs.At(r);
      const bool script = record.Props[static_cast<size_t>(TCharProp::Script)] == 1 ||
                          record.Props[static_cast<size_t>(TCharProp::Script)] == 2;
      // A line height of its own is reason enough for a class, even when all properties equal the
      // base.
      bool left = record.LineHeight != kNoLineHeight;
      for (size_t p = 0; p < record.Props.size(); ++p) {
        // Superscript and subscript runs keep their size even when it equals the base, because
        // CharFormatToCss writes the 65 percent font size only where a size is defined.
        // StyleSheetText repeats this test, and the two must agree.
        if (record.Props[p] == group.Base.Props[p] && !(script && p == static_cast<size_t>(TCharProp::Size)))
          record.Props[p] = kUndefined32;
        else if (EbookDefined(record.Props[p]))
          left = true;
      }
      if (!left) group.Excluded[static_cast<size_t>(r)] = true;
    }
  }
}

// Needs PrepareBaseRuns first, since it reads Base and Excluded. Font-face rules lead, followed by
// page margins, elements with their paragraph classes, lists, runs, cells and rules.
std::string TEbookBuild::StyleSheetText() const {
  std::vector<std::string> lines = FontFaceRules;
  if (Settings.SaveMargins) {
    static constexpr const char* kUnits[6] = {"%", "in", "cm", "em", "pt", "px"};
    const std::string unit = kUnits[std::min<int>(Settings.MarginUnit, 5)];
    const auto margin = [](std::string text) {
      // A decimal comma becomes a point before other characters are filtered out, so "1,5" gives
      // 1.5 and not 15. A text with nothing usable gives 0.
      std::replace(text.begin(), text.end(), ',', '.');
      // Only a number may reach the style sheet: whatever else a settings file holds is dropped.
      std::string out;
      for (const char c : text)
        if ((c >= '0' && c <= '9') || c == '.' || c == '-') out += c;
      return out.empty() ? std::string("0") : out;
    };
    lines.push_back("@page{margin:" + margin(Settings.MarginTop) + unit + " " + margin(Settings.MarginRight) + unit + " " +
                    margin(Settings.MarginBottom) + unit + " " + margin(Settings.MarginLeft) + unit + "}");
    lines.push_back("body{margin:0}");
  }
  lines.push_back("a{text-decoration:inherit;color:inherit}");
  const auto withoutSemicolon = [](std::string css) {
    while (!css.empty() && css.back() == ';') css.pop_back();
    return css;
  };
  for (int32_t g = 0; g < 10; ++g) {
    const TEbookGroup& group = Styles.Groups[static_cast<size_t>(g)];
    if (group.Pars.Empty()) continue;
    const std::string tag = GroupTag(g);
    TEbookRunRecord base;
    base.Props = group.Base.Props;
    const TCharFormat& defaults = DefaultCharFormat();
    // Properties equal to the defaults are left out of the element rule. Font and size are always
    // kept, because the em lengths of the classes build on that size.
    for (size_t p = 0; p < base.Props.size(); ++p)
      if (p != static_cast<size_t>(TCharProp::Font) && p != static_cast<size_t>(TCharProp::Size) &&
          base.Props[p] == defaults.Props[p])
        base.Props[p] = kUndefined32;
    // Readers show headings in bold by default, so a heading whose base is not bold must say
    // font-weight:normal.
    if (g > 0 && group.Base[TCharProp::Bold] <= 0) base.Props[static_cast<size_t>(TCharProp::Bold)] = 0;
    // Black is not written, which leaves the text in the reader's own colour.
    if (base.Props[static_cast<size_t>(TCharProp::Color)] == 0) base.Props[static_cast<size_t>(TCharProp::Color)] = kUndefined32;
    base.Props[static_cast<size_t>(TCharProp::Script)] = kUndefined32;
    const std::string declarations = CharFormatToCss(base, true, group.BaseSize());
    lines.push_back(tag + "{" + withoutSemicolon(declarations) + "}");
    // List items stand in li elements and not in p, so li repeats the body text's declarations.
    if (g == 0 && !Styles.Lists.Empty() && !Settings.ManualLists) {
      lines.push_back("ol,ul{margin:0}");
      lines.push_back("li{" + withoutSemicolon(declarations) + "}");
      lines.push_back(".linone{list-style-type:none}");
    }
    // The class name joins the tag and the record index: index 2 of h1 is ".h12". Group numbers
    // have one digit, so the names cannot clash.
    for (int32_t r = 0; r < group.Pars.Size(); ++r)
      lines.push_back("." + tag + std::to_string(r) + "{" +
                      withoutSemicolon(ParFormatToCss(ParClassFormat(group.Pars.At(r)), group.BaseSize())) + "}");
  }
  // Headings are never list items, so the body size is the right base for list classes.
  const int32_t bodySize = Styles.Groups[0].BaseSize();
  for (int32_t l = 0; l < Styles.Lists.Size(); ++l) {
    const TEbookListRecord& record = Styles.Lists.At(l);
    const char* type = "decimal";
    switch (record.NumberStyle) {
      case 1: type = "upper-roman"; break;
      case 2: type = "lower-roman"; break;
      case 3: type = "upper-alpha"; break;
      case 4: type = "lower-alpha"; break;
      case 22: type = "decimal-leading-zero"; break;
      default:
        if (EbookIsBulletStyle(record.NumberStyle)) {
          static constexpr const char* kBullets[3] = {"disc", "circle", "square"};
          // Bullet shapes repeat every three levels: level 0 is a disc, 2 a square and 3 a disc
          // again.
          type = kBullets[record.Level % 3];
        }
        break;
    }
    lines.push_back(".li" + std::to_string(l) + "{list-style-type:" + type + ";" +
                    withoutSemicolon(ParFormatToCss(ParClassFormat(record.Format), bodySize)) + "}");
  }
  for (int32_t g = 0; g < 10; ++g) {
    const TEbookGroup& group = Styles.Groups[static_cast<size_t>(g)];
    const std::string tag = g == 0 ? std::string() : GroupTag(g);
    for (int32_t r = 0; r < group.Runs.Size(); ++r) {
      // Skipped records keep their index, so class numbers may have gaps. Closing them would break
      // the link between index and class name.
      if (r == group.Runs.MostUsed() || group.Excluded[static_cast<size_t>(r)]) continue;
      TEbookRunRecord record = group.Runs.At(r);
      const bool script = record.Props[static_cast<size_t>(TCharProp::Script)] == 1 ||
                          record.Props[static_cast<size_t>(TCharProp::Script)] == 2;
      // Only the differences from the base are written; the rest is inherited from the element.
      // Body classes read like ".t3" and those of h1 like ".th13".
      for (size_t p = 0; p < record.Props.size(); ++p)
        if (record.Props[p] == group.Base.Props[p] && !(script && p == static_cast<size_t>(TCharProp::Size)))
          record.Props[p] = kUndefined32;
      lines.push_back(".t" + tag + std::to_string(r) + "{" +
                      withoutSemicolon(CharFormatToCss(record, false, group.BaseSize())) + "}");
    }
  }
  for (size_t c = 0; c < CellClasses.size(); ++c) lines.push_back(".td" + std::to_string(c) + "{" + CellClasses[c] + "}");
  for (size_t c = 0; c < RuleClasses.size(); ++c) lines.push_back(".hr" + std::to_string(c) + "{" + RuleClasses[c] + "}");
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

TParFormat ParClassFormat(const TParFormat& record) {
  // Properties equal to the default paragraph format say nothing, except the indents, widow
  // control and the spaces, which the reader's own defaults would otherwise set.
  TParFormat f = record;
  const TParFormat& defaults = DefaultParFormat();
  const auto same = [&](TParProp p) { return GetParFormatField(f, p) == GetParFormatField(defaults, p); };
  // Spacing and its multiple flag only mean something as a pair, so both must match before either
  // is dropped. Dropping the flag alone would turn 360, which is 150%, into line-height:1 in
  // ParFormatToCss.
  const bool spacingSame = same(TParProp::LineSpacing) && same(TParProp::LineSpacingMultiple);
  for (const TParProp p : {TParProp::Alignment, TParProp::KeepWithNext, TParProp::KeepTogether})
    if (same(p)) SetParFormatFieldUndefined(f, static_cast<int>(p));
  if (spacingSame) {
    SetParFormatFieldUndefined(f, static_cast<int>(TParProp::LineSpacing));
    SetParFormatFieldUndefined(f, static_cast<int>(TParProp::LineSpacingMultiple));
  }
  return f;
}

}  // namespace qlx
