/*
 * Checks how border sets are stored once and shared by index, and how two competing borders are
 * ranked. Interning normalizes a candidate, looks for an equal entry and returns its index, adding
 * an entry when there is none; index 0 is the set without borders from the start. Reading goes
 * back through that index, and an index outside the table yields the empty set. The ranking is
 * independent of the table and works on two single borders, with optional per-cell flags as a
 * tie-break.
 */
#include "engine/model/formats/BorderSets.h"

#include "engine/model/document/ModelConstants.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

// Draws the sides with indexes 0 to 3 and leaves Between undrawn as initialization made it. The
// "between drawn" case depends on this, since drawing it must yield a different set.
TBorderSet BoxedSet(int32_t space) {
  TBorderSet set;
  InitBorderSet(set);
  for (int side = 0; side < 4; ++side) {
    TBorder& b = set[static_cast<TBorderSide>(side)];
    b.Style = kBorderStyleSingle;
    b.Width = 15;
    b.Color = 0;
    b.Space = space;
  }
  return set;
}

TEST(BorderSetsTest, FreshSetAndEntryZeroMeanNoBorders) {
  TBorderSet set;
  InitBorderSet(set);
  for (const TBorder& b : set.Sides) {
    EXPECT_EQ(b.Style, kBorderStyleNone);
    // The colour is stored signed while kColorAuto is unsigned, so the cast keeps the comparison
    // within one type.
    EXPECT_EQ(static_cast<uint32_t>(b.Color), kColorAuto);
    EXPECT_EQ(b.Space, 80);
    EXPECT_EQ(b.Width, 0);
    EXPECT_EQ(b.Extra, (std::array<int32_t, 3>{0, 0, 0}));
  }
  TBorderSetTable table;
  EXPECT_EQ(table.Count(), 1);
  EXPECT_EQ(table.Intern(set), 0);
  // Widths, colours and spaces of absent borders do not matter.
  set[TBorderSide::Left].Width = 40;
  set[TBorderSide::Top].Space = 500;
  set[TBorderSide::Between].Color = 0x0000FF;
  EXPECT_EQ(table.Intern(set), 0);
  EXPECT_EQ(table.Count(), 1);
  // The engine-wide table starts the same way and interns like any other.
  EXPECT_EQ(GetBorderSet(0)[TBorderSide::Bottom].Style, kBorderStyleNone);
  // The engine-wide table outlives a single test, so its index is checked against 0 and against
  // itself, not against a fixed number such as the 1 a fresh table would give.
  const int32_t boxed = InternBorderSet(BoxedSet(120));
  EXPECT_GT(boxed, 0);
  EXPECT_EQ(InternBorderSet(BoxedSet(120)), boxed);
  EXPECT_EQ(GetBorderSet(boxed)[TBorderSide::Left].Space, 120);
}

TEST(BorderSetsTest, InterningMatchesAndClamps) {
  struct Case {
    const char* name;
    void (*change)(TBorderSet&);
    bool sameAsBase;
  };
  // Between's own space and the extra words take no part in matching. A space of 9999 is cut to
  // 620 before the lookup, but 620 still differs from the base's 100, so that row gets a new
  // entry.
  const Case cases[] = {
      {"identical", [](TBorderSet&) {}, true},
      {"between space differs", [](TBorderSet& s) { s[TBorderSide::Between].Space = 300; }, true},
      {"extra words differ", [](TBorderSet& s) { s[TBorderSide::Top].Extra = {1, 2, 3}; }, true},
      {"space beyond the limit", [](TBorderSet& s) { s[TBorderSide::Right].Space = 9999; }, false},
      {"width differs", [](TBorderSet& s) { s[TBorderSide::Bottom].Width = 30; }, false},
      {"colour differs", [](TBorderSet& s) { s[TBorderSide::Left].Color = 0xFF; }, false},
      {"style differs", [](TBorderSet& s) { s[TBorderSide::Left].Style = 3; }, false},
      {"between drawn", [](TBorderSet& s) { s[TBorderSide::Between].Style = kBorderStyleSingle; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new table for each row makes the base land on index 1 and keeps entries of earlier rows
    // from matching.
    TBorderSetTable table;
    const int32_t base = table.Intern(BoxedSet(100));
    EXPECT_EQ(base, 1);
    TBorderSet other = BoxedSet(100);
    c.change(other);
    const int32_t index = table.Intern(other);
    EXPECT_EQ(index == base, c.sameAsBase);
    EXPECT_EQ(table.Intern(other), index);  // interning is stable
  }
}

TEST(BorderSetsTest, StoredSpacesAreClamped) {
  struct Case {
    int32_t space, stored;
  };
  // Spaces are held to the range 0 to 620, both ends included: 700 is stored as 620 and -5 as 0.
  const Case cases[] = {{700, 620}, {-5, 0}, {620, 620}, {0, 0}, {80, 80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.space);
    TBorderSetTable table;
    TBorderSet set = BoxedSet(c.space);
    // An undrawn Between border still gets a space when stored, and the odd value 7 proves that it
    // is overwritten rather than kept.
    set[TBorderSide::Between].Space = 7;
    const TBorderSet& stored = table.Get(table.Intern(set));
    EXPECT_EQ(stored[TBorderSide::Left].Space, c.stored);
    EXPECT_EQ(stored[TBorderSide::Between].Space, c.stored);  // taken from the top border
    // A second candidate with the same unclamped space finds the clamped entry.
    EXPECT_EQ(table.Intern(set), 1);
  }
}

TEST(BorderSetsTest, UnknownIndexesReadAsNoBorders) {
  TBorderSetTable table;
  table.Intern(BoxedSet(100));
  EXPECT_EQ(table.Get(1)[TBorderSide::Top].Style, kBorderStyleSingle);
  // With two entries in the table, 2 is the first index past the end; it and the negative index
  // must both fall back to entry 0 instead of reading out of bounds.
  EXPECT_EQ(table.Get(2)[TBorderSide::Top].Style, kBorderStyleNone);
  EXPECT_EQ(table.Get(-1)[TBorderSide::Top].Style, kBorderStyleNone);
}

TBorder Line(int32_t style, int32_t width, int32_t color) {
  TBorder b;
  b.Style = style;
  b.Width = width;
  b.Color = color;
  return b;
}

TEST(BorderSetsTest, BorderPrecedence) {
  const int32_t red = 0x0000FF, black = 0, white = 0xFFFFFF, automatic = static_cast<int32_t>(kColorAuto);
  // As a style, the undefined value marks a border that is mixed. It ranks below a definite one,
  // and two mixed borders tie whatever their widths.
  const int32_t mixed = kUndefined32;
  struct Case {
    const char* name;
    TBorder a, b;
    int want;
  };
  const Case cases[] = {
      {"both mixed", Line(mixed, 10, 0), Line(mixed, 20, 0), 0},
      {"a mixed", Line(mixed, 10, 0), Line(1, 10, 0), -1},
      {"b mixed", Line(1, 10, 0), Line(mixed, 10, 0), 1},
      {"both none", Line(255, 10, red), Line(255, 40, black), 0},
      {"wider wins", Line(1, 30, white), Line(1, 15, black), 1},
      {"narrower loses", Line(3, 15, black), Line(3, 30, white), -1},
      {"same colour", Line(1, 30, red), Line(1, 30, red), 0},
      {"black beats red", Line(1, 30, red), Line(1, 30, black), -1},
      {"black beats red, either side", Line(1, 30, black), Line(1, 30, red), 1},
      {"automatic counts as black", Line(1, 30, automatic), Line(1, 30, red), 1},
      {"single beats double", Line(1, 10, 0), Line(3, 60, 0), 1},
      {"double loses to single", Line(3, 60, 0), Line(1, 10, 0), -1},
      {"neither single", Line(3, 60, 0), Line(7, 10, 0), -1},
      {"none against single", Line(255, 0, 0), Line(1, 10, 0), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CompareBorders(c.a, c.b), c.want);
  }

  // Equal style and width: the cell whose flag is clear wins before colours count.
  const uint8_t set = 1, clear = 0;
  const TBorder redLine = Line(1, 30, red), blackLine = Line(1, 30, black);
  // On colour alone red loses to black, as the "black beats red" row shows, so the 1 here comes
  // from the flags. With both flags set, two lines further down, they cancel out and colour
  // decides again.
  EXPECT_EQ(CompareBorders(redLine, blackLine, &clear, &set), 1);
  EXPECT_EQ(CompareBorders(blackLine, redLine, &set, &clear), -1);
  EXPECT_EQ(CompareBorders(redLine, blackLine, &set, &set), -1);
  EXPECT_EQ(CompareBorders(redLine, Line(1, 40, red), &clear, &set), -1);  // width first
}

}  // namespace
}  // namespace qlx
