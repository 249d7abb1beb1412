/*
 * Keeps one style's toolbar options and converts them to and from their stored form. That form is
 * a run of records, each a two-byte tag, a two-byte length and a payload, written as hex digits in
 * the text version. Loading writes over what the object already holds, so options without a record
 * keep their earlier values. Toolbars are stored under fixed numbers rather than indexes, and
 * combo box widths stay in memory as raw 12-byte records. The pixel metrics are one shared value
 * that SetupCommandBarMetrics must refresh when spacing or button size changes.
 */
#include "ui/shell/bars/ToolbarSettings.h"

#include "foundation/text/HexBytes.h"
#include "foundation/units/Scaling.h"

#include <algorithm>

namespace qlx {
namespace {

// Stored number by index.
constexpr std::array<int, kToolbarCount> kStoredNumbers = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                                           12, 13, 28, 14, 15, 16, 17, 18, 19, 20, 29,
                                                           21, 22, 23, 24, 30, 31, 32, 25, 26, 27};

namespace Tag {
// These values are part of the stored form: renumbering one would make saved settings unreadable
// for that option. Retired is not written and is skipped on loading, so its number should not be
// given to a new option.
constexpr uint16_t CustomizeContext = 5, Brightness = 10, Rows = 20, Compact = 30, Size = 35, Hidden = 40,
                   Names = 50, Tooltips = 60, Previews = 62, Widths = 70, SideRows = 75, Commands = 80,
                   Retired = 90, SidePanel = 100, Combos = 110;
}

// Puts the value together byte by byte, so the result depends neither on alignment nor on the
// machine's byte order. Four bytes must be readable at p.
int32_t ReadLe32(const uint8_t* p) {
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

void PutLe32(std::vector<uint8_t>& out, int32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(value) >> (8 * i)));
}

// The length field has 16 bits, so a record may hold at most 16383 values. Tag 30 with the value 1
// becomes 1E 00 04 00 01 00 00 00.
void PutRecord(std::vector<uint8_t>& out, uint16_t tag, const std::vector<int32_t>& values) {
  const size_t length = values.size() * 4;
  out.push_back(uint8_t(tag));
  out.push_back(uint8_t(tag >> 8));
  out.push_back(uint8_t(length));
  out.push_back(uint8_t(length >> 8));
  for (int32_t v : values) PutLe32(out, v);
}

// Default widths at 96 DPI by toolbar: {small, normal, large} × {normal spacing, compact}.
struct TWidthRow {
  std::array<int32_t, 6> Values;  // small n/c, normal n/c, large n/c
};
TWidthRow DefaultWidthRow(int index) {
  switch (index) {
    case 0: case 3: return {{138, 118, 153, 134, 171, 151}};
    case 1: return {{114, 98, 127, 111, 141, 125}};
    case 2: case 4: return {{146, 126, 163, 143, 181, 161}};
    case 5: case 11: case 12: case 13: case 18: case 20: case 22: case 23: case 24:
      return {{70, 60, 78, 68, 86, 76}};
    case 6: return {{82, 70, 91, 79, 101, 89}};
    case 7: case 8: case 9: return {{125, 125, 150, 150, 180, 180}};
    case 15: case 16: case 17: case 19: return {{102, 88, 114, 100, 126, 112}};
    case 30: return {{50, 42, 55, 47, 61, 53}};
    case 31: return {{270, 270, 270, 270, 270, 270}};
    default: return {{38, 32, 42, 36, 46, 40}};
  }
}

// The position is twice the size, plus one for compact spacing: size 1 compact picks entry 3,
// which is 134 for toolbar 0. Sizes above 2 count as 2.
int32_t PickWidth(const std::array<int32_t, 6>& values, uint8_t size, bool compact) {
  return ScaleDesignPixels(values[size_t(std::min<uint8_t>(size, 2)) * 2 + (compact ? 1 : 0)]);
}

TCommandBarMetrics gMetrics = ComputeCommandBarMetrics(true, 1);

}  // namespace

// Zero stands for an invalid index; no toolbar has that number. Index 13 is stored as 28, and
// ToolbarIndexOfStored(28) gives 13 again.
int StoredToolbarNumber(int index) { return index >= 0 && index < kToolbarCount ? kStoredNumbers[size_t(index)] : 0; }

uint8_t ToolbarIndexOfStored(int number) {
  for (int index = kToolbarCount - 1; index >= 0; --index)
    if (kStoredNumbers[size_t(index)] == number) return uint8_t(index);
  return kNoToolbar;
}

// The same five ids have a case in DefaultComboWidth; one added only here would get a default
// width of 0.
bool IsToolbarCombo(int32_t id) {
  return id == 206100 || id == 209050 || id == 209150 || id == 212100 || id == 212200;
}

int32_t DefaultComboWidth(int32_t comboId, uint8_t size, bool compact) {
  switch (comboId) {
    case 206100: return PickWidth({60, 54, 68, 62, 76, 70}, size, compact);
    case 209050: return PickWidth({128, 112, 143, 128, 161, 145}, size, compact);
    case 209150: return PickWidth({80, 80, 80, 80, 80, 80}, size, compact);
    case 212100: return PickWidth({88, 75, 103, 93, 116, 108}, size, compact);
    case 212200: return PickWidth({44, 42, 46, 42, 51, 45}, size, compact);
    default: return 0;
  }
}

TToolbarSettings::TToolbarSettings(TToolbarStyle style) : LayoutStyle(style) { SetDefaults(); }

// Resets everything but LayoutStyle, which chooses between the two sets of defaults. Zero widths
// and rows and empty command slots mean that the built-in values apply. Button size 1 needs the
// band style and a screen wider than 1300, so 1300 itself still gives 0.
void TToolbarSettings::SetDefaults(int32_t screenDesignWidth) {
  const bool bands = LayoutStyle == TToolbarStyle::Bands;
  Modified = false;
  CustomizeContextToolbars = false;
  IconBrightness = bands ? 1 : 4;
  CommandRows = bands ? 3 : 2;
  CompactSpacing = true;
  ButtonSize = bands && screenDesignWidth > 1300 ? 1 : 0;
  ToolbarNames = true;
  HiddenToolbars = bands ? std::vector<int>{7, 8, 9} : std::vector<int>{};
  TooltipMode = 1;
  ShowPreviews = true;
  ToolbarWidths.fill(0);
  SideRows.fill(0);
  for (auto& list : ToolbarCommands) list.reset();
  SidePanelWidth = 0;
  ComboWidths.clear();
}

// Takes over Modified and LayoutStyle too, not only the visible options.
void TToolbarSettings::Assign(const TToolbarSettings& source) { *this = source; }

bool TToolbarSettings::IsHidden(int index) const {
  return std::find(HiddenToolbars.begin(), HiddenToolbars.end(), index) != HiddenToolbars.end();
}

// An empty blob changes nothing and does not set Modified; any other marks the settings so that
// they are written again.
void TToolbarSettings::LoadFromBlob(const std::vector<uint8_t>& blob) {
  if (blob.empty()) return;
  Modified = true;
  const TToolbarSettings defaults(LayoutStyle);
  size_t at = 0;
  // The offset does not pass the size, so the unsigned subtraction cannot wrap. Fewer than four
  // bytes left cannot hold a header and end the loop.
  while (blob.size() - at >= 4) {
    const uint16_t tag = uint16_t(blob[at] | blob[at + 1] << 8);
    const size_t length = size_t(blob[at + 2] | blob[at + 3] << 8);
    at += 4;
    // A record that claims more bytes than remain ends the reading; the records before it stay
    // applied.
    if (length > blob.size() - at) break;
    const uint8_t* p = blob.data() + at;
    at += length;
    const size_t count = length / 4;
    // Scalars need their four bytes; a shorter payload is skipped.
    const bool scalar = length >= 4;
    const int32_t value = scalar ? ReadLe32(p) : 0;
    switch (tag) {
      case Tag::CustomizeContext: if (scalar) CustomizeContextToolbars = value != 0; break;
      case Tag::Brightness: if (scalar) IconBrightness = uint8_t(value) > 4 ? defaults.IconBrightness : uint8_t(value); break;
      case Tag::Rows: if (scalar) CommandRows = uint8_t(value) < 1 || uint8_t(value) > 5 ? defaults.CommandRows : uint8_t(value); break;
      case Tag::Compact: if (scalar) CompactSpacing = value != 0; break;
      case Tag::Size: if (scalar) ButtonSize = std::min<uint8_t>(uint8_t(value), 2); break;
      case Tag::Hidden:
        // The record replaces the whole list, so an empty one shows every toolbar that was hidden.
        // Unknown numbers, toolbar 31 and repeats are dropped.
        HiddenToolbars.clear();
        for (size_t i = 0; i < count; ++i) {
          const uint8_t index = ToolbarIndexOfStored(ReadLe32(p + 4 * i));
          if (index != kNoToolbar && index != 31 && !IsHidden(index)) HiddenToolbars.push_back(index);
        }
        break;
      case Tag::Names: if (scalar) ToolbarNames = value != 0; break;
      // A damaged value above 2 reads as the delayed style, the last one there is.
      case Tag::Tooltips: if (scalar) TooltipMode = std::min<uint8_t>(uint8_t(value), 2); break;
      case Tag::Previews: if (scalar) ShowPreviews = value != 0; break;
      case Tag::Widths:
      case Tag::SideRows:
        // Payload is pairs of toolbar number and value; an odd number at the end is ignored.
        // Values that are too small are skipped, which leaves the earlier entry, usually the zero
        // for the default.
        for (size_t i = 0; i + 1 < count; i += 2) {
          const uint8_t index = ToolbarIndexOfStored(ReadLe32(p + 4 * i));
          const int32_t v = ReadLe32(p + 4 * i + 4);
          if (index == kNoToolbar || index == 30) continue;
          if (tag == Tag::Widths && v >= ScaleDesignPixels(36)) ToolbarWidths[index] = v;
          if (tag == Tag::SideRows && v > 0) SideRows[index] = v;
        }
        break;
      case Tag::Commands: {
        if (!scalar) break;
        const uint8_t index = ToolbarIndexOfStored(value);
        // The first list for a toolbar wins, and a list already present before loading is kept as
        // well.
        if (index == kNoToolbar || ToolbarCommands[index]) break;
        std::vector<int32_t> list;
        // Starts at 1 because the first value is the toolbar number. A record with that number
        // alone gives an empty custom list, which differs from having none.
        for (size_t i = 1; i < count; ++i) list.push_back(ReadLe32(p + 4 * i));
        ToolbarCommands[index] = std::move(list);
        break;
      }
      // Unlike a toolbar width, a value that is too small is raised to the minimum instead of
      // being skipped.
      case Tag::SidePanel: if (scalar) SidePanelWidth = std::max(value, ScaleDesignPixels(36)); break;
      // Accepted only as whole 12-byte records, since the combo width functions step through the
      // bytes in twelves.
      case Tag::Combos: if (length % 12 == 0) ComboWidths.assign(p, p + length); break;
      default: break;  // retired and unknown tags
    }
  }
}

std::vector<uint8_t> TToolbarSettings::SaveToBlob() const {
  std::vector<uint8_t> out;
  PutRecord(out, Tag::CustomizeContext, {CustomizeContextToolbars ? 1 : 0});
  PutRecord(out, Tag::Brightness, {IconBrightness});
  PutRecord(out, Tag::Rows, {CommandRows});
  PutRecord(out, Tag::Compact, {CompactSpacing ? 1 : 0});
  PutRecord(out, Tag::Size, {ButtonSize});
  // Sorted as a copy, because the order of HiddenToolbars follows the user's toggling and this
  // method must not alter it.
  std::vector<int> hidden = HiddenToolbars;
  std::sort(hidden.begin(), hidden.end());
  std::vector<int32_t> numbers;
  for (int index : hidden) numbers.push_back(StoredToolbarNumber(index));
  PutRecord(out, Tag::Hidden, numbers);
  PutRecord(out, Tag::Names, {ToolbarNames ? 1 : 0});
  PutRecord(out, Tag::Tooltips, {TooltipMode});
  PutRecord(out, Tag::Previews, {ShowPreviews ? 1 : 0});
  // One loop serves both arrays, as they have the same layout. Zeros are left out, and an array of
  // zeros writes no record.
  for (const auto* values : {&ToolbarWidths, &SideRows}) {
    std::vector<int32_t> pairs;
    for (int index = 0; index < kToolbarCount; ++index)
      if ((*values)[size_t(index)] != 0) {
        pairs.push_back(StoredToolbarNumber(index));
        pairs.push_back((*values)[size_t(index)]);
      }
    if (!pairs.empty()) PutRecord(out, values == &ToolbarWidths ? Tag::Widths : Tag::SideRows, pairs);
  }
  for (int index = 0; index < kToolbarCount; ++index) {
    // Tests for a list, not for its length, so an emptied toolbar is stored and comes back empty.
    if (!ToolbarCommands[size_t(index)]) continue;
    std::vector<int32_t> record = {StoredToolbarNumber(index)};
    record.insert(record.end(), ToolbarCommands[size_t(index)]->begin(), ToolbarCommands[size_t(index)]->end());
    PutRecord(out, Tag::Commands, record);
  }
  if (SidePanelWidth > 0) PutRecord(out, Tag::SidePanel, {SidePanelWidth});
  if (!ComboWidths.empty()) {
    const size_t length = ComboWidths.size();
    // Written by hand because the widths are already bytes, while PutRecord takes 32-bit values.
    // The tag fits in one byte, so its high byte is 0.
    out.push_back(uint8_t(Tag::Combos));
    out.push_back(0);
    out.push_back(uint8_t(length));
    out.push_back(uint8_t(length >> 8));
    out.insert(out.end(), ComboWidths.begin(), ComboWidths.end());
  }
  return out;
}

// Two digits make one byte. Reading stops at the first pair that is not hexadecimal, and a single
// digit at the end is dropped: "1E00x" gives the bytes 1E 00.
void TToolbarSettings::LoadFromText(const std::string& text) {
  std::vector<uint8_t> blob;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    const int high = nibble(text[i]), low = nibble(text[i + 1]);
    if (high < 0 || low < 0) break;
    blob.push_back(uint8_t(high << 4 | low));
  }
  LoadFromBlob(blob);
}

std::string TToolbarSettings::SaveToText() const {
  // Empty text stands for untouched settings: LoadFromText turns it into an empty blob, which
  // leaves the defaults in place.
  if (!Modified) return {};
  const std::vector<uint8_t> blob = SaveToBlob();
  return BytesToHex(blob.data(), blob.size());
}

// Where a design pixel is one screen pixel, the two limits are 16 and 480.
int32_t MinUserComboWidth() { return 2 * ScaleDesignPixels(8); }
int32_t MaxUserComboWidth() { return ScaleDesignPixels(1920) / 4; }

int32_t TToolbarSettings::GetComboWidth(int index, int32_t comboId) const {
  // Searches from the last record back, so the latest one wins if a box has several. The limits
  // are applied on reading, so a stored width outside them stays as it is in the records.
  for (size_t at = ComboWidths.size() / 12; at-- > 0;) {
    const uint8_t* p = ComboWidths.data() + 12 * at;
    if (ToolbarIndexOfStored(ReadLe32(p)) != index || ReadLe32(p + 4) != comboId) continue;
    return std::clamp(ReadLe32(p + 8), MinUserComboWidth(), MaxUserComboWidth());
  }
  return DefaultComboWidth(comboId, ButtonSize, CompactSpacing);
}

// Drops every record for this box on this toolbar, then appends the new one, so at most one
// remains. A width of 0 or less only removes, which returns the box to its default.
void TToolbarSettings::SetComboWidth(int index, int32_t comboId, int32_t width) {
  std::vector<uint8_t> kept;
  for (size_t at = 0; at + 12 <= ComboWidths.size(); at += 12) {
    const uint8_t* p = ComboWidths.data() + at;
    if (ToolbarIndexOfStored(ReadLe32(p)) == index && ReadLe32(p + 4) == comboId) continue;
    kept.insert(kept.end(), p, p + 12);
  }
  if (width > 0) {
    std::vector<uint8_t> record;
    PutLe32(record, StoredToolbarNumber(index));
    PutLe32(record, comboId);
    PutLe32(record, width);
    kept.insert(kept.end(), record.begin(), record.end());
  }
  ComboWidths = std::move(kept);
}

int32_t TToolbarSettings::GetDefaultToolbarWidth(int index) const {
  const TCommandBarMetrics& m = CommandBarMetrics();
  // Computed from the shared metrics rather than from this object's ButtonSize, so
  // SetupCommandBarMetrics must have run for the size wanted. With 26 pixel buttons, arrow parts
  // of 9 and gaps of 2 it gives 520 + 135 + 52 + 2 = 709.
  if (LayoutStyle == TToolbarStyle::Classic && index == 7)
    return 20 * m.ButtonPixels + 15 * m.NarrowPixels + 26 * m.GapPixels + 2;
  return PickWidth(DefaultWidthRow(index).Values, ButtonSize, CompactSpacing);
}

TCommandBarMetrics ComputeCommandBarMetrics(bool compact, uint8_t size) {
  TCommandBarMetrics m;
  const int32_t icon[] = {20, 24, 28};
  m.IconPixels = ScaleDesignPixels(icon[std::min<uint8_t>(size, 2)]);
  m.ButtonPixels = m.IconPixels + ScaleDesignPixels(compact ? 6 : 8);
  m.GapPixels = ScaleDesignPixels(compact ? 2 : 4);
  // Multiplies before dividing to keep the fraction until the end: 11 × 20 / 24 gives 9, while 11
  // / 24 on its own would give 0.
  m.NarrowPixels = (compact ? 11 : 13) * m.IconPixels / 24;
  m.ArrowGlyphPixels = 9 * m.IconPixels / 24;
  m.FrameInset = ScaleDesignPixels(6);
  // At least one pixel, so the line does not vanish at a small scale; the grip below has the same
  // limit.
  m.LinePixels = std::max(1, ScaleDesignPixels(1));
  m.GripPixels = std::max(1, ScaleDesignPixels(2));
  return m;
}

const TCommandBarMetrics& CommandBarMetrics() { return gMetrics; }

// Replaces the value in place, so references returned by CommandBarMetrics show the new numbers;
// sizes already worked out from the old ones must be computed again.
void SetupCommandBarMetrics(bool compact, uint8_t size) { gMetrics = ComputeCommandBarMetrics(compact, size); }

}  // namespace qlx
