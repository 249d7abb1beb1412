/*
 * Renders the sample pictures of the format dialogs and runs the control that shows them. Each
 * sample takes one route: NewPreviewDocument makes a hidden document, operations type and format
 * its text, PaginateToEnd lays it out, and PaintPreviewPage draws its first page into a bitmap.
 * Pagination has to come before painting and before a view is asked for line places. TPreviewBox
 * owns such a bitmap, copies the part starting at its image top to the screen, and passes mouse
 * and size events to optional callbacks.
 */
#include "ui/dialogs/format/FormatPreview.h"

#include "engine/layout/view/CaretPlacement.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/view/DocView.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/painting/PagePainter.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/formatting/SectionOperations.h"
#include "engine/operations/text/Typing.h"
#include "foundation/colors/ControlTheme.h"
#include "platform/Canvas.h"

#include <algorithm>

namespace qlx {

// The document has to be initialised before the page request is built, because PreviewPageRequest
// reads its paragraph count. The caller owns the result and can drop it once the bitmap is
// painted.
std::unique_ptr<TDoc> NewPreviewDocument(int32_t pageWidth, int32_t pageHeight, int32_t margin) {
  std::unique_ptr<TDoc> doc = NewDoc();
  doc->InitAsNewDocument();
  PerformOperation(*doc, OpCode::ChangePageSettings,
                   PreviewPageRequest(*doc, pageWidth, pageHeight, TRect{margin, margin, margin, margin}));
  return doc;
}

namespace {

// One character replaces one character, so the text keeps its length and offsets counted before
// the call still hold after it.
String NonBreakingSpaces(String text) {
  std::replace(text.begin(), text.end(), u' ', u'\u00A0');
  return text;
}

}  // namespace

// Fields set to an undefined value mean "leave as it is", so each field not taken from the
// arguments must be undefined here, or the request would change it too.
TPageSettingsArgs PreviewPageRequest(TDoc& doc, int32_t width, int32_t height, const TRect& margins) {
  TPageSettingsArgs args;
  TPageFormat& r = args.Request;
  r.PageWidth = width;
  r.PageHeight = height;
  r.Landscape = kUndefined8;
  r.TextHeight = kUndefined32;
  r.LeftMargin = margins.Left;
  r.TopMargin = margins.Top;
  r.RightMargin = margins.Right;
  r.BottomMargin = margins.Bottom;
  r.HeaderDistance = r.FooterDistance = kUndefined32;
  r.MirrorMargins = r.FacingPages = r.DifferentFirstPage = r.EndnotesNotAtSectionEnd = kUndefined8;
  r.TextWidth = kUndefined32;
  r.LineNumberingCountBy = r.LineNumberingDistance = r.LineNumberingStart = kUndefined32;
  r.LineNumberingRestart = kUndefined8;
  // Runs from the first paragraph to the last one, so the document needs at least one paragraph.
  args.Range = TDocRange{{0, 0}, {doc.ParagraphCount() - 1, 0}};
  return args;
}

// Draws nothing when the document has no first page or no font manager exists. A negative x or y
// is normal: PaintFontSample uses it to slide a page larger than the bitmap into place.
void PaintPreviewPage(TDoc& doc, platform::TSurface& bitmap, int32_t x, int32_t y) {
  TPage* page = DocLayout(doc).Page(0);
  TFontManager* fonts = GetFontManager();
  if (!page || !fonts) return;
  TPageTarget target;
  target.Canvas = &bitmap.Canvas();
  target.Screen = false;
  TPagePaintOptions options;
  options.PageColor = kNoPaint;  // the bitmap's own background shows
  options.Lines.AutoTextColor = DialogSchemeColor(TPaletteEntry::AutoText);
  options.Lines.Background = DialogSchemeColor(TPaletteEntry::PageBackground);
  PaintPage(*page, *fonts, target, x, y, options);
  bitmap.Flush();
}

TColor DialogSchemeColor(TPaletteEntry entry) {
  if (TColorManager* colors = GetColorManager()) return colors->ActivePalette().Color(entry);
  // Without a colour manager the samples are still readable: the page is white, and text colours
  // such as AutoText fall to the default, black.
  switch (entry) {
    case TPaletteEntry::PageBackground: return 0xFFFFFF;
    case TPaletteEntry::PageBorder: return 0x808080;
    case TPaletteEntry::Selection: return 0xFFCC99;
    default: return 0x000000;
  }
}

// Leaves an unallocated bitmap alone. The text position is found only after layout, by measuring
// the first line and then placing the whole page so that this line lands in the middle of the
// bitmap.
void PaintFontSample(platform::TSurface& bitmap, const TCharFormat& format, const String& sample) {
  if (!bitmap.IsAllocated()) return;
  platform::TCanvas& canvas = bitmap.Canvas();
  canvas.FillRect(bitmap.Bounds(), DialogSchemeColor(TPaletteEntry::PageBackground));
  // In twips, 22 inches. Together with the non-breaking spaces this width keeps the sample on one
  // line, even in large type; a wrapped sample would spoil the centring, which measures the first
  // line only.
  constexpr int32_t kSamplePageWidth = 31680;
  std::unique_ptr<TDoc> doc = NewPreviewDocument(kSamplePageWidth, 4 * 1440, 0);
  const String edge = u"_______   ";
  TTypeTextArgs typed;
  typed.Text = NonBreakingSpaces(edge + sample + u"   _______");
  PerformOperation(*doc, OpCode::TypeText, typed);
  // Counts the sample with both edges. For a sample of 4 characters that is 10 + 4 + 10 = 24, and
  // the font range below runs from 10 to 14.
  const int32_t length = static_cast<int32_t>(typed.Text.size());

  TFormatParagraphsArgs centre;
  centre.Target = TFormatTarget::OfRange(0, 0, 0, length);
  // Alignment 1 is centred. With zero margins the text's middle is then the page's middle, which
  // the horizontal placing at the end relies on.
  SetParFormatField(centre.Format, TParProp::Alignment, 1);
  PerformOperation(*doc, OpCode::FormatParagraphs, centre);

  TFormatFontArgs font;
  font.Target = TFormatTarget::OfRange(0, static_cast<int32_t>(edge.size()), 0, length - static_cast<int32_t>(edge.size()));
  font.Format = format;
  // "(Any)" highlight is a pattern value, not a colour: the sample shows none.
  if (uint32_t(font.Format[TCharProp::Highlight]) == 0xFE000000u) font.Format[TCharProp::Highlight] = int32_t(kColorAuto);
  // The language of the given format is dropped, so the sample text keeps the one it was typed
  // with.
  font.Format[TCharProp::Language] = kUndefined32;
  // An empty sample would give the range 10 to 10, with nothing in it to format.
  if (!sample.empty()) PerformOperation(*doc, OpCode::FormatFont, font);

  PaginateToEnd(*doc);
  TDocView view(*doc);
  view.Rearrange();
  const std::vector<TLinePlace> lines = PageLines(view, 0);
  const TRect page = view.PageRect(0);
  if (!lines.empty() && !page.IsEmpty()) {
    const int32_t lineHeight = lines.front().Rect.Height();
    // The line's place is relative to the page, and subtracting it from y when painting puts the
    // line, not the page's top edge, at y.
    const int32_t lineTop = lines.front().Rect.Top - page.Top;
    int32_t y = (bitmap.Height() - lineHeight) / 2;
    const int32_t underline = format[TCharProp::Underline];
    // An underlined line needs room below it. When 140% of its height no longer fits, the line
    // moves up: with a bitmap of 60 and a line of 50, y becomes 60 - 70 = -10 instead of 5, which
    // leaves 20 pixels under the line.
    if (underline != kUndefined32 && underline > 0 && lineHeight * 140 / 100 > bitmap.Height())
      y = bitmap.Height() - lineHeight * 140 / 100;
    // The page is normally far wider than the bitmap, so x is negative: a page of 2112 pixels on a
    // bitmap of 300 starts at -906, and its middle falls on pixel 150.
    PaintPreviewPage(*doc, bitmap, (bitmap.Width() - page.Width()) / 2, y - lineTop);
  }
  // The frame comes last so that large text cannot cover it, and needs its own flush because
  // PaintPreviewPage flushed before it was drawn.
  canvas.FrameRect(bitmap.Bounds(), DialogSchemeColor(TPaletteEntry::PageBorder));
  bitmap.Flush();
}

// With an unallocated bitmap the zones keep their former contents. Otherwise they are measured
// from the finished layout, so they match the painted lines.
void PaintBorderSample(platform::TSurface& bitmap, const TBorderSet& borders, int32_t shading,
                       std::array<TRect, 5>& zones) {
  if (!bitmap.IsAllocated()) return;
  platform::TCanvas& canvas = bitmap.Canvas();
  canvas.FillRect(bitmap.Bounds(), DialogSchemeColor(TPaletteEntry::PageBackground));
  constexpr int32_t kInset = 25;
  // 1440 twips to the inch at 96 pixels to the inch. A bitmap of 200 by 150 gives a page 3000
  // twips wide; the height is doubled to 4500 so both paragraphs have ample room on page one.
  const int32_t twipsPerPixel = 15;
  std::unique_ptr<TDoc> doc = NewPreviewDocument(bitmap.Width() * twipsPerPixel, bitmap.Height() * twipsPerPixel * 2,
                                                 kInset * twipsPerPixel);
  // Two paragraphs of four spaces and a pilcrow each; Enter is typed on its own.
  for (const char16_t* piece : {u"\u00A0\u00A0\u00A0\u00A0\u00B6", u"\r", u"\u00A0\u00A0\u00A0\u00A0\u00B6"}) {
    TTypeTextArgs typed;
    typed.Text = piece;
    PerformOperation(*doc, OpCode::TypeText, typed);
  }

  // Mixed borders are shown as none. The lines stand right at the text, so each click zone
  // lies over its line whatever distance from the text the set holds.
  TBorderSet shown = borders;
  for (TBorder& b : shown.Sides) {
    if (b.Style == kUndefined32 || b.Style < 0) b = TBorder{0, kBorderStyleNone, int32_t(kColorAuto), 0, {}};
    b.Space = 0;
  }
  // Half the height between the insets for each paragraph: (150 - 50) / 2 = 50. The lower limit of
  // 1 keeps the spacing valid on a bitmap too small for the insets.
  const int32_t rowHeight = std::max(1, (bitmap.Height() - 2 * kInset) / 2);
  TFormatParagraphsArgs format;
  format.Target = TFormatTarget::OfRange(0, 0, doc->ParagraphCount() - 1, 0);
  // The paragraph property holds the number InternBorderSet returns, not the set itself.
  SetParFormatField(format.Format, TParProp::Borders, InternBorderSet(shown));
  SetParFormatField(format.Format, TParProp::Shading, shading < 0 ? int32_t(kColorAuto) : shading);
  // A negative spacing with the multiple flag at 0 means an exact line height, so each paragraph
  // is one row high whatever its font.
  SetParFormatField(format.Format, TParProp::LineSpacing, -doc->PixelsToTwips(rowHeight));
  SetParFormatField(format.Format, TParProp::LineSpacingMultiple, 0);
  // Any space or indent would part the two paragraphs or pull them away from the text column's
  // edges.
  for (const TParProp p : {TParProp::SpaceBefore, TParProp::SpaceAfter, TParProp::LeftIndent, TParProp::RightIndent,
                           TParProp::FirstIndent})
    SetParFormatField(format.Format, p, 0);
  PerformOperation(*doc, OpCode::FormatParagraphs, format);
  PaginateToEnd(*doc);
  PaintPreviewPage(*doc, bitmap, 0, 0);

  // The zones follow the laid-out paragraphs: the text column's edges, the first line's top,
  // the first paragraph's bottom and the last line's bottom.
  TDocView view(*doc);
  view.Rearrange();
  const TRect page = view.PageRect(0);
  // These values serve if no line qualifies below. For 200 by 150 they are x 25 to 175, top 25,
  // middle 75 and bottom 125.
  int32_t x0 = kInset, x1 = bitmap.Width() - kInset, y0 = kInset, middle = kInset + rowHeight, y1 = kInset + 2 * rowHeight;
  bool firstSeen = false;
  for (const TLinePlace& place : PageLines(view, 0)) {
    if (!place.Line || !place.Line->Par) continue;
    const TRect r{place.Rect.Left - page.Left, place.Rect.Top - page.Top, place.Rect.Right - page.Left,
                  place.Rect.Bottom - page.Top};
    if (!firstSeen) x0 = r.Left, x1 = r.Right, y0 = r.Top, firstSeen = true;
    // Overwritten by each line of the first paragraph, so its last line decides; y1 does the same
    // over both paragraphs.
    if (place.Line->Par->GetIndex() == 0) middle = r.Bottom;
    y1 = r.Bottom;
  }
  // Each zone reaches 5 pixels to either side of its line. Zones overlap at the corners, so a
  // caller that takes the first match gets left before top.
  zones = {TRect{x0 - 5, y0, x0 + 5, y1}, TRect{x0, y0 - 5, x1, y0 + 5}, TRect{x1 - 5, y0, x1 + 5, y1},
           TRect{x0, y1 - 5, x1, y1 + 5}, TRect{x0 - 1, middle - 5, x1 + 1, middle + 5}};
}

void TPreviewBox::FitBitmap() {
  const TSize size = ClientSize();
  // A client area without size leaves the old bitmap in place, and an unchanged size keeps the
  // picture already drawn.
  if (size.Width > 0 && size.Height > 0 && (FBitmap.Width() != size.Width || FBitmap.Height() != size.Height))
    FBitmap.Allocate(size.Width, size.Height);
}

void TPreviewBox::SetImageTop(int32_t top) {
  // The last row that still fills the box: a bitmap of 500 in a box of 200 allows 0 to 300. A
  // bitmap no taller than the box allows only 0.
  const int32_t limit = std::max(0, FBitmap.Height() - ClientSize().Height);
  const int32_t clamped = std::clamp(top, 0, limit);
  if (clamped == FImageTop) return;
  FImageTop = clamped;
  Invalidate();
}

void TPreviewBox::OnPaint(platform::TCanvas& canvas, const TRect& /*updateRect*/) {
  const TSize client = ClientSize();
  // What no picture covers yet shows the dialog's face, never undrawn pixels.
  canvas.FillRect({0, 0, client.Width, client.Height}, ControlTheme().ButtonFace);
  if (!FBitmap.IsAllocated()) return;
  // The copied size is the smaller of the box and what remains of the bitmap below the image top,
  // so the copy stays within both.
  canvas.CopyFrom({0, 0, std::min(client.Width, FBitmap.Width()), std::min(client.Height, FBitmap.Height() - FImageTop)},
                  FBitmap, {0, FImageTop});
}

void TPreviewBox::OnResize(TSize /*clientSize*/) {
  if (OnSized) OnSized();
}

void TPreviewBox::OnMouseDown(platform::TMouseButton button, platform::TShiftState /*shift*/, TPoint point) {
  if (OnPress) OnPress(button, point);
}

// Unlike OnPress and OnRelease, which pass on the button, OnDoublePress has no button argument, so
// other buttons are filtered out here.
void TPreviewBox::OnDoubleClick(platform::TMouseButton button, platform::TShiftState /*shift*/, TPoint point) {
  if (button == platform::TMouseButton::Left && OnDoublePress) OnDoublePress(point);
}

void TPreviewBox::OnMouseUp(platform::TMouseButton button, platform::TShiftState /*shift*/, TPoint point) {
  if (OnRelease) OnRelease(button, point);
}

void TPreviewBox::OnMouseMove(platform::TShiftState /*shift*/, TPoint point) {
  if (OnMove) OnMove(point);
}

}  // namespace qlx
