// The kerning readers on hand-made tables: the format quirks real fonts have, the order
// rules of GPOS lookups, and hostile tables that must neither crash nor run away.
#include "platform/posix/SfntTables.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace qlx::platform::sfnt {
namespace {

// A big-endian byte builder for hand-made tables.
struct TBlob {
  std::string Bytes;
  TBlob& U16(uint32_t v) {
    Bytes.push_back(char((v >> 8) & 0xFF));
    Bytes.push_back(char(v & 0xFF));
    return *this;
  }
  TBlob& U32(uint32_t v) { return U16(v >> 16).U16(v & 0xFFFF); }
  TBlob& Tag(const char* tag) {
    Bytes.append(tag, 4);
    return *this;
  }
  TBlob& Append(const std::string& more) {
    Bytes += more;
    return *this;
  }
  size_t Size() const { return Bytes.size(); }
};

using TValues = std::vector<std::pair<uint16_t, int16_t>>;

// PairPos format 1 for one first glyph, X-advance values only.
std::string PairList(uint16_t first, const TValues& seconds) {
  TBlob blob;
  const uint32_t pairSet = 12;
  const uint32_t coverage = pairSet + 2 + 4 * uint32_t(seconds.size());
  blob.U16(1).U16(coverage).U16(0x0004).U16(0).U16(1).U16(pairSet);
  blob.U16(uint32_t(seconds.size()));
  for (auto [second, value] : seconds) blob.U16(second).U16(uint16_t(value));
  blob.U16(1).U16(1).U16(first);
  return blob.Bytes;
}

// PairPos format 2 with one class on each side: every covered first glyph gets `value`
// with every second glyph.
std::string PairClasses(uint16_t firstStart, uint16_t firstEnd, int16_t value) {
  TBlob blob;
  blob.U16(2).U16(18).U16(0x0004).U16(0).U16(28).U16(32).U16(1).U16(1).U16(uint16_t(value));
  blob.U16(2).U16(1).U16(firstStart).U16(firstEnd).U16(0);  // coverage: one range
  blob.U16(2).U16(0);                                       // class 1: everything class 0
  blob.U16(2).U16(0);                                       // class 2: everything class 0
  return blob.Bytes;
}

std::string Extension(const std::string& inner) {
  return TBlob().U16(1).U16(2).U32(8).Append(inner).Bytes;
}

std::string Lookup(uint16_t type, const std::vector<std::string>& subtables) {
  TBlob blob;
  blob.U16(type).U16(0).U16(uint32_t(subtables.size()));
  uint32_t offset = 6 + 2 * uint32_t(subtables.size());
  for (const std::string& s : subtables) {
    blob.U16(offset);
    offset += uint32_t(s.size());
  }
  for (const std::string& s : subtables) blob.Append(s);
  return blob.Bytes;
}

// A GPOS table; with `kernLookups` a `kern` feature naming those lookups, else no features.
std::string Gpos(const std::vector<std::string>& lookups, const std::vector<uint16_t>* kernLookups) {
  TBlob features;
  if (kernLookups) {
    features.U16(1).Tag("kern").U16(8).U16(0).U16(uint32_t(kernLookups->size()));
    for (uint16_t index : *kernLookups) features.U16(index);
  } else {
    features.U16(0);
  }
  TBlob lookupList;
  lookupList.U16(uint32_t(lookups.size()));
  uint32_t offset = 2 + 2 * uint32_t(lookups.size());
  for (const std::string& l : lookups) {
    lookupList.U16(offset);
    offset += uint32_t(l.size());
  }
  for (const std::string& l : lookups) lookupList.Append(l);
  TBlob gpos;
  gpos.U16(1).U16(0).U16(0).U16(10).U16(10 + uint32_t(features.Size()));
  return gpos.Append(features.Bytes).Append(lookupList.Bytes).Bytes;
}

std::vector<bool> AllGlyphs(size_t count = 100) { return std::vector<bool>(count, true); }

TEST(SfntTables, GposLookupOrderRules) {
  struct Case {
    const char* Name;
    std::string Table;
    std::vector<TGlyphPair> Expected;
  };
  const std::vector<uint16_t> onlySecond = {1};
  const Case cases[] = {
      {"first subtable of a lookup decides a pair",
       Gpos({Lookup(2, {PairList(5, {{6, -10}}), PairList(5, {{6, -20}, {7, -30}})})}, nullptr),
       {{5, 6, -10}, {5, 7, -30}}},
      {"values of different lookups add up",
       Gpos({Lookup(2, {PairList(5, {{6, -10}})}), Lookup(2, {PairList(5, {{6, -5}})})}, nullptr),
       {{5, 6, -15}}},
      {"a class subtable decides every pair of its first glyphs, zero included",
       Gpos({Lookup(2, {PairClasses(5, 5, 0), PairList(5, {{6, -20}}), PairList(8, {{6, -7}})})}, nullptr),
       {{8, 6, -7}}},
      {"only the lookups of the kern feature count",
       Gpos({Lookup(2, {PairList(5, {{6, -10}})}), Lookup(2, {PairList(5, {{7, -3}})})}, &onlySecond),
       {{5, 7, -3}}},
      {"extension lookups reach pair subtables",
       Gpos({Lookup(9, {Extension(PairList(5, {{6, -10}}))})}, nullptr), {{5, 6, -10}}},
      {"other lookup types are ignored", Gpos({Lookup(1, {PairList(5, {{6, -10}})})}, nullptr), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ReadGposPairs(c.Table, AllGlyphs()), c.Expected);
  }
}

TEST(SfntTables, GposKeepsOnlyWantedGlyphs) {
  const std::string table = Gpos({Lookup(2, {PairList(5, {{6, -10}, {7, -11}})})}, nullptr);
  std::vector<bool> wanted = AllGlyphs();
  wanted[7] = false;
  EXPECT_EQ(ReadGposPairs(table, wanted), (std::vector<TGlyphPair>{{5, 6, -10}}));
  wanted[5] = false;
  EXPECT_TRUE(ReadGposPairs(table, wanted).empty());
}

TEST(SfntTables, HostileGposStopsAtItsLimits) {
  // One class pair covering every glyph with every glyph: four billion pairs described in
  // fifty bytes.
  const std::string table = Gpos({Lookup(2, {PairClasses(0, 0xFFFF, -1)})}, nullptr);
  TPairLimits limits;
  limits.MaxPairs = 5000;
  limits.MaxSteps = 200000;
  const std::vector<TGlyphPair> pairs = ReadGposPairs(table, AllGlyphs(65536), limits);
  EXPECT_LE(pairs.size(), limits.MaxPairs);
  EXPECT_FALSE(pairs.empty());
}

TEST(SfntTables, DamagedGposGivesFewerPairsNeverACrash) {
  const std::string good = Gpos({Lookup(2, {PairList(5, {{6, -10}}), PairClasses(1, 9, -3)})}, nullptr);
  ASSERT_FALSE(ReadGposPairs(good, AllGlyphs()).empty());
  // Every truncation and every single-byte corruption of a valid table.
  for (size_t length = 0; length < good.size(); ++length) (void)ReadGposPairs(good.substr(0, length), AllGlyphs());
  for (size_t at = 0; at < good.size(); ++at) {
    for (char value : {'\x00', '\x7F', '\xFF'}) {
      std::string bad = good;
      bad[at] = value;
      (void)ReadGposPairs(bad, AllGlyphs());
    }
  }
  EXPECT_TRUE(ReadGposPairs("", AllGlyphs()).empty());
  EXPECT_TRUE(ReadGposPairs(good, {}).empty());
}

std::string KernFormat0(const std::vector<TGlyphPair>& pairs, uint16_t coverage = 0x0001) {
  TBlob blob;
  const uint32_t length = 14 + 6 * uint32_t(pairs.size());
  blob.U16(0).U16(length & 0xFFFF).U16(coverage);  // the length field is only 16 bits
  blob.U16(uint32_t(pairs.size())).U16(0).U16(0).U16(0);
  for (const TGlyphPair& p : pairs) blob.U16(p.First).U16(p.Second).U16(uint16_t(p.Amount));
  return blob.Bytes;
}

TEST(SfntTables, KernTableLayoutsAndQuirks) {
  // A subtable so large that its length field wrapped, followed by a second one: the pair
  // count, not the length, finds the second.
  std::vector<TGlyphPair> many;
  for (uint16_t i = 0; i < 11000; ++i) many.push_back({uint16_t(i / 100 + 1), uint16_t(i % 100 + 1), -1});
  const std::string wrapped = TBlob().U16(0).U16(2).Append(KernFormat0(many)).Append(KernFormat0({{1, 1, -4}})).Bytes;
  const std::vector<TGlyphPair> pairs = ReadKernTable(wrapped, 200);
  ASSERT_EQ(pairs.size(), many.size());
  EXPECT_EQ(pairs.front(), (TGlyphPair{1, 1, -5}));  // both subtables add up

  const std::string skipped = TBlob()
                                  .U16(0)
                                  .U16(3)
                                  .Append(KernFormat0({{1, 2, -1}}, 0x0000))  // vertical
                                  .Append(KernFormat0({{1, 3, -2}}, 0x0003))  // minimum values
                                  .Append(KernFormat0({{1, 4, -3}}, 0x0005))  // cross-stream
                                  .Bytes;
  EXPECT_TRUE(ReadKernTable(skipped, 200).empty());

  // The 32-bit layout: version 1.0, 32-bit count, 8-byte subtable header.
  TBlob apple;
  apple.U32(0x00010000).U32(1).U32(8 + 8 + 6).U16(0x0000).U16(0);
  apple.U16(1).U16(0).U16(0).U16(0).U16(3).U16(4).U16(uint16_t(-7));
  EXPECT_EQ(ReadKernTable(apple.Bytes, 200), (std::vector<TGlyphPair>{{3, 4, -7}}));

  // Pairs that claim more entries than the table holds, or glyphs the font lacks.
  std::string truncated = TBlob().U16(0).U16(1).Append(KernFormat0({{1, 2, -1}, {1, 3, -2}, {150, 3, -2}})).Bytes;
  EXPECT_EQ(ReadKernTable(truncated, 100), (std::vector<TGlyphPair>{{1, 2, -1}, {1, 3, -2}}));
  truncated.resize(truncated.size() - 8);
  EXPECT_EQ(ReadKernTable(truncated, 100), (std::vector<TGlyphPair>{{1, 2, -1}}));
  EXPECT_TRUE(ReadKernTable("", 100).empty());
  EXPECT_TRUE(ReadKernTable(std::string("\x00\x00\xFF\xFF", 4), 100).empty());
}

TEST(SfntTables, SymbolCmapsAreRecognised) {
  auto cmap = [](std::vector<std::pair<uint16_t, uint16_t>> records) {
    TBlob blob;
    blob.U16(0).U16(uint32_t(records.size()));
    for (auto [platform, encoding] : records) blob.U16(platform).U16(encoding).U32(4 + 8 * uint32_t(records.size()));
    blob.U16(4);
    return ReadCmapEncodings(blob.Bytes);
  };
  EXPECT_TRUE(HasOnlySymbolCmap(cmap({{3, 0}})));
  EXPECT_TRUE(HasOnlySymbolCmap(cmap({{1, 0}, {3, 0}})));
  EXPECT_FALSE(HasOnlySymbolCmap(cmap({{3, 0}, {3, 1}})));
  EXPECT_FALSE(HasOnlySymbolCmap(cmap({{0, 3}, {3, 0}})));
  EXPECT_FALSE(HasOnlySymbolCmap(cmap({{3, 1}})));
  EXPECT_EQ(cmap({{3, 0}}).front().Format, 4);
  // A record whose subtable lies outside the table still counts, with format 0.
  EXPECT_EQ(ReadCmapEncodings(TBlob().U16(0).U16(1).U16(3).U16(0).U32(9999).Bytes).front().Format, 0);
  EXPECT_TRUE(ReadCmapEncodings(TBlob().U16(0).U16(50).Bytes).empty());
}

}  // namespace
}  // namespace qlx::platform::sfnt
