/*
 * Pins down the arithmetic on document positions and ranges: ordering, building, membership,
 * intersection and symmetric difference. Positions compare by paragraph and then offset, and
 * ranges are half-open, so the end lies outside unless an inclusive query is used. Most tests run
 * tables of cases through the function and compare ranges as text. Output ranges are sometimes
 * filled with stale values first, to show that the results do not depend on them.
 */
#include "engine/model/DocPos.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

TDocRange R(int32_t sp, int32_t so, int32_t ep, int32_t eo) {
  TDocRange r;
  MakeRange(sp, so, ep, eo, r);
  return r;
}

// Leaves out page and line, so comparisons through this text see paragraph and offset only.
std::string Str(const TDocRange& r) {
  return "(" + std::to_string(r.Start.Par) + "," + std::to_string(r.Start.Offset) + ")-(" + std::to_string(r.End.Par) +
         "," + std::to_string(r.End.Offset) + ")";
}

TEST(DocPos, OrderingByParagraphThenOffsetIgnoresPageAndLine) {
  struct Case {
    TDocPos a, b;
    // Exactly -1, 0 or 1, not just a sign, since the swapped call is compared with the negated
    // value.
    int order;
  } cases[] = {
      {{1, 5, 0, 0}, {1, 5, 0, 0}, 0},   {{1, 5, 0, 0}, {1, 6, 0, 0}, -1}, {{2, 0, 0, 0}, {1, 99, 0, 0}, 1},
      {{1, 5, 3, 4}, {1, 5, 9, 9}, 0},   {{-1, 0, 0, 0}, {0, 0, 0, 0}, -1}, {{0, 7, 0, 0}, {1, 0, 0, 0}, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ComparePos(c.a, c.b), c.order);
    EXPECT_EQ(ComparePos(c.b, c.a), -c.order);
  }
}

TEST(DocPos, BuildersAndMembership) {
  TDocRange r;
  // A stale page number that has to be gone by the time ClearRange has run.
  r.Start.Page = 7;
  MakeCharRange(3, 4, r);
  EXPECT_EQ(Str(r), "(3,4)-(3,5)");
  MakeCollapsedRange(2, 9, r);
  EXPECT_TRUE(IsRangeEmpty(r));
  // The end is offset plus length, 10 + 5 = 15; the two 99s must not show up in the result.
  TPosLenRecord word{6, 10, 99, 99, 5};
  MakeRangeFromPosLen(word, r);
  EXPECT_EQ(Str(r), "(6,10)-(6,15)");
  ClearRange(r);
  EXPECT_EQ(Str(r), "(0,0)-(0,0)");
  EXPECT_EQ(r.Start.Page, 0);

  const TDocRange span = R(1, 5, 2, 3);
  EXPECT_TRUE(IsPosInRange({1, 5}, span));
  EXPECT_FALSE(IsPosInRange({2, 3}, span));
  EXPECT_TRUE(IsPosInRangeInclusive({2, 3}, span));
  EXPECT_FALSE(IsPosInRangeInclusive({1, 4}, span));
  EXPECT_TRUE(RangesEqual(span, R(1, 5, 2, 3)));
}

TEST(DocPos, Intersections) {
  struct Case {
    TDocRange a, b;
    bool nonEmpty;
    const char* result;
  } cases[] = {
      {R(1, 5, 1, 9), R(1, 9, 2, 0), false, "(1,9)-(1,9)"},   // touching only
      {R(1, 5, 1, 9), R(1, 7, 2, 0), true, "(1,7)-(1,9)"},    // overlapping
      {R(0, 0, 5, 0), R(1, 2, 1, 3), true, "(1,2)-(1,3)"},    // inside
      {R(3, 0, 3, 4), R(0, 0, 1, 0), false, "(3,0)-(1,0)"},   // disjoint: start after end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    TDocRange out;
    // Stale content in the output; both argument orders then write to the same range.
    out.Start.Line = 9;
    EXPECT_EQ(IntersectRanges(&out, c.a, c.b), c.nonEmpty);
    EXPECT_EQ(IntersectRanges(&out, c.b, c.a), c.nonEmpty);
    // Ranges that do not overlap still fill the output, even with the start after the end as in
    // (3,0)-(1,0), so callers must go by the returned flag.
    EXPECT_EQ(Str(out), c.result);
    EXPECT_EQ(IntersectRanges(nullptr, c.a, c.b), c.nonEmpty);
  }
}

TEST(DocPos, SymmetricDifference) {
  const TDocRange none{};
  struct Case {
    const char* why;
    TDocRange a, b;
    // How many output ranges are valid. With two, the earlier piece is in the first output
    // whichever argument it came from.
    int count;
    const char* outA;
    const char* outB;
  } cases[] = {
      {"both empty", R(0, 3, 0, 3), R(1, 1, 1, 1), 0, "", ""},
      {"equal", R(0, 1, 0, 4), R(0, 1, 0, 4), 0, "", ""},
      {"first empty", R(0, 3, 0, 3), R(0, 5, 0, 9), 1, "(0,5)-(0,9)", ""},
      {"second empty", R(0, 5, 0, 9), none, 1, "(0,5)-(0,9)", ""},
      {"same start", R(0, 0, 0, 10), R(0, 0, 0, 4), 1, "(0,4)-(0,10)", ""},
      {"same end", R(0, 6, 0, 10), R(0, 2, 0, 10), 1, "(0,2)-(0,6)", ""},
      {"overlap", R(0, 0, 0, 10), R(0, 5, 0, 15), 2, "(0,0)-(0,5)", "(0,10)-(0,15)"},
      {"overlap given the other way", R(0, 5, 0, 15), R(0, 0, 0, 10), 2, "(0,0)-(0,5)", "(0,10)-(0,15)"},
      {"one inside the other", R(0, 0, 0, 20), R(0, 5, 0, 8), 2, "(0,0)-(0,5)", "(0,8)-(0,20)"},
      {"disjoint", R(0, 0, 0, 3), R(2, 0, 2, 3), 2, "(0,0)-(0,3)", "(2,0)-(2,3)"},
      {"touching", R(0, 0, 0, 3), R(0, 3, 0, 6), 2, "(0,0)-(0,3)", "(0,3)-(0,6)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    TDocRange outA{}, outB{};
    const int n = RangeSymmetricDifference(outA, outB, c.a, c.b);
    ASSERT_EQ(n, c.count);
    if (n >= 1) EXPECT_EQ(Str(outA), c.outA);
    if (n == 2) EXPECT_EQ(Str(outB), c.outB);
  }
}

}  // namespace
}  // namespace qlx
