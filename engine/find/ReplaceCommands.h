// Replace, Replace All and Find & Select All. Replace rewrites the selected occurrence and
// finds the next one; Replace All runs over the search fragment as one undo step per pass
// (a pass that wrapped around is chained to the one before, so one Undo reverts both); Find
// & Select All makes every occurrence one range of a multiple selection (at most 32,767).
#pragma once

#include <cstdint>

namespace qlx {

class TDoc;
class TFindSession;

inline constexpr int32_t kMostSelectedOccurrences = 32767;

// The Replace button: replaces the selection when it is the next occurrence, then (unless
// told not to) finds the next one.
void ReplaceCurrent(TFindSession& session, TDoc& doc, bool noFindAfter);

// Replace All (replace) or Find & Select All. Quiet runs (the find panel, batches) ask and
// tell nothing and make one pass from the caret. `count` receives the occurrences; false
// when Esc cancelled.
bool FindOrReplaceAll(TFindSession& session, TDoc& doc, bool replace, bool quiet, int32_t& count);

}  // namespace qlx
