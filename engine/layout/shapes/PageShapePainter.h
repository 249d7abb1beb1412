// The narrow door through which the page painter has floating shapes and picture handles
// drawn: the page painter decides when (behind the text, in front of it, and the selection
// frames last) and for which layer (header/footer shapes or body shapes); the shapes unit
// decides how. A page painted without one draws no shapes.
#pragma once

#include <cstdint>

namespace qlx {

class TPage;
struct TPageTarget;

enum class TShapeLayer : uint8_t { HeaderFooter, Body };
enum class TShapePass : uint8_t { BehindText, InFrontOfText, SelectionFrames };

class IPageShapePainter {
 public:
  virtual ~IPageShapePainter() = default;
  // Paints the page's shapes of one layer for one pass. (x, y) is the page's top-left corner
  // on the target; shapes convert their page-twip rectangles with TargetPixelsX/Y
  // (PagePainter.h), so they scale with the target like the text. `dimmed`: the layer lies
  // outside the active area (shapes of an inactive header, or body shapes while a header is
  // edited) and is drawn pale.
  virtual void PaintShapes(const TPage& page, TShapeLayer layer, TShapePass pass, const TPageTarget& target,
                           int32_t x, int32_t y, bool dimmed) = 0;
};

}  // namespace qlx
