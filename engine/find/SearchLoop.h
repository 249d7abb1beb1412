// The search loop around the matcher: it tries successive start positions from a start
// position forward or backward inside the search fragment, and reports the found part of
// the first match (the part between the pipe signs, without the optional hyphens at its
// edges) and where a following search continues. A deadline lets the find panel search in
// slices; the matcher's cancel flag ends the loop at once.
#pragma once

#include "engine/find/PatternMatcher.h"
#include "engine/model/document/DocPos.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace qlx {

class TCompoundFragment;

struct TFindResult {
  bool Found = false;
  TDocRange FoundPart{};
  // The whole match, context included.
  TDocRange WholeMatch{};
  // Where the match's elements and groups lie (what a replacement of it reads).
  TPatternMatch Match;
  // Where a following search continues: the found end, or where the loop stopped.
  TDocPos Resume{};
  // The loop stopped at the deadline (not at the end, not cancelled).
  bool DeadlinePassed = false;
};

struct TSearchRequest {
  TDocPos Start{};
  bool Backward = false;
  // The search fragment: the loop stops past its last range (forward) or before its first
  // (backward); with a scope in the context, attempts outside its ranges are passed over.
  const TCompoundFragment* Fragment = nullptr;
  std::optional<std::chrono::steady_clock::time_point> Deadline;
  // Told the paragraph each time the loop moves to another one (the progress display).
  std::function<void(int32_t par)> Progress;
};

TFindResult SearchFrom(TPatternMatcher& matcher, const TSearchRequest& request);

// The found part of the match, by its pipe signs.
TDocRange FoundPartOf(const TPatternMatch& match);

}  // namespace qlx
