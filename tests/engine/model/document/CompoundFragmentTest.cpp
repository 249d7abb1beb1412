/*
 * Exercises the list of ranges that makes up a compound selection, and the pool that recycles such
 * lists. The first half edits, queries, normalizes and subtracts ranges, then shifts them to
 * follow text replacements; results are compared as text without page or line. The second half
 * works on process-wide pool state, so its fixture empties the pool and resets the heap probe and
 * budget around each test. A rule that runs through both halves is that a cleared or fully
 * subtracted fragment holds one empty range, not zero ranges.
 */
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/EnginePools.h"
#include "engine/model/document/PostActions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qlx {
namespace {

TDocRange R(int32_t sp, int32_t so, int32_t ep, int32_t eo) {
  TDocRange r;
  MakeRange(sp, so, ep, eo, r);
  return r;
}

std::string Str(const TDocPos& p) { return "(" + std::to_string(p.Par) + "," + std::to_string(p.Offset) + ")"; }

std::string Str(const TCompoundFragment& f) {
  std::string s;
  for (int32_t i = 0; i < f.GetCount(); ++i) {
    if (i) s += " ";
    s += Str(f.GetRange(i).Start) + "-" + Str(f.GetRange(i).End);
  }
  return s;
}

// The count is set to zero first because a new fragment starts with one empty range, which would
// otherwise stand in front of the given ones.
TCompoundFragment Make(std::initializer_list<TDocRange> ranges) {
  TCompoundFragment f;
  f.SetCount(0);
  for (const auto& r : ranges) f.AppendRange(r);
  return f;
}

TEST(CompoundFragment, FreshAndClearedHoldOneEmptyRange) {
  TCompoundFragment f;
  EXPECT_EQ(Str(f), "(0,0)-(0,0)");
  EXPECT_TRUE(IsEmpty(&f));
  EXPECT_TRUE(IsEmpty(nullptr));
  f.SetSingleRange(1, 2, 3, 4);
  f.Block = true;
  f.AppendRange(R(5, 0, 5, 1));
  EXPECT_FALSE(IsEmpty(&f));
  TDocRange bounds;
  f.GetBoundingRange(bounds);
  // Runs from the start of the first range to the end of the last and so takes in the gap between
  // them.
  EXPECT_EQ(Str(bounds.Start) + "-" + Str(bounds.End), "(1,2)-(5,1)");
  EXPECT_EQ(Str(f.LastRange().Start), "(5,0)");
  f.Clear();
  EXPECT_EQ(Str(f), "(0,0)-(0,0)");
  EXPECT_FALSE(f.Block);
}

TEST(CompoundFragment, EditingTheRangeList) {
  TCompoundFragment f = Make({R(0, 0, 0, 1), R(2, 0, 2, 1)});
  f.InsertRange(1, R(1, 0, 1, 1));
  EXPECT_EQ(Str(f), "(0,0)-(0,1) (1,0)-(1,1) (2,0)-(2,1)");
  // The argument refers to storage that the insertion itself shifts or reallocates, so the value
  // has to survive that move.
  f.InsertRange(0, f.GetRange(2));  // a range of the fragment itself
  EXPECT_EQ(Str(f), "(2,0)-(2,1) (0,0)-(0,1) (1,0)-(1,1) (2,0)-(2,1)");
  f.DeleteRange(0);
  // Source and target are the same object: the three ranges present at the call are added once,
  // giving six, and the loop must not chase its own growing count.
  f.AppendFragment(f);
  EXPECT_EQ(f.GetCount(), 6);
  f.SetCount(2);
  EXPECT_EQ(Str(f), "(0,0)-(0,1) (1,0)-(1,1)");
  TCompoundFragment g = Make({R(0, 0, 0, 1), R(1, 0, 1, 1)});
  EXPECT_TRUE(f.Equals(g));
  g.GetRange(1).End.Page = 5;  // page words do not count
  EXPECT_TRUE(f.Equals(g));
  g.GetRange(1).End.Offset = 2;
  EXPECT_FALSE(f.Equals(g));
}

TEST(CompoundFragment, ContainmentQueries) {
  const TCompoundFragment f = Make({R(0, 0, 0, 9), R(0, 2, 0, 5), R(3, 0, 4, 0)});
  // Both range 0 and range 1 contain this one; the later index wins.
  EXPECT_EQ(f.FindContainingRange(R(0, 3, 0, 4)), 1) << "searched from the end";
  EXPECT_EQ(f.FindContainingRange(R(0, 6, 0, 9)), 0);
  // Starts in range 0 and ends in range 2. One range has to hold it all; pieces in several do not
  // add up.
  EXPECT_EQ(f.FindContainingRange(R(0, 8, 3, 1)), -1);
  // Each range of the argument may lie in a different range of the fragment.
  EXPECT_TRUE(f.ContainsFragment(Make({R(0, 1, 0, 2), R(3, 5, 4, 0)})));
  EXPECT_FALSE(f.ContainsFragment(Make({R(0, 1, 0, 2), R(2, 0, 2, 1)})));
  EXPECT_TRUE(IsPosInFragment({3, 7}, f));
  EXPECT_FALSE(IsPosInFragment({4, 0}, f));
  EXPECT_TRUE(IsPosInFragmentInclusive({4, 0}, f));
}

TEST(CompoundFragment, Normalize) {
  struct Case {
    const char* why;
    TCompoundFragment in;
    // In the chain case sorting gives 0-3, 2-8 and 8-12 in paragraph 0; the first two join to 0-8,
    // which touches 8-12 and becomes 0-12. Among empties only, "first" means first after sorting,
    // so (2,3) stays although (4,1) was added earlier.
    const char* out;
  } cases[] = {
      {"touching, unsorted and an empty one", Make({R(0, 5, 0, 9), R(0, 0, 0, 5), R(0, 9, 0, 9)}), "(0,0)-(0,9)"},
      {"one empty range stays", Make({R(2, 3, 2, 3)}), "(2,3)-(2,3)"},
      {"only empties: the first stays", Make({R(4, 1, 4, 1), R(2, 3, 2, 3)}), "(2,3)-(2,3)"},
      {"overlapping", Make({R(0, 0, 0, 6), R(0, 4, 1, 2)}), "(0,0)-(1,2)"},
      {"contained", Make({R(0, 0, 2, 0), R(1, 0, 1, 5)}), "(0,0)-(2,0)"},
      {"same start, sorted by end", Make({R(1, 0, 1, 9), R(1, 0, 1, 2)}), "(1,0)-(1,9)"},
      {"disjoint in reverse order", Make({R(5, 0, 5, 2), R(3, 0, 3, 2), R(1, 0, 1, 2)}),
       "(1,0)-(1,2) (3,0)-(3,2) (5,0)-(5,2)"},
      {"an empty range between others goes", Make({R(0, 0, 0, 2), R(0, 4, 0, 4), R(0, 6, 0, 8)}), "(0,0)-(0,2) (0,6)-(0,8)"},
      {"a chain of merges", Make({R(0, 8, 0, 12), R(0, 0, 0, 3), R(0, 2, 0, 8), R(1, 0, 1, 1)}), "(0,0)-(0,12) (1,0)-(1,1)"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.why);
    c.in.Normalize();
    EXPECT_EQ(Str(c.in), c.out);
  }
}

TEST(CompoundFragment, Subtract) {
  struct Case {
    const char* why;
    TCompoundFragment from;
    TCompoundFragment cut;
    // When a cut swallows everything, an empty range at the old end is left, as in (0,9)-(0,9), so
    // the fragment still has a range to point at. Cuts may overhang the range or span several, and
    // a cut that only touches changes nothing.
    const char* out;
  } cases[] = {
      {"middle third", Make({R(0, 0, 0, 9)}), Make({R(0, 3, 0, 6)}), "(0,0)-(0,3) (0,6)-(0,9)"},
      {"front", Make({R(0, 0, 0, 9)}), Make({R(0, 0, 0, 4)}), "(0,4)-(0,9)"},
      {"back, overhanging", Make({R(0, 0, 0, 9)}), Make({R(0, 5, 1, 0)}), "(0,0)-(0,5)"},
      {"all of it", Make({R(0, 2, 0, 9)}), Make({R(0, 0, 1, 0)}), "(0,9)-(0,9)"},
      {"touching only", Make({R(0, 0, 0, 5)}), Make({R(0, 5, 0, 8)}), "(0,0)-(0,5)"},
      {"across two ranges", Make({R(0, 0, 0, 5), R(1, 0, 1, 5)}), Make({R(0, 3, 1, 2)}), "(0,0)-(0,3) (1,2)-(1,5)"},
      {"two cuts in one range", Make({R(0, 0, 0, 20)}), Make({R(0, 2, 0, 4), R(0, 10, 0, 12)}),
       "(0,0)-(0,2) (0,4)-(0,10) (0,12)-(0,20)"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.why);
    c.from.Subtract(c.cut);
    EXPECT_EQ(Str(c.from), c.out);
  }
  TCompoundFragment self = Make({R(0, 0, 0, 4), R(1, 0, 1, 4)});
  // Here the cuts are read from the very list being changed.
  self.Subtract(self);
  EXPECT_EQ(self.GetCount(), 1);
  EXPECT_TRUE(IsRangeEmpty(self.GetRange(0)));
}

TEST(CompoundFragment, AdjustForReplaceMovesKeptRanges) {
  struct Case {
    const char* why;
    // The removed span is in old coordinates and the inserted one in new coordinates, both from
    // the same start; an empty removed span is a plain insertion, an empty inserted span a plain
    // deletion.
    TDocRange removed, inserted, kept;
    // A point on the last removed paragraph is rebased on the inserted end: deleting (2,3)-(4,1)
    // takes (4,6) to offset 6 - 1 + 3 = 8 in paragraph 2. Later paragraphs shift by the difference
    // in paragraphs alone, so 6 becomes 4. At an insertion point a range's start stays and its end
    // moves along, which is why a caret at (1,4) turns into (1,4)-(1,7).
    const char* out;
  } cases[] = {
      {"deletion across paragraphs, after it", R(2, 3, 4, 1), R(2, 3, 2, 3), R(4, 6, 4, 6), "(2,8)-(2,8)"},
      {"deletion across paragraphs, inside it", R(2, 3, 4, 1), R(2, 3, 2, 3), R(3, 0, 3, 0), "(2,3)-(2,3)"},
      {"deletion, a later paragraph", R(2, 3, 4, 1), R(2, 3, 2, 3), R(6, 2, 7, 1), "(4,2)-(5,1)"},
      {"deletion, before it", R(2, 3, 4, 1), R(2, 3, 2, 3), R(1, 0, 2, 3), "(1,0)-(2,3)"},
      {"deletion, range over it", R(2, 3, 4, 1), R(2, 3, 2, 3), R(1, 0, 4, 5), "(1,0)-(2,7)"},
      {"deletion, range ending inside", R(2, 3, 4, 1), R(2, 3, 2, 3), R(2, 0, 3, 2), "(2,0)-(2,3)"},
      {"deletion in a paragraph", R(5, 2, 5, 6), R(5, 2, 5, 2), R(5, 4, 5, 10), "(5,2)-(5,6)"},
      {"insertion, caret at the point stays before", R(1, 4, 1, 4), R(1, 4, 1, 7), R(1, 4, 1, 4), "(1,4)-(1,7)"},
      {"insertion, range ending at the point grows", R(1, 4, 1, 4), R(1, 4, 1, 7), R(1, 0, 1, 4), "(1,0)-(1,7)"},
      {"insertion, range starting at the point", R(1, 4, 1, 4), R(1, 4, 1, 7), R(1, 4, 1, 6), "(1,4)-(1,9)"},
      {"insertion before the range", R(1, 1, 1, 1), R(1, 1, 1, 3), R(1, 4, 1, 6), "(1,6)-(1,8)"},
      {"insertion after the range", R(1, 8, 1, 8), R(1, 8, 1, 9), R(1, 4, 1, 6), "(1,4)-(1,6)"},
      {"insertion inside the range", R(1, 5, 1, 5), R(1, 5, 1, 7), R(1, 4, 1, 6), "(1,4)-(1,8)"},
      {"paragraphs inserted: same paragraph moves to the new last one", R(1, 2, 1, 2), R(1, 2, 3, 5), R(1, 6, 2, 0),
       "(3,9)-(4,0)"},
      {"replacement", R(0, 2, 0, 5), R(0, 2, 0, 3), R(0, 0, 0, 9), "(0,0)-(0,7)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    TCompoundFragment f;
    f.SetSingleRange(c.kept.Start.Par, c.kept.Start.Offset, c.kept.End.Par, c.kept.End.Offset);
    f.AdjustForReplace(c.removed, c.inserted);
    EXPECT_EQ(Str(f), c.out);
  }
  // The range starts inside the replaced span, at offset 1 of 0 to 2, where a real replacement
  // could move it; equal spans have to leave it as it is.
  TCompoundFragment same;
  same.SetSingleRange(1, 1, 1, 5);
  same.AdjustForReplace(R(1, 0, 1, 2), R(1, 0, 1, 2));
  EXPECT_EQ(Str(same), "(1,1)-(1,5)") << "nothing when removed and inserted are equal";
}

TEST(CompoundFragment, AdjustForTextReplaceWithinAParagraph) {
  struct Case {
    const char* why;
    // The replaced text starts at (5,10). Points after it shift by the change in length, so with 4
    // becoming 1 the offset 20 goes to 17. A point inside stays if the new text still reaches that
    // far, and otherwise falls back to 10, as 12 does.
    int32_t oldLength, newLength;
    TDocRange kept;
    const char* out;
  } cases[] = {
      {"end inside the replaced text", 4, 1, R(5, 0, 5, 12), "(5,0)-(5,10)"},
      {"end after it", 4, 1, R(5, 0, 5, 20), "(5,0)-(5,17)"},
      {"end at the position stays", 4, 1, R(5, 0, 5, 10), "(5,0)-(5,10)"},
      {"another paragraph is left alone", 4, 1, R(6, 12, 6, 20), "(6,12)-(6,20)"},
      {"growing text moves what follows", 1, 4, R(5, 11, 5, 15), "(5,14)-(5,18)"},
      {"inside grown text keeps its place", 3, 6, R(5, 11, 5, 12), "(5,11)-(5,12)"},
      {"deleted text collapses ranges inside, then they merge away", 5, 0, R(5, 11, 5, 14), "(5,10)-(5,10)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    TCompoundFragment f;
    f.SetSingleRange(c.kept.Start.Par, c.kept.Start.Offset, c.kept.End.Par, c.kept.End.Offset);
    f.AdjustForTextReplace({5, 10}, c.oldLength, c.newLength);
    EXPECT_EQ(Str(f), c.out);
  }
  // Offset 13 lies inside the replaced text and falls back to 10, so the second range now meets
  // the first, while its end goes from 20 to 17.
  TCompoundFragment two = Make({R(5, 0, 5, 11), R(5, 13, 5, 20)});
  two.AdjustForTextReplace({5, 10}, 4, 1);
  EXPECT_EQ(Str(two), "(5,0)-(5,17)") << "ranges that meet after the edit merge";
}

// The pool, its budget and the heap probe are shared by the whole process, so each test starts
// from an empty pool and puts the defaults back afterwards.
class FragmentPool : public testing::Test {
 protected:
  void SetUp() override {
    ReleaseFragmentPool();
    // A reported heap size of 0 stays within the budget, so releases go to the pool unless a test
    // installs another probe.
    SetHeapSizeProbe([]() -> std::size_t { return 0; });
  }
  void TearDown() override {
    SetHeapSizeProbe(nullptr);
    SetPoolHeapBudget(kDefaultPoolHeapBudget);
    ReleaseFragmentPool();
  }
};

TEST_F(FragmentPool, ReleasedFragmentsAreReusedCleared) {
  TCompoundFragment* f = AcquireFragment();
  f->SetSingleRange(1, 1, 2, 2);
  f->Block = true;
  ReleaseFragment(f);
  EXPECT_EQ(PooledFragmentCount(), 1);
  TCompoundFragment* again = AcquireFragment();
  // Reuse is last in, first out.
  EXPECT_EQ(again, f) << "the most recently released one comes back";
  EXPECT_EQ(Str(*again), "(0,0)-(0,0)");
  EXPECT_FALSE(again->Block);
  EXPECT_EQ(PooledFragmentCount(), 0);
  ReleaseFragment(again);
  // Releasing null is allowed and adds nothing: the count below is 1, from the real fragment only.
  ReleaseFragment(nullptr);
  EXPECT_EQ(PooledFragmentCount(), 1);
}

TEST_F(FragmentPool, LargeBuffersAreGivenBackBeforePooling) {
  TCompoundFragment* f = AcquireFragment();
  // At 32 bytes a range, this buffer is too big to keep idle; the object itself is still pooled,
  // which the same address below shows.
  f->SetCount(100);  // 3200 bytes
  ReleaseFragment(f);
  TCompoundFragment* again = AcquireFragment();
  EXPECT_EQ(again, f);
  EXPECT_LE(again->Capacity(), 256u);
  EXPECT_EQ(again->GetCount(), 1);
  ReleaseFragment(again);
}

TEST_F(FragmentPool, LargeHeapFreesInsteadOfPooling) {
  SetPoolHeapBudget(1000);
  SetHeapSizeProbe([]() -> std::size_t { return 5000; });
  // The probe reports 5000 against a budget of 1000, so the released fragment is freed. With the
  // budget raised to 10000 the same call pools it.
  ReleaseFragment(AcquireFragment());
  EXPECT_EQ(PooledFragmentCount(), 0);
  SetPoolHeapBudget(10000);
  ReleaseFragment(AcquireFragment());
  EXPECT_EQ(PooledFragmentCount(), 1);
}

TEST_F(FragmentPool, ManyFragmentsInFlight) {
  std::vector<TCompoundFragment*> held;
  // All are acquired before the first is released; taking and returning one at a time would keep
  // reusing a single object and never fill the pool.
  for (int i = 0; i < 20000; ++i) held.push_back(AcquireFragment());
  for (auto* f : held) ReleaseFragment(f);
  EXPECT_EQ(PooledFragmentCount(), 20000) << "the pool grows past its first 16384 slots";
}

TEST_F(FragmentPool, ClonesAndPostActionsUseThePool) {
  TCompoundFragment source = Make({R(0, 1, 0, 2), R(3, 0, 3, 1)});
  source.Block = true;
  {
    // The wrapper owns the clone and returns it to the pool at the end of the block, hence the
    // count of 1 after it.
    TPooledFragment copy(source.Clone());
    EXPECT_TRUE(copy->Equals(source));
    EXPECT_TRUE(copy->Block);
    TCompoundFragment assigned;
    assigned.Assign(*copy);
    EXPECT_TRUE(assigned.Block);
  }
  EXPECT_EQ(PooledFragmentCount(), 1);
  {
    // Takes the pooled fragment for its Selection, which brings the count to 0, and gives it back
    // when destroyed.
    TPostActions actions;
    EXPECT_EQ(PooledFragmentCount(), 0);
    EXPECT_EQ(actions.FirstParagraph, kUndefined32);
    EXPECT_EQ(actions.ScrollX, kUndefined32);
    EXPECT_TRUE(IsEmpty(actions.Selection));
    actions.FirstParagraph = 4;
    actions.ScrollX = 100;
    actions.Selection->SetSingleRange(1, 0, 1, 5);
    MakeRange(1, 0, 2, 0, actions.RepaintRange);
    // Clear resets the fields but keeps the Selection fragment for further use; the pool gets it
    // only when the object goes away.
    actions.Clear();
    EXPECT_EQ(actions.FirstParagraph, kUndefined32);
    EXPECT_EQ(actions.ScrollX, kUndefined32);
    EXPECT_TRUE(IsRangeEmpty(actions.RepaintRange));
    EXPECT_TRUE(IsEmpty(actions.Selection));
  }
  EXPECT_EQ(PooledFragmentCount(), 1);
}

}  // namespace
}  // namespace qlx
