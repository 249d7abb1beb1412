// Lists of Word 97-2003 documents: the list definitions (LST with their level records) and
// the list overrides (LFO) that paragraphs name. Overrides without their own start numbers
// share one document list per definition; the others get a copy with the overrides applied.
#include "engine/model/AutoList.h"
#include "engine/readers/WordBinaryReaderState.h"

#include <algorithm>

namespace qlx {

namespace {

constexpr uint64_t kLstfSize = 28;
constexpr uint64_t kLvlfSize = 28;
constexpr uint64_t kLfoSize = 16;
constexpr uint64_t kLfoLvlSize = 8;
constexpr size_t kMaxLevelText = 255;
// A filler word: ReadListTables steps over any run of these in front of a level override.
constexpr uint32_t kNoOverride = 0xFFFFFFFF;

// Symbol-font code points of a level text are their low byte.
char16_t PlainLevelUnit(uint16_t unit) { return unit >= 0xF000 && unit <= 0xF0FF ? static_cast<char16_t>(unit & 0xFF) : unit; }

}  // namespace

// One LVL: the fixed part, the paragraph and character properties, then the number text.
// Returns where the next record starts.
uint64_t TWordReader::ReadListLevel(const TByteView& data, uint64_t at, TListLevel& level, bool fromOverride) {
  // For example, flags 0x0D give alignment 1, Legal 1 and, in a definition, NoRestart 1. An
  // alignment of 3 is lowered to 2.
  const uint8_t flags = data.U8(at + 5);
  level.Start = static_cast<int32_t>(data.U32(at));
  level.Style = data.U8(at + 4);
  level.Alignment = static_cast<uint8_t>(std::min(flags & 3, 2));
  level.Legal = (flags & 4) != 0 ? 1 : 0;
  // An override does not decide this; ReadListTables keeps the definition's value.
  if (!fromOverride) level.NoRestart = (flags & 8) != 0 ? 1 : 0;
  level.Follow = std::min<uint8_t>(data.U8(at + 15), 2);
  const uint8_t chpxSize = data.U8(at + 24);
  const uint8_t papxSize = data.U8(at + 25);
  uint64_t next = at + kLvlfSize;
  // In an override an empty block means that nothing is changed, so the format is left alone and
  // ReadListTables can fall back on the definition's.
  if (papxSize != 0 || !fromOverride) {
    TWordParState state;
    // Starting from undefined keeps apart what the file sets and what it does not mention;
    // ApplyListOverride copies only the defined fields to a paragraph.
    MakeParFormatUndefined(state.Format);
    ApplyParList(data.Slice(next, papxSize), state, true);
    if (GetParFormatField(state.Format, TParProp::TabTable) == 0) SetParFormatFieldUndefined(state.Format, static_cast<int>(TParProp::TabTable));
    level.LevelFormat = state.Format;
  }
  // The paragraph properties come first in the data, although their size byte is the second of the
  // two. Both sizes are stepped over even when a block was not applied, or the number text would
  // be read from the wrong place.
  next += papxSize;
  if (chpxSize != 0 || !fromOverride) {
    TWordRunRecord record;
    MakeCharFormatUndefined(record.Format);
    ApplyChpxList(data.Slice(next, chpxSize), record);
    level.NumberFormat = record.Format;
  }
  next += chpxSize;
  const uint16_t units = data.U16(next);
  String text;
  for (uint64_t u = 0; u < units; ++u) {
    const uint16_t unit = data.U16(next + 2 + u * 2);
    // Units beyond the limit are dropped from the text but still counted in the return value, so
    // the next record is found: a text of three units takes 2 + 3 * 2 = 8 bytes.
    if (text.size() < kMaxLevelText) text.push_back(PlainLevelUnit(unit));
  }
  if (!text.empty() || !fromOverride) level.LevelText = std::move(text);
  return next + 2 + uint64_t{units} * 2;
}

// Reads the definitions into C.ListDefs first, because each override looks its definition up
// there. Without both tables, the definitions lying before the overrides, it returns early and
// leaves HasListOverrides as it was.
void TWordReader::ReadListTables() {
  if (!W97 || FibData.PlfLfo.Lcb < 4 || FibData.PlfLst.Fc >= FibData.PlfLfo.Fc) return;
  // The level records follow the definitions, beyond the length the file gives them.
  const TByteView lists(Table.Slice(FibData.PlfLst.Fc, FibData.PlfLfo.Fc - FibData.PlfLst.Fc));
  const TByteView overrides(Table.Slice(FibData.PlfLfo.Fc, FibData.PlfLfo.Lcb));
  const uint16_t count = lists.U16(0);
  // The level records of all lists form one run behind the definitions: with two definitions it
  // starts at 2 + 2 * 28 = 58. Only reading a level tells where the next one starts, so levelAt is
  // carried from list to list and no list may be skipped.
  uint64_t levelAt = 2 + kLstfSize * count;
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t at = 2 + i * kLstfSize;
    auto list = NewAutoList();
    list->ListId = static_cast<int32_t>(lists.U32(at));
    list->SingleLevel = (lists.U8(at + 26) & 1) != 0 ? 1 : 0;
    const int levels = list->IsSingleLevel() ? 1 : kListLevelCount;
    for (int l = 0; l < levels; ++l) levelAt = ReadListLevel(lists, levelAt, list->Levels[static_cast<size_t>(l)], false);
    list->LevelsRead = static_cast<uint8_t>(levels);
    C.ListDefs.push_back(std::move(list));
  }
  const uint32_t lfoCount = overrides.U32(0);
  // Every override takes at least its record: more than the table holds is a damaged file.
  if (uint64_t{lfoCount} * kLfoSize > overrides.Size()) throw TWordFileFault{};
  // The level overrides likewise follow all the override records: with three records they start at
  // 4 + 3 * 16 = 52.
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
    // Read in full before the definition is looked up, since overrideAt must pass this data even
    // when the override is then dropped.
    std::vector<TOverride> found;
    for (uint8_t k = 0; k < levelOverrides; ++k) {
      while (overrides.U32(overrideAt) == kNoOverride) overrideAt += 4;
      TOverride o;
      o.Start = static_cast<int32_t>(overrides.U32(overrideAt));
      const uint8_t flags = overrides.U8(overrideAt + 4);
      // The four bits can name levels up to 15; the limit keeps the index inside the list's
      // Levels.
      o.Level = std::min<uint32_t>(flags & 0x0F, kListLevelCount - 1);
      o.StartAt = (flags & 0x10) != 0;
      o.Formatting = (flags & 0x20) != 0;
      overrideAt += kLfoLvlSize;
      if (o.Formatting) overrideAt = ReadListLevel(overrides, overrideAt, o.Format, true);
      found.push_back(std::move(o));
    }
    const TAutoList* definition = nullptr;
    // Searched from the end, so of several definitions with the same id the last one read counts.
    for (size_t i = C.ListDefs.size(); i-- > 0;)
      if (C.ListDefs[i]->ListId == listId) {
        definition = C.ListDefs[i].get();
        break;
      }
    // An override without a definition makes no list, but its number stays taken, so later
    // overrides keep theirs.
    if (definition == nullptr) continue;
    const int32_t number = static_cast<int32_t>(j) + 1;  // what paragraphs name it by
    const bool restarts = std::any_of(found.begin(), found.end(), [](const TOverride& o) { return o.StartAt; });
    // Two overrides of one definition, neither with a start number, end as one list with
    // FileListNumbers 1 and 2: the first makes the list, the second finds it by its ListId.
    if (!restarts) {
      bool shared = false;
      for (size_t i = DocLists.size(); i-- > 0 && !shared;)
        if (TAutoList* list = Doc.List(DocLists[i]); list != nullptr && list->ListId == listId) {
          list->FileListNumbers.push_back(number);
          shared = true;
        }
      if (shared) continue;
    }
    // A copy, because the changes below must not reach later overrides of the same definition.
    auto list = CloneAutoList(*definition);
    list->ListId = listId;
    list->FileListNumbers.push_back(number);
    for (const TOverride& o : found) {
      TListLevel& level = list->Levels[o.Level];
      if (o.Formatting) {
        // Saved by value because the assignment below replaces the whole level. What the override
        // leaves undefined or empty is then put back from the definition. The start number comes
        // from the new level record, and o.Start is not used here.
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
        level.Start = o.Start;
      }
    }
    // The handle from AddList is what DocLists keeps and what a paragraph's List property stores.
    DocLists.push_back(Doc.AddList(std::move(list)));
  }
  C.HasListOverrides = true;
}

// Puts a paragraph in the list that carries this 1-based override number, or takes it out of any
// list for 0. ReadListTables must have filled DocLists before; a number found in no list leaves
// the paragraph unchanged.
void TWordReader::ApplyListOverride(int32_t number, TWordParState& state) {
  if (number == 0) {
    SetParFormatField(state.Format, TParProp::List, 0);
    return;
  }
  for (size_t i = DocLists.size(); i-- > 0;) {
    const TAutoList* list = Doc.List(DocLists[i]);
    if (list == nullptr ||
        std::find(list->FileListNumbers.begin(), list->FileListNumbers.end(), number) == list->FileListNumbers.end())
      continue;
    // A paragraph that names no level counts as level 0, and one out of range takes the nearest
    // valid level.
    const int32_t level = std::clamp(GetParFormatField(state.Format, TParProp::ListLevel) == kUndefined32
                                         ? 0
                                         : GetParFormatField(state.Format, TParProp::ListLevel),
                                     0, kListLevelCount - 1);
    const TParFormat& levelFormat = list->Levels[static_cast<size_t>(level)].LevelFormat;
    // The indents the level imposes; its list level and table marks are the paragraph's own.
    for (int p = kParPropCount - 1; p >= 0; --p) {
      if (p == static_cast<int>(TParProp::ListLevel) || p == static_cast<int>(TParProp::TableLevel) ||
          p == static_cast<int>(TParProp::TabTable) || IsParFormatFieldUndefined(levelFormat, p))
        continue;
      CopyParFormatField(state.Format, p, levelFormat);
    }
    // Set after the loop, which does not leave out List and could otherwise overwrite it with a
    // value from the level's format.
    SetParFormatField(state.Format, TParProp::List, DocLists[i]);
    return;
  }
}

}  // namespace qlx
