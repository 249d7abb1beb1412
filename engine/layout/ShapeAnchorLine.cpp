#include "engine/layout/ShapeAnchorLine.h"

#include "engine/layout/Box.h"
#include "engine/layout/Line.h"
#include "engine/model/Doc.h"
#include "engine/model/Par.h"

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

// The leaf box whose rectangle holds the point and that holds lines of the story.
const TBox* LineBoxUnder(const std::vector<const TBox*>& boxes, const TDoc& doc, TStory story, TPoint at) {
  for (const TBox* box : boxes) {
    const TPoint origin = box->OffsetToAncestor(nullptr);
    const TRect r{origin.X, origin.Y, origin.X + box->Width(), origin.Y + box->Height()};
    if (r.Contains(at) && BoxHoldsStory(*box, doc, story)) return box;
  }
  return nullptr;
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
