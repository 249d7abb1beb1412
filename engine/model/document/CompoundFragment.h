// TCompoundFragment: a selection or area of several ranges (a multiple selection, a column
// block), kept back to back in a growable buffer. The editing code makes and drops fragments
// constantly, so they come from an engine-wide pool (AcquireFragment / ReleaseFragment).
// Normalize, Subtract and the two adjustments keep kept ranges in step with edits.
#pragma once

#include "engine/model/document/DocPos.h"
#include "foundation/text/Memory.h"

#include <cstdint>
#include <memory>

namespace qlx {

class TCompoundFragment : public TMemory {
 public:
  // A fresh fragment holds one empty range at (0, 0); it is not from the pool.
  TCompoundFragment();
  TCompoundFragment(const TCompoundFragment& other);
  TCompoundFragment& operator=(const TCompoundFragment& other);

  // Copies the ranges and the block flag of another fragment (plain bytes of another buffer).
  void Assign(const TMemory& other) override;

  int32_t GetCount() const { return static_cast<int32_t>(Size() / sizeof(TDocRange)); }
  // Indexes are the caller's to keep in bounds, as for an array.
  TDocRange& GetRange(int32_t n) { return Ranges()[n]; }
  const TDocRange& GetRange(int32_t n) const { return Ranges()[n]; }
  TDocRange& LastRange() { return GetRange(GetCount() - 1); }
  void SetCount(int32_t n);
  void Clear();
  void SetSingleRange(int32_t startPar, int32_t startOffset, int32_t endPar, int32_t endOffset);
  void GetBoundingRange(TDocRange& out) const;
  void InsertRange(int32_t n, const TDocRange& r);
  void DeleteRange(int32_t n);
  void AppendRange(const TDocRange& r) { InsertRange(GetCount(), r); }
  void AppendFragment(const TCompoundFragment& other);
  bool Equals(const TCompoundFragment& other) const;

  // The last range (searched from the end) that contains r, -1 when none.
  int32_t FindContainingRange(const TDocRange& r) const;
  bool ContainsFragment(const TCompoundFragment& other) const;

  // Sorts, merges overlapping and touching ranges, and drops empty ones (never the last one).
  void Normalize();
  // Takes every range of other out of this fragment, then normalises.
  void Subtract(const TCompoundFragment& other);
  // Text in `removed` was replaced by text now spanning `inserted`: positions follow. A caret
  // at the insertion point stays before the new text; a range that ends there grows over it.
  void AdjustForReplace(const TDocRange& removed, const TDocRange& inserted);
  // Within one paragraph, oldLength characters at pos became newLength characters.
  void AdjustForTextReplace(const TDocPos& pos, int32_t oldLength, int32_t newLength);

  // A pooled copy (ranges and block flag).
  TCompoundFragment* Clone() const;

  bool Block = false;  // the ranges form a column block, one per paragraph

 private:
  TDocRange* Ranges() { return reinterpret_cast<TDocRange*>(Data()); }
  const TDocRange* Ranges() const { return reinterpret_cast<const TDocRange*>(Data()); }
};

// True for nullptr and for a fragment holding a single empty range.
bool IsEmpty(const TCompoundFragment* f);
bool IsPosInFragment(const TDocPos& pos, const TCompoundFragment& f);
bool IsPosInFragmentInclusive(const TDocPos& pos, const TCompoundFragment& f);

// The pool. A fragment acquired belongs to the caller until it is released, and must not be
// used after. Released fragments are freed instead of kept when the heap is large
// (EnginePools.h); a kept one gives back a buffer grown past 256 bytes.
TCompoundFragment* AcquireFragment();
void ReleaseFragment(TCompoundFragment* f);
// Frees every pooled fragment (engine shutdown, and tests).
void ReleaseFragmentPool();
int32_t PooledFragmentCount();

// Releases to the pool when it goes out of scope.
struct TFragmentReleaser {
  void operator()(TCompoundFragment* f) const { ReleaseFragment(f); }
};
using TPooledFragment = std::unique_ptr<TCompoundFragment, TFragmentReleaser>;
inline TPooledFragment AcquirePooledFragment() { return TPooledFragment(AcquireFragment()); }

}  // namespace qlx
