// The shapes unit behind the page painter's hook for floating shapes: it paints a page's
// shapes of a layer for a pass through ShapePainter, with the document's selected shapes
// showing their frames and handles. Built where the page painter's hook header is present.
#pragma once

namespace qlx {

class IPageShapePainter;

// The one engine-wide painter of page shapes, to hand to the page painter's options.
IPageShapePainter& DocPageShapePainter();

}  // namespace qlx
