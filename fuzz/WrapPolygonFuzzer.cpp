// Shape properties come from documents: a wrap polygon's text, the shape's rectangle and its
// placement values may be anything. Parsing, placing, banding the polygon and asking for the
// free stretches of a line must take any of them without crashing, overflowing or hanging.
// The first 32 bytes give the rectangle and the placement values, the rest is the polygon.
#include "engine/model/shapes/DocGraphic.h"
#include "engine/model/shapes/FloatingShapes.h"
#include "engine/model/shapes/ShapeProps.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

int32_t Take(const uint8_t* data, size_t size, size_t at) {
  int32_t v = 0;
  if (at + sizeof v <= size) std::memcpy(&v, data + at, sizeof v);
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qlx;
  constexpr size_t kMaxInput = 1 << 16;
  if (size > kMaxInput) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  DetectPictureFormat(bytes);

  const TRect placed{Take(data, size, 0), Take(data, size, 4), Take(data, size, 8), Take(data, size, 12)};
  const int32_t values = Take(data, size, 16);
  TShapeProps props;
  props.Placement = static_cast<TPlacementKind>(1 + (values & 0xFF) % 5);
  props.WrapSide = static_cast<TWrapSide>((values >> 8) & 3);
  props.SetProp(ShapeProp::PosH, (values >> 10) & 7);
  props.SetProp(ShapeProp::PosRelH, (values >> 13) & 7);
  props.SetProp(ShapeProp::PosV, (values >> 16) & 7);
  props.SetProp(ShapeProp::PosRelV, (values >> 19) & 7);
  props.SetProp(ShapeProp::WrapDistLeft, Take(data, size, 20));
  props.SetProp(ShapeProp::WrapDistTop, Take(data, size, 24));
  const std::string_view text = size > 32 ? bytes.substr(32) : std::string_view();
  if (const auto polygon = ParseWrapPolygonVertices(text)) {
    props.WrapPolygon = WrapPolygonToBytes(*polygon);
    FormatWrapPolygonVertices(*polygon);
  } else {
    props.WrapPolygon.assign(text);  // a binary reader's buffer, taken as it stands
  }

  TPlacementFrame frame;
  frame.PageWidth = 12240;
  frame.PageHeight = 15840;
  frame.PageIndex = Take(data, size, 28);
  frame.MirrorMargins = (values >> 22) & 1;
  frame.View = static_cast<TLayoutView>((values >> 23) % 3);
  frame.InTable = (values >> 25) & 1;
  frame.Area = static_cast<TAnchorArea>((values >> 26) % 3);
  const TPlacement placement = CalcPlacedRect(placed, frame, props);
  CalcRelativeRect(placement.Rect, frame, props);

  TFloatingExclusions exclusions;
  exclusions.AddShape(props, props.Placement, placement.Rect, 12000);
  exclusions.AddShape(props, props.Placement, placed, 12000);
  exclusions.FreeSpans(placement.Rect.Top, placement.Rect.Top + 240, 0, 12000);
  exclusions.NextClearTop(placed.Top, placed.Bottom);
  return 0;
}
