#include "engine/layout/shapes/ShapeAnchorLine.h"

#include "engine/layout/pagination/Box.h"
#include "engine/layout/lines/Line.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"

#include <cstdint>
#include <tuple>
#include <vector>

namespace qlx {

namespace {

// A row's end mark has a line of its own that no text goes into.
bool IsRowEndMarkLine(const TLine& line) {
  return line.Par->Length == 1 && line.Par->GetChar(0) == SpecialChar::RowEnd;
}

bool LineOfStory(const TLine* line, const TDoc& doc, TStory story) {
  return line && line->Par && !IsRowEndMarkLine(*line) && doc.GetStoryOfParagraph(line->Par->GetIndex()) == story;
}

bool BoxHoldsStory(const TBox& box, const TDoc& doc, TStory story) {
  for (const TLine* line : box.Lines)
    if (LineOfStory(line, doc, story)) return true;
  return false;
}

// The ordering of the candidates: vertical distance, then below the point after at or above
// it, then horizontal distance to the box's content.
using TAnchorLineRank = std::tuple<int64_t, int, int64_t>;

TAnchorLineRank RankOfLine(const TLine& line, TPoint origin, const TBox& box, TPoint at) {
  const int64_t top = int64_t{origin.Y} + line.Top;
  const int64_t bottom = top + line.Height;
  const bool atOrAbove = top <= at.Y;
  const int64_t vertical = at.Y < top ? top - at.Y : at.Y >= bottom ? at.Y - bottom + 1 : 0;
  const int64_t left = int64_t{origin.X} + box.Insets.Left;
  const int64_t right = left + box.ContentWidth();
  const int64_t horizontal = at.X < left ? left - at.X : at.X > right ? at.X - right : 0;
  return {vertical, atOrAbove ? 0 : 1, horizontal};
}

struct TAnchorLineCandidate {
  const TLine* Line = nullptr;
  TAnchorLineRank Rank{};
};

void RankLinesOf(const TBox& box, const TDoc& doc, TStory story, TPoint at, TAnchorLineCandidate& best) {
  const TPoint origin = box.OffsetToAncestor(nullptr);
  for (const TLine* line : box.Lines) {
    if (!LineOfStory(line, doc, story)) continue;
    const TAnchorLineRank rank = RankOfLine(*line, origin, box, at);
    if (!best.Line || rank < best.Rank) best = {line, rank};
  }
}

TRect PageRectOf(const TBox& box) {
  const TPoint origin = box.OffsetToAncestor(nullptr);
  return {origin.X, origin.Y, origin.X + box.Width(), origin.Y + box.Height()};
}

int64_t DistanceToRect(const TRect& r, TPoint p) {
  const int64_t dx = p.X < r.Left ? int64_t{r.Left} - p.X : p.X >= r.Right ? int64_t{p.X} - r.Right + 1 : 0;
  const int64_t dy = p.Y < r.Top ? int64_t{r.Top} - p.Y : p.Y >= r.Bottom ? int64_t{p.Y} - r.Bottom + 1 : 0;
  return dx + dy;
}

// How many of the box and its ancestors below the page hold the point.
int32_t EnclosingDepth(const TBox& box, TPoint at) {
  int32_t depth = 0;
  for (const TBox* b = &box; b && b->Parent; b = b->Parent)
    if (PageRectOf(*b).Contains(at)) ++depth;
  return depth;
}

// The box of lines of the story under the point: one that holds it, else the nearest of those
// whose column (or another enclosing box) holds it, since a flow box ends at its last line
// and a point below that is still in its column. nullptr when no box below the page holds
// the point.
const TBox* LineBoxUnder(const std::vector<const TBox*>& boxes, const TDoc& doc, TStory story, TPoint at) {
  const TBox* best = nullptr;
  int32_t bestDepth = 0;
  int64_t bestDistance = 0;
  for (const TBox* box : boxes) {
    if (!BoxHoldsStory(*box, doc, story)) continue;
    const int32_t depth = EnclosingDepth(*box, at);
    const int64_t distance = DistanceToRect(PageRectOf(*box), at);
    if (depth > bestDepth || (depth == bestDepth && best && distance < bestDistance)) {
      best = box;
      bestDepth = depth;
      bestDistance = distance;
    }
  }
  return best;
}

// Layout places a shape anchored in a line from the top of its paragraph's first line in that
// line's box and from the box's content edges.
TShapeAnchorFrame FrameOfAnchorLine(const TLine& line) {
  const TBox& box = *line.Box;
  const TPoint origin = box.OffsetToAncestor(nullptr);
  int32_t paragraphTop = line.Top;
  for (const TLine* other : box.Lines)
    if (other && other->Par == line.Par) {
      paragraphTop = other->Top;
      break;
    }
  TShapeAnchorFrame frame;
  frame.ParagraphTop = origin.Y + paragraphTop;
  frame.ColumnLeft = origin.X + box.Insets.Left;
  frame.ColumnWidth = box.ContentWidth();
  frame.Area = box.Area;
  frame.InFooter = box.IsInFooter();
  frame.InTable = const_cast<TBox&>(box).GetCellBox() != nullptr;
  return frame;
}

int32_t AnchorCharacterOf(const TLine& line, const TAnchorLineQuery& query) {
  const TPar& par = *line.Par;
  if (query.DraftView) return par.GetIndex() == query.OwnAnchor.Par ? query.OwnAnchor.Offset : 0;
  const TLine* first = par.Lines.empty() ? nullptr : par.Lines.front();
  return first && first->Box == line.Box ? 0 : line.Start;
}

}  // namespace

bool FindShapeAnchorLine(const TPage& page, const TAnchorLineQuery& query, TShapeAnchorLine& out) {
  if (!page.Doc) return false;
  const TDoc& doc = *page.Doc;
  std::vector<const TBox*> boxes;
  for (const TLine* line : page.CollectLines())
    if (line && line->Box && (boxes.empty() || boxes.back() != line->Box)) boxes.push_back(line->Box);
  TAnchorLineCandidate best;
  if (const TBox* under = LineBoxUnder(boxes, doc, query.Story, query.At))
    RankLinesOf(*under, doc, query.Story, query.At, best);
  if (!best.Line)
    for (const TBox* box : boxes) RankLinesOf(*box, doc, query.Story, query.At, best);
  if (!best.Line) return false;
  out.Line = best.Line;
  out.Anchor = {best.Line->Par->GetIndex(), AnchorCharacterOf(*best.Line, query), 0, 0};
  out.Frame = FrameOfAnchorLine(*best.Line);
  return true;
}

}  // namespace qlx
