/*
 * Turns pixel, twip and character positions from mouse actions into new positions, sizes and
 * ranges, using only the arguments passed in and no shared state, so calls may come in any order.
 * Larger helpers build on small ones: both scroll entry points go through one rounding routine,
 * and the picture tracker asks the four handle tests which edges move. The column block code
 * passes caret positions here and gets back a character span; the note hint code passes paragraph
 * texts and gets back one trimmed string. Integer scaling multiplies in 64 bits and narrows only
 * the result.
 */
#include "ui/document/mouse/DocMouseGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qlx {

int32_t AutoScrollStep(int32_t distance) {
  // Distance 16 gives 80, so quotient 8 and remainder 8, which rounds up to 9.
  const int64_t scaled = int64_t(distance) * 5;
  int64_t quotient = scaled / 9;
  int64_t remainder = scaled % 9;
  // C++ division truncates towards zero; this turns it into a floor so negative distances round to
  // the nearest too. Distance -1 gives -5, then quotient -1 and remainder 4, so the step is -1.
  if (remainder < 0) {
    remainder += 9;
    --quotient;
  }
  // remainder / 9 is never exactly one half, so the nearest neighbour is always clear.
  if (remainder * 2 > 9) ++quotient;
  return int32_t(quotient);
}

int32_t RulerAutoScrollStep(int32_t distance) { return AutoScrollStep(distance); }

TPoint AutoScrollOrigin(TPoint origin, const TRect& textArea, TPoint pointer) {
  const int32_t left = textArea.Left + kAutoScrollMargin, right = textArea.Right - kAutoScrollMargin;
  const int32_t top = textArea.Top + kAutoScrollMargin, bottom = textArea.Bottom - kAutoScrollMargin;
  TPoint to = origin;
  // At the limit itself the distance is 0 and the axis stays put. The returned origin is not
  // limited to the document's extent here.
  if (pointer.X <= left) to.X -= AutoScrollStep(left - pointer.X);
  else if (pointer.X >= right) to.X += AutoScrollStep(pointer.X - right);
  if (pointer.Y <= top) to.Y -= AutoScrollStep(top - pointer.Y);
  else if (pointer.Y >= bottom) to.Y += AutoScrollStep(pointer.Y - bottom);
  return to;
}

TSplitPanes SplitPaneRects(const TRect& client, const TSplitState& split) {
  TSplitPanes panes;
  if (!split.On) {
    panes.Active = client;
    return panes;
  }
  const int32_t length = split.SideBySide ? client.Right - client.Left : client.Bottom - client.Top;
  const int32_t t = split.ResizerThickness;
  const int32_t usable = std::max(0, length - t);
  // Adding 5000 before dividing by 10000 rounds to the nearest pixel: 601 usable pixels at ratio
  // 5000 give 301, and the second pane takes the other 300, so no pixel is lost.
  const int32_t first = int32_t((int64_t(usable) * split.Ratio + 5000) / 10000);
  const int32_t second = usable - first;
  const int32_t start = split.SideBySide ? client.Left : client.Top;
  // Pieces along the split axis: [start, start+first), resizer, the rest.
  auto piece = [&](int32_t from, int32_t size) {
    return split.SideBySide ? TRect{from, client.Top, from + size, client.Bottom}
                            : TRect{client.Left, from, client.Right, from + size};
  };
  const TRect firstPane = piece(start, first);
  panes.Resizer = piece(start + first, t);
  const TRect secondPane = piece(start + first + t, second);
  panes.Active = split.LiveSecond ? secondPane : firstPane;
  panes.Inactive = split.LiveSecond ? firstPane : secondPane;
  return panes;
}

void FindBorderCells(int32_t rowLeft, const std::vector<int32_t>& cellRights, int32_t border, int32_t& left,
                     int32_t& right) {
  left = -1;
  right = -1;
  const int32_t count = int32_t(cellRights.size());
  for (int32_t i = 0; i <= count; ++i) {
    const int32_t edge = i == 0 ? rowLeft : cellRights[size_t(i - 1)];
    // The first edge within 3 twips wins, even if a later one is nearer. With the row's left at 0,
    // right edges 100 and 200 and a border at 102, edge 1 matches and gives left 0, right 1.
    if (std::abs(edge - border) > 3) continue;
    left = i - 1;
    if (i < count) right = i;
    return;
  }
}

// A corner handle passes one horizontal and one vertical test, a side handle just one; a number
// outside 1 to 8 passes none and moves no edge.
bool HandleMovesLeft(uint8_t handle) { return handle == 1 || handle == 4 || handle == 6; }
bool HandleMovesRight(uint8_t handle) { return handle == 3 || handle == 5 || handle == 8; }
bool HandleMovesTop(uint8_t handle) { return handle == 1 || handle == 2 || handle == 3; }
bool HandleMovesBottom(uint8_t handle) { return handle == 6 || handle == 7 || handle == 8; }

TRect TrackPictureRect(const TRect& start, uint8_t handle, TPoint pointer, TPoint grabOffset, TSize minimum,
                       TSize maximum, bool keepAspect) {
  const int32_t startW = start.Right - start.Left, startH = start.Bottom - start.Top;
  int32_t w = startW, h = startH;
  const int32_t x = pointer.X + grabOffset.X, y = pointer.Y + grabOffset.Y;
  if (HandleMovesLeft(handle)) w = start.Right - x;
  if (HandleMovesRight(handle)) w = x - start.Left;
  if (HandleMovesTop(handle)) h = start.Bottom - y;
  if (HandleMovesBottom(handle)) h = y - start.Top;
  const bool corner = (HandleMovesLeft(handle) || HandleMovesRight(handle)) &&
                      (HandleMovesTop(handle) || HandleMovesBottom(handle));
  if (keepAspect && corner && startW > 0 && startH > 0) {
    // The axis that changed more (relative to its size) leads; the other follows it.
    const double fx = double(w) / startW, fy = double(h) / startH;
    // A 200 by 100 picture dragged to 300 by 110 has factors 1.5 and 1.1; 1.5 leads and gives 300
    // by 150. On a tie the width leads.
    const double f = std::abs(fx - 1.0) >= std::abs(fy - 1.0) ? fx : fy;
    double lo = std::max(double(minimum.Width) / startW, double(minimum.Height) / startH);
    double hi = std::min(double(maximum.Width) / startW, double(maximum.Height) / startH);
    // The upper bound is raised to at least the lower one because std::clamp requires ordered
    // bounds; when the limits conflict, the minimum wins. A pointer dragged past the opposite edge
    // gives a negative factor, which ends at the lower bound.
    const double kept = std::clamp(f, lo, std::max(lo, hi));
    w = int32_t(std::lround(startW * kept));
    h = int32_t(std::lround(startH * kept));
  } else {
    w = std::clamp(w, minimum.Width, std::max(minimum.Width, maximum.Width));
    h = std::clamp(h, minimum.Height, std::max(minimum.Height, maximum.Height));
  }
  TRect r = start;
  // The new size is measured from the edge opposite the handle, so that edge stays fixed even when
  // the size was clamped.
  if (HandleMovesLeft(handle)) r.Left = start.Right - w;
  else r.Right = start.Left + w;
  if (HandleMovesTop(handle)) r.Top = start.Bottom - h;
  else r.Bottom = start.Top + h;
  return r;
}

int32_t PictureScaleOf(int32_t pixels, int32_t pixelsPerInch, int32_t naturalTwips) {
  if (naturalTwips <= 0 || pixelsPerInch <= 0) return 100;
  // 96 pixels at 96 per inch are 1440 twips; against a natural 2880 that is 50 per cent. Both
  // divisions drop the fraction.
  const int64_t twips = int64_t(pixels) * 1440 / pixelsPerInch;
  const int64_t scale = twips * 100 / naturalTwips;
  return int32_t(std::clamp<int64_t>(scale, 5, 1000));
}

bool ContextGroupJoinsPrevious(int32_t group, int32_t previousGroup) {
  constexpr int32_t kField = 4, kLink = 5, kContents = 6;
  // The order matters: a link group joins a field group before it, but a field group joins
  // nothing.
  if (group == kLink) return previousGroup == kField;
  if (group == kContents) return previousGroup == kField || previousGroup == kLink;
  return false;
}

void ColumnBlockSpan(const std::vector<int32_t>& boundaries, int32_t x1, int32_t x2, int32_t& first, int32_t& count) {
  first = 0;
  count = 0;
  const int32_t left = std::min(x1, x2), right = std::max(x1, x2);
  for (size_t i = 0; i + 1 < boundaries.size(); ++i) {
    // Twice the middle, so odd widths need no rounding.
    const int64_t middle2 = int64_t(boundaries[i]) + boundaries[i + 1];
    if (middle2 < 2 * int64_t(left) || middle2 > 2 * int64_t(right)) continue;
    if (count == 0) first = int32_t(i);
    // Counting from the first hit to the latest keeps the result one unbroken run. Boundaries 0,
    // 10, 20, 30 with x positions 26 and 8 have middles 5, 15, 25, so first is 1 and count 2.
    count = int32_t(i) + 1 - first;
  }
}

std::u16string NoteHintFromParagraphs(const std::vector<std::u16string>& paragraphs) {
  constexpr size_t kMostFurtherParagraphs = 16, kMostHintLength = 1024;
  std::u16string text;
  for (size_t i = 0; i < paragraphs.size() && i <= kMostFurtherParagraphs; ++i) {
    if (i > 0) text += u'\r';
    // Control characters become spaces, so the only carriage returns left are the paragraph
    // separators added above.
    for (char16_t c : paragraphs[i]) text += c < 0x20 ? u' ' : c;
  }
  const auto isSpace = [](char16_t c) { return c == u' ' || c == u'\r'; };
  size_t first = 0, last = text.size();
  while (first < last && isSpace(text[first])) ++first;
  while (last > first && isSpace(text[last - 1])) --last;
  text = text.substr(first, last - first);
  // The cut comes after trimming, so outer blanks do not use up the limit; the dots are added on
  // top of it.
  if (text.size() > kMostHintLength) text = text.substr(0, kMostHintLength) + u"...";
  return text;
}

bool ScaleCellsAroundBorder(int32_t rowLeft, std::vector<int32_t>& cellRights, int32_t left, int32_t distance) {
  const int32_t count = int32_t(cellRights.size());
  if (count == 0 || left < -1 || left >= count) return false;
  const int32_t border = left < 0 ? rowLeft : cellRights[size_t(left)];
  const int32_t rowRight = cellRights.back();
  const int64_t leftWidth = border - rowLeft, rightWidth = rowRight - border;
  if ((leftWidth > 0 && leftWidth + distance <= 0) || (rightWidth > 0 && rightWidth - distance <= 0)) return false;
  // An outer border has no width on one side and is refused. Both checks run before the loop, so a
  // refusal leaves the edges untouched.
  if (leftWidth <= 0 || rightWidth <= 0) return false;
  for (int32_t i = 0; i < count; ++i) {
    int32_t& edge = cellRights[size_t(i)];
    if (i <= left) {
      // Adding half the divisor rounds to the nearest twip. For a border at 200 in a row from 0 to
      // 400, moved by 50, an edge at 100 goes to 125 and the border itself to exactly 250.
      edge = rowLeft + int32_t(((edge - rowLeft) * (leftWidth + distance) * 2 + leftWidth) / (2 * leftWidth));
    } else if (i < count - 1) {
      // Measured from the right edge: in the same row an edge at 300 is 100 away, scales to 75 and
      // lands on 325. The last edge is skipped and stays.
      edge = rowRight - int32_t(((rowRight - edge) * (rightWidth - distance) * 2 + rightWidth) / (2 * rightWidth));
    }
  }
  return true;
}

int32_t ScaledRowHeight(int32_t height, int32_t tableHeight, int32_t distance, int32_t most) {
  if (height == 0 || tableHeight <= 0) return height;
  const int64_t size = std::abs(int64_t(height));
  const int64_t grown = (size * (tableHeight + distance) * 2 + tableHeight) / (2 * int64_t(tableHeight));
  // The floor of 1 keeps a shrunken row from becoming 0, which would mean automatic height. A
  // height of -300 in a table grown from 100 to 150 pixels scales to 450 and returns as -450.
  const int32_t scaled = int32_t(std::clamp<int64_t>(grown, 1, std::max(1, most)));
  return height < 0 ? -scaled : scaled;
}

}  // namespace qlx
