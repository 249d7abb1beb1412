// What pagination needs from floating shapes: which shapes a stretch of a paragraph anchors,
// where a shape lands when its paragraph starts at a given height of the page, and whether
// text flows around it. The shapes unit implements it over the placement geometry of
// FloatingShapes.h; layout only keeps the placements on the page and flows text around them.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace qlx {

class TPage;
class TPar;

// Where the paragraph that anchors a shape stands when the shape is placed: page twips.
struct TShapeAnchorFrame {
  int32_t ParagraphTop = 0;  // the top of the paragraph's first line on the page
  int32_t ColumnLeft = 0;    // the left edge of the anchor box's content
  int32_t ColumnWidth = 0;   // the anchor box's content width
  uint8_t Area = 0;          // the anchor box's area (BoxArea)
  bool InFooter = false;
  bool InTable = false;
};

class IFloatingShapes {
 public:
  virtual ~IFloatingShapes() = default;
  // Whether the document holds any floating shape (layout takes the shape-wrap path then).
  virtual bool HasShapes() const = 0;
  // The handles of the shapes anchored in characters [start, start + count) of the paragraph.
  virtual std::vector<int32_t> AnchoredIn(const TPar& par, int32_t start, int32_t count) = 0;
  // The shape's rectangle in page twips when its anchoring paragraph starts at paragraphTop
  // (page twips) in a column whose content starts at columnLeft (page twips).
  virtual TRect Place(int32_t shape, const TPage& page, int32_t paragraphTop, int32_t columnLeft) = 0;
  // False for shapes that text does not flow around (in front of or behind the text).
  virtual bool WrapsText(int32_t shape) const = 0;
  // Placement with all layout knows of the anchor box; sources that only need the
  // paragraph's top and the column's left keep Place.
  virtual TRect PlaceInFrame(int32_t shape, const TPage& page, const TShapeAnchorFrame& frame) {
    return Place(shape, page, frame.ParagraphTop, frame.ColumnLeft);
  }
  // The rectangles text in a box `boxWidth` wide keeps out of, for the shape standing at
  // `placed` (the box's coordinates): by default the shape's own rectangle.
  virtual void AddExclusions(int32_t /*shape*/, const TRect& placed, int32_t /*boxWidth*/, std::vector<TRect>& out) {
    out.push_back(placed);
  }
};

}  // namespace qlx
