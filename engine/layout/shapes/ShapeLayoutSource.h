// The floating shapes and inline pictures of a document as layout sees them. The floating
// source answers pagination: which shapes a stretch of a paragraph anchors, where each lands
// on its page (page, margin, column, paragraph and character frames, inside and outside
// margins by page side) and which rectangles text keeps out of (square, tight and through
// wrap around polygons, top and bottom).
#pragma once

#include "engine/layout/shapes/FloatingShapeSource.h"
#include "engine/model/shapes/FloatingShapes.h"

#include "platform/Types.h"

#include <memory>

namespace qlx {

class TDoc;
class TShape;

class TDocFloatingShapes final : public IFloatingShapes {
 public:
  explicit TDocFloatingShapes(TDoc& doc) : Doc(doc) {}

  bool HasShapes() const override;
  std::vector<int32_t> AnchoredIn(const TPar& par, int32_t start, int32_t count) override;
  TRect Place(int32_t shape, const TPage& page, int32_t paragraphTop, int32_t columnLeft) override;
  TRect PlaceInFrame(int32_t shape, const TPage& page, const TShapeAnchorFrame& frame) override;
  bool WrapsText(int32_t shape) const override;
  void AddExclusions(int32_t shape, const TRect& placed, int32_t boxWidth, std::vector<TRect>& out) override;

 private:
  bool DraftView() const;
  TDoc& Doc;
};

// The frame layout places a shape in, for its anchor standing at `at` on the page (what the
// page's placement record kept): a drag hands it back to place the shape again.
TPlacementFrame PlacementFrameOf(TDoc& doc, const TShape& shape, const TPage& page, const TShapeAnchorFrame& at);
// Where the document's layout placed a floating shape (its rectangle on the page, twips) and
// the frame it was placed in. False when no laid-out page shows it.
bool FindShapePlacement(TDoc& doc, int32_t shape, TRect& placed, TPlacementFrame& frame);

// Makes the source for a document (what layout start-up installs as the factory).
std::unique_ptr<IFloatingShapes> MakeDocFloatingShapes(TDoc& doc);

// The size a shape stands at, in twips: its floating rectangle when it has one, else its
// natural size less the cropped parts, at its scales; each side at most kMaxShapeSide.
TSize ShapeDisplaySize(const TShape& shape);
// The part of the picture that shows, as fractions in 1/65536 of its width and height (left,
// top, right, bottom), from the crop properties; the whole picture when none are set.
TRect ShapeCropFractions(const TShape& shape);

}  // namespace qlx
