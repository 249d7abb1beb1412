/*
 * Turns character, paragraph and table row formats into Word property modifiers, each a 16-bit
 * code with its operand, appended to the caller's buffer. Undefined fields of character and
 * paragraph formats write nothing, so the style's value stays in force. Colours are first narrowed
 * to the sixteen basic ones for the older properties, and exact values follow in newer ones where
 * needed. The order of the output therefore matters: a later property refines an earlier one.
 * Lists per cell are positional and cover all the cells of the row.
 */
#include "engine/writers/wordbinary/WordBinarySprms.h"

#include "engine/model/formats/BorderSets.h"
#include "engine/model/tables/TableRow.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/text/TabTables.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace qlx {

namespace {

// The 16 basic colours as stored (blue in the high byte), by their index 1-16.
constexpr std::array<uint32_t, 16> kWordBasicColors = {0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0xFF00FF, 0x0000FF,
                                                       0x00FFFF, 0xFFFFFF, 0x800000, 0x808000, 0x008000, 0x800080,
                                                       0x000080, 0x008080, 0x808080, 0xC0C0C0};
// Indexes count from 1, so white is element 7 of the array.
constexpr uint8_t kWhiteIndex = 8;
// The high byte is set, so it cannot equal any of the basic colours.
constexpr uint32_t kAutoColorValue = 0xFF000000;
// An automatic space before or after is stored as this many twips with its own flag.
constexpr int32_t kAutoSpacing = -20;
constexpr int32_t kAutoSpacingTwips = 280;
constexpr int32_t kNoBorderStyle = 255;

// Sums the differences of the three colour bytes, from 0 for equal colours to 765 between black
// and white.
int ColorDistance(uint32_t a, uint32_t b) {
  int sum = 0;
  for (int shift = 0; shift < 24; shift += 8)
    sum += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
  return sum;
}

void AppendSprm(Bytes& out, uint16_t code) { AppendWordU16(out, code); }
void Sprm8(Bytes& out, uint16_t code, int32_t v) {
  AppendSprm(out, code);
  AppendWordU8(out, static_cast<uint32_t>(v));
}
void Sprm16(Bytes& out, uint16_t code, int32_t v) {
  AppendSprm(out, code);
  AppendWordU16(out, static_cast<uint32_t>(v));
}
void Sprm32(Bytes& out, uint16_t code, uint32_t v) {
  AppendSprm(out, code);
  AppendWordU32(out, v);
}
// A 10-byte shading: automatic foreground, the colour as background, a clear pattern.
void SprmShd(Bytes& out, uint16_t code, uint32_t background) {
  AppendSprm(out, code);
  // The length byte counts two 4-byte colours and the 2-byte pattern.
  AppendWordU8(out, 10);
  AppendWordU32(out, kAutoColorValue);
  AppendWordU32(out, background);
  AppendWordU16(out, 0);
}

bool SprmDefined(int32_t v) { return v != kUndefined32; }
uint8_t SprmFlag(int32_t v) { return v != 0 ? 1 : 0; }

// Null stands for having no stops, whether the index is undefined, not positive, or there is no
// tab manager.
const TTabTable* TabsOf(int32_t index) {
  const TTabManager* tabs = GetTabManager();
  return tabs && index > 0 && index != kUndefined32 ? tabs->TableAt(index) : nullptr;
}

// sprmPChgTabsPapx: the stops of `base` that `own` lacks are deleted, the stops of `own`
// that `base` lacks (or holds with another kind) are added. Both lists are cut so that the
// operand stays within its length byte.
void AppendTabChange(Bytes& out, const TTabTable* base, const TTabTable* own) {
  // Whole stops are compared, not just positions: if the base has a left stop at 720 and the
  // paragraph a right one there, 720 is both deleted and added.
  std::vector<int32_t> deleted;
  std::vector<TTabStopParts> added;
  if (base)
    for (const TTabStop stop : *base)
      if (!own || std::find(own->begin(), own->end(), stop) == own->end()) {
        const int32_t position = TabStopPosition(stop);
        // Deletion goes by position alone, so two base stops at one place need a single entry.
        if (std::find(deleted.begin(), deleted.end(), position) == deleted.end()) deleted.push_back(position);
      }
  if (own)
    for (const TTabStop stop : *own)
      if (!base || std::find(base->begin(), base->end(), stop) == base->end()) added.push_back(DecodeTabStop(stop));
  if (deleted.empty() && added.empty()) return;
  // 1 + 2 per deleted stop + 1 + 3 per added stop must stay within 255.
  deleted.resize(std::min<size_t>(deleted.size(), 127));
  added.resize(std::min<size_t>(added.size(), (254 - 2 * deleted.size() - 1) / 3));
  AppendSprm(out, 0xC60D);
  // Counts the two count bytes, 2 bytes per deletion and 3 per addition: one of each makes 7.
  AppendWordU8(out, static_cast<uint32_t>(2 + 2 * deleted.size() + 3 * added.size()));
  AppendWordU8(out, static_cast<uint32_t>(deleted.size()));
  for (const int32_t position : deleted) AppendWordU16(out, static_cast<uint32_t>(position));
  AppendWordU8(out, static_cast<uint32_t>(added.size()));
  // The positions of all added stops come first and their kind bytes follow as a second list,
  // hence two loops.
  for (const TTabStopParts& stop : added) AppendWordU16(out, static_cast<uint32_t>(stop.Position));
  // Kind takes bits 0-2 and leader bits 3-5, so kind 2 with leader 1 gives 10.
  for (const TTabStopParts& stop : added) AppendWordU8(out, static_cast<uint32_t>((stop.Kind & 7) | ((stop.Leader & 7) << 3)));
}

// Writes the five sides in the short form, then repeats the visible ones with their full colour if
// at least one of them has a colour the short form cannot hold.
void AppendParBorders(Bytes& out, int32_t setIndex) {
  const TBorderSet& set = GetBorderSet(setIndex);
  static constexpr std::array<std::pair<TBorderSide, uint16_t>, 5> kSides80 = {
      {{TBorderSide::Top, 0x6424}, {TBorderSide::Left, 0x6425}, {TBorderSide::Bottom, 0x6426},
       {TBorderSide::Right, 0x6427}, {TBorderSide::Between, 0x6428}}};
  // Must keep the order of kSides80, because one index is used for both arrays.
  static constexpr std::array<uint16_t, 5> kSides = {0xC64E, 0xC64F, 0xC650, 0xC651, 0xC652};
  bool allBasic = true;
  for (const auto& [side, code] : kSides80) {
    Sprm32(out, code, EncodeBrc80(set[side]));
    // The colour of an absent border does not matter, so it cannot force the longer form.
    if (set[side].Style != kNoBorderStyle && !IsBasicColor(set[side].Color)) allBasic = false;
  }
  if (allBasic) return;
  for (size_t i = 0; i < kSides80.size(); ++i) {
    const TBorder& border = set[kSides80[i].first];
    if (border.Style == kNoBorderStyle) continue;
    AppendSprm(out, kSides[i]);
    // The size of what AppendBrc writes: a 4-byte colour, width and style of a byte each, and a
    // 2-byte space.
    AppendWordU8(out, 8);
    AppendBrc(out, border);
  }
}

}  // namespace

// Returns 0 for an automatic or undefined colour and otherwise the closest index from 1 to 16; on
// a tie the lower index wins. For 0x0000F0, index 6 (0x0000FF) is 15 away and index 13 (0x000080)
// is 112 away, so the result is 6.
uint8_t NearestBasicColor(int32_t color, uint8_t excluded) {
  const auto value = static_cast<uint32_t>(color);
  if (value == kAutoColorValue || color == kUndefined32) return 0;
  uint8_t best = 0;
  int bestDistance = 0;
  for (uint8_t i = 1; i <= kWordBasicColors.size(); ++i) {
    const uint32_t basic = kWordBasicColors[i - 1u];
    // The excluded colour still matches itself exactly. With white excluded, 0xFFFFFF gives 8,
    // while 0xFEFEFE goes to 16, the light grey 0xC0C0C0.
    if (i == excluded && basic != (value & 0xFFFFFF)) continue;
    const int distance = ColorDistance(value & 0xFFFFFF, basic);
    if (best == 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

// Compares all 32 bits, unlike NearestBasicColor, which drops the high byte. Automatic counts as
// basic because the old form can express it as index 0.
bool IsBasicColor(int32_t color) {
  const auto value = static_cast<uint32_t>(color);
  return value == kAutoColorValue ||
         std::find(kWordBasicColors.begin(), kWordBasicColors.end(), value) != kWordBasicColors.end();
}

uint32_t EncodeBrc80(const TBorder& border) {
  if (border.Style == kNoBorderStyle) return 0xFFFFFFFF;
  int32_t style = border.Style;
  // The 4-byte form gets older styles in place of 26 and 27; for table cells
  // AppendCellBorderDetails adds the real numbers afterwards.
  if (style == 26) style = 14;
  if (style == 27) style = 15;
  // Width goes from twips to eighths of a point and space from twips to points. A black border of
  // style 1, 10 twips wide with 20 twips of space, gives 0x01010104.
  return (static_cast<uint32_t>(border.Width * 8 / 20) & 0xFF) | ((static_cast<uint32_t>(style) & 0xFF) << 8) |
         (uint32_t{NearestBasicColor(border.Color)} << 16) | ((static_cast<uint32_t>(border.Space / 20) & 0xFF) << 24);
}

// The 8-byte form keeps the exact colour and the style number as it is, without the replacement
// EncodeBrc80 makes. The caller writes the code and length byte before it.
void AppendBrc(Bytes& out, const TBorder& border) {
  AppendWordU32(out, static_cast<uint32_t>(border.Color));
  AppendWordU8(out, static_cast<uint32_t>(border.Width * 8 / 20));
  AppendWordU8(out, static_cast<uint32_t>(border.Style));
  AppendWordU16(out, static_cast<uint32_t>(border.Space / 20));
}

// Each defined field is appended under its own code. Font and language go out under two codes with
// the same value, and these pairs must stay equal.
void EncodeCharFormat(const TWordSprmContext& context, const TCharFormat& f, Bytes& out) {
  const auto has = [&](TCharProp p) { return SprmDefined(f[p]); };
  // Without a FontNumber callback there is no way to turn the model's font into the file's number,
  // so the font is left out.
  if (has(TCharProp::Font) && f[TCharProp::Font] != kNoFont && context.FontNumber) {
    const uint16_t number = context.FontNumber(f[TCharProp::Font]);
    Sprm16(out, 0x4A4F, number);
    Sprm16(out, 0x4A51, number);
  }
  if (has(TCharProp::Size)) Sprm16(out, 0x4A43, f[TCharProp::Size]);
  if (has(TCharProp::Bold)) Sprm8(out, 0x0835, SprmFlag(f[TCharProp::Bold]));
  if (has(TCharProp::Italic)) Sprm8(out, 0x0836, SprmFlag(f[TCharProp::Italic]));
  if (has(TCharProp::Strike)) Sprm8(out, 0x0837, SprmFlag(f[TCharProp::Strike]));
  if (has(TCharProp::DoubleStrike)) Sprm8(out, 0x2A53, SprmFlag(f[TCharProp::DoubleStrike]));
  if (has(TCharProp::Underline)) Sprm8(out, 0x2A3E, f[TCharProp::Underline]);
  // The automatic underline colour is what a run has without one.
  if (has(TCharProp::UnderlineColor) && static_cast<uint32_t>(f[TCharProp::UnderlineColor]) != kAutoColorValue)
    Sprm32(out, 0x6877, static_cast<uint32_t>(f[TCharProp::UnderlineColor]));
  if (has(TCharProp::SmallCaps)) Sprm8(out, 0x083A, SprmFlag(f[TCharProp::SmallCaps]));
  if (has(TCharProp::AllCaps)) Sprm8(out, 0x083B, SprmFlag(f[TCharProp::AllCaps]));
  if (has(TCharProp::Shadow)) Sprm8(out, 0x0839, SprmFlag(f[TCharProp::Shadow]));
  if (has(TCharProp::Outline)) Sprm8(out, 0x0838, SprmFlag(f[TCharProp::Outline]));
  if (has(TCharProp::Emboss)) Sprm8(out, 0x0858, SprmFlag(f[TCharProp::Emboss]));
  if (has(TCharProp::Engrave)) Sprm8(out, 0x0854, SprmFlag(f[TCharProp::Engrave]));
  if (has(TCharProp::Color)) {
    // The nearest basic colour goes first and the exact one after it, so a reader that knows both
    // ends with the exact colour.
    Sprm8(out, 0x2A42, NearestBasicColor(f[TCharProp::Color]));
    Sprm32(out, 0x6870, static_cast<uint32_t>(f[TCharProp::Color]));
  }
  if (has(TCharProp::Highlight)) {
    const int32_t color = f[TCharProp::Highlight];
    // A highlight can hold only a basic colour, so other colours are written as shading. 0x00FFFF
    // becomes highlight 7, 0x0000F0 becomes shading, and an automatic colour writes highlight 0.
    const uint8_t basic = NearestBasicColor(color, kWhiteIndex);
    if (static_cast<uint32_t>(color) == kAutoColorValue || (basic != 0 && kWordBasicColors[basic - 1u] == static_cast<uint32_t>(color)))
      Sprm8(out, 0x2A0C, basic);
    else
      SprmShd(out, 0xCA71, static_cast<uint32_t>(color));
  }
  if (has(TCharProp::Script)) Sprm8(out, 0x2A48, f[TCharProp::Script]);
  if (has(TCharProp::HScale)) Sprm16(out, 0x4852, f[TCharProp::HScale]);
  if (has(TCharProp::Spacing)) Sprm16(out, 0x8840, f[TCharProp::Spacing]);
  // The file counts half-points, so an offset of 3 is written as 6.
  if (has(TCharProp::Offset)) Sprm16(out, 0x4845, f[TCharProp::Offset] * 2);
  if (has(TCharProp::Kerning)) Sprm16(out, 0x484B, f[TCharProp::Kerning]);
  if (has(TCharProp::Language)) {
    Sprm16(out, 0x486D, f[TCharProp::Language]);
    Sprm16(out, 0x4873, f[TCharProp::Language]);
  }
}

// The caller passes the style's tab table because tabs are stored as a difference from the style,
// and says whether the style is a heading because the outline level is then not written. The
// indents and the alignment go out under two codes each, with equal values.
void EncodeParFormat(const TWordSprmContext& context, const TParFormat& f, int32_t styleTabs, bool styleIsHeading,
                     Bytes& out) {
  const auto get = [&](TParProp p) { return GetParFormatField(f, p); };
  const auto has = [&](TParProp p) { return SprmDefined(get(p)); };
  if (has(TParProp::ListLevel)) Sprm8(out, 0x260A, get(TParProp::ListLevel));
  if (has(TParProp::List) && context.ListNumber) Sprm16(out, 0x460B, context.ListNumber(get(TParProp::List)));
  if (has(TParProp::FirstIndent)) {
    Sprm16(out, 0x8411, get(TParProp::FirstIndent));
    Sprm16(out, 0x8460, get(TParProp::FirstIndent));
  }
  if (has(TParProp::LeftIndent)) {
    Sprm16(out, 0x840F, get(TParProp::LeftIndent));
    Sprm16(out, 0x845E, get(TParProp::LeftIndent));
  }
  if (has(TParProp::LineSpacing)) {
    // One operand of two 16-bit halves: the spacing, then whether it is a multiple, with 0 when
    // that is undefined.
    AppendSprm(out, 0x6412);
    AppendWordU16(out, static_cast<uint32_t>(get(TParProp::LineSpacing)));
    AppendWordU16(out, has(TParProp::LineSpacingMultiple) ? static_cast<uint32_t>(get(TParProp::LineSpacingMultiple)) : 0);
  }
  if (has(TParProp::RightIndent)) {
    Sprm16(out, 0x840E, get(TParProp::RightIndent));
    Sprm16(out, 0x845D, get(TParProp::RightIndent));
  }
  if (has(TParProp::Alignment)) {
    Sprm8(out, 0x2403, get(TParProp::Alignment));
    Sprm8(out, 0x2461, get(TParProp::Alignment));
  }
  if (has(TParProp::KeepWithNext)) Sprm8(out, 0x2406, SprmFlag(get(TParProp::KeepWithNext)));
  if (has(TParProp::KeepTogether)) Sprm8(out, 0x2405, SprmFlag(get(TParProp::KeepTogether)));
  if (has(TParProp::PageBreakBefore)) Sprm8(out, 0x2407, SprmFlag(get(TParProp::PageBreakBefore)));
  if (has(TParProp::WidowControl)) Sprm8(out, 0x2431, SprmFlag(get(TParProp::WidowControl)));
  if (has(TParProp::NoHyphenation)) Sprm8(out, 0x242A, SprmFlag(get(TParProp::NoHyphenation)));
  for (const auto& [prop, code, autoCode] : {std::tuple{TParProp::SpaceBefore, 0xA413, 0x245B},
                                              std::tuple{TParProp::SpaceAfter, 0xA414, 0x245C}}) {
    if (!has(prop)) continue;
    // A value of -20 is written as 280 twips with the flag on. For other values the flag is
    // written as 0, which also switches off an automatic space set by the style.
    const bool automatic = get(prop) == kAutoSpacing;
    Sprm16(out, static_cast<uint16_t>(code), automatic ? kAutoSpacingTwips : get(prop));
    Sprm8(out, static_cast<uint16_t>(autoCode), automatic ? 1 : 0);
  }
  if (has(TParProp::NoSpaceBetweenSameStyle)) Sprm8(out, 0x246D, SprmFlag(get(TParProp::NoSpaceBetweenSameStyle)));
  if (has(TParProp::SuppressLineNumbers)) Sprm8(out, 0x240C, SprmFlag(get(TParProp::SuppressLineNumbers)));
  if (has(TParProp::OutlineLevel) && !styleIsHeading) Sprm8(out, 0x2640, get(TParProp::OutlineLevel));
  // A defined table with index 0 gives null here, which means the paragraph has no stops and the
  // style's are all deleted.
  const TTabTable* own = has(TParProp::TabTable) ? TabsOf(get(TParProp::TabTable)) : nullptr;
  const TTabTable* base = TabsOf(styleTabs);
  // With no tab table of its own the paragraph is compared as base against base, which yields no
  // change and writes nothing.
  if (has(TParProp::TabTable) || base) AppendTabChange(out, base, has(TParProp::TabTable) ? own : base);
  // Text outside tables carries no table property at all: other readers take an explicit
  // "not in a table" as the end of the table before, and run the next one's cells together.
  // The level is the nesting depth, beside the in-table flag.
  if (has(TParProp::TableLevel) && context.DocumentHasTables && get(TParProp::TableLevel) > 0) {
    Sprm8(out, 0x2416, 1);
    Sprm32(out, 0x6649, static_cast<uint32_t>(get(TParProp::TableLevel)));
  }
  if (has(TParProp::Borders) && get(TParProp::Borders) > 0) AppendParBorders(out, get(TParProp::Borders));
  // The automatic colour is negative as a signed number, so this test leaves it out along with
  // other negative values.
  if (has(TParProp::Shading) && get(TParProp::Shading) >= 0) SprmShd(out, 0xC64D, static_cast<uint32_t>(get(TParProp::Shading)));
}

namespace {

// The order of the per-cell lists and of the codes from 0xD61A on; it matches the border order
// inside the cell descriptors.
constexpr std::array<TCellSide, 4> kCellBrcSides = {TCellSide::Top, TCellSide::Left, TCellSide::Bottom, TCellSide::Right};

// What a cell descriptor's BRC80 cannot hold: the line styles 26 and 27, which it writes as
// their nearest older styles, and colours other than the sixteen basic ones. Each goes in a
// per-cell list of its own after the descriptors.
void AppendCellBorderDetails(const TTableRowFormat& row, int32_t cells, Bytes& out) {
  bool newStyles = false;
  std::array<bool, 4> exactColors{};
  // Scans all the cells first, because one cell with a detail makes the whole list necessary.
  for (int32_t c = 0; c < cells; ++c)
    for (size_t s = 0; s < kCellBrcSides.size(); ++s) {
      const TBorder& border = row.Cell(c).Border(kCellBrcSides[s]);
      newStyles = newStyles || border.Style == 26 || border.Style == 27;
      exactColors[s] = exactColors[s] || (border.Style != kNoBorderStyle && !IsBasicColor(border.Color));
    }
  if (newStyles) {
    AppendSprm(out, 0xD662);
    // One byte for each side of each cell, ordinary styles included, since a reader finds a cell
    // by its position: 3 cells take 12 bytes.
    AppendWordU8(out, static_cast<uint32_t>(4 * cells));
    for (int32_t c = 0; c < cells; ++c)
      for (const TCellSide side : kCellBrcSides) AppendWordU8(out, static_cast<uint32_t>(row.Cell(c).Border(side).Style));
  }
  for (size_t s = 0; s < kCellBrcSides.size(); ++s) {
    if (!exactColors[s]) continue;
    // The codes run on in side order: 0xD61A for top, then left, bottom and 0xD61D for right.
    AppendSprm(out, static_cast<uint16_t>(0xD61A + s));
    AppendWordU8(out, static_cast<uint32_t>(4 * cells));
    for (int32_t c = 0; c < cells; ++c) AppendWordU32(out, static_cast<uint32_t>(row.Cell(c).Border(kCellBrcSides[s]).Color));
  }
}

}  // namespace

void EncodeNestedCellEnd(Bytes& out) { Sprm8(out, 0x244B, 1); }

// Writes the properties of a row's end mark: the row definition with edges and cell descriptors
// comes first, then row settings, shading, margins and the details the descriptors cannot hold. A
// reader needs the definition to know the cells that the later lists refer to.
void EncodeTableRow(const TTableRowFormat& row, int32_t cells, bool wholeRow, TWordRowDepth depth, Bytes& out) {
  // Keeps the count within the row's real cells, so that the loops below never ask for one that is
  // not there.
  cells = std::clamp(cells, 0, row.Count());
  // The end of a nested row is marked as a cell end and as a row end; a row at the top level has a
  // single mark of its own.
  if (depth == TWordRowDepth::Nested) {
    EncodeNestedCellEnd(out);
    Sprm8(out, 0x244C, 1);
  } else {
    Sprm8(out, 0x2417, 1);
  }
  Sprm16(out, 0x9602, row.DefaultMargins[0]);
  AppendSprm(out, 0xD608);
  // One more than the bytes that follow, as this property's format requires. Two cells take 1 byte
  // for the count, 6 for three edges and 40 for the descriptors, 47 in all, and the field holds
  // 48.
  AppendWordU16(out, static_cast<uint32_t>(22 * cells + 4));
  AppendWordU8(out, static_cast<uint32_t>(cells));
  AppendWordU16(out, static_cast<uint32_t>(row.LeftEdge));
  // Moves the edges so that the first cell starts at LeftEdge while widths stay the same: with a
  // left edge of 0 and a first cell from 100 to 2100, its right edge is written as 2000.
  const int32_t shift = cells > 0 ? row.CellLeft(0) - row.LeftEdge : 0;
  for (int32_t c = 0; c < cells; ++c) AppendWordU16(out, static_cast<uint32_t>(row.Cell(c).Right - shift));
  for (int32_t c = 0; c < cells; ++c) {
    const TTableCell& cell = row.Cell(c);
    uint32_t flags = (uint32_t{cell.VerticalAlign} & 3) << 7;
    if (cell.StartsMerge()) flags |= 1u << 6;
    if (cell.IsContinuation()) flags |= 1u << 5;
    AppendWordU16(out, flags);
    // Completes the 20 bytes of a descriptor: two 16-bit fields and four borders of 4 bytes.
    AppendWordU16(out, 0);
    for (const TCellSide side : {TCellSide::Top, TCellSide::Left, TCellSide::Bottom, TCellSide::Right})
      AppendWordU32(out, EncodeBrc80(cell.Border(side)));
  }
  if (row.Height != 0) Sprm16(out, 0x9407, row.Height);
  if (row.PreferredWidth > 0 && wholeRow) {
    AppendSprm(out, 0xF614);
    AppendWordU8(out, 2);
    AppendWordU16(out, static_cast<uint32_t>(row.PreferredWidth));
  }
  if (row.CannotSplit) Sprm8(out, 0x3403, 1);
  if (row.HeaderRow) Sprm8(out, 0x3404, 1);
  Sprm16(out, 0x5400, row.Alignment);
  Sprm16(out, 0x548A, row.Alignment);
  bool shaded = false;
  // A single shaded cell is enough to write the lists for the whole row, as their entries are
  // found by position.
  for (int32_t c = 0; c < cells; ++c) shaded = shaded || row.Cell(c).Shading != kColorAuto;
  if (shaded) {
    AppendSprm(out, 0xD609);
    AppendWordU8(out, static_cast<uint32_t>(2 * cells));
    // The background index starts at bit 5, so red, index 6, is stored as 192.
    for (int32_t c = 0; c < cells; ++c) AppendWordU16(out, uint32_t{NearestBasicColor(static_cast<int32_t>(row.Cell(c).Shading))} << 5);
  }
  if (row.Shading != kColorAuto) SprmShd(out, 0xD660, row.Shading);
  // Pairs an index into the margins with the side's bit: top 1, left 2, bottom 4, right 8. Margin
  // 0 is therefore the left one and margin 1 the top.
  static constexpr std::array<std::pair<int, uint8_t>, 4> kPadSides = {{{1, 1}, {0, 2}, {3, 4}, {2, 8}}};
  for (int32_t c = 0; c < cells; ++c)
    for (const auto& [index, side] : kPadSides) {
      const int32_t pad = row.Cell(c).Margins[static_cast<size_t>(index)];
      // Only an undefined margin is left to the row's default; a margin of 0 is written, since it
      // may have to override a default that is not zero.
      if (pad == kUndefined32) continue;
      AppendSprm(out, 0xD632);
      AppendWordU8(out, 6);
      // The cells are given as a range whose end is excluded, so c and c + 1 name one cell.
      AppendWordU8(out, static_cast<uint32_t>(c));
      AppendWordU8(out, static_cast<uint32_t>(c + 1));
      AppendWordU8(out, side);
      AppendWordU8(out, 3);
      AppendWordU16(out, static_cast<uint32_t>(pad));
    }
  for (const auto& [index, side] : {std::pair{1, 1}, std::pair{0, 2}, std::pair{3, 4}, std::pair{2, 8}}) {
    const int32_t pad = row.DefaultMargins[static_cast<size_t>(index)];
    // Here a zero is left out, unlike in the cells above, where it can differ from the default.
    if (pad == 0) continue;
    AppendSprm(out, 0xD634);
    AppendWordU8(out, 6);
    AppendWordU8(out, 0);
    AppendWordU8(out, 1);
    AppendWordU8(out, static_cast<uint32_t>(side));
    AppendWordU8(out, 3);
    AppendWordU16(out, static_cast<uint32_t>(pad));
  }
  AppendCellBorderDetails(row, cells, out);
  // Repeats the shading with exact colours after the nearest basic ones, 10 bytes a cell under two
  // codes. Unshaded cells get an entry as well, to keep the positions right.
  if (shaded) {
    for (const uint16_t code : {uint16_t{0xD612}, uint16_t{0xD670}}) {
      AppendSprm(out, code);
      AppendWordU8(out, static_cast<uint32_t>(10 * cells));
      for (int32_t c = 0; c < cells; ++c) {
        AppendWordU32(out, kAutoColorValue);
        AppendWordU32(out, row.Cell(c).Shading);
        AppendWordU16(out, 0);
      }
    }
  }
  AppendWordU8(out, 6);
}

}  // namespace qlx
