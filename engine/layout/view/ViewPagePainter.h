// The page painter as the view uses it: each visible page drawn through the page painter at
// the document's zoom, with the view's mode, print preview and header/footer editing state,
// and floating shapes through the document's shape hook. The view has already filled the
// paper, so pages leave the background as it is.
#pragma once

#include "engine/layout/painting/PagePainter.h"
#include "engine/layout/view/ViewPainter.h"

namespace qlx {

class TDocView;
class TFontManager;

class TViewPagePainter final : public IPagePainting {
 public:
  TViewPagePainter(TFontManager& fonts, const TDocView* view) : Fonts(fonts), View(view) {}

  // What the view does not decide (marks, colours, separators); the view's state overrides
  // the mode, preview and editing fields on every page.
  TPagePaintOptions Options;

  void PaintPage(TPage& page, platform::TCanvas& canvas, TPoint origin, const TCompoundFragment* fragment) override;

 private:
  TFontManager& Fonts;
  const TDocView* View;
};

// The spelling marks the screen shows (the proofing layer installs them at start-up; without
// them no line shows marks). Print Preview never shows them.
void SetScreenSpellingMarks(ISpellingMarks* marks);
ISpellingMarks* ScreenSpellingMarks();

}  // namespace qlx
