// Where a document position stands on the laid-out pages and back: locating a position on
// its line (paginating on until its paragraph is placed), the caret's point in document
// pixels, the hit test that turns a point into a position through pages, columns, table
// cells, headers and footers and notes, and keyboard motion of the caret by character,
// word, line (keeping the goal column), page and story, with the selection extended from
// the anchor when asked.
#pragma once

#include "engine/layout/pagination/Box.h"
#include "engine/model/document/DocPos.h"
#include "platform/Types.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace qlx {

class TDoc;
class TDocView;
class TLine;

// A placed line in document pixels: its box's left and right edges and the line's rows.
struct TLinePlace {
  TLine* Line = nullptr;
  int32_t Page = -1;
  TRect Rect{};      // box left .. box right, line top .. line top + pixel height
  int32_t BoxX = 0;  // document x of the box's left edge, where the line's x values start
};

// Fills the position's line and page index, paginating on (in doubling rounds) until its
// paragraph is placed. False, leaving them alone, when the paragraph cannot be placed.
bool LocatePos(TDocView& view, TDocPos& pos, bool preferEarlierLine = false);
// The line's place; false when it is not on a page.
bool PlaceOfLine(TDocView& view, TLine& line, TLinePlace& out);
// Every line of a page in the areas (all of them when empty), in box order.
std::vector<TLinePlace> PageLines(TDocView& view, int32_t page, TAreaSet areas = {});

// The caret at a position, in document pixels: the text position's x, the line's rows and
// the baseline.
struct TCaretPoint {
  int32_t X = 0;
  int32_t Top = 0;
  int32_t Bottom = 0;
  int32_t Baseline = 0;
};
bool PosToPoint(TDocView& view, TDocPos& pos, TCaretPoint& out);
// The caret's rectangle as scrolling sees it: x − 14, top − 2, width + 28, height + 4.
TRect CaretRectOf(const TCaretPoint& caret, int32_t caretWidth = 1);

// The areas a hit test looks in: the header/footer area while one is edited, else the body
// and the notes.
TAreaSet HitAreas(const TDocView& view);
// The position nearest to a document pixel: the page under the point (or the nearest one),
// the nearest box with lines, the nearest line, the nearest character boundary. False when
// no page holds a line.
bool PointToPos(TDocView& view, TPoint point, TDocPos& out);
// The same within the given areas.
bool PointToPos(TDocView& view, TPoint point, TDocPos& out, TAreaSet areas);
// The area that holds a paragraph's story.
uint8_t AreaOfStory(const TDoc& doc, int32_t par);

// Flags of SetCaretPos.
namespace CaretSet {
inline constexpr uint32_t RefreshOnChange = 1;  // refresh only when something changed
inline constexpr uint32_t NoLineEndAdjust = 2;
inline constexpr uint32_t ClearSelection = 4;
inline constexpr uint32_t NoRefresh = 8;        // no scrolling to the caret
}  // namespace CaretSet
// The line hint that lets a position at a soft line boundary stay at the previous line's end.
inline constexpr int32_t kLineEndHint = 0x7FFFFFFF;

// Moves the document's caret to the position. Unless told otherwise, a caret standing at the
// end of its line right after a break character (paragraph mark, section, cell and row
// marks, column, line or page break) steps before it, and the view scrolls to show it.
void SetCaretPos(TDocView& view, TDocPos pos, uint32_t flags);
// The usual entry: skips hidden paragraphs (continuations of merged cells) forward, clamps
// the offset to the paragraph and locates the position before setting it. A position where a
// paragraph runs on to its next line is both the end of the one line and the start of the
// other: it stands at the earlier line's end unless the hint names the later line's index
// (kLineEndHint: always the earlier line).
void SetCaretAtParChar(TDocView& view, int32_t par, int32_t offset, uint32_t flags, int32_t lineHint = 0);

// What the caret's top-left depends on besides its line.
struct TCaretMetrics {
  int32_t Ascent = 0;   // the measuring font at the caret, pixels at the zoom
  int32_t Descent = 0;
  bool SmallCaps = false;  // the measuring font is the 80% one: the full size counts
  int32_t Script = 0;      // 0 none, 1 superscript, 2 subscript
  int32_t VerticalOffset = 0;  // whole points, positive raises
  int32_t HotX = 0;        // the caret bitmap's hot spot
  int32_t HotY = 0;
};
// The top-left of the caret bitmap in document pixels: the character's x and the line's
// baseline (for exactly spaced lines 80% of the spacing below the line's top), moved up by
// the font's ascent (or as superscript and subscript text sits) and the vertical offset.
// False when the position is not laid out.
bool CaretTopLeft(TDocView& view, TDocPos pos, const TCaretMetrics& metrics, TPoint& out);

// Keyboard motion. The caret is the document's; the goal column (document pixels) survives
// line moves and is forgotten by every other move.
// LineStart and LineEnd stay on the caret's laid-out line; LineEnd stops before the line's
// closing break or paragraph mark.
enum class TCaretMove : uint8_t { CharLeft, CharRight, WordLeft, WordRight, LineUp, LineDown, PageUp, PageDown,
                                  StoryStart, StoryEnd, LineStart, LineEnd };
// How a move treats the selection: extend it from the anchor, clear it, or keep it.
enum class TMoveMode : uint8_t { Extend = 0, Move = 1, Keep = 2 };

class TCaretNavigator {
 public:
  explicit TCaretNavigator(TDocView& view);

  // The user's option: arrow-key moves keep a third of the window as context when they
  // scroll.
  bool KeyboardContext = false;
  // The paragraphs the caret may move in; empty: the text-boundary services' navigation
  // range when installed, else the caret's story.
  std::function<TDocRange(TDoc&)> NavigationRange;

  // Places the caret (located) and forgets the goal column.
  void SetCaret(const TDocPos& pos);
  // Moves the caret; false when it cannot move (story edge, first or last line).
  bool Move(TCaretMove move, TMoveMode mode = TMoveMode::Move);
  // Moves the caret to a position found elsewhere (a hit test), as Move does.
  void MoveTo(TDocPos to, TMoveMode mode);
  // Where the move would go, without moving.
  bool Target(TCaretMove move, TDocPos& out);
  const TDocPos& Caret() const;
  int32_t GoalX() const { return Goal; }

 private:
  bool CharStep(const TDocPos& from, int dir, TDocPos& out) const;
  bool LineStep(const TDocPos& from, int dir, TDocPos& out);
  bool PageStep(const TDocPos& from, int dir, TDocPos& out);
  bool LineEdge(const TDocPos& from, bool end, TDocPos& out);
  // The paragraphs the caret may move in: the caret's story.
  void StoryBounds(int32_t par, int32_t& first, int32_t& last) const;
  bool IsShown(int32_t par) const;

  TDocView& View;
  int32_t Goal = -1;
  TDocPos Anchor{};
};

}  // namespace qlx
