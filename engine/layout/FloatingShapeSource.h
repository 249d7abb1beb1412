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
};

}  // namespace qlx
