/*
 * Connects the page painter's shape interface to PaintPageShapes. Each call copies the canvas,
 * resolution, zoom and screen flag into the shape painter's own target, translates layer and pass
 * into its enums, and adds the selected shapes for the frame pass.
 */
#include "engine/layout/shapes/PageShapeHook.h"

#include "engine/layout/pagination/Box.h"
#include "engine/layout/painting/PagePainter.h"
#include "engine/layout/shapes/PageShapePainter.h"
#include "engine/layout/shapes/ShapePainter.h"
#include "engine/model/document/Doc.h"

namespace qlx {

namespace {

class TDocPageShapePainter final : public IPageShapePainter {
 public:
  void PaintShapes(const TPage& page, TShapeLayer layer, TShapePass pass, const TPageTarget& target, int32_t x,
                   int32_t y, bool dimmed) override {
    TShapePaintTarget to;
    to.Canvas = target.Canvas;
    to.DpiX = target.DpiX;
    to.DpiY = target.DpiY;
    to.Zoom = target.Zoom;
    to.Screen = target.Screen;
    const TShapePaintLayer ownLayer =
        layer == TShapeLayer::HeaderFooter ? TShapePaintLayer::HeaderFooter : TShapePaintLayer::Body;
    const TShapePaintPass ownPass = pass == TShapePass::BehindText      ? TShapePaintPass::BehindText
                                    : pass == TShapePass::InFrontOfText ? TShapePaintPass::InFrontOfText
                                                                        : TShapePaintPass::SelectionFrames;
    // Gives the reference below a list to bind to when the pass draws no frames or the page has no
    // document.
    static const std::vector<TObjHandle> none;
    const std::vector<TObjHandle>& selected =
        ownPass == TShapePaintPass::SelectionFrames && page.Doc ? page.Doc->SelectedShapes : none;
    PaintPageShapes(page, ownLayer, ownPass, to, x, y, dimmed, selected);
  }
};

}  // namespace

IPageShapePainter& DocPageShapePainter() {
  // Built on the first call and shared by all callers, which works because the painter holds no
  // state.
  static TDocPageShapePainter painter;
  return painter;
}

}  // namespace qlx
