// What the Reveal Formatting panel remembers of each document: the step of its compare
// dialogue and the two fragments compared, the fragment lists the user expanded, the
// panel's scroll position, and the fragments the shown report's links stand for.
#pragma once

#include "engine/model/document/CompoundFragment.h"
#include "platform/Types.h"

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace qlx {

class TDoc;
class TRevealedFormattingCache;

namespace CompareStep {
inline constexpr int Off = 0, WaitingForFirst = 1, WaitingForSecond = 2, Result = 3;
}

struct TRevealState {
  int Compare = CompareStep::Off;
  std::array<TCompoundFragment, 2> Compared;
  std::set<String> ExpandedLists;
  int32_t TopLine = 0;
  // The report's links point into this list (the object part of a link is an index here),
  // so a click finds its fragment until the next report.
  std::vector<TCompoundFragment> LinkFragments;
  // The names of the fragment lists the report offers to open or close, for their links.
  std::vector<String> ListNames;
  // The formatting analysis of the text last analysed, kept per stretch of paragraphs so that
  // the next analysis reads again only what changed (RevealedFormatting.h); reset to forget it.
  std::shared_ptr<TRevealedFormattingCache> Analysis;
};

TRevealState& RevealStateOf(TDoc& doc);

}  // namespace qlx
