/*
 * Exercises document positions and ranges: how positions compare, and how ranges are built, tested
 * for membership, intersected and split into their differences. A range runs from its start up to,
 * but not including, its end, and the expected values rest on that rule. PosRange builds inputs
 * from bare paragraph and offset numbers, and Str turns a result into text, so a table row can
 * state its range as a string that leaves out page and line.
 */
#include "engine/model/document/DocPos.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

TDocRange PosRange(int32_t sp, int32_t so, int32_t ep, int32_t eo) {
  TDocRange r;
  MakeRange(sp, so, ep, eo, r);
  return r;
}

std::string Str(const TDocRange& r) {
  return "(" + std::to_string(r.Start.Par) + "," + std::to_string(r.Start.Offset) + ")-(" + std::to_string(r.End.Par) +
         "," + std::to_string(r.End.Offset) + ")";
}

TEST(DocPos, OrderingByParagraphThenOffsetIgnoresPageAndLine) {
  struct Case {
    TDocPos a, b;
    int order;
  } cases[] = {
      {{1, 5, 0, 0}, {1, 5, 0, 0}, 0},   {{1, 5, 0, 0}, {1, 6, 0, 0}, -1}, {{2, 0, 0, 0}, {1, 99, 0, 0}, 1},
      {{1, 5, 3, 4}, {1, 5, 9, 9}, 0},   {{-1, 0, 0, 0}, {0, 0, 0, 0}, -1}, {{0, 7, 0, 0}, {1, 0, 0, 0}, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ComparePos(c.a, c.b), c.order);
    // Swapping the arguments must flip the sign, and equal positions must give 0 both ways.
    EXPECT_EQ(ComparePos(c.b, c.a), -c.order);
  }
}

TEST(DocPos, BuildersAndMembership) {
  TDocRange r;
  // Seeds a page number, so that the check after ClearRange does not pass merely because the page
  // was never set.
  r.Start.Page = 7;
  MakeCharRange(3, 4, r);
  EXPECT_EQ(Str(r), "(3,4)-(3,5)");
  MakeCollapsedRange(2, 9, r);
  EXPECT_TRUE(IsRangeEmpty(r));
  // The length 5 is added to offset 10 and gives the end 15; the two 99s must not reach the
  // range's paragraph or offsets.
  TPosLenRecord word{6, 10, 99, 99, 5};
  MakeRangeFromPosLen(word, r);
  EXPECT_EQ(Str(r), "(6,10)-(6,15)");
  ClearRange(r);
  EXPECT_EQ(Str(r), "(0,0)-(0,0)");
  EXPECT_EQ(r.Start.Page, 0);

  const TDocRange span = PosRange(1, 5, 2, 3);
  EXPECT_TRUE(IsPosInRange({1, 5}, span));
  // (2,3) is the range's end: the plain test leaves it out, the inclusive one takes it in.
  EXPECT_FALSE(IsPosInRange({2, 3}, span));
  EXPECT_TRUE(IsPosInRangeInclusive({2, 3}, span));
  EXPECT_FALSE(IsPosInRangeInclusive({1, 4}, span));
  EXPECT_TRUE(RangesEqual(span, PosRange(1, 5, 2, 3)));
}

TEST(DocPos, Intersections) {
  struct Case {
    TDocRange a, b;
    bool nonEmpty;
    const char* result;
  } cases[] = {
      {PosRange(1, 5, 1, 9), PosRange(1, 9, 2, 0), false, "(1,9)-(1,9)"},   // touching only
      {PosRange(1, 5, 1, 9), PosRange(1, 7, 2, 0), true, "(1,7)-(1,9)"},    // overlapping
      {PosRange(0, 0, 5, 0), PosRange(1, 2, 1, 3), true, "(1,2)-(1,3)"},    // inside
      {PosRange(3, 0, 3, 4), PosRange(0, 0, 1, 0), false, "(3,0)-(1,0)"},   // disjoint: start after end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    TDocRange out;
    out.Start.Line = 9;
    // The result is the later start with the earlier end, written even when nothing is shared:
    // (3,0)-(3,4) against (0,0)-(1,0) gives (3,0)-(1,0). Callers must go by the return value
    // before using the range.
    EXPECT_EQ(IntersectRanges(&out, c.a, c.b), c.nonEmpty);
    EXPECT_EQ(IntersectRanges(&out, c.b, c.a), c.nonEmpty);
    EXPECT_EQ(Str(out), c.result);
    // A null output is allowed when only the yes or no is wanted.
    EXPECT_EQ(IntersectRanges(nullptr, c.a, c.b), c.nonEmpty);
  }
}

TEST(DocPos, SymmetricDifference) {
  const TDocRange none{};
  struct Case {
    const char* why;
    TDocRange a, b;
    int count;
    const char* outA;
    const char* outB;
  } cases[] = {
      {"both empty", PosRange(0, 3, 0, 3), PosRange(1, 1, 1, 1), 0, "", ""},
      {"equal", PosRange(0, 1, 0, 4), PosRange(0, 1, 0, 4), 0, "", ""},
      {"first empty", PosRange(0, 3, 0, 3), PosRange(0, 5, 0, 9), 1, "(0,5)-(0,9)", ""},
      {"second empty", PosRange(0, 5, 0, 9), none, 1, "(0,5)-(0,9)", ""},
      {"same start", PosRange(0, 0, 0, 10), PosRange(0, 0, 0, 4), 1, "(0,4)-(0,10)", ""},
      {"same end", PosRange(0, 6, 0, 10), PosRange(0, 2, 0, 10), 1, "(0,2)-(0,6)", ""},
      {"overlap", PosRange(0, 0, 0, 10), PosRange(0, 5, 0, 15), 2, "(0,0)-(0,5)", "(0,10)-(0,15)"},
      {"overlap given the other way", PosRange(0, 5, 0, 15), PosRange(0, 0, 0, 10), 2, "(0,0)-(0,5)", "(0,10)-(0,15)"},
      {"one inside the other", PosRange(0, 0, 0, 20), PosRange(0, 5, 0, 8), 2, "(0,0)-(0,5)", "(0,8)-(0,20)"},
      {"disjoint", PosRange(0, 0, 0, 3), PosRange(2, 0, 2, 3), 2, "(0,0)-(0,3)", "(2,0)-(2,3)"},
      {"touching", PosRange(0, 0, 0, 3), PosRange(0, 3, 0, 6), 2, "(0,0)-(0,3)", "(0,3)-(0,6)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    TDocRange outA{}, outB{};
    // The count tells how many outputs hold a part. (0,0)-(0,10) against (0,5)-(0,15) leaves one
    // part before the overlap and one after it, so 2; with a shared start or end one part vanishes
    // and the other comes back in outA.
    const int n = RangeSymmetricDifference(outA, outB, c.a, c.b);
    ASSERT_EQ(n, c.count);
    if (n >= 1) { EXPECT_EQ(Str(outA), c.outA); }
    if (n == 2) { EXPECT_EQ(Str(outB), c.outB); }
  }
}

}  // namespace
}  // namespace qlx
