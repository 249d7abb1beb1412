/*
 * Draws a list definition as a small picture in two stages: first every text the picture could
 * need is laid out once in a throwaway document, then the measured pieces are placed on an
 * off-screen surface and copied to the canvas. Pieces are found by position alone, so the order in
 * which GenerateListPreview pushes them must match the index arithmetic it uses later. The
 * measured heights set the line height, from which follow the number of items, their spacing and
 * the first level shown. Picture bullets bypass the text pieces and are painted straight from
 * their shapes.
 */
#include "ui/dialogs/numbering/ListPreview.h"

#include "engine/layout/lines/Line.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/layout/view/CaretPlacement.h"
#include "engine/layout/view/DocView.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/formats/AutoList.h"
#include "engine/layout/shapes/ShapePainter.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/shapes/Shape.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/formatting/ListNumbering.h"
#include "engine/operations/formatting/SectionOperations.h"
#include "engine/operations/text/Typing.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/Surface.h"
#include "platform/Locale.h"
#include "ui/dialogs/format/FormatPreview.h"

#include <algorithm>
#include <array>
#include <memory>

namespace qlx {

namespace {

constexpr int32_t kListPreviewMargin = 7;
constexpr TColor kListPreviewBarGrey = 0xC0C0C0;
// Caps a label at 18 points, so that one large number cannot set the line height for the whole
// preview.
constexpr int32_t kListPreviewMaxHalfPoints = 36;

// One text of the preview, laid out once in the hidden document.
struct TPreviewPiece {
  String Text;
  TCharFormat Format;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t LineLeft = 0;  // the line's place on the hidden page
  int32_t LineTop = 0;
};

// The hidden document that lays the texts out, one paragraph each, on a page wide enough that
// none wraps; its page painter then draws each text where the preview wants it.
class TPreviewTexts {
 public:
  // Types all the texts first and formats them afterwards, so that paragraph i is piece i when the
  // formats go on. The measuring loop then relies on one line per paragraph, which the huge page
  // without margins provides.
  explicit TPreviewTexts(std::vector<TPreviewPiece> pieces) : Pieces(std::move(pieces)) {
    Doc = NewDoc();
    Doc->InitAsNewDocument();
    PerformOperation(*Doc, OpCode::ChangePageSettings, PreviewPageRequest(*Doc, 31680, 31680, TRect{0, 0, 0, 0}));
    for (size_t i = 0; i < Pieces.size(); ++i) {
      // A paragraph break goes before each text except the first, so n pieces make exactly n
      // paragraphs with no empty one at the end.
      TTypeTextArgs typed;
      // An empty text still gives its line the font's height.
      typed.Text = (i > 0 ? u"\r" : u"") + (Pieces[i].Text.empty() ? String(u"\u00A0") : Pieces[i].Text);
      PerformOperation(*Doc, OpCode::TypeText, typed);
    }
    for (size_t i = 0; i < Pieces.size(); ++i) {
      const int32_t par = static_cast<int32_t>(i);
      TFormatFontArgs font;
      font.Target = TFormatTarget::OfRange(par, 0, par, Doc->Paragraph(par).Length);
      font.Format = Pieces[i].Format;
      PerformOperation(*Doc, OpCode::FormatFont, font);
    }
    PaginateToEnd(*Doc);
    View = std::make_unique<TDocView>(*Doc);
    View->Rearrange();
    const TRect page = View->PageRect(0);
    const std::vector<TLinePlace> lines = PageLines(*View, 0);
    // A piece that has no line keeps its zero height, and Draw then skips it.
    for (size_t i = 0; i < Pieces.size() && i < lines.size(); ++i) {
      TPreviewPiece& piece = Pieces[i];
      TLine& line = *lines[i].Line;
      // An empty text was typed as a no-break space, so its width is forced to 0 while its height
      // stays that of the font.
      piece.Width = Pieces[i].Text.empty() ? 0 : line.GetCharX(static_cast<int32_t>(piece.Text.size())) - line.GetCharX(0);
      piece.Height = lines[i].Rect.Height();
      // Adding GetCharX(0) makes this the left edge of the first character rather than of the
      // line, so Draw's x is where the text itself begins.
      piece.LineLeft = lines[i].Rect.Left - page.Left + line.GetCharX(0);
      piece.LineTop = lines[i].Rect.Top - page.Top;
    }
  }
  const TPreviewPiece& operator[](size_t i) const { return Pieces[i]; }
  // Draws text i with its left edge at x and its line's top at y, on the background given.
  // Each text is painted alone into a surface of its own size and copied: the page painter
  // then never meets the other lines of the hidden page.
  void Draw(size_t i, platform::TSurface& bitmap, int32_t x, int32_t y, TColor background) {
    const TPreviewPiece& piece = Pieces[i];
    if (piece.Text.empty() || piece.Height <= 0) return;
    platform::TSurface one;
    // The two spare pixels leave room for glyphs that reach past their measured width, such as
    // italics.
    if (!one.Allocate(piece.Width + 2, piece.Height)) return;
    one.Canvas().FillRect(one.Bounds(), background);
    PaintPreviewPage(*Doc, one, -piece.LineLeft, -piece.LineTop);
    bitmap.Canvas().CopyFrom(TRect{x, y, x + one.Width(), y + one.Height()}, one, TPoint{0, 0});
  }

 private:
  std::vector<TPreviewPiece> Pieces;
  std::unique_ptr<TDoc> Doc;
  // Declared after Doc, on which it is built, so that it is destroyed first.
  std::unique_ptr<TDocView> View;
};

// Indents are drawn at a fifth of their screen size, and an undefined one counts as 0. At 96
// pixels per inch, 720 twips are 48 pixels and become 9, as both divisions drop the remainder.
int32_t TwipsToPreviewPixels(int32_t twips) {
  if (twips == kUndefined32) return 0;
  return twips * ScreenPixelsPerInch() / 1440 / 5;
}

// The format a level's label is drawn in: its own properties over the engine's default, and
// for bullets no effects the bullet did not ask for. Only font, size, bold and italic show.
TCharFormat LevelLabelFormat(const TListLevel& level, bool bullet) {
  TCharFormat base;
  SetDefaultCharFormat(base);
  // Starts from a request with nothing set, so properties outside the four below are not carried
  // into the label.
  TCharFormat format = UndefinedCharRequest();
  for (const TCharProp p : {TCharProp::Font, TCharProp::Size, TCharProp::Bold, TCharProp::Italic}) {
    const int32_t own = level.NumberFormat[p];
    const bool effect = p == TCharProp::Bold || p == TCharProp::Italic;
    // The level's own value wins. Without one, a bullet gets bold and italic off, while a number
    // takes the engine's default.
    format[p] = own != kUndefined32 ? own : (bullet && effect) ? 0 : base[p];
  }
  if (format[TCharProp::Size] != kUndefined32)
    format[TCharProp::Size] = std::min(format[TCharProp::Size], kListPreviewMaxHalfPoints);
  return format;
}

TCharFormat InterfaceFormat(int32_t halfPoints, bool bold, const char16_t* face) {
  TCharFormat format = UndefinedCharRequest();
  format[TCharProp::Size] = halfPoints;
  format[TCharProp::Bold] = bold ? 1 : 0;
  format[TCharProp::Italic] = 0;
  // With a null face, or without a font manager, the font stays unset in the request.
  if (face)
    if (TFontManager* fonts = GetFontManager()) format[TCharProp::Font] = fonts->FindOrAddFont(face, 0);
  return format;
}

// LevelLabelFormat carries no caps properties, so the caller turns the text itself into capitals.
// Small capitals are therefore shown as full ones.
bool UpperCasedLabel(const TListLevel& level) {
  const int32_t caps = level.NumberFormat[TCharProp::AllCaps];
  const int32_t small = level.NumberFormat[TCharProp::SmallCaps];
  return (caps != kUndefined32 && caps != 0) || (small != kUndefined32 && small != 0);
}

// Builds a hidden document for this single text. A message wider than the surface gets a negative
// x and loses both ends equally.
void DrawCentredMessage(platform::TSurface& bitmap, const String& text, TColor background) {
  TPreviewTexts texts({TPreviewPiece{text, InterfaceFormat(20, false, nullptr)}});
  texts.Draw(0, bitmap, (bitmap.Width() - texts[0].Width) / 2, (bitmap.Height() - texts[0].Height) / 2, background);
}

// A picture bullet's size in the preview: 85% of the pixel height of the label's font, the
// width by the picture's proportions, scaled down into the limit; never below 2 pixels.
TSize PictureBulletSize(const TShape& shape, int32_t halfPoints, TSize limit) {
  const TSize natural = shape.GetPictureSize(96);
  // A picture without a usable size yields an empty size, which also avoids dividing by zero
  // below.
  if (natural.Width <= 0 || natural.Height <= 0) return {};
  const int32_t points = halfPoints == kUndefined32 ? 20 : halfPoints;
  // Half-points times pixels per inch over 144 gives pixels. At 96 per inch, 36 half-points are 24
  // pixels and 85% of that is 20.4. A 400 by 100 picture would then be 81.6 wide, so a limit of 60
  // scales it by 1.36 to 60 by 15.
  double height = points * ScreenPixelsPerInch() / 144.0 * 0.85;
  double width = height * natural.Width / natural.Height;
  const double scale = std::max(width / limit.Width, height / limit.Height);
  if (scale > 1) {
    width /= scale;
    height /= scale;
  }
  return {std::max(2, static_cast<int32_t>(width)), std::max(2, static_cast<int32_t>(height))};
}

void DrawBar(platform::TCanvas& canvas, int32_t from, int32_t to, int32_t centre, TColor color) {
  // Three pixels thick around the centre. Nothing is drawn when the label and the names already
  // reach the right margin.
  if (to > from) canvas.FillRect(TRect{from, centre - 1, to, centre + 2}, color);
}

TColor DefaultMarkColor(TListKind kind) {
  switch (kind) {
    case TListKind::BulletedSingle: return 0x0000FF;  // red (0x00BBGGRR)
    case TListKind::NumberedSingle: return 0x008000;
    default: return 0xFF0000;
  }
}

}  // namespace

void GenerateListPreview(const TListPreviewRequest& request, TDoc& doc, TListPreviewMeasure* measure, const TRect& rect,
                         platform::TCanvas& canvas) {
  // Reset before the early returns, so an empty rectangle, a message or a single label reports
  // nothing cut off and no needed size. The caller's ItemIndex is carried over.
  if (measure) *measure = TListPreviewMeasure{false, {}, 0, measure->ItemIndex};
  const int32_t width = rect.Width(), height = rect.Height();
  if (width <= 0 || height <= 0) return;
  platform::TSurface bitmap;
  if (!bitmap.Allocate(width, height)) return;
  bitmap.Canvas().FillRect(bitmap.Bounds(), request.Background);
  const auto finish = [&] {
    bitmap.Flush();
    canvas.CopyFrom(rect, bitmap, TPoint{0, 0});
  };
  // A request for a list without a definition is treated like NoList.
  if (request.Subject != TListPreviewSubject::List || !request.List) {
    DrawCentredMessage(bitmap, request.Subject == TListPreviewSubject::None ? u"(None)" : u"(No list)", request.Background);
    return finish();
  }
  const TAutoList& list = *request.List;
  const bool single = list.IsSingleLevel();
  const int levels = list.LevelsInUse();
  const uint16_t language = 9;  // English numbers in words where a style asks for words
  (void)doc;

  // Pieces: 0 the interface line, then per level its label sample for each item drawn; the
  // labels' style names after them.
  const bool labelOnly = (request.Mode & kListPreviewLabelOnly) != 0;
  std::vector<TPreviewPiece> pieces;
  pieces.push_back({u"Ag", InterfaceFormat(20, false, nullptr)});
  // All kListLevelCount labels are pushed whatever the list uses, which keeps the later indices
  // fixed. With nine levels, labels are pieces 1 to 9, names 10 to 18 and the mark 19.
  for (int j = 0; j < kListLevelCount; ++j) {
    // In a single-level list j counts items and the format comes from level 0. In an outline list
    // j is the level itself.
    const int u = single ? 0 : j;
    const TListLevel& level = list.Levels[static_cast<size_t>(u)];
    const bool bullet = list.IsBulletLevel(u);
    const int sample = labelOnly && request.Level >= 0 && !single ? request.Level : j;
    String text = GetLevelPreviewLabel(list, single ? sample : (labelOnly ? sample : u), language);
    if (UpperCasedLabel(level)) text = platform::ToUpper(text);
    pieces.push_back({text, LevelLabelFormat(level, bullet)});
  }
  // Several styles on one level are joined with commas, and levels out of range are dropped.
  // Levels without a name still get an empty piece, so that the index of the mark holds.
  std::vector<String> names(kListLevelCount);
  if (!request.HideLabels)
    for (const auto& [name, level] : request.Labels)
      if (level >= 0 && level < kListLevelCount) names[static_cast<size_t>(level)] += (names[static_cast<size_t>(level)].empty() ? u"" : u", ") + name;
  for (const String& name : names) pieces.push_back({name, InterfaceFormat(16, false, nullptr)});
  TCharFormat markFormat = InterfaceFormat(height < 120 ? 14 : 16, true, u"Times New Roman");
  markFormat[TCharProp::Color] = static_cast<int32_t>(DefaultMarkColor(list.GetListKind()));
  pieces.push_back({u"D", markFormat});
  TPreviewTexts texts(std::move(pieces));
  const auto label = [&](int j) -> const TPreviewPiece& { return texts[static_cast<size_t>(1 + j)]; };
  const size_t nameBase = 1 + kListLevelCount;

  // Picture bullets stand in place of their level's text.
  std::array<TShape*, kListLevelCount> pictures{};
  // Entries without a picture stay empty, so the line height below can take its maximum over them
  // unchecked.
  std::array<TSize, kListLevelCount> pictureSizes{};
  const TSize limit = labelOnly ? TSize{width * 9 / 10, height * 9 / 10} : TSize{60, 60};
  for (int u = 0; u < levels; ++u) {
    const TListLevel& level = list.Levels[static_cast<size_t>(u)];
    // Pictures are looked up in doc, so the list's picture bullets must belong to that document.
    // When no shape is found, the level falls back to its text.
    pictures[static_cast<size_t>(u)] = level.PictureBullet ? doc.ShapeOf(level.PictureBullet) : nullptr;
    if (pictures[static_cast<size_t>(u)])
      pictureSizes[static_cast<size_t>(u)] =
          PictureBulletSize(*pictures[static_cast<size_t>(u)], label(u).Format[TCharProp::Size], limit);
  }
  const auto labelWidth = [&](int j) {
    const int u = single ? 0 : j;
    return pictures[static_cast<size_t>(u)] ? pictureSizes[static_cast<size_t>(u)].Width : label(j).Width;
  };

  platform::TCanvas& c = bitmap.Canvas();
  if (labelOnly) {
    // The clamp also turns kListPreviewNoLevel into level 0. This branch returns before any
    // measuring and before the default mark.
    const int j = single ? 0 : std::clamp(request.Level, 0, kListLevelCount - 1);
    if (TShape* picture = pictures[static_cast<size_t>(single ? 0 : j)]) {
      const TSize size = pictureSizes[static_cast<size_t>(single ? 0 : j)];
      const int32_t x = (width - size.Width) / 2, y = (height - size.Height) / 2;
      PaintShapePicture(*picture, c, TRect{x, y, x + size.Width, y + size.Height}, false);
      return finish();
    }
    texts.Draw(1 + static_cast<size_t>(j), bitmap, (width - label(j).Width) / 2, (height - label(j).Height) / 2, request.Background);
    return finish();
  }

  // One height serves all items, the tallest label or picture among the levels in use, so the rows
  // are evenly spaced. It is kept at 1 or more because it is a divisor below.
  int32_t lineHeight = texts[0].Height;
  for (int j = 0; j < levels; ++j)
    lineHeight = std::max({lineHeight, label(j).Height, pictureSizes[static_cast<size_t>(j)].Height});
  lineHeight = std::max(lineHeight, 1);

  // How many items fit, and the spacing that spreads them over the rectangle.
  bool truncated = false;
  // Each item takes two lines. With height 200 and line height 16, (200 - 14) / 32 gives 5 items.
  // When fewer than two fit, two are still laid out and the preview counts as truncated.
  int32_t items = request.Lines;
  if (items == kListPreviewFit) {
    items = (height - 2 * kListPreviewMargin) / (2 * lineHeight);
    truncated = items <= 1;
    items = std::clamp(items, 2, kListLevelCount);
  }
  items = std::clamp(items, 1, kListLevelCount);
  // Spreads the leftover height over all lines. In the same example 26 pixels over 10 lines give 2
  // each, so the pitch is 36 and 1 pixel goes above each label. Items that overflow the rectangle
  // get no extra.
  const int32_t extra = std::max(0, (height - 2 * lineHeight * items - 2 * kListPreviewMargin) / (2 * items));
  const int32_t above = extra >= 2 ? extra / 2 : 0;
  const int32_t pitch = 2 * (lineHeight + extra);
  // Scrolls an outline list so that the current level is visible, roughly in the middle. With 5
  // items and current level 7, 7 - 2 is held to 9 - 5, so levels 4 to 8 are drawn. A truncated
  // preview starts at the current level itself.
  int32_t first = 0;
  const int32_t current = request.Level;
  if (!single && current != kListPreviewNoLevel && current > 0)
    first = truncated ? current : std::min(kListLevelCount - items, std::max(0, current - items / 2));

  const auto hasNames = [&](int j) { return !texts[nameBase + static_cast<size_t>(j)].Text.empty(); };
  if (measure) {
    int32_t needed = width;
    for (int j = 0; j < levels; ++j) {
      const TListLevel& level = list.Levels[static_cast<size_t>(j)];
      const int32_t number = TwipsToPreviewPixels(GetParFormatField(level.LevelFormat, TParProp::LeftIndent)) +
                             TwipsToPreviewPixels(GetParFormatField(level.LevelFormat, TParProp::FirstIndent));
      // The 8 pixels are the gaps of 5 and 3 that the drawing loop leaves around the names.
      needed = std::max(needed, 2 * kListPreviewMargin + number + labelWidth(j) +
                                    (hasNames(j) ? texts[nameBase + static_cast<size_t>(j)].Width + 8 : 0));
    }
    // An outline list asks for room for all its levels, even when fewer are drawn: with a pitch of
    // 36, 9 * 36 + 14 is 338. It then counts as cut off, and starting at level 4 its offset is
    // 144.
    const int32_t neededHeight = std::max(height, (single ? std::max(2, items) : kListLevelCount) * pitch + 2 * kListPreviewMargin);
    const bool cut = width < needed || truncated || (!single && items < kListLevelCount);
    measure->Truncated = cut;
    measure->Needed = TRect{0, 0, needed + (cut ? 20 : 0), neededHeight};
    measure->Offset = first * pitch;
  }

  for (int j = first; j <= std::min(kListLevelCount - 1, first + items - 1); ++j) {
    const int u = single ? 0 : j;
    const TListLevel& level = list.Levels[static_cast<size_t>(u)];
    const int32_t left = TwipsToPreviewPixels(GetParFormatField(level.LevelFormat, TParProp::LeftIndent));
    // A negative first-line indent puts the label left of the continuation text. At 96 pixels per
    // inch, 720 and -360 twips give 9 and -4, so the label starts at 5 and the second bar at 9,
    // both plus the margin.
    const int32_t number = left + TwipsToPreviewPixels(GetParFormatField(level.LevelFormat, TParProp::FirstIndent));
    const int32_t top = (j - first) * pitch + kListPreviewMargin + above;
    const TPreviewPiece& sample = label(j);
    if (TShape* picture = pictures[static_cast<size_t>(u)]) {
      const TSize size = pictureSizes[static_cast<size_t>(u)];
      const int32_t x = number + kListPreviewMargin, y = top + (lineHeight - size.Height) / 2;
      PaintShapePicture(*picture, c, TRect{x, y, x + size.Width, y + size.Height}, false);
    } else {
      texts.Draw(1 + static_cast<size_t>(j), bitmap, number + kListPreviewMargin, top + (lineHeight - sample.Height) / 2,
                 request.Background);
    }
    // The colour applies to both bars of the item. Single-level lists highlight nothing.
    const TColor bar = !single && j == current ? TColor(0x000000) : kListPreviewBarGrey;
    int32_t barStart = number + kListPreviewMargin + labelWidth(j) + (level.Follow != 2 ? kListPreviewMargin : 0);
    // Looks names up by u, so a single-level list repeats the names of level 0 beside each item.
    if (hasNames(u)) {
      const TPreviewPiece& name = texts[nameBase + static_cast<size_t>(u)];
      texts.Draw(nameBase + static_cast<size_t>(u), bitmap, barStart + 5, top + (lineHeight - name.Height) / 2, request.Background);
      barStart += 5 + name.Width + 3;
    }
    DrawBar(c, barStart, width - kListPreviewMargin, top + lineHeight / 2, bar);
    DrawBar(c, left + kListPreviewMargin, width - kListPreviewMargin, top + lineHeight + lineHeight / 2, bar);
  }
  // Drawn last, because its background box must cover whatever bar lies beneath it in the top
  // right corner.
  if (request.Mode & kListPreviewDefaultMark) {
    const size_t mark = nameBase + kListLevelCount;
    texts.Draw(mark, bitmap, width - 3 - texts[mark].Width, 1, request.Background);
  }
  finish();
}

}  // namespace qlx
