// What the scroll hint says while the vertical thumb is dragged: the page the middle of the
// view would show ("Page 12", in Print Layout) and where that lies in the document's outline,
// the heading there with the headings above it and the deeper ones that follow on the page,
// each on its own line and indented under the one before.
#pragma once

#include "platform/Types.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace qlx {

class TDoc;

inline constexpr int32_t kScrollHintLevels = 9;
using TScrollHintPath = std::array<String, kScrollHintLevels>;

// The heading paragraph a place names: among the paragraphs of the page's lines (in order),
// the first heading, or in the Draft views the last one whose line starts above the middle of
// the view (`aboveMiddle` lists those); without one, the nearest heading before the page.
// -1 when the document has none there.
int32_t ScrollHintHeading(TDoc& doc, const std::vector<int32_t>& pageParagraphs,
                          const std::vector<int32_t>& aboveMiddle, bool printLayout);

// One slot per outline level: the heading's text at its level, the nearest earlier heading
// of each higher level, then the headings after it up to `pageLastPar` as long as each goes
// one level deeper or more.
TScrollHintPath ScrollHintHeadingPath(TDoc& doc, int32_t heading, int32_t pageLastPar);

// The hint's text: "Page n" in Print Layout, then each slot that holds a heading on a line of
// its own, indented by seven spaces per line above it and cut with an ellipsis where `width`
// (pixels of the line's text) says it is longer than `maxWidth`.
String ScrollHintText(int32_t page, bool printLayout, const TScrollHintPath& path, int32_t maxWidth,
                      const std::function<int32_t(StringView)>& width);

}  // namespace qlx
