// The line a floating shape dragged to a new place on a page is anchored in: the nearest line
// of the shape's story under its new top-left corner, the anchor paragraph and character that
// line gives, and the frame layout will place the shape from once it is anchored there.
#pragma once

#include "engine/layout/shapes/FloatingShapeSource.h"
#include "engine/model/document/DocPos.h"
#include "engine/model/document/ModelConstants.h"
#include "platform/Types.h"

namespace qlx {

class TLine;
class TPage;

struct TAnchorLineQuery {
  TPoint At{};                    // the shape's new top-left corner, page twips
  TStory Story = TStory::Main;    // the story the shape is anchored in
  bool DraftView = false;
  TDocPos OwnAnchor{};            // the shape's anchor now
};

struct TShapeAnchorLine {
  const TLine* Line = nullptr;
  TDocPos Anchor{};             // paragraph and character; Line and Sub stay 0
  TShapeAnchorFrame Frame{};    // the anchor box as layout hands it to placement
};

// The line nearest to the point in the flow box under it, or in the nearest box of the column
// under it (row-end marks never count): the
// smallest vertical distance, a line at or above the point before one below it, then the
// smallest horizontal distance. When the box under the point holds no line of the story the
// whole page is searched. The anchor character is the line's first when the line stands in
// another box than its paragraph's first line (a paragraph carried on to the next column), else
// 0; a Draft view keeps the shape's own character in its own paragraph. False when the page
// holds no line of the story.
bool FindShapeAnchorLine(const TPage& page, const TAnchorLineQuery& query, TShapeAnchorLine& out);

}  // namespace qlx
