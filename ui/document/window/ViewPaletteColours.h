// The colours a document window paints its view with: the window's standard colours (white
// paper on a grey desk, black automatic text, the blue selection) with every entry the colour
// mode's scheme sets put in their place, so a dark mode gives dark pages with light text. In
// Print Preview the pages show as they print, in the standard colours. Entries the scheme
// leaves unset keep the standard look rather than the desktop's colours.
#pragma once

#include "platform/Types.h"

namespace qlx {

class TDoc;
struct TPagePaintOptions;
struct TViewColours;

// Whether the document is shown in Print Preview: the document window installs the answer;
// without it no document is.
bool IsInPrintPreview(const TDoc* doc);
void SetPrintPreviewQuery(bool (*query)(const TDoc* doc));
// The colour registry paints Print Preview with its fixed palette, other documents with the
// colour mode's.
void SelectColorPaletteForDocument(const TDoc* doc);

// Selects the document's palette in the colour registry and sets the colour fields of the
// view's and the page painter's options from it; the other fields stay as they are.
void TakeViewPaletteColours(const TDoc& doc, bool printPreview, TViewColours& view, TPagePaintOptions& pages);

// The rulers' colours (0x00BBGGRR): their standard look, with the ruler entries the colour
// mode's scheme sets put in their place.
struct TRulerColours {
  TColor Background = 0xF0F0F0;
  TColor Margin = 0xB4B4B4;
  TColor Core = 0xFFFFFF;
  TColor Text = 0x000000;
  TColor TabPosition = 0x000000;
  TColor GrayedTab = 0x808080;
  TColor Frame = 0x808080;
  TColor MarkerFace = 0xE8E8E8;
  friend bool operator==(const TRulerColours&, const TRulerColours&) = default;
};
TRulerColours TakeRulerPaletteColours(const TDoc& doc, bool printPreview);

}  // namespace qlx
