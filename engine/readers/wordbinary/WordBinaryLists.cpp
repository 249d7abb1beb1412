// Lists of Word 97-2003 documents: the list definitions (LST with their level records) and
// the list overrides (LFO) that paragraphs name. Overrides without their own start numbers
// share one document list per definition; the others get a copy with the overrides applied.
#include "engine/model/formats/AutoList.h"
#include "engine/readers/wordbinary/WordBinaryReaderState.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/text/TabTables.h"
#include "platform/CodePages.h"

#include <algorithm>

namespace qlx {

namespace {

// These sizes are the steps in bytes between records of the table stream. ReadListTables finds
// each record by multiplying them, so a wrong size shifts every record after the first.
constexpr uint64_t kLstfSize = 28;
constexpr uint64_t kLvlfSize = 28;
constexpr uint64_t kLfoSize = 16;
constexpr uint64_t kLfoLvlSize = 8;
// This limits the text that is kept, not the bytes that are read.
constexpr size_t kMaxLevelText = 255;
constexpr uint32_t kNoOverride = 0xFFFFFFFF;
constexpr uint64_t kAnldTextAt = 20;  // the ANLD's number texts, after its fixed fields

// Symbol-font code points of a level text are their low byte.
char16_t PlainLevelUnit(uint16_t unit) { return unit >= 0xF000 && unit <= 0xF0FF ? static_cast<char16_t>(unit & 0xFF) : unit; }

// The level's own tab stops join those of the paragraph, so that its number and text line
// up where the level puts them.
void AddLevelTabStops(const TParFormat& levelFormat, TParFormat& format) {
  TTabManager* manager = GetTabManager();
  const int32_t levelTabs = GetParFormatField(levelFormat, TParProp::TabTable);
  // An undefined, zero or negative table index means the level has no stops of its own, and the
  // paragraph's table then stays as it is.
  if (manager == nullptr || levelTabs == kUndefined32 || levelTabs <= 0) return;
  const TTabTable* stops = manager->TableAt(levelTabs);
  if (stops == nullptr || stops->empty()) return;
  // The paragraph's stops are copied and the level's are added to the copy. The merged set is then
  // interned under its own index, so the table the paragraph named before is not altered.
  TTabTable tabs;
  const int32_t own = GetParFormatField(format, TParProp::TabTable);
  if (own != kUndefined32 && own > 0)
    if (const TTabTable* table = manager->TableAt(own)) tabs = *table;
  for (const TTabStop stop : *stops) AddTabStop(tabs, stop);
  SortTabStops(tabs);
  SetParFormatField(format, TParProp::TabTable, manager->InternTable(tabs));
}

}  // namespace

// One LVL: the fixed part, the paragraph and character properties, then the number text.
// Returns where the next record starts.
uint64_t TWordReader::ReadListLevel(const TByteView& data, uint64_t at, TListLevel& level, bool fromOverride) {
  // All offsets are within the 28-byte fixed part. Flags of 0x0D, for example, give alignment 1,
  // Legal 1 and, for a definition, NoRestart 1.
  const uint8_t flags = data.U8(at + 5);
  level.Start = static_cast<int32_t>(data.U32(at));
  level.Style = data.U8(at + 4);
  level.Alignment = static_cast<uint8_t>(std::min(flags & 3, 2));
  level.Legal = (flags & 4) != 0 ? 1 : 0;
  // An override's bit is not taken over; ReadListTables puts the definition's value back after it
  // copies the level.
  if (!fromOverride) level.NoRestart = (flags & 8) != 0 ? 1 : 0;
  level.Follow = std::min<uint8_t>(data.U8(at + 15), 2);
  // The size bytes stand in the opposite order to the data: the paragraph list comes first, then
  // the character list.
  const uint8_t chpxSize = data.U8(at + 24);
  const uint8_t papxSize = data.U8(at + 25);
  uint64_t next = at + kLvlfSize;
  // A definition's level gets a format even from an empty list, with every field undefined. An
  // override with an empty list skips this step.
  if (papxSize != 0 || !fromOverride) {
    TWordParState state;
    MakeParFormatUndefined(state.Format);
    // Style mode keeps a level from changing the paragraph's style index or building an old-style
    // numbering.
    ApplyParList(data.Slice(next, papxSize), state, true);
    // A tab table of 0 holds no stops. Making it undefined keeps it from counting as something the
    // level sets when ReadListTables asks whether the whole format is undefined.
    if (GetParFormatField(state.Format, TParProp::TabTable) == 0) SetParFormatFieldUndefined(state.Format, static_cast<int>(TParProp::TabTable));
    level.LevelFormat = state.Format;
  }
  next += papxSize;
  if (chpxSize != 0 || !fromOverride) {
    TWordRunRecord record;
    MakeCharFormatUndefined(record.Format);
    ApplyChpxList(data.Slice(next, chpxSize), record);
    level.NumberFormat = record.Format;
    // The bullet's picture is found once the text holding the bullet pictures is read.
    level.PicturePending = record.PictureBullet == 1 && record.PictureBulletIndex != kUndefined32 ? 1 : 0;
    // The index is kept only when the run both says it is a picture bullet and names a picture.
    level.PendingPicture = level.PicturePending != 0 ? record.PictureBulletIndex : 0;
  }
  next += chpxSize;
  const uint16_t units = data.U16(next);
  String text;
  // Every unit is read even past the 255 that are kept, so a count that leaves the data throws.
  // The return value also goes by the file's count: 2 units take 2 + 4 = 6 bytes.
  for (uint64_t u = 0; u < units; ++u) {
    const uint16_t unit = data.U16(next + 2 + u * 2);
    if (text.size() < kMaxLevelText) text.push_back(PlainLevelUnit(unit));
  }
  if (!text.empty() || !fromOverride) level.LevelText = std::move(text);
  return next + 2 + uint64_t{units} * 2;
}

// Definitions go to C.ListDefs first, because each override then looks up its definition there.
// The handles collected in DocLists are what ApplyListOverride searches, so it finds no list
// before this has run.
void TWordReader::ReadListTables() {
  // The test on the two positions also keeps the subtraction below from wrapping, as the
  // definitions' extent is measured up to the start of the overrides.
  if (!W97 || FibData.PlfLfo.Lcb < 4 || FibData.PlfLst.Fc >= FibData.PlfLfo.Fc) return;
  // The level records follow the definitions, beyond the length the file gives them.
  const TByteView lists(Table.Slice(FibData.PlfLst.Fc, FibData.PlfLfo.Fc - FibData.PlfLst.Fc));
  const TByteView overrides(Table.Slice(FibData.PlfLfo.Fc, FibData.PlfLfo.Lcb));
  const uint16_t count = lists.U16(0);
  // The levels of all lists follow the last definition in one run. With 3 definitions they start
  // at 2 + 28 * 3 = 86, and levelAt moves on from list to list.
  uint64_t levelAt = 2 + kLstfSize * count;
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t at = 2 + i * kLstfSize;
    auto list = NewAutoList();
    list->ListId = static_cast<int32_t>(lists.U32(at));
    list->SingleLevel = (lists.U8(at + 26) & 1) != 0 ? 1 : 0;
    // The file stores one level record for a single-level list and the full set for the others.
    // Reading a different number would misplace the levels of every later list.
    const int levels = list->IsSingleLevel() ? 1 : kListLevelCount;
    for (int l = 0; l < levels; ++l) levelAt = ReadListLevel(lists, levelAt, list->Levels[static_cast<size_t>(l)], false);
    list->LevelsRead = static_cast<uint8_t>(levels);
    C.ListDefs.push_back(std::move(list));
  }
  const uint32_t lfoCount = overrides.U32(0);
  // Every override takes at least its record: more than the table holds is a damaged file.
  if (uint64_t{lfoCount} * kLfoSize > overrides.Size()) throw TWordFileFault{};
  // The level overrides follow the whole array of records: with 2 records they start at 4 + 2 * 16
  // = 36.
  uint64_t overrideAt = 4 + uint64_t{lfoCount} * kLfoSize;
  for (uint32_t j = 0; j < lfoCount; ++j) {
    const uint64_t at = 4 + uint64_t{j} * kLfoSize;
    const auto listId = static_cast<int32_t>(overrides.U32(at));
    const uint8_t levelOverrides = overrides.U8(at + 12);
    struct TOverride {
      uint32_t Level = 0;
      bool StartAt = false;
      bool Formatting = false;
      int32_t Start = 0;
      TListLevel Format;
    };
    // The entries are read before the definition is looked up, so that overrideAt moves past them
    // even when the list turns out to be unknown and is skipped.
    std::vector<TOverride> found;
    for (uint8_t k = 0; k < levelOverrides; ++k) {
      while (overrides.U32(overrideAt) == kNoOverride) overrideAt += 4;
      TOverride o;
      o.Start = static_cast<int32_t>(overrides.U32(overrideAt));
      const uint8_t flags = overrides.U8(overrideAt + 4);
      // The low four bits can name a level up to 15, so the value is held to the last level. Flags
      // of 0x32 mean level 2 with both a start and a format.
      o.Level = std::min<uint32_t>(flags & 0x0F, kListLevelCount - 1);
      o.StartAt = (flags & 0x10) != 0;
      o.Formatting = (flags & 0x20) != 0;
      overrideAt += kLfoLvlSize;
      // Only an entry with the formatting bit is followed by a level record; the next entry starts
      // after it.
      if (o.Formatting) overrideAt = ReadListLevel(overrides, overrideAt, o.Format, true);
      found.push_back(std::move(o));
    }
    const TAutoList* definition = nullptr;
    // The search runs from the end, so of several definitions with the same id the last one read
    // is used.
    for (size_t i = C.ListDefs.size(); i-- > 0;)
      if (C.ListDefs[i]->ListId == listId) {
        definition = C.ListDefs[i].get();
        break;
      }
    if (definition == nullptr) continue;
    const int32_t number = static_cast<int32_t>(j) + 1;  // what paragraphs name it by
    const bool restarts = std::any_of(found.begin(), found.end(), [](const TOverride& o) { return o.StartAt; });
    const bool formats = std::any_of(found.begin(), found.end(), [](const TOverride& o) { return o.Formatting; });
    // A start number outranks formatting: an override with both counts as a restart.
    const TListOverrideKind kind = restarts  ? TListOverrideKind::Restart
                                   : formats ? TListOverrideKind::FormatOnly
                                             : TListOverrideKind::Unchanged;
    const TObjHandle handle = ListOverrides.Map(Doc, *definition, number, kind, listId, [&](TAutoList& list) {
      for (const TOverride& o : found) {
        TListLevel& level = list.Levels[o.Level];
        if (o.Formatting) {
          // The definition's parts are saved before the level is replaced, because ReadListLevel
          // leaves out what the override does not give. Whatever is still undefined or empty is
          // filled from them.
          const uint8_t noRestart = level.NoRestart;
          const TCharFormat chars = level.NumberFormat;
          const TParFormat pars = level.LevelFormat;
          const String text = level.LevelText;
          level = o.Format;
          level.NoRestart = noRestart;
          if (IsCharFormatUndefined(level.NumberFormat)) level.NumberFormat = chars;
          if (IsParFormatUndefined(level.LevelFormat)) level.LevelFormat = pars;
          if (level.LevelText.empty()) level.LevelText = text;
        } else if (o.StartAt) {
          // This start is used only without a level record; with one, the start comes from that
          // record.
          level.Start = o.Start;
        }
      }
    });
    // Several overrides can lead to the same handle, which is listed once.
    if (handle != kNoObject && std::find(DocLists.begin(), DocLists.end(), handle) == DocLists.end()) DocLists.push_back(handle);
  }
  // This is reached only when both tables were read to the end, since a fault leaves the method
  // earlier.
  C.HasListOverrides = true;
}

void TWordReader::ApplyListOverride(int32_t number, TWordParState& state) {
  // Number 0 takes the paragraph out of any list. A number that no list carries leaves the
  // paragraph unchanged.
  if (number == 0) {
    SetParFormatField(state.Format, TParProp::List, 0);
    return;
  }
  for (size_t i = DocLists.size(); i-- > 0;) {
    const TAutoList* list = Doc.List(DocLists[i]);
    if (list == nullptr ||
        std::find(list->FileListNumbers.begin(), list->FileListNumbers.end(), number) == list->FileListNumbers.end())
      continue;
    // The level is the one set by the time this runs, or 0 when none is set.
    const int32_t level = std::clamp(GetParFormatField(state.Format, TParProp::ListLevel) == kUndefined32
                                         ? 0
                                         : GetParFormatField(state.Format, TParProp::ListLevel),
                                     0, kListLevelCount - 1);
    const TParFormat& levelFormat = list->Levels[static_cast<size_t>(level)].LevelFormat;
    // The indents the level imposes; its list level and table marks are the paragraph's own.
    for (int p = kParPropCount - 1; p >= 0; --p) {
      // Tab stops are left out here because AddLevelTabStops merges them with the paragraph's; a
      // plain copy would drop the paragraph's own.
      if (p == static_cast<int>(TParProp::ListLevel) || p == static_cast<int>(TParProp::TableLevel) ||
          p == static_cast<int>(TParProp::TabTable) || IsParFormatFieldUndefined(levelFormat, p))
        continue;
      CopyParFormatField(state.Format, p, levelFormat);
    }
    AddLevelTabStops(levelFormat, state.Format);
    SetParFormatField(state.Format, TParProp::List, DocLists[i]);
    return;
  }
}

// The ANLD of a Word 6/95 paragraph: the number's format, the texts around it, its character
// format and start. Each numbered paragraph gets a definition of its own; the loader merges
// the paragraphs that continue one numbering.
void TWordReader::BuildAnldList(TWordParState& state) {
  const TByteView anld(state.Anld);
  // The block is cleared at once, even when no list is built from it, so that it is used a single
  // time.
  state.Anld = {};
  if (state.SkipAnld || !anld.Holds(0, kAnldTextAt)) return;
  const int32_t levelIndex = std::clamp(GetParFormatField(state.Format, TParProp::ListLevel) == kUndefined32
                                            ? 0
                                            : GetParFormatField(state.Format, TParProp::ListLevel),
                                        0, kListLevelCount - 1);
  TListLevel level;
  level.Style = anld.U8(0);
  // The two texts lie back to back from byte 20. With lengths 1 and 2, the first is byte 20 and
  // the second is bytes 21 and 22.
  const uint8_t before = anld.U8(1);
  const uint8_t after = anld.U8(2);
  const uint8_t flags = anld.U8(3);
  const uint8_t chars = anld.U8(4);
  level.Alignment = static_cast<uint8_t>(std::min(flags & 3, 2));
  level.IncludePrevious = (flags & 4) != 0 ? 1 : 0;
  const auto textOf = [&](uint64_t from, uint64_t count) {
    // A text that runs past the block is cut at its end instead of throwing, and one that starts
    // past it is empty.
    const uint64_t at = std::min<uint64_t>(kAnldTextAt + from, anld.Size());
    return platform::DecodeCodePage(1252, anld.Slice(at, std::min<uint64_t>(count, anld.Size() - at)));
  };
  level.NumberTextBefore = textOf(0, before);
  level.NumberTextAfter = textOf(before, after);
  if (level.NumberTextAfter == String(1, u'\0')) level.NumberTextAfter = u".";
  TCharFormat& number = level.NumberFormat;
  MakeCharFormatUndefined(number);
  static constexpr std::array<std::pair<uint8_t, TCharProp>, 4> kFlagProps = {
      {{0x08, TCharProp::Bold}, {0x10, TCharProp::Italic}, {0x20, TCharProp::SmallCaps}, {0x40, TCharProp::AllCaps}}};
  // The high four bits of `flags` say which properties are given, and `chars` holds their values.
  // With flags 0x10, bold becomes 1 if chars has 0x08 and 0 if not; without 0x10 it stays
  // undefined.
  for (size_t i = 0; i < kFlagProps.size(); ++i)
    if ((flags & (0x10 << i)) != 0) number[kFlagProps[i].second] = (chars & kFlagProps[i].first) != 0 ? 1 : 0;
  if ((chars & 0x01) != 0) number[TCharProp::Strike] = (chars & 0x80) != 0 ? 1 : 0;
  if ((chars & 0x02) != 0) number[TCharProp::Underline] = anld.U8(5) & 7;
  // Byte 5 is shared: the low three bits are the underline, the rest the colour index. A value of
  // 0x31 gives underline 1 and colour 6. An index of 17 or more leaves the colour undefined.
  if (const uint32_t ico = anld.U8(5) >> 3; ico < 17) number[TCharProp::Color] = WordIcoColor(ico);
  if (const uint16_t ftc = anld.U16(6); ftc < Fonts.size()) number[TCharProp::Font] = Fonts[ftc].Handle;
  if (const uint16_t hps = anld.U16(8); hps != 0) number[TCharProp::Size] = hps;
  level.Start = anld.U16(10);
  level.LevelFormat = UndefinedParFormat();
  CopyParFormatField(level.LevelFormat, static_cast<int>(TParProp::FirstIndent), state.Format);
  CopyParFormatField(level.LevelFormat, static_cast<int>(TParProp::LeftIndent), state.Format);
  level.LevelText = level.NumberTextBefore + level.NumberTextAfter;
  auto list = NewAutoList();
  list->SingleLevel = levelIndex == 0 ? 1 : 0;
  list->LevelsRead = 1;
  // The level is stored both first and at its own index, so a deeper paragraph finds it at its
  // level while the first slot is filled too.
  list->Levels[0] = level;
  list->Levels[static_cast<size_t>(levelIndex)] = level;
  SetParFormatField(state.Format, TParProp::List, Doc.AddList(std::move(list)));
}

}  // namespace qlx
