// TShape: a picture, text box or horizontal rule of a document, with its picture and its
// properties, the anchor that layout finds it by, the rectangle layout placed it at, and the
// small queries about size, scale and wrapping that layout, painting and the document
// window ask. The document owns its shapes and names them by handle (Doc.h).
#pragma once

#include "engine/model/shapes/DocGraphic.h"
#include "engine/model/document/DocObjectTable.h"
#include "engine/model/shapes/ShapeProps.h"
#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qlx {

class TDoc;
class TPar;

class TShape {
 public:
  // "shapeType" 75 (picture frame), both scales 100, the floating rectangle undefined, and
  // a new unloaded picture.
  explicit TShape(TDoc* doc);
  ~TShape();
  TShape(const TShape&) = delete;
  TShape& operator=(const TShape&) = delete;

  TDoc* Doc() const { return Doc_; }
  TDocGraphic& Graphic() { return *Graphic_; }
  const TDocGraphic& Graphic() const { return *Graphic_; }
  TShapeProps Props;

  // The anchor, recorded when the paragraph's tags are normalised: the paragraph, the
  // object character's offset and, for a floating shape, the range object anchoring it.
  TPar* AnchorPar = nullptr;
  int32_t AnchorOffset = 0;
  TObjHandle AnchorField = kNoObject;

  // Set by layout: the rectangle in twips in its page, and whether layout fixed the shape
  // against an already laid-out line (then it no longer moves with the text).
  TRect PlacedRect{};
  bool FixedToLine = false;
  bool DrawnSelected = false;
  bool Deleted = false;
  int32_t DraftAlignment = 0;  // 1 left, 2 centre, 3 right in a Draft view
  // The drawing-order group: 3 for shapes anchored in headers and footers (drawn behind the
  // body text), else 0.
  uint8_t Layer = 0;

  // Puts another picture in place of this one and hands the old one back (undo keeps it).
  std::unique_ptr<TDocGraphic> ReplaceGraphic(std::unique_ptr<TDocGraphic> graphic);
  // The page rectangle a file gave beside the floating rectangle, kept as read.
  TRect PageRect{kPropNone, kPropNone, kPropNone, kPropNone};
  // What a file cut off each side of the picture (twips; negative adds a margin), kept so
  // that it is written back; 0 on every side for an uncropped picture.
  TRect Crop{0, 0, 0, 0};

  // The placed rectangle in view pixels at the document's zoom.
  TRect GetViewRect() const;
  // The scale for both axes of an auto-fit picture, else the two scales (percent).
  void GetScale(int32_t& horizontal, int32_t& vertical) const;
  // The natural size in screen pixels at `pixelsPerInch`, each side at most 4000.
  TSize GetPictureSize(int32_t pixelsPerInch = 96) const;
  // Shrinks both scales to fit the box (never above 100%), when forced or when the option
  // that lets pictures shrink to their space is on.
  void ShrinkToFit(TSize boxTwips, bool force, bool shrinkOptionOn);
  bool IsHorizontalRule() const;
  // The picture becomes a 1 x 1 PNG in the "fillColor" colour. False when it cannot be
  // stored.
  bool MakeFillColorPicture();
  // The placement kind as wrap kind; in Draft views every floating kind other than top
  // and bottom counts as square.
  TPlacementKind GetWrapKind(bool draftView) const;
  // Behind the text, or tight or through around a polygon of its own: text ignores it for
  // the line spacing of its band.
  bool IsOutsideTextFlow(bool draftView) const;
  // Moves the shape down with its text, unless layout fixed it against a line; only for
  // shapes placed relative to the paragraph or line.
  void ShiftWithText(int32_t dy);
  // The placed rectangle grown to every vertex of the shape's own wrap polygon.
  TRect GetWrapBounds() const;

  // The wrap rectangles, kept until the geometry changes; layout fills the cache.
  bool HasCachedWrapRects() const { return WrapRectsCached_; }
  const std::vector<TRect>& CachedWrapRects() const { return WrapRects_; }
  void SetCachedWrapRects(std::vector<TRect> rects);
  void InvalidateWrapRects();

 private:
  TDoc* Doc_ = nullptr;
  std::unique_ptr<TDocGraphic> Graphic_;
  bool WrapRectsCached_ = false;
  std::vector<TRect> WrapRects_;
};

}  // namespace qlx
