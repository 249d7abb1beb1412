/*
 * Builds, compares and combines document positions and ranges. The Make functions all end in
 * MakePos and check neither bounds nor order. The tests and the two set operations rest on
 * ComparePos, so paragraph and offset alone decide their answers.
 */
#include "engine/model/document/DocPos.h"

namespace qlx {

void MakePos(int32_t par, int32_t offset, TDocPos& out) {
  out.Par = par;
  out.Offset = offset;
}

void MakeParStartPos(int32_t par, TDocPos& out) { MakePos(par, 0, out); }

void ClearRange(TDocRange& r) { r = TDocRange{}; }

void MakeRange(int32_t startPar, int32_t startOffset, int32_t endPar, int32_t endOffset, TDocRange& out) {
  MakePos(startPar, startOffset, out.Start);
  MakePos(endPar, endOffset, out.End);
}

void MakeRangeInPar(int32_t par, int32_t startOffset, int32_t endOffset, TDocRange& out) {
  MakeRange(par, startOffset, par, endOffset, out);
}

void MakeCollapsedRange(int32_t par, int32_t offset, TDocRange& out) { MakeRange(par, offset, par, offset, out); }

void MakeCharRange(int32_t par, int32_t offset, TDocRange& out) { MakeRange(par, offset, par, offset + 1, out); }

void MakeRangeFromPositions(const TDocPos& start, const TDocPos& end, TDocRange& out) {
  MakeRange(start.Par, start.Offset, end.Par, end.Offset, out);
}

// Stays within one paragraph: Offset 4 with Length 3 gives 4..7.
void MakeRangeFromPosLen(const TPosLenRecord& word, TDocRange& out) {
  MakeRangeInPar(word.Par, word.Offset, word.Offset + word.Length, out);
}

bool RangesEqual(const TDocRange& a, const TDocRange& b) { return SamePos(a.Start, b.Start) && SamePos(a.End, b.End); }

// The end is excluded, so an empty range contains nothing, not even its own start.
bool IsPosInRange(const TDocPos& pos, const TDocRange& r) {
  return ComparePos(r.Start, pos) <= 0 && ComparePos(pos, r.End) < 0;
}

bool IsPosInRangeInclusive(const TDocPos& pos, const TDocRange& r) {
  return ComparePos(r.Start, pos) <= 0 && ComparePos(pos, r.End) <= 0;
}

bool IntersectRanges(TDocRange* out, const TDocRange& a, const TDocRange& b) {
  const TDocPos& start = ComparePos(a.Start, b.Start) >= 0 ? a.Start : b.Start;
  const TDocPos& end = ComparePos(a.End, b.End) <= 0 ? a.End : b.End;
  // Decided before out is written, because start and end refer into a and b, and out may be one of
  // them. Disjoint ranges come out reversed: 2..4 and 6..9 give 6..4 and false.
  const bool nonEmpty = ComparePos(start, end) < 0;
  if (out) MakeRangeFromPositions(start, end, *out);
  return nonEmpty;
}

// The result counts the ranges to use: on 0 neither output is written, on 1 outB may hold
// leftovers.
int RangeSymmetricDifference(TDocRange& outA, TDocRange& outB, const TDocRange& a, const TDocRange& b) {
  const bool aEmpty = IsRangeEmpty(a);
  const bool bEmpty = IsRangeEmpty(b);
  if ((aEmpty && bEmpty) || RangesEqual(a, b)) return 0;
  if (aEmpty || bEmpty) {
    outA = aEmpty ? b : a;
    return 1;
  }
  const bool aFirst = ComparePos(a.Start, b.Start) <= 0;
  outA = aFirst ? a : b;
  outB = aFirst ? b : a;
  if (SamePos(outA.Start, outB.Start)) {
    // One range extends the other: only the part between the two ends changed.
    const bool aEndsFirst = ComparePos(outA.End, outB.End) <= 0;
    const TDocPos earlier = aEndsFirst ? outA.End : outB.End;
    const TDocPos later = aEndsFirst ? outB.End : outA.End;
    outA.Start = earlier;
    outA.End = later;
    return 1;
  }
  if (SamePos(outA.End, outB.End)) {
    outA.End = outB.Start;
    return 1;
  }
  // Overlapping ranges lose their common part: 2..8 and 5..10 leave 2..5 and 8..10, while 2..10
  // around 5..8 leaves 2..5 and 8..10. Ranges that only touch or lie apart stay whole.
  if (ComparePos(outA.End, outB.Start) > 0) {
    const TDocPos e = outA.End;
    outA.End = outB.Start;
    if (ComparePos(e, outB.End) <= 0) {
      outB.Start = e;
    } else {
      outB.Start = outB.End;
      outB.End = e;
    }
  }
  return 2;
}

}  // namespace qlx
