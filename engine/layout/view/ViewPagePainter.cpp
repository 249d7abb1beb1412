/*
 * Draws one page by combining the caller's standing options with the state of the document and
 * view at that moment, then handing the result to the general page painter. The screen's spelling
 * marks are a shared pointer, read afresh for each page.
 */
#include "engine/layout/view/ViewPagePainter.h"

#include "engine/layout/pagination/Box.h"
#include "engine/layout/view/DocView.h"
#include "engine/layout/shapes/PageShapeHook.h"
#include "engine/model/document/Doc.h"

namespace qlx {

namespace {
ISpellingMarks* gScreenSpellingMarks = nullptr;
}  // namespace

void SetScreenSpellingMarks(ISpellingMarks* marks) { gScreenSpellingMarks = marks; }
ISpellingMarks* ScreenSpellingMarks() { return gScreenSpellingMarks; }

// The canvas clip already limits the work to the fragment's rows, so the fragment itself is
// not needed here.
void TViewPagePainter::PaintPage(TPage& page, platform::TCanvas& canvas, TPoint origin, const TCompoundFragment*) {
  TPageTarget target;
  target.Canvas = &canvas;
  target.Zoom = page.Doc ? page.Doc->Zoom() : 100;
  // Works on a copy, so one page's overrides do not carry over into the next.
  TPagePaintOptions options = Options;
  options.PageColor = kNoPaint;
  if (options.Shapes == nullptr) options.Shapes = &DocPageShapePainter();
  if (page.Doc) options.View = page.Doc->ViewMode == 0 ? TPageView::PrintLayout : TPageView::Draft;
  if (View) {
    options.PrintPreview = View->PrintPreview();
    options.EditingHeaderFooter = View->EditingHeaderFooter();
  }
  // Must follow the preview flag set above; marks already given in Options take precedence.
  if (options.Lines.Spelling == nullptr && !options.PrintPreview) options.Lines.Spelling = gScreenSpellingMarks;
  qlx::PaintPage(page, Fonts, target, origin.X, origin.Y, options);
}

}  // namespace qlx
