// The scrolling decisions of a document view: the origin that brings a rectangle into view
// (with the context the caller's mode asks for), bringing the caret into view, and whether
// any text of a range is on screen. Scrolling itself is TDocView::ScrollTo.
#pragma once

#include "engine/model/document/DocPos.h"
#include "platform/Types.h"

#include <cstdint>

namespace qlx {

class TDocView;
struct TCaretPoint;

// Modes of ComputeScrollToShow and ScrollToCaret.
namespace ShowMode {
inline constexpr int32_t Plain = 0;
inline constexpr int32_t CentreBelowMiddle = 1;
inline constexpr int32_t NearTop = 2;
inline constexpr int32_t HorizontalSlack = 3;
inline constexpr int32_t CaretContext = 4;  // two caret heights above and below
inline constexpr int32_t ContextAbove = 5;
inline constexpr int32_t ContextBelow = 6;
inline constexpr int32_t CaretAtBottom = 7;
}  // namespace ShowMode

// The new origin that shows `rect` (document pixels), starting from the current one.
// `commandBarCover` is how many pixels of the document area's top auto-hiding command bars
// cover (0 when none); it counts only outside keyboard moves. Y is not floored after the
// ceiling: for a document shorter than the window it comes out negative and ScrollTo clamps.
TPoint ComputeScrollToShow(const TDocView& view, TRect rect, int32_t mode, int32_t commandBarCover = 0);

// What the caret rectangle alone does not tell.
struct TCaretScrollExtras {
  int32_t LineAscent = 0;        // the caret line's ascent at the zoom, pixels
  int32_t ListLabelWidth = 0;    // at offset 0 of a labelled line: the label's zoomed width
  int32_t PaddedBorder = 0;      // the theme's padded border width
  int32_t CommandBarCover = 0;
  bool SpotlightCentres = false;  // the Spotlight centres itself: only a scroll request here
};

// Brings the caret into view as the mode asks; true when the origin changed.
bool ScrollToCaret(TDocView& view, const TCaretPoint& caret, int32_t mode, const TCaretScrollExtras& extras = {});

// Whether any text of the range, each line's piece shrunk a little on every side, is in view.
bool IsRangeOnScreen(TDocView& view, const TDocRange& range);

}  // namespace qlx
