// The arithmetic of the document window's mouse actions, apart from any window: how far the
// view auto-scrolls when a drag reaches an edge, where the panes of a split window lie, which
// cells of a table row touch a dragged column border, how a picture's handle drag changes its
// rectangle and scales, and which context-menu groups are joined with a separator.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qlx {

// Pixels the view scrolls per auto-scroll tick for a pointer d pixels beyond the limit:
// d × 5 / 9 rounded to the nearest whole number, halves to the even neighbour.
int32_t AutoScrollStep(int32_t distance);
// The same step for a ruler drag beyond the ruler's end (the products of whole distances
// never fall on a half).
int32_t RulerAutoScrollStep(int32_t distance);

// The auto-scroll margin inside the text area, in pixels.
inline constexpr int32_t kAutoScrollMargin = 16;
// The view origin an auto-scroll tick moves to: each axis on which the pointer lies at or
// beyond the text area shrunk by the margin moves by the step of the distance.
TPoint AutoScrollOrigin(TPoint origin, const TRect& textArea, TPoint pointer);

// The panes of a split window: the live view, the splitter and the other pane.
struct TSplitPanes {
  TRect Active{};
  TRect Resizer{};
  TRect Inactive{};
};
struct TSplitState {
  bool On = false;
  bool SideBySide = false;
  int32_t Ratio = 5000;  // hundredths of a per cent of the panes' length, 2000..8000
  bool LiveSecond = false;
  int32_t ResizerThickness = 4;
};
TSplitPanes SplitPaneRects(const TRect& client, const TSplitState& split);

// The cells of a row on both sides of a border at `border` (twips): the row's boundaries are
// its left edge then the right edge of each cell; the first within 3 twips gives left = its
// index - 1 and right = its index when a cell follows it. Both -1 when none matches.
void FindBorderCells(int32_t rowLeft, const std::vector<int32_t>& cellRights, int32_t border, int32_t& left,
                     int32_t& right);

// A Ctrl-drag of the border after cell `left` (-1: the row's left edge) by `distance`
// twips: the cells left of it are scaled together by (their width + distance) / their
// width from the row's left edge, the cells right of it by (their width - distance) / their
// width from the row's right edge, so both outer edges stay. The row's cell right edges are
// changed in place; false (nothing changed) when a side would lose its whole width.
bool ScaleCellsAroundBorder(int32_t rowLeft, std::vector<int32_t>& cellRights, int32_t left, int32_t distance);

// A row height after the table's corner handle made the table `distance` pixels taller
// (`tableHeight` pixels before): scaled by (tableHeight + distance) / tableHeight, rounded,
// at most `most` twips; the sign (exact or at least) kept; 0 (automatic) stays 0.
int32_t ScaledRowHeight(int32_t height, int32_t tableHeight, int32_t distance, int32_t most);

// Inline picture handles: 1 top-left, 2 top, 3 top-right, 4 left, 5 right, 6 bottom-left,
// 7 bottom, 8 bottom-right.
bool HandleMovesLeft(uint8_t handle);
bool HandleMovesRight(uint8_t handle);
bool HandleMovesTop(uint8_t handle);
bool HandleMovesBottom(uint8_t handle);
// The rectangle of a picture whose handle follows the pointer (pointer plus the grab offset
// gives the moved edge), kept between the minimum and maximum sizes; a corner handle keeps
// the rectangle's aspect ratio when asked, the larger relative change deciding.
TRect TrackPictureRect(const TRect& start, uint8_t handle, TPoint pointer, TPoint grabOffset, TSize minimum,
                       TSize maximum, bool keepAspect);
// The new scale in per cent of a picture shown `pixels` wide at `pixelsPerInch` for its
// natural size in twips: clamped to 5..1000.
int32_t PictureScaleOf(int32_t pixels, int32_t pixelsPerInch, int32_t naturalTwips);

// The characters of a laid-out line that a column block between two x positions takes:
// `boundaries` holds the x of each character boundary of the line in order (one more than
// its characters); a character belongs to the block when its middle lies between the two
// x positions (either order). Gives the first character's index and the count (0: none).
void ColumnBlockSpan(const std::vector<int32_t>& boundaries, int32_t x1, int32_t x2, int32_t& first, int32_t& count);

// The hint over a note reference from the note's paragraphs (their final marks left out):
// the first paragraph, then up to 16 more, each after "\r"; breaks and other control
// characters become spaces; trimmed; longer than 1024 characters it is cut there and "..."
// follows.
std::u16string NoteHintFromParagraphs(const std::vector<std::u16string>& paragraphs);

// Whether a context-menu group follows the previous chosen group without a separator: a
// hyperlink group right after the field group, and the contents group after either.
bool ContextGroupJoinsPrevious(int32_t group, int32_t previousGroup);

}  // namespace qlx
