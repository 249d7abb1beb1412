/*
 * Stores document ranges as raw TDocRange records in the byte buffer inherited from TMemory, so a
 * count or index becomes a byte offset through kRangeSize. Edits move positions in place or insert
 * and delete whole records, and Normalize then restores a sorted list without overlaps. Fragments
 * circulate through one shared pool: AcquireFragment resets a used one to a single empty range,
 * and ReleaseFragment keeps or frees it.
 */
#include "engine/model/document/CompoundFragment.h"

#include "engine/model/document/EnginePools.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace qlx {

namespace {
constexpr std::size_t kRangeSize = sizeof(TDocRange);
constexpr std::size_t kKeptBufferLimit = 256;
constexpr std::size_t kInitialPoolSlots = 16384;

bool RangeLess(const TDocRange& a, const TDocRange& b) {
  const int c = ComparePos(a.Start, b.Start);
  return c != 0 ? c < 0 : ComparePos(a.End, b.End) < 0;
}
}  // namespace

TCompoundFragment::TCompoundFragment() { Clear(); }

TCompoundFragment::TCompoundFragment(const TCompoundFragment& other) : TMemory() { Assign(other); }

TCompoundFragment& TCompoundFragment::operator=(const TCompoundFragment& other) {
  if (this != &other) Assign(other);
  return *this;
}

void TCompoundFragment::Assign(const TMemory& other) {
  TMemory::Assign(other);
  // The base class copies only bytes. When the source is not a fragment there is no flag to take,
  // and Block keeps its value.
  if (const auto* f = dynamic_cast<const TCompoundFragment*>(&other)) Block = f->Block;
}

void TCompoundFragment::SetCount(int32_t n) { SetSize(static_cast<std::size_t>(std::max(n, 0)) * kRangeSize); }

void TCompoundFragment::Clear() {
  // Shrinking to nothing first makes the next call grow the buffer, so the old first range does
  // not survive.
  SetSize(0);
  SetSize(kRangeSize);  // one range, zero-filled: (0, 0)-(0, 0)
  Block = false;
}

void TCompoundFragment::SetSingleRange(int32_t startPar, int32_t startOffset, int32_t endPar, int32_t endOffset) {
  SetCount(1);
  // An existing first range survives SetCount(1), so it is reset before MakeRange fills it.
  GetRange(0) = TDocRange{};
  MakeRange(startPar, startOffset, endPar, endOffset, GetRange(0));
  Block = false;
}

void TCompoundFragment::GetBoundingRange(TDocRange& out) const {
  // Takes the first start and the last end without looking at the ranges between, so it expects
  // sorted ranges and at least one of them.
  MakeRangeFromPositions(GetRange(0).Start, GetRange(GetCount() - 1).End, out);
}

void TCompoundFragment::InsertRange(int32_t n, const TDocRange& r) {
  const TDocRange copy = r;  // r may live in this buffer, which may move
  Insert(static_cast<std::size_t>(n) * kRangeSize, &copy, kRangeSize);
}

void TCompoundFragment::DeleteRange(int32_t n) { Delete(static_cast<std::size_t>(n) * kRangeSize, kRangeSize); }

void TCompoundFragment::AppendFragment(const TCompoundFragment& other) {
  if (&other == this) {
    // Growing the buffer may move it while it is also the source, so the bytes come from a copy.
    const TCompoundFragment copy(other);
    Append(copy.Data(), copy.Size());
    return;
  }
  Append(other.Data(), other.Size());
}

bool TCompoundFragment::Equals(const TCompoundFragment& other) const {
  // Ranges are compared index by index, so the same ranges in another order are unequal. Block is
  // not compared.
  if (GetCount() != other.GetCount()) return false;
  for (int32_t i = 0; i < GetCount(); ++i)
    if (!RangesEqual(GetRange(i), other.GetRange(i))) return false;
  return true;
}

int32_t TCompoundFragment::FindContainingRange(const TDocRange& r) const {
  for (int32_t i = GetCount() - 1; i >= 0; --i) {
    const TDocRange& c = GetRange(i);
    // Both ends are inclusive: a range contains itself, and also an empty range sitting at its
    // edge.
    if (ComparePos(c.Start, r.Start) <= 0 && ComparePos(c.End, r.End) >= 0) return i;
  }
  return -1;
}

bool TCompoundFragment::ContainsFragment(const TCompoundFragment& other) const {
  // Each range must fit inside one single range here. One that is covered only by two neighbours
  // together counts as not contained.
  for (int32_t i = 0; i < other.GetCount(); ++i)
    if (FindContainingRange(other.GetRange(i)) < 0) return false;
  return true;
}

void TCompoundFragment::Normalize() {
  TDocRange* r = Ranges();
  // Sorting by start means that only neighbours need comparing below.
  std::stable_sort(r, r + GetCount(), RangeLess);
  int32_t i = 0;
  while (i + 1 < GetCount()) {
    TDocRange& cur = GetRange(i);
    const TDocRange& next = GetRange(i + 1);
    // Only a real gap moves on. Touching ranges merge, so offsets 0-5 and 5-9 become 0-9, and i
    // stays put so that the grown range is tried against the one after it.
    if (ComparePos(next.Start, cur.End) > 0) {
      ++i;
      continue;
    }
    if (ComparePos(next.End, cur.End) > 0) cur.End = next.End;
    DeleteRange(i + 1);
  }
  // Runs backwards so that a deletion does not shift the indexes still to be visited.
  for (int32_t k = GetCount() - 1; k >= 0 && GetCount() > 1; --k)
    if (IsRangeEmpty(GetRange(k))) DeleteRange(k);
}

void TCompoundFragment::Subtract(const TCompoundFragment& other) {
  const TCompoundFragment others(other);  // other may be this fragment
  for (int32_t o = 0; o < others.GetCount(); ++o) {
    const TDocRange cut = others.GetRange(o);
    // Ranges appended by a split lie past the cut, so visiting them too is harmless.
    for (int32_t i = 0; i < GetCount(); ++i) {
      TDocRange inter;
      if (!IntersectRanges(&inter, GetRange(i), cut)) continue;
      TDocRange& r = GetRange(i);
      // The cut covers the start of the range. If it covers the whole range, start meets end and
      // Normalize drops the empty rest.
      if (SamePos(inter.Start, r.Start)) {
        r.Start = inter.End;
      } else if (ComparePos(inter.End, r.End) < 0) {
        // The cut lies inside: taking 3-5 out of 0-9 leaves 0-3 here and appends 5-9. The append
        // may move the buffer, so r is finished with before it.
        TDocRange tail;
        MakeRangeFromPositions(inter.End, r.End, tail);
        r.End = inter.Start;
        AppendRange(tail);
      } else {
        r.End = inter.Start;
      }
    }
  }
  Normalize();
}

namespace {
enum class TPosRole { Start, End };

// Works in two steps: first the position is moved as if the old text were only deleted, then as if
// the new text were inserted. With (2,3)-(2,7) removed and (2,3)-(3,1) inserted, position (2,9)
// first becomes (2,5) and then (3,3).
void AdjustPosForReplace(TDocPos& p, const TDocRange& removed, const TDocRange& inserted, TPosRole role) {
  if (IsPosInRange(p, removed)) {
    p.Par = removed.Start.Par;
    p.Offset = removed.Start.Offset;
  } else if (ComparePos(p, removed.End) >= 0) {
    // Only a position in the last removed paragraph shifts its offset. The test needs the old
    // paragraph number, so it comes before Par changes.
    if (p.Par == removed.End.Par) p.Offset += removed.Start.Offset - removed.End.Offset;
    p.Par += removed.Start.Par - removed.End.Par;
  }
  const int c = ComparePos(p, inserted.Start);
  if (role == TPosRole::Start ? c > 0 : c >= 0) {
    if (p.Par == inserted.Start.Par) {
      p.Offset = inserted.End.Offset + (p.Offset - inserted.Start.Offset);
      p.Par = inserted.End.Par;
    } else {
      p.Par += inserted.End.Par - inserted.Start.Par;
    }
  }
}
}  // namespace

void TCompoundFragment::AdjustForReplace(const TDocRange& removed, const TDocRange& inserted) {
  if (RangesEqual(removed, inserted)) return;
  for (int32_t i = 0; i < GetCount(); ++i) {
    TDocRange& r = GetRange(i);
    AdjustPosForReplace(r.Start, removed, inserted, TPosRole::Start);
    AdjustPosForReplace(r.End, removed, inserted, TPosRole::End);
  }
}

void TCompoundFragment::AdjustForTextReplace(const TDocPos& pos, int32_t oldLength, int32_t newLength) {
  if (oldLength == newLength) return;
  auto adjust = [&](TDocPos& p) {
    if (p.Par != pos.Par || p.Offset <= pos.Offset) return;
    // A position inside the old text is held at the last new character at most. With pos at offset
    // 10, old length 5 and new length 2, offset 14 becomes 11, while 15, just past the old text,
    // becomes 12.
    if (p.Offset < pos.Offset + oldLength)
      p.Offset = std::min(p.Offset, pos.Offset + std::max(newLength - 1, 0));
    else
      p.Offset += newLength - oldLength;
  };
  for (int32_t i = 0; i < GetCount(); ++i) {
    adjust(GetRange(i).Start);
    adjust(GetRange(i).End);
  }
  // Shrinking text can pull ranges together or empty them, so the list is put in order again.
  Normalize();
}

TCompoundFragment* TCompoundFragment::Clone() const {
  // The copy belongs to the caller, who hands it back through ReleaseFragment.
  TCompoundFragment* copy = AcquireFragment();
  copy->Assign(*this);
  return copy;
}

bool IsEmpty(const TCompoundFragment* f) { return !f || (f->GetCount() == 1 && IsRangeEmpty(f->GetRange(0))); }

bool IsPosInFragment(const TDocPos& pos, const TCompoundFragment& f) {
  for (int32_t i = 0; i < f.GetCount(); ++i)
    if (IsPosInRange(pos, f.GetRange(i))) return true;
  return false;
}

bool IsPosInFragmentInclusive(const TDocPos& pos, const TCompoundFragment& f) {
  for (int32_t i = 0; i < f.GetCount(); ++i)
    if (IsPosInRangeInclusive(pos, f.GetRange(i))) return true;
  return false;
}

namespace {
// The released fragments, most recent last. The list keeps its slots once grown, starting
// with room for 16384 so that ordinary editing never reallocates it.
std::vector<std::unique_ptr<TCompoundFragment>>& Pool() {
  static std::vector<std::unique_ptr<TCompoundFragment>> pool = [] {
    std::vector<std::unique_ptr<TCompoundFragment>> v;
    v.reserve(kInitialPoolSlots);
    return v;
  }();
  return pool;
}
}  // namespace

TCompoundFragment* AcquireFragment() {
  auto& pool = Pool();
  if (pool.empty()) return new TCompoundFragment();
  // Ownership is taken out before pop_back, which then destroys only an empty pointer.
  TCompoundFragment* f = pool.back().release();
  pool.pop_back();
  f->Clear();
  return f;
}

void ReleaseFragment(TCompoundFragment* f) {
  if (!f) return;
  // Owned from here on, so the early return below frees the fragment instead of pooling it.
  std::unique_ptr<TCompoundFragment> owned(f);
  if (PoolsShouldFree()) return;
  if (owned->Capacity() > kKeptBufferLimit) owned->FreeBuffer();
  Pool().push_back(std::move(owned));
}

void ReleaseFragmentPool() {
  auto& pool = Pool();
  pool.clear();
}

int32_t PooledFragmentCount() { return static_cast<int32_t>(Pool().size()); }

}  // namespace qlx
