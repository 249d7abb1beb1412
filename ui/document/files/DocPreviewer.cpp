/*
 * Loads documents quietly for preview and paints their first page, or finds the part of a picture
 * that differs from its background. LoadPreviewDocFrom is the common way in: it hands back a
 * TPreviewDoc whose deleter also resets the paragraph lines. PaintFirstPage sizes its surface to
 * the page, while TDocPreviewer keeps one document between calls and can also fit the page into a
 * bitmap the caller has allocated. Both paginate before measuring, need a font manager, and return
 * false when there is no page to paint.
 */
#include "ui/document/files/DocPreviewer.h"

#include "engine/layout/lines/Line.h"
#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/layout/painting/PagePainter.h"
#include "engine/layout/shapes/PageShapeHook.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/paragraphs/Par.h"
#include "foundation/environment/FileTypes.h"
#include "foundation/environment/FormatCodes.h"
#include "platform/Canvas.h"
#include "platform/Screens.h"
#include "ui/document/window/DocumentFrame.h"

#include <algorithm>

namespace qlx {
namespace {

constexpr int32_t kNaturalPreviewBorder = 10;

// The largest bitmap a natural-size preview gets: the primary screen's work area (none
// without a desktop).
std::optional<TSize> PreviewWorkAreaSize() {
  for (const platform::TMonitor& monitor : platform::Monitors())
    if (monitor.Primary) return TSize{monitor.WorkArea.Width(), monitor.WorkArea.Height()};
  return std::nullopt;
}

// Loading may show progress in the status bar; the preview leaves the user's message there.
class TStatusTextKeeper {
 public:
  TStatusTextKeeper() {
    if (TDocumentHost* host = GetDocumentHost()) Saved = host->StatusText();
  }
  ~TStatusTextKeeper() {
    if (TDocumentHost* host = GetDocumentHost()) host->SetStatusText(Saved.empty() ? 0 : 2, Saved);
  }

 private:
  std::string Saved;
};

}  // namespace

// Resets the lines of each paragraph while the paragraphs still exist, then deletes the document,
// which must not be null.
void TPreviewDocFree::operator()(TDoc* doc) const {
  for (int32_t i = 0; i < doc->ParagraphCount(); ++i) ResetLines(doc->Paragraph(i), false, 0);
  delete doc;
}

TPreviewDoc LoadPreviewDocFrom(const TDocOpeningOptions& options) {
  TPreviewDoc doc(NewDoc().release());
  doc->SetModeFlag(DocMode::CompleteDocument, true);
  // A preview never asks: a file an open document holds is read from a copy, and a file
  // that is not of the chosen type is simply not shown.
  doc->SetModeFlag(DocMode::QuietLoad, true);
  doc->SetModeFlag(DocMode::CopyLockedFile, true);
  TDocOpeningOptions opening = options;
  if (!LoadDocument(*doc, opening)) return nullptr;
  // Loading is done by now; closing keeps the preview from holding the file open for as long as
  // the document lives.
  doc->File.Close();
  return doc;
}

TPreviewDoc LoadPreviewDoc(const String& path, int32_t format) {
  TDocOpeningOptions opening;
  opening.FileName = path;
  opening.Format = format < 0 || format > kFormatDetect ? kFormatDetect : format;
  opening.Flags = kOpenPreview;
  return LoadPreviewDocFrom(opening);
}

TColor PaletteColorOr(TPaletteEntry entry, TColor fallback) {
  const TColorManager* colours = GetColorManager();
  // The mask drops the entry's high byte; the fallback is returned as given.
  return colours ? colours->Entry(entry) & 0xFFFFFF : fallback;
}

bool PaintFirstPage(TDoc& doc, int32_t zoom, platform::TSurface& out, int32_t inset) {
  PaginateToEnd(doc);
  TDocLayout& layout = DocLayout(doc);
  TPage* page = layout.PageCount() > 0 ? layout.Page(0) : nullptr;
  if (!page || !GetFontManager()) return false;
  TPageTarget target;
  target.Zoom = zoom;
  target.Screen = true;
  const TSize size = PagePixelSize(*page, target);
  // The inset widens the picture on the left and right only, and the fill below gives those strips
  // the page colour. An 816 pixel page with an inset of 4 makes a width of 824.
  if (size.Width <= 0 || size.Height <= 0 || !out.Allocate(size.Width + 2 * inset, size.Height)) return false;
  target.Canvas = &out.Canvas();
  TPagePaintOptions paint;
  paint.Shapes = &DocPageShapePainter();
  paint.PageColor = PaletteColorOr(TPaletteEntry::PageBackground, 0xFFFFFF);
  out.Canvas().FillRect(out.Bounds(), paint.PageColor);
  PaintPage(*page, *GetFontManager(), target, inset, 0, paint);
  out.Flush();
  return true;
}

TRect TrimToContent(const platform::TSurface& picture, TColor background, int32_t band) {
  const platform::TPixel paper = platform::ColorToPixel(background) & 0xFFFFFF;
  // Starts inside out, so the first differing pixel sets all four edges; a picture with none keeps
  // Left >= Right and gives an empty rectangle.
  TRect ink{picture.Width(), picture.Height(), 0, 0};
  for (int32_t y = 0; y < picture.Height(); ++y) {
    const platform::TPixel* row = picture.Row(y);
    for (int32_t x = 0; x < picture.Width(); ++x)
      if ((row[x] & 0xFFFFFF) != paper)
        ink = {std::min(ink.Left, x), std::min(ink.Top, y), std::max(ink.Right, x + 1), std::max(ink.Bottom, y + 1)};
  }
  if (ink.Left >= ink.Right) return {};
  // The band is cut off at the picture's edges: ink {10, 5, 20, 10} in a picture of 100 by 50 with
  // a band of 8 gives {2, 0, 28, 18}.
  return {std::max(0, ink.Left - band), std::max(0, ink.Top - band), std::min(picture.Width(), ink.Right + band),
          std::min(picture.Height(), ink.Bottom + band)};
}

bool TDocPreviewer::LoadFile(const String& path, int32_t format) {
  // The old document goes first, so after a failed load none is held. The status keeper below
  // lives until the return, when loading has ended.
  Clear();
  TStatusTextKeeper status;
  Doc_ = LoadPreviewDoc(path, format);
  return Loaded();
}

void TDocPreviewer::Clear() {
  if (!Doc_) return;
  Doc_.reset();
  ReleaseBoxPools();
}

bool TDocPreviewer::PaintToBitmap(platform::TSurface& bitmap, TPreviewFit fit) {
  if (!Doc_ || !GetFontManager()) return false;
  PaginateToEnd(*Doc_);
  TDocLayout& layout = DocLayout(*Doc_);
  TPage* page = layout.PageCount() > 0 ? layout.Page(0) : nullptr;
  if (!page) return false;
  TPageTarget target;
  target.Screen = true;
  const TSize natural = PagePixelSize(*page, target);
  if (natural.Width <= 0 || natural.Height <= 0) return false;
  TPoint origin{kNaturalPreviewBorder, kNaturalPreviewBorder};
  if (fit == TPreviewFit::NaturalSize) {
    TSize size{natural.Width + 2 * kNaturalPreviewBorder, natural.Height + 2 * kNaturalPreviewBorder};
    if (const std::optional<TSize> area = PreviewWorkAreaSize()) {
      // Cuts the page at the right and bottom rather than scaling it: zoom and origin stay as they
      // are.
      size.Width = std::min(size.Width, area->Width);
      size.Height = std::min(size.Height, area->Height);
    }
    if (!bitmap.Allocate(size.Width, size.Height)) return false;
  } else {
    if (!bitmap.IsAllocated() || bitmap.Width() <= 0 || bitmap.Height() <= 0) return false;
    // The tighter side decides: for a bitmap of 200 by 200 and a page of 816 by 1056 that is 18
    // percent, not 24. The page is then measured again at this zoom, so the centring uses the size
    // it is painted at.
    target.Zoom = std::clamp(std::min(bitmap.Width() * 100 / natural.Width, bitmap.Height() * 100 / natural.Height), 1, 100);
    const TSize scaled = PagePixelSize(*page, target);
    origin = {(bitmap.Width() - scaled.Width) / 2, (bitmap.Height() - scaled.Height) / 2};
  }
  platform::TCanvas& canvas = bitmap.Canvas();
  target.Canvas = &canvas;
  TPagePaintOptions paint;
  paint.Shapes = &DocPageShapePainter();
  paint.PageColor = PaletteColorOr(TPaletteEntry::PageBackground, 0xFFFFFF);
  canvas.FillRect(bitmap.Bounds(), paint.PageColor);
  PaintPage(*page, *GetFontManager(), target, origin.X, origin.Y, paint);
  bitmap.Flush();
  return true;
}

}  // namespace qlx
