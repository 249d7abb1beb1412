#include "foundation/text/TabTables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace qlx {
namespace {

TEST(TabStopTest, PackedValuesRoundTrip) {
  struct Case {
    int32_t position, kind, leader;
    int32_t wantPosition;
  };
  const Case cases[] = {
      {0, 1, 2, 15},          {15, 0, 0, 15},        {16, 0, 0, 16},
      {-400, 4, 3, 15},       {720, 3, 1, 720},      {0xFFFFFF, 2, 3, 0xFFFFFF},
      {0x1000010, 0, 0, 16},  // masked to 24 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "position " << c.position << " kind " << c.kind << " leader " << c.leader);
    const TTabStopParts parts = DecodeTabStop(EncodeTabStop(c.position, c.kind, c.leader));
    EXPECT_EQ(parts.Position, c.wantPosition);
    EXPECT_EQ(parts.Kind, c.kind);
    EXPECT_EQ(parts.Leader, c.leader);
  }
  // Kind and leader keep only their four bits each; a leader code a reader stored survives.
  const TTabStopParts masked = DecodeTabStop(EncodeTabStop(1440, 0x15, 0x1F));
  EXPECT_EQ(masked.Kind, 5);
  EXPECT_EQ(masked.Leader, 15);
  EXPECT_EQ(EncodeTabStop(1440, 2, 1), 0x120005A0u);
}

TEST(TabTableTest, AddFindRemoveAndSort) {
  TTabTable table;
  AddTabStopParts(table, 2000, 0, 0);
  AddTabStopParts(table, 720, 1, 0);
  AddTabStopParts(table, 720, 1, 0);  // the very same value: kept once
  AddTabStopParts(table, 720, 2, 0);  // same position, other kind: a second stop
  AddTabStop(table, 3u << 24);        // position 0 is moved to 15, kind kept
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(DecodeTabStop(table[3]).Position, 15);
  EXPECT_EQ(DecodeTabStop(table[3]).Kind, 3);

  EXPECT_EQ(IndexOfTabStop(table, 720), 2);  // found from the end
  EXPECT_EQ(IndexOfTabStop(table, 721), -1);
  EXPECT_TRUE(HasTabStop(table, 2000));

  RemoveTabStop(table, 720);
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[1], EncodeTabStop(720, 1, 0));
  RemoveTabStop(table, 999);  // absent: nothing happens
  EXPECT_EQ(table.size(), 3u);

  SortTabStops(table);
  EXPECT_EQ(TabStopPosition(table[0]), 15);
  EXPECT_EQ(TabStopPosition(table[1]), 720);
  EXPECT_EQ(TabStopPosition(table[2]), 2000);
}

TEST(TabTableTest, FullTableRefusesFurtherStops) {
  TTabTable table;
  for (int32_t i = 1; i <= 60; ++i) AddTabStopParts(table, i * 100, 0, 0);
  EXPECT_EQ(table.size(), kMaxTabStops);
  EXPECT_FALSE(HasTabStop(table, 5100));
}

TEST(TabTableTest, NextTabStopSkipsBarTabs) {
  const TTabTable barOnly = {EncodeTabStop(500, 4, 0)};
  EXPECT_EQ(TabStopPosition(NextTabStop(barOnly, 0)), 0xFFFFFF);

  const TTabTable table = {EncodeTabStop(2000, 0, 0), EncodeTabStop(800, 4, 0), EncodeTabStop(1000, 2, 1)};
  // Table order, not position order: the first stop beyond the position wins.
  EXPECT_EQ(TabStopPosition(NextTabStop(table, 0)), 2000);
  EXPECT_EQ(TabStopPosition(NextTabStop(table, 2000)), 0xFFFFFF);
  EXPECT_EQ(NextTabStop(TTabTable{EncodeTabStop(1000, 2, 1)}, 999), EncodeTabStop(1000, 2, 1));
}

TEST(TabManagerTest, InterningGivesOneIndexPerTable) {
  TTabManager tabs;
  EXPECT_EQ(tabs.InternTable({}), 0);
  const TTabTable ascending = {EncodeTabStop(720, 0, 0), EncodeTabStop(1440, 0, 0)};
  const TTabTable descending = {EncodeTabStop(1440, 0, 0), EncodeTabStop(720, 0, 0)};
  const TTabTable otherLeader = {EncodeTabStop(720, 0, 1), EncodeTabStop(1440, 0, 0)};

  const int32_t a = tabs.InternTable(ascending);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(tabs.InternTable(ascending), a);
  const int32_t d = tabs.InternTable(descending);
  EXPECT_NE(d, a);
  EXPECT_NE(tabs.InternTable(otherLeader), a);
  EXPECT_EQ(tabs.InternTable(descending), d);

  // The registry keeps its own copy: the caller's table may change afterwards.
  TTabTable scratch = ascending;
  const int32_t s = tabs.InternTable(scratch);
  scratch.push_back(EncodeTabStop(5000, 0, 0));
  ASSERT_NE(tabs.TableAt(s), nullptr);
  EXPECT_EQ(*tabs.TableAt(s), ascending);

  EXPECT_EQ(tabs.TableAt(0), nullptr);  // slot 0 is the work table, never a paragraph's own
  EXPECT_EQ(tabs.TableAt(-32768), nullptr);
  EXPECT_EQ(tabs.TableAt(tabs.Count()), nullptr);
}

TEST(TabManagerTest, IndexesNeverOutgrowTheSixteenBitProperty) {
  TTabManager tabs;
  int32_t last = 0;
  for (int32_t i = 1; i <= kMaxTabTableIndex; ++i) last = tabs.InternTable({EncodeTabStop(i + 15, 0, 0)});
  EXPECT_EQ(last, kMaxTabTableIndex);
  EXPECT_EQ(tabs.InternTable({EncodeTabStop(0x7FFFFF, 0, 0)}), 0);
  EXPECT_EQ(tabs.InternTable({EncodeTabStop(16, 0, 0)}), 1);  // existing tables still found
}

std::vector<int32_t> Positions(const TTabTable& table) {
  std::vector<int32_t> out;
  for (TTabStop stop : table) out.push_back(TabStopPosition(stop));
  return out;
}

std::vector<int32_t> Multiples(int32_t from, int32_t to, int32_t step) {
  std::vector<int32_t> out;
  for (int32_t p = from; p <= to; p += step) out.push_back(p);
  return out;
}

// A registry holding three own tables at indexes 1, 2 and 3.
constexpr int32_t kBarAndLeft = 1;    // 1000 left, 2000 bar
constexpr int32_t kBeyondRight = 2;   // 40000 right only
constexpr int32_t kNearAndBeyond = 3; // 900, then 40000 right

void InternSampleTables(TTabManager& tabs) {
  ASSERT_EQ(tabs.InternTable({EncodeTabStop(1000, 0, 0), EncodeTabStop(2000, 4, 0)}), kBarAndLeft);
  ASSERT_EQ(tabs.InternTable({EncodeTabStop(40000, 2, 0)}), kBeyondRight);
  ASSERT_EQ(tabs.InternTable({EncodeTabStop(900, 0, 0), EncodeTabStop(40000, 2, 0)}), kNearAndBeyond);
}

TEST(TabManagerTest, EffectiveStopsAppendDefaultsAfterOwnStops) {
  std::vector<int32_t> fromOwn = {1000};
  for (int32_t p : Multiples(1440, 31680, 720)) fromOwn.push_back(p);

  struct Case {
    const char* name;
    TTabContext context;
    std::vector<int32_t> want;
  };
  const Case cases[] = {
      {"defaults only, 44 stops past the table limit", {0, 0, 720}, Multiples(720, 31680, 720)},
      {"bar skipped, defaults continue after own stop", {kBarAndLeft, 0, 720}, fromOwn},
      {"right indent shortens the defaults", {0, 30000, 720}, {720, 1440}},
      {"right indent beyond the page keeps one default", {0, 40000, 720}, {720}},
      {"first own stop beyond the limit is kept, defaults stop", {kBeyondRight, 0, 720}, {40000}},
      // The stop that ends the copy still counts as the last one, so no defaults follow.
      {"a later stop beyond the limit ends the copy", {kNearAndBeyond, 0, 720}, {900}},
      {"unknown index counts as no own stops", {-32768, 0, 10000}, {10000, 20000, 30000}},
      {"index past the registry counts as no own stops", {99, 0, 10000}, {10000, 20000, 30000}},
      {"a default width of one twip keeps stops the margin distance apart", {0, 0, 1}, Multiples(15, 31680, 15)},
      {"and so does a width just below it", {0, 0, 14}, Multiples(15, 31680, 15)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTabManager tabs;
    InternSampleTables(tabs);
    tabs.PrepareTabStops(c.context);
    EXPECT_EQ(Positions(tabs.WorkTable()), c.want);
  }
}

TEST(TabManagerTest, WorkTableIsReusedForTheSameIndexAndWidth) {
  TTabManager tabs;
  tabs.PrepareTabStops({0, 0, 720});
  ASSERT_EQ(tabs.WorkTable().size(), 44u);
  // Same index and width, other right indent: the cache key does not see the indent.
  tabs.PrepareTabStops({0, 30000, 720});
  EXPECT_EQ(tabs.WorkTable().size(), 44u);
  tabs.PrepareTabStops({0, 30000, 1440});
  EXPECT_EQ(Positions(tabs.WorkTable()), (std::vector<int32_t>{1440}));
}

}  // namespace
}  // namespace qlx
