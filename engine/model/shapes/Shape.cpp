/*
 * Answers questions about one shape's size, scale and wrapping from its properties and placed
 * rectangle, and changes its picture, scale or position. The wrap rectangles are a cache filled
 * through SetCachedWrapRects. Replacing the picture or shrinking it empties the cache; moving the
 * shape with its text keeps it, and a direct write to Props does not clear it.
 */
#include "engine/model/shapes/Shape.h"

#include "engine/model/document/Doc.h"

#include "foundation/pictures/PngImage.h"
#include "platform/Bitmap.h"

#include <algorithm>
#include <utility>

namespace qlx {

namespace {

// Adding c / 2 first rounds a non-negative product to nearest: 100 twips at 96 pixels per inch is
// 9600 / 1440, giving 7 rather than 6.
int32_t MulDivRound(int64_t a, int64_t b, int64_t c) {
  if (c == 0) return 0;
  const int64_t r = (a * b + c / 2) / c;
  return static_cast<int32_t>(std::clamp<int64_t>(r, INT32_MIN + 1, INT32_MAX));
}

}  // namespace

TShape::TShape(TDoc* doc) : Doc_(doc), Graphic_(std::make_unique<TDocGraphic>(this)) {
  Props.SetProp(ShapeProp::ShapeType, kPictureFrameShapeType);
}

TShape::~TShape() = default;

std::unique_ptr<TDocGraphic> TShape::ReplaceGraphic(std::unique_ptr<TDocGraphic> graphic) {
  // A null picture leaves the present one in place, so Graphic() still has an object to
  // dereference.
  if (!graphic) return nullptr;
  std::swap(Graphic_, graphic);
  InvalidateWrapRects();
  return graphic;
}

TRect TShape::GetViewRect() const { return Doc_ ? Doc_->TwipsRectToPixels(PlacedRect) : PlacedRect; }

void TShape::GetScale(int32_t& horizontal, int32_t& vertical) const {
  if (Props.AutoFit) {
    horizontal = vertical = Props.FitScale;
  } else {
    horizontal = Props.ScaleX;
    vertical = Props.ScaleY;
  }
}

TSize TShape::GetPictureSize(int32_t pixelsPerInch) const {
  const auto side = [pixelsPerInch](int32_t twips) {
    return std::clamp(MulDivRound(twips, pixelsPerInch, 1440), 0, 4000);
  };
  return {side(Props.NaturalWidth), side(Props.NaturalHeight)};
}

void TShape::ShrinkToFit(TSize boxTwips, bool force, bool shrinkOptionOn) {
  if (!force && !shrinkOptionOn) return;
  if (Props.NaturalWidth <= 0 || Props.NaturalHeight <= 0) return;
  const int64_t byWidth = int64_t{boxTwips.Width} * 100 / Props.NaturalWidth;
  const int64_t byHeight = int64_t{boxTwips.Height} * 100 / Props.NaturalHeight;
  // The divisions round down to stay within the box: a 3000 x 2000 picture in 1500 x 1500 gives 50
  // and 75, and the smaller, 50, serves both axes. The floor of 1 prevents a zero scale.
  const auto scale = static_cast<int32_t>(std::max<int64_t>(1, std::min<int64_t>({100, byWidth, byHeight})));
  Props.ScaleX = Props.ScaleY = scale;
  InvalidateWrapRects();
}

bool TShape::IsHorizontalRule() const {
  return Props.HasProp(ShapeProp::PctHR) || Props.HasProp(ShapeProp::HeightHR) ||
         Props.HasProp(ShapeProp::WidthHR) || Props.GetProp(ShapeProp::HorizRule) > 0;
}

bool TShape::MakeFillColorPicture() {
  // Document colours are 0x00BBGGRR; pixels are 0x00RRGGBB.
  const auto colour = static_cast<uint32_t>(Props.GetProp(ShapeProp::FillColor));
  platform::TBitmap pixel;
  if (!pixel.Create(1, 1, 24)) return false;
  pixel.SetPixel(0, 0, platform::MakeRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
  if (!Graphic_->StoreData(EncodePng(pixel))) return false;
  // The kind changes only after the data is stored, so a failure leaves it as it was.
  Graphic_->SetKind(TPictureKind::Png);
  return true;
}

TPlacementKind TShape::GetWrapKind(bool draftView) const {
  const TPlacementKind kind = Props.Placement;
  if (draftView && kind != TPlacementKind::Inline && kind != TPlacementKind::TopAndBottom) return TPlacementKind::Square;
  return kind;
}

bool TShape::IsOutsideTextFlow(bool draftView) const {
  if (Props.GetProp(ShapeProp::BehindDocument) > 0) return true;
  const TPlacementKind kind = GetWrapKind(draftView);
  // GetWrapKind turns tight and through into square in Draft views, so there only the
  // behind-document test can succeed.
  return (kind == TPlacementKind::Tight || kind == TPlacementKind::Through) && Props.HasWrapPolygon();
}

void TShape::ShiftWithText(int32_t dy) {
  if (FixedToLine) return;
  const int32_t frame = Props.GetProp(ShapeProp::PosRelV);
  // An unset frame reads as its default 2, the paragraph, so such shapes move too.
  if (frame != 2 && frame != 3) return;
  PlacedRect.Top += dy;
  PlacedRect.Bottom += dy;
}

TRect TShape::GetWrapBounds() const {
  TRect bounds = PlacedRect;
  if (!Props.HasWrapPolygon()) return bounds;
  const int64_t w = int64_t{PlacedRect.Right} - PlacedRect.Left;
  const int64_t h = int64_t{PlacedRect.Bottom} - PlacedRect.Top;
  for (TPoint v : WrapPolygonFromBytes(Props.WrapPolygon)) {
    // Vertices come from files; far outside the shape they mean nothing, and the products
    // below must not overflow.
    v.X = std::clamp(v.X, -(1 << 20), 1 << 20);
    v.Y = std::clamp(v.Y, -(1 << 20), 1 << 20);
    // Vertices are fractions of the placed size: 0 lands on the left edge, kWrapPolygonRange on
    // the right. Those inside the rectangle change nothing, because bounds only grows.
    const auto x = static_cast<int32_t>(std::clamp<int64_t>(int64_t{v.X} * w / kWrapPolygonRange + PlacedRect.Left, INT32_MIN, INT32_MAX));
    const auto y = static_cast<int32_t>(std::clamp<int64_t>(int64_t{v.Y} * h / kWrapPolygonRange + PlacedRect.Top, INT32_MIN, INT32_MAX));
    bounds.Left = std::min(bounds.Left, x);
    bounds.Right = std::max(bounds.Right, x);
    bounds.Top = std::min(bounds.Top, y);
    bounds.Bottom = std::max(bounds.Bottom, y);
  }
  return bounds;
}

void TShape::SetCachedWrapRects(std::vector<TRect> rects) {
  WrapRects_ = std::move(rects);
  // A flag separate from the list lets an empty result count as cached.
  WrapRectsCached_ = true;
}

void TShape::InvalidateWrapRects() {
  WrapRects_.clear();
  WrapRectsCached_ = false;
}

}  // namespace qlx
