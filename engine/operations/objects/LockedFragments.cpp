/*
 * Turns places in the list of merged locked ranges back into ranges and lock objects, then selects
 * or unlocks them. Each request passes through ValidPlaces, which refreshes the range objects and
 * drops places that no longer exist. Selecting writes the selection and caret directly, while
 * unlocking goes through the operation dispatcher.
 */
#include "engine/operations/objects/LockedFragments.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/operations/objects/BookmarkOperations.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/undo/OperationDispatcher.h"

#include <algorithm>

namespace qlx {

namespace {

// The places, each once, in list order, that name a fragment of the list.
std::vector<int32_t> ValidPlaces(TDoc& doc, std::vector<int32_t> chosen) {
  const int32_t count = UpdateRangeObjects(doc);
  // Removing duplicates works on neighbours, hence the sort. With two fragments, the places 3, 1,
  // 3 become 1, 3 and then just 1.
  std::sort(chosen.begin(), chosen.end());
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  // An empty lock list still holds one empty range, which is no fragment.
  const bool none = IsEmpty(&RangeBook(doc).LockedRangesNormalized);
  std::erase_if(chosen, [&](int32_t place) { return none || place < 0 || place >= count; });
  return chosen;
}

// Shared ends count as inside, so a lock that is a fragment by itself matches it.
bool RangeWithin(const TDocRange& inner, const TDocRange& outer) {
  return ComparePos(outer.Start, inner.Start) <= 0 && ComparePos(inner.End, outer.End) <= 0;
}

}  // namespace

std::vector<TDocRange> ChosenLockedFragments(TDoc& doc, const std::vector<int32_t>& chosen) {
  std::vector<TDocRange> ranges;
  const TCompoundFragment& fragments = RangeBook(doc).LockedRangesNormalized;
  for (int32_t place : ValidPlaces(doc, chosen)) ranges.push_back(fragments.GetRange(place));
  return ranges;
}

std::vector<TObjHandle> LocksOfFragments(TDoc& doc, const std::vector<int32_t>& chosen) {
  const std::vector<TDocRange> fragments = ChosenLockedFragments(doc, chosen);
  std::vector<TObjHandle> locks;
  // Merging only widens ranges, so every lock lies inside the one fragment it went into.
  for (TObjHandle lock : RangeBook(doc).LockList) {
    const TField* field = doc.RangeObjectOf(lock);
    if (!field || field->Kind != TRangeKind::Locked) continue;
    const TDocRange range = FieldRange(doc, lock);
    // Locks over offsets 2 to 5 and 4 to 9 of one paragraph form the fragment 2 to 9, and choosing
    // it returns both.
    if (std::any_of(fragments.begin(), fragments.end(), [&](const TDocRange& f) { return RangeWithin(range, f); }))
      locks.push_back(lock);
  }
  return locks;
}

bool SelectLockedFragments(TDoc& doc, const std::vector<int32_t>& chosen) {
  const std::vector<TDocRange> fragments = ChosenLockedFragments(doc, chosen);
  // Leaves before the selection or caret is touched.
  if (fragments.empty()) return false;
  TCompoundFragment selection;
  selection.SetCount(0);
  for (const TDocRange& r : fragments) selection.AppendRange(r);
  NormalizeFragment(doc, selection);
  doc.Selection() = selection;
  doc.Caret = selection.GetRange(0).Start;
  NotifySelectionChanged(doc);
  return true;
}

bool ExcludeLockedFragments(TDoc& doc, const std::vector<int32_t>& chosen) {
  TLockSelectionArgs args;
  args.Unlock = true;
  args.Locks = LocksOfFragments(doc, chosen);
  // Without a lock to remove, no operation is started.
  if (args.Locks.empty()) return false;
  return PerformOperation(doc, OpCode::LockSelection, args);
}

}  // namespace qlx
