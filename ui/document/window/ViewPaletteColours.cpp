#include "ui/document/window/ViewPaletteColours.h"

#include "engine/layout/painting/PagePainter.h"
#include "engine/layout/view/ViewPainter.h"
#include "foundation/colors/ColorManager.h"
#include "foundation/colors/ColorModes.h"

namespace qlx {
namespace {

bool (*gPreviewQuery)(const TDoc*) = nullptr;

// The scheme's colour for the entry, or the window's standard colour when the entry is unset.
TColor ViewSchemeColour(const TColorScheme& scheme, TPaletteEntry entry, TColor standard) {
  const int32_t value = scheme.Colors[size_t(entry)];
  return value == -1 ? standard : TColor(value) & 0xFFFFFF;
}

}  // namespace

bool IsInPrintPreview(const TDoc* doc) { return doc && gPreviewQuery && gPreviewQuery(doc); }
void SetPrintPreviewQuery(bool (*query)(const TDoc*)) { gPreviewQuery = query; }

void SelectColorPaletteForDocument(const TDoc* doc) {
  TColorManager* colors = GetColorManager();
  if (!doc || !colors) return;
  if (IsInPrintPreview(doc))
    colors->UseDefaultPalette();
  else
    colors->UseCustomPalette();
}

void TakeViewPaletteColours(const TDoc& doc, bool printPreview, TViewColours& view, TPagePaintOptions& pages) {
  SelectColorPaletteForDocument(&doc);
  const TViewColours standardView;
  const TPagePaintOptions standardPages;
  // Print Preview shows the page as it prints: the fixed palette is the standard look.
  const TColorScheme scheme = printPreview ? TColorScheme() : LiveColorMode(SelectedColorMode()).Scheme;
  using E = TPaletteEntry;
  view.Selection = ViewSchemeColour(scheme, E::Selection, standardView.Selection);
  view.PageBackground = ViewSchemeColour(scheme, E::PageBackground, standardView.PageBackground);
  view.InterpageSpace = ViewSchemeColour(scheme, E::InterpageSpace, standardView.InterpageSpace);
  view.PageBorder = ViewSchemeColour(scheme, E::PageBorder, standardView.PageBorder);
  view.AutoText = ViewSchemeColour(scheme, E::AutoText, standardView.AutoText);
  view.BlinkFrame = ViewSchemeColour(scheme, E::RulerNewTabPosition, standardView.BlinkFrame);
  pages.Lines.AutoTextColor = view.AutoText;
  pages.Lines.Background = view.PageBackground;
  pages.Lines.MarkColor = ViewSchemeColour(scheme, E::SpecialSymbol, standardPages.Lines.MarkColor);
  pages.TextBoundaryColor = ViewSchemeColour(scheme, E::PageMarginBorder, standardPages.TextBoundaryColor);
  // The margins are shaded only when the mode names a margin colour of its own.
  pages.MarginColor = ViewSchemeColour(scheme, E::PageMargin, standardPages.MarginColor);
}

TRulerColours TakeRulerPaletteColours(const TDoc& doc, bool printPreview) {
  SelectColorPaletteForDocument(&doc);
  const TColorScheme scheme = printPreview ? TColorScheme() : LiveColorMode(SelectedColorMode()).Scheme;
  const TRulerColours standard;
  TRulerColours out;
  using E = TPaletteEntry;
  out.Background = ViewSchemeColour(scheme, E::RulerBackground, standard.Background);
  out.Margin = ViewSchemeColour(scheme, E::RulerMargin, standard.Margin);
  out.Core = ViewSchemeColour(scheme, E::RulerCore, standard.Core);
  out.Text = ViewSchemeColour(scheme, E::RulerText, standard.Text);
  out.TabPosition = ViewSchemeColour(scheme, E::RulerTabPosition, standard.TabPosition);
  out.GrayedTab = ViewSchemeColour(scheme, E::RulerGrayedTabPosition, standard.GrayedTab);
  // The frame and the markers' faces have no entries of their own: they go with the grey tabs
  // and the margins, so a dark ruler does not keep light markers.
  out.Frame = ViewSchemeColour(scheme, E::RulerGrayedTabPosition, standard.Frame);
  out.MarkerFace = ViewSchemeColour(scheme, E::RulerMargin, standard.MarkerFace);
  return out;
}

}  // namespace qlx
