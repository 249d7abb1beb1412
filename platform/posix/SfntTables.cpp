/*
 * Extracts kerning pairs from `kern` and `GPOS` tables and lists the encodings of a `cmap`. Both
 * kerning readers collect amounts in a map keyed by glyph pair, which SortedPairs turns into a
 * list in glyph order. Reads go through TBytes, whose empty result on a short table ends or skips
 * the part being read, so a damaged font yields the pairs found up to there. The `GPOS` reader
 * also works within a budget of steps and pairs, because small tables can describe very large
 * numbers of pairs.
 */
#include "platform/posix/SfntTables.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace qlx::platform::sfnt {

namespace {

// Big-endian reads that fail instead of reading past the end. Offsets are size_t so that
// sums of file values cannot wrap before the bound check.
class TBytes {
 public:
  explicit TBytes(std::string_view data) : Data(data) {}

  size_t Size() const { return Data.size(); }
  bool Has(size_t offset, size_t count) const {
    // Written as a subtraction after the first test, so that a huge count cannot wrap the sum and
    // pass.
    return offset <= Data.size() && count <= Data.size() - offset;
  }
  std::optional<uint16_t> U16(size_t offset) const {
    if (!Has(offset, 2)) return std::nullopt;
    return static_cast<uint16_t>((Byte(offset) << 8) | Byte(offset + 1));
  }
  std::optional<int16_t> S16(size_t offset) const {
    auto value = U16(offset);
    if (!value) return std::nullopt;
    return static_cast<int16_t>(*value);
  }
  std::optional<uint32_t> U32(size_t offset) const {
    if (!Has(offset, 4)) return std::nullopt;
    return (uint32_t(Byte(offset)) << 24) | (uint32_t(Byte(offset + 1)) << 16) |
           (uint32_t(Byte(offset + 2)) << 8) | uint32_t(Byte(offset + 3));
  }

 private:
  uint32_t Byte(size_t offset) const { return static_cast<uint8_t>(Data[offset]); }
  std::string_view Data;
};

// The first glyph sits in the upper half, so keys sort by first glyph and then by second: glyphs 3
// and 5 give 0x00030005.
uint32_t PairKey(uint16_t first, uint16_t second) { return (uint32_t(first) << 16) | second; }

std::vector<TGlyphPair> SortedPairs(const std::unordered_map<uint32_t, int32_t>& sums,
                                    bool dropZero) {
  std::vector<TGlyphPair> pairs;
  pairs.reserve(sums.size());
  for (const auto& [key, amount] : sums) {
    // The `kern` reader keeps pairs whose amounts cancel to zero, while the `GPOS` reader drops
    // them.
    if (dropZero && amount == 0) continue;
    pairs.push_back({static_cast<uint16_t>(key >> 16), static_cast<uint16_t>(key & 0xFFFF), amount});
  }
  std::sort(pairs.begin(), pairs.end(), [](const TGlyphPair& a, const TGlyphPair& b) {
    return PairKey(a.First, a.Second) < PairKey(b.First, b.Second);
  });
  return pairs;
}

// --- kern -------------------------------------------------------------------------------

// Reads the pairs of one format-0 body at `offset`. The subtable's own length field is 16
// bits and overflows in large tables, so the pair count, bounded by the bytes that are
// really there, is what counts.
void ReadKernFormat0(const TBytes& bytes, size_t offset, uint32_t glyphCount,
                     std::unordered_map<uint32_t, int32_t>& sums) {
  auto count = bytes.U16(offset);
  if (!count) return;
  // The pair count is followed by three 16-bit search fields, which are not needed for reading in
  // sequence; 6-byte records come after them.
  size_t first = offset + 8;
  for (size_t i = 0; i < *count; ++i) {
    size_t at = first + i * 6;
    auto left = bytes.U16(at);
    auto right = bytes.U16(at + 2);
    auto value = bytes.S16(at + 4);
    if (!left || !right || !value) break;
    // A bad glyph number spoils only its own pair, whereas a truncated record above ends the list.
    if (*left >= glyphCount || *right >= glyphCount) continue;
    // Amounts add up, so a pair listed in several subtables gets their total.
    sums[PairKey(*left, *right)] += *value;
  }
}

}  // namespace

std::vector<TGlyphPair> ReadKernTable(std::string_view table, uint32_t glyphCount) {
  const TBytes bytes(table);
  std::unordered_map<uint32_t, int32_t> sums;
  auto version = bytes.U16(0);
  if (!version) return {};
  if (*version == 0) {
    // Windows layout: 16-bit version and count, 6-byte subtable headers.
    auto tableCount = bytes.U16(2);
    size_t offset = 4;
    for (uint32_t t = 0; tableCount && t < *tableCount; ++t) {
      auto length = bytes.U16(offset + 2);
      auto coverage = bytes.U16(offset + 4);
      if (!length || !coverage) break;
      const bool horizontal = (*coverage & 0x1) != 0;
      const bool minimum = (*coverage & 0x2) != 0;
      const bool crossStream = (*coverage & 0x4) != 0;
      const int format = *coverage >> 8;
      size_t size = *length;
      if (format == 0) {
        // Only plain horizontal kerning is taken; minimum values and cross-stream shifts are not
        // amounts to add to an advance.
        if (horizontal && !minimum && !crossStream) ReadKernFormat0(bytes, offset + 6, glyphCount, sums);
        auto pairCount = bytes.U16(offset + 6);
        // Computed for skipped format-0 subtables too, because the next header is found through
        // it. With 11000 pairs the real size is 14 + 66000 = 66014 bytes, which a 16-bit length
        // field can only hold as 478.
        if (pairCount) size = std::max<size_t>(size, 14 + size_t(*pairCount) * 6);
      }
      // A size below the 6-byte header could not lead to a next subtable, and zero would read the
      // same one again.
      if (size < 6) break;
      offset += size;
    }
  } else if (*version == 1 && bytes.U16(2) == 0) {
    // The 32-bit layout: version 1.0, 32-bit count, 8-byte subtable headers.
    auto tableCount = bytes.U32(4);
    size_t offset = 8;
    for (uint32_t t = 0; tableCount && t < *tableCount; ++t) {
      auto length = bytes.U32(offset);
      auto coverage = bytes.U16(offset + 4);
      if (!length || !coverage || *length < 8) break;
      const bool vertical = (*coverage & 0x8000) != 0;
      const bool crossStream = (*coverage & 0x4000) != 0;
      const bool variation = (*coverage & 0x2000) != 0;
      // In this layout the format is the low byte of the coverage field and the flags are in the
      // high one, the reverse of the layout above.
      if ((*coverage & 0xFF) == 0 && !vertical && !crossStream && !variation)
        ReadKernFormat0(bytes, offset + 8, glyphCount, sums);
      offset += *length;
    }
  }
  return SortedPairs(sums, false);
}

// --- GPOS -------------------------------------------------------------------------------

namespace {

constexpr uint32_t kKernTag = 0x6B65726E;  // 'kern'
constexpr uint16_t kPairLookup = 2;
constexpr uint16_t kExtensionLookup = 9;

// Works for a single Read call: the sums and the step count build up in the object and are not
// reset. Read picks the lookups, ReadLookup walks their subtables, and the two pair readers feed
// Add.
class TGposReader {
 public:
  TGposReader(std::string_view table, const std::vector<bool>& wanted, const TPairLimits& limits)
      : Bytes(table), Wanted(wanted), Limits(limits) {}

  std::vector<TGlyphPair> Read() {
    auto major = Bytes.U16(0);
    // The script list is not consulted, so `kern` features of different scripts and languages are
    // taken together.
    auto featureList = Bytes.U16(6);
    auto lookupList = Bytes.U16(8);
    if (!major || *major != 1 || !featureList || !lookupList) return {};
    auto lookupCount = Bytes.U16(*lookupList);
    if (!lookupCount) return {};
    for (uint16_t index : LookupsToRead(*featureList, *lookupList, *lookupCount)) {
      auto offset = Bytes.U16(*lookupList + 2 + size_t(index) * 2);
      if (!offset) continue;
      ReadLookup(size_t(*lookupList) + *offset);
      // Running out of budget is no failure: the pairs summed so far are still returned.
      if (Exhausted()) break;
    }
    return SortedPairs(Sums, true);
  }

 private:
  bool Wants(uint32_t glyph) const { return glyph < Wanted.size() && Wanted[glyph]; }
  bool Exhausted() const { return Steps > Limits.MaxSteps || Sums.size() >= Limits.MaxPairs; }
  // The call that goes over the limit returns false and also makes Exhausted true, so inner loops
  // stop first and the outer ones follow. With a limit of 100 the 101st call is refused.
  bool Step() { return ++Steps <= Limits.MaxSteps; }

  // The lookups of every `kern` feature, in lookup order (the order they apply in), each
  // once; every pair lookup when the font has no such feature.
  std::vector<uint16_t> LookupsToRead(size_t featureList, size_t lookupList, uint16_t lookupCount) {
    std::vector<uint16_t> lookups;
    bool hasKernFeature = false;
    auto featureCount = Bytes.U16(featureList);
    for (uint32_t f = 0; featureCount && f < *featureCount; ++f) {
      size_t record = featureList + 2 + size_t(f) * 6;
      auto tag = Bytes.U32(record);
      auto offset = Bytes.U16(record + 4);
      if (!tag || !offset) break;
      if (*tag != kKernTag) continue;
      hasKernFeature = true;
      size_t feature = featureList + *offset;
      auto indexCount = Bytes.U16(feature + 2);
      for (uint32_t i = 0; indexCount && i < *indexCount; ++i) {
        auto index = Bytes.U16(feature + 4 + size_t(i) * 2);
        if (!index) break;
        if (*index < lookupCount) lookups.push_back(*index);
      }
    }
    if (!hasKernFeature) {
      for (uint16_t i = 0; i < lookupCount; ++i) {
        auto offset = Bytes.U16(lookupList + 2 + size_t(i) * 2);
        if (!offset) break;
        auto type = Bytes.U16(lookupList + *offset);
        // An extension lookup names its real type only in its subtables, so it is taken here and
        // ReadLookup sorts out those that hold no pairs.
        if (type == kPairLookup || type == kExtensionLookup) lookups.push_back(i);
      }
    }
    // Several features often share a lookup; without removing duplicates its amounts would be
    // added more than once.
    std::sort(lookups.begin(), lookups.end());
    lookups.erase(std::unique(lookups.begin(), lookups.end()), lookups.end());
    return lookups;
  }

  void ReadLookup(size_t lookup) {
    auto type = Bytes.U16(lookup);
    auto subtableCount = Bytes.U16(lookup + 4);
    if (!type || !subtableCount) return;
    if (*type != kPairLookup && *type != kExtensionLookup) return;
    // What the lookup's earlier subtables already decided: whole first glyphs (a class
    // subtable covers every second glyph) and single pairs (a pair-list subtable).
    DecidedFirst.clear();
    // Cleared for each lookup because the two levels combine differently: within a lookup the
    // first subtable that decides a pair wins, while amounts from separate lookups add up.
    DecidedPairs.clear();
    for (uint32_t s = 0; s < *subtableCount && !Exhausted(); ++s) {
      auto offset = Bytes.U16(lookup + 6 + size_t(s) * 2);
      if (!offset) break;
      size_t subtable = lookup + *offset;
      if (*type == kExtensionLookup) {
        auto format = Bytes.U16(subtable);
        auto innerType = Bytes.U16(subtable + 2);
        auto innerOffset = Bytes.U32(subtable + 4);
        if (format != 1 || innerType != kPairLookup || !innerOffset) continue;
        // The 32-bit offset counts from the extension subtable itself, not from the lookup, and so
        // reaches data that 16-bit offsets cannot.
        subtable += *innerOffset;
      }
      ReadPairSubtable(subtable);
    }
  }

  void ReadPairSubtable(size_t subtable) {
    auto format = Bytes.U16(subtable);
    if (format == 1) ReadPairList(subtable);
    else if (format == 2) ReadPairClasses(subtable);
  }

  // Calls `visit(glyph, coverageIndex)` for every glyph of a coverage table.
  template <typename Visit>
  void ForEachCovered(size_t coverage, Visit visit) {
    // The coverage index passed on selects a pair set in ReadPairList. A return inside `visit`
    // skips only that glyph; the walk itself ends when the data or the steps run out.
    auto format = Bytes.U16(coverage);
    auto count = Bytes.U16(coverage + 2);
    if (!format || !count) return;
    if (*format == 1) {
      for (uint32_t i = 0; i < *count && Step(); ++i) {
        auto glyph = Bytes.U16(coverage + 4 + size_t(i) * 2);
        if (!glyph) return;
        visit(*glyph, i);
      }
    } else if (*format == 2) {
      for (uint32_t r = 0; r < *count; ++r) {
        size_t record = coverage + 4 + size_t(r) * 6;
        auto start = Bytes.U16(record);
        auto end = Bytes.U16(record + 2);
        auto startIndex = Bytes.U16(record + 4);
        if (!start || !end || !startIndex) return;
        // The counter is wider than the 16-bit `end`, so a range ending at 0xFFFF still
        // terminates. Glyphs past Wanted cannot be asked for and cost no steps. A range from 10 to
        // 12 with start index 4 gives glyph 11 the index 5.
        for (uint32_t glyph = *start; glyph <= *end && glyph < Wanted.size(); ++glyph) {
          if (!Step()) return;
          visit(static_cast<uint16_t>(glyph), uint32_t(*startIndex) + (glyph - *start));
        }
      }
    }
  }

  // The class of every glyph under a class definition table (0 for glyphs it omits).
  std::vector<uint16_t> ReadClasses(size_t classDef) {
    // Sized like Wanted, so a glyph that passed Wants can index the result directly.
    std::vector<uint16_t> classes(Wanted.size(), 0);
    auto format = Bytes.U16(classDef);
    if (format == 1) {
      auto start = Bytes.U16(classDef + 2);
      auto count = Bytes.U16(classDef + 4);
      for (uint32_t i = 0; start && count && i < *count && Step(); ++i) {
        auto value = Bytes.U16(classDef + 6 + size_t(i) * 2);
        if (!value) break;
        const uint32_t glyph = uint32_t(*start) + i;
        if (glyph < classes.size()) classes[glyph] = *value;
      }
    } else if (format == 2) {
      auto count = Bytes.U16(classDef + 2);
      for (uint32_t r = 0; count && r < *count; ++r) {
        size_t record = classDef + 4 + size_t(r) * 6;
        auto start = Bytes.U16(record);
        auto end = Bytes.U16(record + 2);
        auto value = Bytes.U16(record + 4);
        if (!start || !end || !value) break;
        for (uint32_t glyph = *start; glyph <= *end && glyph < classes.size(); ++glyph) {
          // A half-filled result does no harm to the amounts: the coverage walk that follows needs
          // Step as well, and visits nothing once the limit is passed.
          if (!Step()) return classes;
          classes[glyph] = *value;
        }
      }
    }
    return classes;
  }

  // The offset of XAdvance inside a value record, or nullopt when the record has none.
  static std::optional<size_t> XAdvanceOffset(uint16_t valueFormat) {
    if (!(valueFormat & 0x4)) return std::nullopt;
    // Fields are stored in bit order and only when their bit is set, so just the two placement
    // bits can come before XAdvance. Format 0x5 puts it at byte 2 of a 4-byte record.
    return size_t(std::popcount(unsigned(valueFormat & 0x3))) * 2;
  }
  static size_t ValueSize(uint16_t valueFormat) {
    return size_t(std::popcount(unsigned(valueFormat & 0xFF))) * 2;
  }

  void Add(uint16_t first, uint16_t second, int32_t amount) {
    if (amount == 0) return;
    // At the pair limit new pairs are turned away, but a known pair still takes further amounts. A
    // sum that returns to zero stays in the map until Read drops it.
    auto found = Sums.find(PairKey(first, second));
    if (found != Sums.end()) found->second += amount;
    else if (Sums.size() < Limits.MaxPairs) Sums.emplace(PairKey(first, second), amount);
  }

  // Format 1: a list of second glyphs with values for each covered first glyph.
  void ReadPairList(size_t subtable) {
    auto coverage = Bytes.U16(subtable + 2);
    auto format1 = Bytes.U16(subtable + 4);
    auto format2 = Bytes.U16(subtable + 6);
    auto setCount = Bytes.U16(subtable + 8);
    if (!coverage || !format1 || !format2 || !setCount) return;
    const auto advance = XAdvanceOffset(*format1);
    // The second glyph's value is not used, but its size counts in the step from one record to the
    // next. Formats 0x4 and 0 give 2 + 2 + 0 = 4 bytes.
    const size_t recordSize = 2 + ValueSize(*format1) + ValueSize(*format2);
    ForEachCovered(subtable + *coverage, [&](uint16_t first, uint32_t index) {
      if (index >= *setCount || !Wants(first) || DecidedFirst.count(first)) return;
      auto setOffset = Bytes.U16(subtable + 10 + size_t(index) * 2);
      if (!setOffset) return;
      const size_t set = subtable + *setOffset;
      auto valueCount = Bytes.U16(set);
      for (uint32_t i = 0; valueCount && i < *valueCount && Step(); ++i) {
        const size_t record = set + 2 + size_t(i) * recordSize;
        auto second = Bytes.U16(record);
        if (!second || !Bytes.Has(record, recordSize)) return;
        // The pair is marked before its value is looked at, so an entry with a zero amount or no
        // XAdvance still blocks later subtables of this lookup.
        if (!DecidedPairs.insert(PairKey(first, *second)).second) continue;
        if (!Wants(*second) || !advance) continue;
        Add(first, *second, Bytes.S16(record + 2 + *advance).value_or(0));
      }
    });
  }

  // Format 2: values by (class of the first glyph, class of the second glyph). A covered
  // first glyph is decided for every second glyph, including the zero entries.
  void ReadPairClasses(size_t subtable) {
    auto coverage = Bytes.U16(subtable + 2);
    auto format1 = Bytes.U16(subtable + 4);
    auto format2 = Bytes.U16(subtable + 6);
    auto classDef1 = Bytes.U16(subtable + 8);
    auto classDef2 = Bytes.U16(subtable + 10);
    auto class1Count = Bytes.U16(subtable + 12);
    auto class2Count = Bytes.U16(subtable + 14);
    if (!coverage || !format1 || !format2 || !classDef1 || !classDef2 || !class1Count ||
        !class2Count)
      return;
    const auto advance = XAdvanceOffset(*format1);
    const size_t recordSize = ValueSize(*format1) + ValueSize(*format2);
    const size_t matrix = subtable + 16;
    // Checks the whole matrix once, before the costlier class tables are read: 3 by 4 classes with
    // 2-byte records need 24 bytes.
    if (!Bytes.Has(matrix, size_t(*class1Count) * *class2Count * recordSize)) return;
    const std::vector<uint16_t> classes1 = ReadClasses(subtable + *classDef1);
    const std::vector<uint16_t> classes2 = ReadClasses(subtable + *classDef2);
    std::vector<uint16_t> seconds;
    // Collected once, so that each first glyph goes through only the wanted second glyphs. Glyphs
    // whose class lies outside the matrix are left out here, which keeps the record offsets below
    // inside it.
    for (uint32_t glyph = 0; glyph < Wanted.size(); ++glyph)
      if (Wanted[glyph] && classes2[glyph] < *class2Count) seconds.push_back(static_cast<uint16_t>(glyph));

    ForEachCovered(subtable + *coverage, [&](uint16_t first, uint32_t) {
      // The insertion comes before the tests for class and XAdvance, so a covered glyph counts as
      // decided even when this subtable gives it no amount.
      if (!Wants(first) || !DecidedFirst.insert(first).second) return;
      const uint16_t class1 = classes1[first];
      if (class1 >= *class1Count || !advance) return;
      // With 4 second classes and 2-byte records, class 2 starts 16 bytes into the matrix, and
      // second class 3 lies 6 bytes further on.
      const size_t row = matrix + size_t(class1) * *class2Count * recordSize;
      for (uint16_t second : seconds) {
        if (!Step()) return;
        // A pair that an earlier pair list of the same lookup decided keeps that value; such lists
        // hold the exceptions to the class values.
        if (DecidedPairs.count(PairKey(first, second))) continue;
        const size_t record = row + size_t(classes2[second]) * recordSize;
        Add(first, second, Bytes.S16(record + *advance).value_or(0));
      }
    });
  }

  TBytes Bytes;
  // Held by reference, so the caller's vector must outlive the reader; ReadGposPairs uses it up
  // within one expression.
  const std::vector<bool>& Wanted;
  TPairLimits Limits;
  uint64_t Steps = 0;
  std::unordered_map<uint32_t, int32_t> Sums;
  std::unordered_set<uint16_t> DecidedFirst;
  std::unordered_set<uint32_t> DecidedPairs;
};

}  // namespace

std::vector<TGlyphPair> ReadGposPairs(std::string_view table, const std::vector<bool>& wanted,
                                      const TPairLimits& limits) {
  return TGposReader(table, wanted, limits).Read();
}

// --- cmap -------------------------------------------------------------------------------

std::vector<TCmapEncoding> ReadCmapEncodings(std::string_view table) {
  const TBytes bytes(table);
  std::vector<TCmapEncoding> encodings;
  auto count = bytes.U16(2);
  for (uint32_t i = 0; count && i < *count; ++i) {
    const size_t record = 4 + size_t(i) * 8;
    auto platform = bytes.U16(record);
    auto encoding = bytes.U16(record + 2);
    auto offset = bytes.U32(record + 4);
    if (!platform || !encoding || !offset) break;
    // The subtable's first 16 bits are its format number. An offset beyond the table gives 0 and
    // the encoding is still listed, so 0 does not prove that a format-0 subtable is there.
    encodings.push_back({*platform, *encoding, bytes.U16(*offset).value_or(0)});
  }
  return encodings;
}

bool HasOnlySymbolCmap(const std::vector<TCmapEncoding>& encodings) {
  bool symbol = false;
  for (const TCmapEncoding& e : encodings) {
    // Platform 3 with encoding 0 is the symbol map, and one Unicode map beside it settles the
    // answer as false. Records of other kinds don't count either way: 3/0 with 1/0 gives true, 3/0
    // with 3/1 gives false, and an empty list gives false.
    if (e.Platform == 3 && e.Encoding == 0) symbol = true;
    else if (e.Platform == 0 || (e.Platform == 3 && (e.Encoding == 1 || e.Encoding == 10)))
      return false;
  }
  return symbol;
}

}  // namespace qlx::platform::sfnt
