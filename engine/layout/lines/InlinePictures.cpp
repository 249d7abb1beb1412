#include "engine/layout/lines/InlinePictures.h"

#include "engine/layout/shapes/ShapeLayoutSource.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/shapes/Shape.h"
#include "foundation/units/IntMath.h"

#include <algorithm>

namespace qlx {

TInlineObjectInfo TDocInlineObjects::Describe(const TPar& par, TObjHandle handle) const {
  TInlineObjectInfo info;
  TDoc* doc = par.Doc();
  LastDoc = doc;
  const TShape* shape = doc ? doc->ShapeOf(handle) : nullptr;
  if (!shape) return info;
  const TShapeProps& p = shape->Props;
  if (shape->IsHorizontalRule()) {
    auto prop = [&](int32_t key) {
      const int32_t v = p.GetProp(key);
      return v == kPropNone ? 0 : v;
    };
    info.HorizontalRule = true;
    info.RulePercent = prop(ShapeProp::PctHR);
    info.RuleWidth = prop(ShapeProp::WidthHR);
    info.RuleHeight = prop(ShapeProp::HeightHR);
    info.RuleAlign = prop(ShapeProp::AlignHR);
    return info;
  }
  const TRect crop = ShapeCropFractions(*shape);
  info.Width = std::min(kMaxShapeSide, MulDiv(std::max(0, p.NaturalWidth), crop.Width(), 65536));
  info.Height = std::min(kMaxShapeSide, MulDiv(std::max(0, p.NaturalHeight), crop.Height(), 65536));
  shape->GetScale(info.ScaleX, info.ScaleY);
  // Sizes and scales come from files: the scaled size stays within what a page could show,
  // so the formatter's arithmetic cannot overflow.
  const auto bound = [](int32_t size, int32_t& scale) {
    scale = std::max(0, scale);
    if (int64_t{size} * scale / 100 > kMaxShapeSide) scale = static_cast<int32_t>(int64_t{kMaxShapeSide} * 100 / size);
  };
  bound(info.Width, info.ScaleX);
  bound(info.Height, info.ScaleY);
  // A picture bullet stands at the size its label was given (a share of the label's font),
  // not at the shape's own scale.
  if (par.LabelOwner()) info.LabelScale = par.LabelPictureScale;
  info.FitToArea = p.AutoFit;
  if (info.FitToArea) {
    // The picture fits the height of the page's text area of its section.
    const TSection* s = doc->GetPageFormatSection(par.GetIndex());
    info.LimitHeight = s ? std::max(0, s->PageFormat.PageHeight - s->PageFormat.TopMargin - s->PageFormat.BottomMargin) : 0;
  }
  return info;
}

void TDocInlineObjects::StoreSize(TObjHandle handle, int32_t width, int32_t height, int32_t scaleX, int32_t scaleY) {
  TShape* shape = LastDoc ? LastDoc->ShapeOf(handle) : nullptr;
  if (!shape) return;
  if (shape->IsHorizontalRule()) {
    // A rule has no picture: the size it stands at is what it paints.
    shape->Props.NaturalWidth = width;
    shape->Props.NaturalHeight = height;
  } else if (shape->Props.AutoFit) {
    shape->Props.FitScale = std::min(scaleX, scaleY);
  }
}

TDocInlineObjects& DocInlineObjects() {
  static TDocInlineObjects objects;
  return objects;
}

}  // namespace qlx
