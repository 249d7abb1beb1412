/*
 * Answers the HTML writer's questions from the engine's layout and fonts. The single layout object
 * keeps no state of its own: a request reads the lines and x positions held by the paragraphs,
 * calls the pagination functions, or draws with a font from the font manager. Tab widths depend on
 * LayOutToEnd having run, since they are read from those lines. Where no answer can be given, the
 * result is -1, 0 or empty bytes.
 */
#include "engine/writers/html/HtmlPageLayout.h"

#include "engine/layout/pagination/BoxLayout.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/painting/LinePainter.h"
#include "engine/layout/lines/MeasuringFont.h"
#include "engine/layout/pagination/PageList.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/model/formats/CharFormat.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/fonts/SharedFont.h"
#include "foundation/units/LayoutUnits.h"
#include "foundation/pictures/PngImage.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Surface.h"

#include <algorithm>
#include <map>

namespace qlx {

namespace {

constexpr int32_t kGlyphDpi = 96;

// The line of the paragraph that holds plain-text position `position` with its x positions.
const TLine* LineHolding(const TPar& par, int32_t position) {
  // The range is half open: with Start 10 and Count 5, position 14 is on the line and 15 is not.
  // Null entries are passed over.
  for (const TLine* line : par.Lines)
    if (line && position >= line->Start && position < line->Start + line->Count) return line;
  return nullptr;
}

// The width of one character in layout units, measured as the line formatter measures.
int32_t LayoutCharWidth(TDoc& doc, const TCharFormat& format, char16_t c) {
  TFontManager* fonts = GetFontManager();
  if (!fonts) return 0;
  TCharFormat measuring = format;
  int32_t size = format[TCharProp::Size];
  // Sizes are in half-points, so a missing or non-positive size is measured as 20, which is 10pt.
  if (size == kUndefined32 || size <= 0) size = 20;
  measuring[TCharProp::Size] = ApplyZoomY(size, nullptr);
  measuring[TCharProp::SmallCaps] = 0;
  const TMeasuringFont m = SelectMeasuringFont(&doc, measuring, MeasureFlag::Script, *fonts, nullptr);
  return m.Font ? m.Font->GetCharWidth(c) : 0;
}

// Up to 256 colours become a palette bitmap, so the picture stays small.
void ReduceToPalette(platform::TBitmap& bitmap) {
  std::map<platform::TRgb, int> seen;
  for (int32_t y = 0; y < bitmap.Height(); ++y)
    for (int32_t x = 0; x < bitmap.Width(); ++x) {
      seen.emplace(bitmap.GetPixel(x, y), 0);
      // The 257th distinct colour ends the scan and leaves the bitmap as it was.
      if (seen.size() > 256) return;
    }
  std::vector<platform::TRgb> palette;
  // The map holds a colour once, so the palette has no duplicates and fits the 256 entries of 8
  // bits.
  for (const auto& entry : seen) palette.push_back(entry.first);
  bitmap.ConvertTo(8, palette);
}

class THtmlPageLayout final : public IHtmlLayoutSource {
 public:
  void LayOutToEnd(TDoc& doc) override {
    TDocLayout& layout = DocLayout(doc);
    if (!layout.LineBuilder) return;  // no line builder: nothing can be laid out
    PaginateToEnd(doc);
  }

  void DropLayout(TDoc& doc) override { FreeLayout(doc); }

  int32_t AutomaticSpacing(TDoc& doc, int32_t index, bool before) override {
    return AutomaticParagraphSpacing(doc, index, before);
  }

  int32_t TabFillCount(TDoc& doc, const TPar& par, int32_t position, const TCharFormat& format,
                       char16_t fill) override {
    const TLine* line = LineHolding(par, position);
    if (!line) return -1;
    const int32_t k = position - line->Start;
    // The width also needs the position after the tab: with 4 positions, k may be 2 at most.
    if (static_cast<size_t>(k) + 1 >= line->Positions.size()) return -1;
    const int32_t width = line->Positions[static_cast<size_t>(k) + 1] - line->Positions[static_cast<size_t>(k)];
    const int32_t fillWidth = LayoutCharWidth(doc, format, fill);
    // Zero differs from -1: the writer adds no fill for 0, but one blank for -1.
    if (width <= 0 || fillWidth <= 0) return 0;
    // Integer division drops the remainder, so the leaders stay within the tab: 720 over 50 gives
    // 14.
    return width / fillWidth;
  }

  Bytes GlyphPicture(TDoc&, const TCharFormat& format, char16_t code) override {
    TFontManager* fonts = GetFontManager();
    if (!fonts) return {};
    int32_t size = format[TCharProp::Size];
    if (size == kUndefined32 || size <= 0) size = 20;
    TSharedFont& font = fonts->SelectSharedFont(format, PaintFontHeight(size, kGlyphDpi, 100), false, nullptr);
    // At least one pixel each way, so that a glyph without width still gets a surface.
    const int32_t width = std::max(1, font.GetCharWidth(code));
    const int32_t height = std::max(1, font.Ascent() + font.Descent());
    platform::TSurface surface(width, height);
    if (!surface.IsAllocated()) return {};
    platform::TCanvas& canvas = surface.Canvas();
    canvas.FillRect(surface.Bounds(), 0xFFFFFF);
    canvas.SetFont(font.CanvasFont());
    const int32_t color = format[TCharProp::Color];
    // Undefined and automatic colours are drawn black on the white ground.
    canvas.SetTextColor(color == kUndefined32 || static_cast<uint32_t>(color) == kColorAuto ? 0 : static_cast<TColor>(color));
    canvas.SetTextAlign(platform::TTextAlign::Baseline);
    canvas.SetTextAntialias(platform::TTextAntialias::On);
    const String text(1, code);
    canvas.DrawText(0, font.Ascent(), text, std::span<const int32_t>(&width, 1));
    // The drawing is flushed before its pixels are read back, row by row from the top.
    surface.Flush();
    std::vector<platform::TRgb> pixels;
    pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) pixels.push_back(surface.PixelAt(x, y));
    platform::TBitmap bitmap;
    if (!bitmap.FromRgb32(width, height, pixels)) return {};
    ReduceToPalette(bitmap);
    return EncodePng(bitmap);
  }
};

}  // namespace

IHtmlLayoutSource& HtmlPageLayout() {
  // The object is made on the first call and lives until the program exits, so a pointer to it may
  // be kept.
  static THtmlPageLayout layout;
  return layout;
}

}  // namespace qlx
