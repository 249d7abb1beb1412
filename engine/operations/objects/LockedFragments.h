// The document's locked fragments as a user meets them in a list: the ranges of the lock
// objects, sorted and merged where they overlap or touch, so that one fragment may stand for
// several locks. Lists name fragments by their place in that order; the commands that act on
// fragments chosen in a list turn those places back into ranges and lock objects here.
#pragma once

#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/DocObjectTable.h"

#include <cstdint>
#include <vector>

namespace qlx {

class TDoc;

// The chosen fragments (places in LockedRanges), in document order; places outside the
// list are skipped, so a list shown before an edit can never reach past the fragments.
std::vector<TDocRange> ChosenLockedFragments(TDoc& doc, const std::vector<int32_t>& chosen);
// The lock objects whose ranges make up the chosen fragments.
std::vector<TObjHandle> LocksOfFragments(TDoc& doc, const std::vector<int32_t>& chosen);
// The chosen fragments become the selection, announced, with the caret at the first one's
// start; false (nothing changed) when none of them exists.
bool SelectLockedFragments(TDoc& doc, const std::vector<int32_t>& chosen);
// One undoable step (code 81) that removes the locks of the chosen fragments; their text,
// the caret and the selection stay. False when none of them exists (nothing runs).
bool ExcludeLockedFragments(TDoc& doc, const std::vector<int32_t>& chosen);

}  // namespace qlx
