// The colours a document window paints its view with: the window's standard colours (white
// paper on a grey desk, black automatic text, the blue selection) with every entry the colour
// mode's scheme sets put in their place, so a dark mode gives dark pages with light text. In
// Print Preview the pages show as they print, in the standard colours. Entries the scheme
// leaves unset keep the standard look rather than the desktop's colours.
#pragma once

namespace qlx {

class TDoc;
struct TPagePaintOptions;
struct TViewColours;

// Selects the document's palette in the colour registry and sets the colour fields of the
// view's and the page painter's options from it; the other fields stay as they are.
void TakeViewPaletteColours(const TDoc& doc, bool printPreview, TViewColours& view, TPagePaintOptions& pages);

}  // namespace qlx
