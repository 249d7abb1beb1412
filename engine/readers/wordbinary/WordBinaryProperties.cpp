// Character and paragraph property modifiers of Word binary documents: each known sprm sets
// one thing of a run record or a paragraph state; every other sprm is skipped by its length.
// Word 6/95 codes are translated to their Word 97 counterparts first, so one switch serves both.
#include "engine/model/formats/BorderSets.h"
#include "engine/readers/loader/ReaderSupport.h"
#include "engine/readers/wordbinary/WordBinaryReaderState.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/text/TabTables.h"
#include "engine/model/fonts/FontRegistry.h"

#include <algorithm>
#include <array>

namespace qlx {

namespace {

// Word colour indexes as COLORREF values; 0 and unknown indexes are automatic.
constexpr std::array<uint32_t, 17> kIcoPalette = {
    kColorAuto, 0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0xFF00FF, 0x0000FF, 0x00FFFF, 0xFFFFFF,
    0x800000,   0x808000, 0x008000, 0x800080, 0x000080, 0x008080, 0x808080, 0xC0C0C0};

int32_t IcoColor(uint32_t index) { return WordIcoColor(index); }

// Word97CodeOf gives 0 for these two codes, so ApplyParSprm has to catch them before it
// translates.
constexpr uint16_t kSprmPAnld6 = 12;
constexpr uint16_t kSprmPNLvlAnm6 = 13;

// The ranges are positions in TCharProp. Reordering that enumeration without changing them would
// make the 128 and 129 values of other properties count as toggles.
bool IsToggleProp(int p) { return (p >= 2 && p <= 5) || (p >= 9 && p <= 14); }

// The Word 97 code of a Word 6/95 sprm this reader understands; 0 for the others.
uint16_t Word97CodeOf(uint8_t code) {
  // A code left out here becomes 0, which ApplyCharSprm ignores. The results for codes 182 and up
  // have no case in ApplyParSprm and reach ApplyTableSprm through its default.
  switch (code) {
    case 2: return 0x4600;
    case 5: return 0x2403;
    case 7: return 0x2405;
    case 8: return 0x2406;
    case 9: return 0x2407;
    case 14: return 0x240C;
    case 15: return 0xC60D;
    case 23: return 0xC615;
    case 16: return 0x840E;
    case 17: return 0x840F;
    case 19: return 0x8411;
    case 20: return 0x6412;
    case 21: return 0xA413;
    case 22: return 0xA414;
    case 24: return 0x2416;
    case 25: return 0x2417;
    case 38: return 0x6424;
    case 39: return 0x6425;
    case 40: return 0x6426;
    case 41: return 0x6427;
    case 42: return 0x6428;
    case 44: return 0x242A;
    case 46: return 0x442C;
    case 49: return 0x842F;
    case 51: return 0x2431;
    case 65: return 0x0800;
    case 68: return 0x6A03;
    case 74: return 0x6A09;
    case 75: return 0x080A;
    case 80: return 0x4A30;
    case 85: return 0x0835;
    case 86: return 0x0836;
    case 87: return 0x0837;
    case 88: return 0x0838;
    case 89: return 0x0839;
    case 90: return 0x083A;
    case 91: return 0x083B;
    case 93: return 0x4A4F;
    case 94: return 0x2A3E;
    case 96: return 0x8840;
    case 97: return 0x486D;
    case 98: return 0x2A42;
    case 99: return 0x4A43;
    case 101: return 0x4845;
    case 104: return 0x2A48;
    case 107: return 0x484B;
    case 117: return 0x0855;
    case 182: return 0x5400;
    case 183: return 0x9601;
    case 184: return 0x9602;
    case 185: return 0x3403;
    case 186: return 0x3404;
    case 187: return 0xD605;
    case 190: return 0xD608;
    case 189: return 0x9407;
    case 191: return 0xD609;
    case 193: return 0xD620;
    case 194: return 0x7621;
    case 195: return 0x5622;
    case 196: return 0x7623;
    default: return 0;
  }
}

bool IsUnderlineKind(int32_t v) {
  return std::find(UnderlineKinds.begin(), UnderlineKinds.end(), v) != UnderlineKinds.end();
}

// Storing 129 over 129 cancels the toggle: two inversions are none.
void SetToggle(TCharFormat& format, TCharProp prop, int32_t value) {
  if (value == kCharToggleValue && format[prop] == kCharToggleValue)
    format[prop] = kUndefined32;
  else
    format[prop] = value;
}

// An empty operand counts as 0, so a switch without a value is read as off.
uint8_t FirstByte(std::string_view operand) { return operand.empty() ? 0 : static_cast<uint8_t>(operand[0]); }

}  // namespace

// COLORREF keeps red in its low byte, so index 6, 0x0000FF, is red and index 2, 0xFF0000, is blue.
int32_t WordIcoColor(uint32_t index) {
  return static_cast<int32_t>(index < kIcoPalette.size() ? kIcoPalette[index] : kColorAuto);
}

void TWordReader::SetFontOfIndex(int32_t index, TWordRunRecord& record) const {
  if (index >= 0 && static_cast<size_t>(index) < Fonts.size()) {
    record.Format[TCharProp::Font] = Fonts[static_cast<size_t>(index)].Handle;
    record.Charset = Fonts[static_cast<size_t>(index)].Charset;
  } else {
    // An index outside the font table gives the default font and charset 0, so that no charset of
    // an earlier font stays behind.
    record.Format[TCharProp::Font] = DefaultCharFormat()[TCharProp::Font];
    record.Charset = 0;
  }
}

void TWordReader::ApplyCharSprm(const TSprm& sprm, TWordRunRecord& record) {
  // From here on only Word 97 codes count. A code without a case changes nothing.
  const uint16_t code = W97 ? sprm.Code : Word97CodeOf(static_cast<uint8_t>(sprm.Code));
  const std::string_view op = sprm.Operand;
  // This is the signed reading, for properties that may be negative such as spacing and offset.
  // Indexes, positions and colours go through OperandUnsigned instead.
  const int32_t value = OperandValue(op);
  const uint8_t byte = FirstByte(op);
  TCharFormat& f = record.Format;
  switch (code) {
    case 0x0800: record.Deleted = byte != 0; break;
    case 0x0855: record.Special = byte != 0; break;
    case 0x4888: record.PictureBullet = static_cast<int32_t>(OperandUnsigned(op) & 1); break;
    case 0x6887: record.PictureBulletIndex = static_cast<int32_t>(OperandUnsigned(op)); break;
    case 0x6A03:  // an inline picture's location
      record.Special = 1;
      record.PicLocation = OperandUnsigned(op);
      break;
    case 0x080A: record.Ole = byte != 0; break;
    case 0x6A09: {
      const TByteView bytes(op);
      if (!bytes.Holds(0, 3)) break;
      const int32_t font = bytes.U16(0);
      // A three-byte operand holds the character in one byte, a longer one in two. Font 3 with
      // character 0xB7 is packed as 0x00B70003: the character above, the font in the low 16 bits.
      const int32_t ch = bytes.Holds(2, 2) ? bytes.U16(2) : bytes.U8(2);
      record.Symbol = font | (ch << 16);
      record.Special = 1;
      // The check comes first because SetFontOfIndex would put the default font in place of the
      // run's for an unknown index.
      if (font >= 0 && static_cast<size_t>(font) < Fonts.size()) SetFontOfIndex(font, record);
      break;
    }
    case 0x4A30: {
      // A character style's own formatting, set as if the run said it.
      const TWordStyle* style = StyleOf(static_cast<int32_t>(OperandUnsigned(op)));
      // An unknown style, or one that is not of kind 2, leaves the run as it is.
      if (style == nullptr || style->Kind != 2) break;
      TWordRunRecord styleRecord;
      // Starting from undefined values shows which properties the style itself sets; only those
      // are copied to the run.
      MakeCharFormatUndefined(styleRecord.Format);
      ApplyChpxList(style->CharUpx, styleRecord);
      for (int p = 0; p < kCharPropCount; ++p) {
        if (styleRecord.Format[p] == kUndefined32) continue;
        // Toggles go through SetToggle so that an inversion in the style cancels one the run
        // already has.
        if (IsToggleProp(p)) SetToggle(f, static_cast<TCharProp>(p), styleRecord.Format[p]);
        else f[p] = styleRecord.Format[p];
      }
      if (styleRecord.Charset != kUndefined32) record.Charset = styleRecord.Charset;
      break;
    }
    // The byte is stored unresolved, including 128 and 129. MergeRunRecord settles those two
    // later, when the style's format is at hand.
    case 0x0835: SetToggle(f, TCharProp::Bold, byte); break;
    case 0x0836: SetToggle(f, TCharProp::Italic, byte); break;
    case 0x0837: SetToggle(f, TCharProp::Strike, byte); break;
    case 0x0838: SetToggle(f, TCharProp::Outline, byte); break;
    case 0x0839: SetToggle(f, TCharProp::Shadow, byte); break;
    case 0x083A: SetToggle(f, TCharProp::SmallCaps, byte); break;
    case 0x083B: SetToggle(f, TCharProp::AllCaps, byte); break;
    case 0x0854: SetToggle(f, TCharProp::Engrave, byte); break;
    case 0x0858: SetToggle(f, TCharProp::Emboss, byte); break;
    case 0x2A53: SetToggle(f, TCharProp::DoubleStrike, byte); break;
    case 0x4A4F: SetFontOfIndex(static_cast<int32_t>(OperandUnsigned(op)), record); break;
    // A kind of underline that is not in the list becomes 1 rather than being dropped, so the text
    // stays underlined.
    case 0x2A3E: f[TCharProp::Underline] = IsUnderlineKind(byte) ? byte : 1; break;
    case 0x6877: f[TCharProp::UnderlineColor] = static_cast<int32_t>(OperandUnsigned(op) & 0xFFFFFF); break;
    case 0x8840: f[TCharProp::Spacing] = value; break;
    case 0x486D: f[TCharProp::Language] = NormalizeLanguageId(static_cast<int32_t>(OperandUnsigned(op)), DefaultLanguage); break;
    case 0x2A42: f[TCharProp::Color] = IcoColor(byte); break;
    case 0x6870: {
      // The high byte of a colour value marks the automatic colour.
      const uint32_t cv = OperandUnsigned(op);
      // For example 0xFF000000 becomes automatic, while 0x000000FF is kept as red.
      f[TCharProp::Color] = (cv >> 24) != 0 ? static_cast<int32_t>(kColorAuto) : static_cast<int32_t>(cv);
      break;
    }
    case 0x2A0C: f[TCharProp::Highlight] = IcoColor(byte & 0x1F); break;
    case 0x4A43:
      // A size outside 2 to 2000 is ignored, and the size set before it stays.
      if (value >= 2 && value <= 2000) f[TCharProp::Size] = value;
      break;
    // The division drops the remainder toward zero: 7 gives 3 and -7 gives -3.
    case 0x4845: f[TCharProp::Offset] = value / 2; break;
    case 0x2A48: f[TCharProp::Script] = byte; break;
    case 0x484B:
      // Zero is let through here, unlike for the size, since it switches kerning off.
      if (value == 0 || (value >= 2 && value <= 2000)) f[TCharProp::Kerning] = value;
      break;
    case 0x4852:
      if (value >= 1 && value <= 600) f[TCharProp::HScale] = value;
      break;
    default: break;
  }
}

void TWordReader::ApplyChpxList(std::string_view list, TWordRunRecord& record) {
  // The sprms are applied in file order, so where two set the same property the later one usually
  // wins; toggles can also cancel each other.
  ForEachSprm(list, W97, [&](const TSprm& sprm) { ApplyCharSprm(sprm, record); });
}

void TWordReader::ApplyParSprm(const TSprm& sprm, TWordParState& state, bool styleMode) {
  if (!W97 && (sprm.Code == kSprmPAnld6 || sprm.Code == kSprmPNLvlAnm6)) {
    ApplyOldNumberingSprm(sprm, state);
    return;
  }
  const uint16_t code = W97 ? sprm.Code : Word97CodeOf(static_cast<uint8_t>(sprm.Code));
  const std::string_view op = sprm.Operand;
  const int32_t value = OperandValue(op);
  const uint8_t byte = FirstByte(op);
  TParFormat& f = state.Format;
  auto set = [&](TParProp prop, int32_t v) { SetParFormatField(f, prop, v); };
  switch (code) {
    case 0x4600:
      // Only a paragraph's own list may name its style. In style mode, which list levels use as
      // well, the sprm is ignored and ParIstd stays.
      if (!styleMode) {
        ParIstd = static_cast<int32_t>(OperandUnsigned(op));
        set(TParProp::Style, static_cast<int32_t>(FindStyleIndexById(DocStyleIstds, ParIstd)));
      }
      break;
    case 0x2403:
    case 0x2461: set(TParProp::Alignment, W97 ? (byte < 4 ? byte : 0) : byte); break;
    case 0x2405: set(TParProp::KeepTogether, MapToggleValue(byte)); break;
    case 0x2406: set(TParProp::KeepWithNext, MapToggleValue(byte)); break;
    case 0x2407: set(TParProp::PageBreakBefore, MapToggleValue(byte)); break;
    case 0x240C: set(TParProp::SuppressLineNumbers, MapToggleValue(byte)); break;
    case 0x242A: set(TParProp::NoHyphenation, MapToggleValue(byte)); break;
    case 0x2431: set(TParProp::WidowControl, byte); break;
    case 0x246D: set(TParProp::NoSpaceBetweenSameStyle, MapToggleValue(byte)); break;
    case 0x2640: set(TParProp::OutlineLevel, byte); break;
    // Levels run from 0 to 8; a larger value falls back to 0.
    case 0x260A: set(TParProp::ListLevel, byte <= 8 ? byte : 0); break;
    // The list is applied at once, at the level set so far. Its indents replace those already in
    // the format, and indent sprms that come later replace them in turn.
    case 0x460B: ApplyListOverride(static_cast<int32_t>(OperandUnsigned(op) & 0xFFFF), state); break;
    case 0x840E:
    case 0x845D: set(TParProp::RightIndent, value); break;
    case 0x840F:
    case 0x845E: set(TParProp::LeftIndent, value); break;
    case 0x8411:
    case 0x8460: set(TParProp::FirstIndent, value); break;
    case 0x6412: {
      const TByteView bytes(op);
      // The operand is a signed 16-bit amount and a byte for the multiple; a shorter one is
      // ignored.
      if (!bytes.Holds(0, 3)) break;
      set(TParProp::LineSpacing, bytes.S16(0));
      set(TParProp::LineSpacingMultiple, bytes.U8(2));
      break;
    }
    case 0xA413: set(TParProp::SpaceBefore, value); break;
    case 0xA414: set(TParProp::SpaceAfter, value); break;
    case 0x245B:
    case 0x245C: {
      const TParProp prop = code == 0x245B ? TParProp::SpaceBefore : TParProp::SpaceAfter;
      // A value of -20 marks automatic spacing. Switching it off clears only that mark: -20
      // becomes 0, while a space of 240 set by its own sprm stays.
      if (byte == 1) set(prop, -20);
      else if (GetParFormatField(f, prop) == -20) set(prop, 0);
      break;
    }
    case 0x2416:
      // Table marks are kept in the paragraph state, beside the format, and so are the row, cell
      // and depth marks below.
      state.InTable = byte;
      break;
    case 0x2417: state.RowEnd = byte; break;
    case 0x244B: state.InnerCellEnd = byte; break;
    case 0x244C: state.InnerRowEnd = byte; break;
    case 0x6649:
      // The nesting depth is held to 64, whatever the file says.
      state.Depth = static_cast<int32_t>(std::min<uint32_t>(OperandUnsigned(op), 64));
      break;
    case 0x6424:
    case 0x6425:
    case 0x6426:
    case 0x6427:
    case 0x6428:
    case 0xC64E:
    case 0xC64F:
    case 0xC650:
    case 0xC651:
    case 0xC652: ApplyParBorderSprm(code, op, state); break;
    case 0x442C: state.DropCap = static_cast<int32_t>(OperandUnsigned(op) & 0xFFFF); break;
    case 0x842F: state.DropCapDistance = value; break;
    case 0x6646: {
      // A property list too long for its page lives in the "Data" stream: a length, then the
      // sprms. A list that points on again is not followed.
      const TByteView data(DataStream);
      const uint32_t at = OperandUnsigned(op);
      // The length and then the list are checked first, so a bad position is ignored instead of
      // throwing. At position 100 with a length of 30, bytes 100 and 101 are the length and bytes
      // 102 to 131 the sprms.
      if (InHugePapx || !data.Holds(at, 2) || !data.Holds(uint64_t{at} + 2, data.U16(at))) break;
      // While this is set, the inner ApplyParList collects borders but does not store them; the
      // outer call does that once, after its own walk.
      InHugePapx = true;
      ApplyParList(data.Slice(uint64_t{at} + 2, data.U16(at)), state, styleMode);
      InHugePapx = false;
      break;
    }
    case 0xC60D:
    case 0xC615: {
      // Tab stops relative to those in force: deletions, then additions. The second form
      // deletes every stop within a tolerance of each position.
      const bool tolerant = code == 0xC615;
      const TByteView bytes(op);
      if (!bytes.Holds(0, 1)) break;
      TTabTable tabs;
      const int32_t start = GetParFormatField(f, TParProp::TabTable);
      // The stops in force are copied into a local table, and the changes are made there. With no
      // table yet, the walk starts from an empty one.
      if (TTabManager* manager = GetTabManager(); manager && start != kUndefined32 && start > 0) {
        if (const TTabTable* base = manager->TableAt(start)) tabs = *base;
      }
      const uint8_t deleted = bytes.U8(0);
      // The tolerant form holds all positions first and then all tolerances, 4 bytes for each
      // deletion. With 2 deletions the positions are bytes 1 to 4, the tolerances 5 to 8, and the
      // count of additions is byte 9.
      const uint64_t deletionSize = uint64_t{deleted} * (tolerant ? 4 : 2);
      // The extra byte is the count of additions, which is read next.
      if (!bytes.Holds(1, deletionSize + 1)) break;
      for (uint8_t i = 0; i < deleted; ++i) {
        const int32_t position = bytes.S16(1 + uint64_t{i} * 2);
        if (!tolerant) {
          RemoveTabStop(tabs, position);
          continue;
        }
        const int32_t close = bytes.S16(1 + uint64_t{deleted} * 2 + uint64_t{i} * 2);
        // Both ends are included: position 720 with tolerance 25 removes stops from 695 to 745.
        std::erase_if(tabs, [&](const TTabStop& stop) {
          const int32_t at = TabStopPosition(stop);
          return at >= position - close && at <= position + close;
        });
      }
      const uint64_t addAt = 1 + deletionSize;
      const uint8_t added = bytes.U8(addAt);
      // Each addition takes two bytes of position and one of description, again as two separate
      // runs. If they do not fit, the sprm has no effect at all, since the changed table is stored
      // only at the end.
      if (!bytes.Holds(addAt + 1, uint64_t{added} * 3)) break;
      for (uint8_t i = 0; i < added; ++i) {
        const int32_t position = bytes.S16(addAt + 1 + uint64_t{i} * 2);
        const uint8_t tbd = bytes.U8(addAt + 1 + uint64_t{added} * 2 + i);
        const int32_t jc = tbd & 7;
        if (jc == 6) continue;  // list tabs belong to the numbering
        // An older stop at the same position is removed first, so the new one replaces it.
        RemoveTabStop(tabs, position);
        // The low three bits are the alignment and the next three the leader: 0x0A gives alignment
        // 2 and leader 1. Leaders of 4 and up have the 0x20 bit and all become 3. Alignments 5 and
        // 7 become 0.
        const int32_t leader = (tbd & 0x20) != 0 ? 3 : (tbd >> 3) & 7;
        AddTabStopParts(tabs, position, jc <= 4 ? jc : 0, leader);
      }
      SortTabStops(tabs);
      if (TTabManager* manager = GetTabManager()) set(TParProp::TabTable, manager->InternTable(tabs));
      break;
    }
    // What is not a paragraph property is offered to the table row being gathered, including the 0
    // of an untranslated code.
    default: ApplyTableSprm(code, op, state.Row); break;
  }
}

void TWordReader::ApplyParBorderSprm(uint16_t code, std::string_view operand, TWordParState& state) const {
  // Top, left, bottom, right, between: the 4-byte forms (2 bytes in Word 6/95), then the
  // 8-byte forms with exact colours, which writers add after the others.
  static constexpr std::array<TBorderSide, 5> kSides = {TBorderSide::Top, TBorderSide::Left, TBorderSide::Bottom,
                                                         TBorderSide::Right, TBorderSide::Between};
  const bool exact = code >= 0xC64E;
  // The codes of each form run in the order of kSides, so the difference is the index: 0x6426
  // gives 2, the bottom, and 0xC651 gives 3, the right side.
  const size_t side = exact ? code - 0xC64E : code - 0x6424;
  const TByteView bytes(operand);
  const uint64_t size = exact ? 8 : (W97 ? 4 : 2);
  // An operand that is too short returns before BordersGiven is set, so it does not by itself give
  // the paragraph a border set.
  if (!bytes.Holds(0, size)) return;
  TBorder border = size == 8 ? DecodeWordBrc(bytes, 0) : size == 4 ? DecodeWordBrc80(bytes.U32(0)) : DecodeWordBrc6(bytes.U16(0));
  // The set is prepared at the first border only; doing it again would wipe the sides already
  // read. A later sprm for the same side replaces it, which is how an exact colour takes over.
  if (!state.BordersGiven) {
    InitBorderSet(state.Borders);
    state.BordersGiven = true;
  }
  // A zero border is no border on a paragraph.
  if (border.Style == 0) {
    border.Style = kBorderStyleNone;
    border.Width = 0;
    border.Color = static_cast<int32_t>(kColorAuto);
  }
  state.Borders.Sides[static_cast<size_t>(kSides[side])] = border;
}

void TWordReader::ApplyParList(std::string_view list, TWordParState& state, bool styleMode) {
  // The walk can come back into this method through a list in the "Data" stream. Borders and
  // numbering are settled only after it, when all sprms have been seen.
  ForEachSprm(list, W97, [&](const TSprm& sprm) { ApplyParSprm(sprm, state, styleMode); });
  // Every side the list left alone has no border; a set without any line is none at all.
  if (state.BordersGiven && !InHugePapx) SetParFormatField(state.Format, TParProp::Borders, InternBorderSet(state.Borders));
  // The numbering takes the paragraph's indents, which sprms after it may set.
  if (!styleMode && !state.Anld.empty()) BuildAnldList(state);
}

void TWordReader::ApplyOldNumberingSprm(const TSprm& sprm, TWordParState& state) {
  const uint8_t byte = FirstByte(sprm.Operand);
  if (sprm.Code == kSprmPNLvlAnm6) {
    // Levels 1 to 9 are stored as 0 to 8, and other values, 12 among them, as level 0.
    SetParFormatField(state.Format, TParProp::ListLevel, byte >= 1 && byte <= 9 ? byte - 1 : 0);
    // Level 12 marks a paragraph that continues the numbering without a number of its own.
    state.SkipAnld = byte == 12;
    return;
  }
  // The block is only kept here. BuildAnldList uses it at the end of a list applied outside style
  // mode, so one that comes from a style waits in the state until then.
  state.Anld = sprm.Operand;
}

void TWordReader::MergeRunRecord(TCharFormat& target, const TCharFormat& record, const TCharFormat& styleFormat) {
  for (int p = 0; p < kCharPropCount; ++p) {
    const int32_t v = record[p];
    // An undefined property leaves the target as it was.
    if (v == kUndefined32) continue;
    if (IsToggleProp(p) && v == 128) {
      // The value 128 means "as the style has it", with 0 when the style does not say.
      target[p] = styleFormat[p] == kUndefined32 ? 0 : styleFormat[p];
    } else if (IsToggleProp(p) && v == kCharToggleValue) {
      // The value 129 is resolved against what the target holds at this point, not against
      // styleFormat, so the target must already carry its base formatting.
      target[p] = ResolveToggleValue(target[p] == kUndefined32 ? 0 : target[p]);
    } else {
      target[p] = v;
    }
  }
}

}  // namespace qlx
