// The canvas calls that need the toolkit or the glyph cache: upright text copied from cached
// glyph masks; rotated runs, very large glyphs and text decorations through QPainter on a
// QImage that wraps the surface memory, with glyphs from QRawFont loaded from the caller's
// font file; the smooth resampling of stretch blits; and the vector forms of the drawing
// calls, onto a system printer's painter or into our own PDF writer.
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/MappedFile.h"
#include "platform/Surface.h"
#include "platform/SymbolCodes.h"
#include "platform/Unicode.h"
#include "platform/posix/FontFallback.h"
#include "platform/posix/GlyphCache.h"
#include "platform/posix/PdfWriter.h"
#include "platform/qt/VectorPainter.h"

#include <QByteArray>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRawFont>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace qlx::platform {

namespace {

// The slant of synthetic italics, the tangent of about 12 degrees.
constexpr double kItalicSlant = 0.2126;

uint32_t ReadBigEndian32(const QByteArray& data, qsizetype at) {
  const auto* p = reinterpret_cast<const unsigned char*>(data.constData()) + at;
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

uint16_t ReadBigEndian16(const QByteArray& data, qsizetype at) {
  const auto* p = reinterpret_cast<const unsigned char*>(data.constData()) + at;
  return uint16_t((p[0] << 8) | p[1]);
}

void WriteBigEndian32(QByteArray& data, qsizetype at, uint32_t value) {
  data[at] = char(value >> 24);
  data[at + 1] = char(value >> 16);
  data[at + 2] = char(value >> 8);
  data[at + 3] = char(value);
}

// The toolkit loads only the first face of a collection, so a later face is copied out as a
// font of its own: its table directory with the tables it points at. Every offset is checked
// against the file; a damaged file gives nothing.
QByteArray ExtractCollectionFace(const QByteArray& file, int32_t index) {
  const qsizetype size = file.size();
  if (size < 12 || std::memcmp(file.constData(), "ttcf", 4) != 0) return {};
  const uint32_t count = ReadBigEndian32(file, 8);
  if (index < 0 || uint32_t(index) >= count || 12 + 4 * qsizetype(count) > size) return {};
  const uint32_t start = ReadBigEndian32(file, 12 + 4 * qsizetype(index));
  if (qsizetype(start) + 12 > size) return {};
  const uint16_t tables = ReadBigEndian16(file, start + 4);
  const qsizetype directoryEnd = qsizetype(start) + 12 + 16 * qsizetype(tables);
  if (directoryEnd > size) return {};
  QByteArray out = file.mid(start, 12 + 16 * qsizetype(tables));
  for (uint16_t t = 0; t < tables; ++t) {
    const qsizetype record = qsizetype(start) + 12 + 16 * qsizetype(t);
    const uint32_t offset = ReadBigEndian32(file, record + 8);
    const uint32_t length = ReadBigEndian32(file, record + 12);
    if (qsizetype(offset) + qsizetype(length) > size) return {};
    WriteBigEndian32(out, 12 + 16 * qsizetype(t) + 8, uint32_t(out.size()));
    out.append(file.constData() + offset, length);
    while (out.size() % 4 != 0) out.append('\0');
  }
  return out;
}

// Font files and sized fonts are loaded once per run. The caches live as long as the process
// (never destroyed, so no font outlives the toolkit at exit); they are cleared when they grow.
// Glyph outlines of one sized font: loading an outline runs the font's hinting program, which
// is most of the cost of drawing text without smoothing, so each is loaded once.
using TGlyphPaths = std::unordered_map<quint32, QPainterPath>;

struct TFontCache {
  std::map<std::pair<std::string, int32_t>, QByteArray> Files;
  std::map<std::tuple<std::string, int32_t, int32_t>, QRawFont> Fonts;
  std::map<std::tuple<std::string, int32_t, int32_t>, std::shared_ptr<TGlyphPaths>> Paths;
};

TFontCache& FontCache() {
  static auto* cache = new TFontCache;
  return *cache;
}

// A font file's bytes as a view of the file mapped into memory: the font reads only the
// tables and glyphs it needs, and it is the same mapping the text measurer and the PDF writer
// read (TMappedFile::Shared). The mappings are
// kept for the life of the process, as fonts loaded from them may outlive the cache's entries;
// there is one per font file ever drawn with, which costs address space, not memory. A file
// that cannot be mapped is read whole instead.
QByteArray FontFileBytes(const std::string& path) {
  static auto* mappings = new std::map<std::string, std::shared_ptr<const TMappedFile>>;
  auto mapped = mappings->find(path);
  if (mapped == mappings->end()) {
    std::shared_ptr<const TMappedFile> file = TMappedFile::Shared(Utf8ToUtf16(path));
    if (!file || file->Size() > size_t(std::numeric_limits<qsizetype>::max())) {
      QFile in(QString::fromStdString(path));
      return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    mapped = mappings->emplace(path, std::move(file)).first;
  }
  return QByteArray::fromRawData(mapped->second->View().data(), qsizetype(mapped->second->Size()));
}

QRawFont LoadRawFont(const TCanvasFont& font) {
  // Beyond this size a glyph outgrows any surface we allocate.
  constexpr int32_t kMaxEm = 1 << 16;
  if (font.FilePath.empty() || font.EmHeight <= 0 || font.EmHeight > kMaxEm) return {};
  TFontCache& cache = FontCache();
  const auto fontKey = std::make_tuple(font.FilePath, font.FaceIndex, font.EmHeight);
  if (auto it = cache.Fonts.find(fontKey); it != cache.Fonts.end()) return it->second;
  const auto fileKey = std::make_pair(font.FilePath, font.FaceIndex);
  auto file = cache.Files.find(fileKey);
  if (file == cache.Files.end()) {
    QByteArray data = FontFileBytes(font.FilePath);
    if (font.FaceIndex != 0) data = ExtractCollectionFace(data, font.FaceIndex);
    if (cache.Files.size() >= 32) cache.Files.clear();
    file = cache.Files.emplace(fileKey, data).first;
  }
  QRawFont raw;
  if (!file->second.isEmpty()) {
    raw.loadFromData(file->second, font.EmHeight, QFont::PreferVerticalHinting);
  }
  if (cache.Fonts.size() >= 128) cache.Fonts.clear();
  cache.Fonts.emplace(fontKey, raw);
  return raw;
}

// Shared, so a canvas keeps its font's outlines even when the cache lets go of them.
std::shared_ptr<TGlyphPaths> GlyphPathsOf(const TCanvasFont& font) {
  TFontCache& cache = FontCache();
  const auto key = std::make_tuple(font.FilePath, font.FaceIndex, font.EmHeight);
  std::shared_ptr<TGlyphPaths>& paths = cache.Paths[key];
  if (!paths) {
    if (cache.Paths.size() > 128) {
      cache.Paths.clear();
      return GlyphPathsOf(font);
    }
    paths = std::make_shared<TGlyphPaths>();
  }
  return paths;
}

const QPainterPath& GlyphPath(const QRawFont& raw, TGlyphPaths& paths, quint32 glyph) {
  // Bounded: a font with many glyphs in use starts over rather than growing without end.
  if (paths.size() >= 8192 && !paths.contains(glyph)) paths.clear();
  auto [it, added] = paths.try_emplace(glyph);
  if (added) it->second = raw.pathForGlyph(glyph);
  return it->second;
}

// The toolkit's PDF output embeds only a font it knows by its file; a font loaded from bytes
// would go out as outlines, without text. So vector devices draw with the same face found
// through the toolkit's font database (the file registered as an application font), checked
// to be the very same file by its header and name tables. Cached per file, face and size.
QRawFont EmbeddableRawFont(const TCanvasFont& font, const QRawFont& loaded) {
  static auto* families = new std::map<std::string, QStringList>;
  static auto* fonts = new std::map<std::tuple<std::string, int32_t, int32_t>, QRawFont>;
  const auto key = std::make_tuple(font.FilePath, font.FaceIndex, font.EmHeight);
  if (auto it = fonts->find(key); it != fonts->end()) return it->second;
  auto known = families->find(font.FilePath);
  if (known == families->end()) {
    const int id = QFontDatabase::addApplicationFont(QString::fromStdString(font.FilePath));
    known = families->emplace(font.FilePath, id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id)).first;
  }
  const QByteArray head = loaded.fontTable("head"), name = loaded.fontTable("name");
  QRawFont chosen = loaded;
  for (const QString& family : known->second) {
    for (const QString& style : QFontDatabase::styles(family)) {
      QFont candidate(family);
      candidate.setStyleName(style);
      candidate.setPixelSize(std::max(1, font.EmHeight));
      const QRawFont raw = QRawFont::fromFont(candidate);
      if (raw.isValid() && raw.fontTable("head") == head && raw.fontTable("name") == name) {
        chosen = raw;
        break;
      }
    }
    if (chosen.fontTable("head") == head && !(chosen == loaded)) break;
  }
  if (fonts->size() >= 256) fonts->clear();
  fonts->emplace(key, chosen);
  return chosen;
}

QColor ToQColor(TColor color) {
  return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// Strike-out position and thickness in pixels, from the font's OS/2 table when it has one.
std::pair<double, double> StrikeOutMetrics(const QRawFont& raw) {
  const QByteArray os2 = raw.fontTable("OS/2");
  const double scale = raw.pixelSize() / std::max(1.0, raw.unitsPerEm());
  if (os2.size() >= 30) {
    const double size = int16_t(ReadBigEndian16(os2, 26)) * scale;
    const double position = int16_t(ReadBigEndian16(os2, 28)) * scale;
    if (size > 0) return {position, size};
  }
  return {raw.xHeight() / 2, raw.lineThickness()};
}

// A run of glyphs onto a PDF page: as text in the embedded face, or, for a face that cannot
// be embedded (a Type 1 font), as filled outlines. `t` maps the run's space (y down, the
// origin on the baseline) to device pixels; synthetic bold repeats the glyphs a pixel on.
void DrawGlyphsToPdf(pdf::TPdfWriter& pdf, const TCanvasFont& font, const QRawFont& raw,
                     std::shared_ptr<TGlyphPaths>& paths, const QTransform& t, const QList<quint32>& glyphs,
                     const QList<QPointF>& positions, const std::vector<char32_t>& codes, int boldSteps,
                     double scaleX, double runWidth, TColor color) {
  const auto map = [&t](double x, double y) {
    const QPointF p = t.map(QPointF(x, y));
    return pdf::TPdfPoint{p.x(), p.y()};
  };
  const int32_t face = glyphs.isEmpty() ? -1 : pdf.FontFor(font.FilePath, font.FaceIndex);
  if (face >= 0) {
    // Text space has y upwards.
    const pdf::TPdfMatrix m{t.m11(), t.m12(), -t.m21(), -t.m22(), t.dx(), t.dy()};
    const std::vector<uint32_t> ids(glyphs.begin(), glyphs.end());
    std::vector<double> xs(size_t(positions.size()));
    for (int step = 0; step <= boldSteps; ++step) {
      for (size_t g = 0; g < xs.size(); ++g) xs[g] = positions[qsizetype(g)].x() + step / scaleX;
      pdf.ShowGlyphs(face, font.EmHeight, m, ids, xs, codes, color);
    }
  } else if (!glyphs.isEmpty()) {
    if (!paths) paths = GlyphPathsOf(font);
    std::vector<pdf::TPdfWriter::TPathStep> steps;
    using TKind = pdf::TPdfWriter::TPathStep::TKind;
    for (int step = 0; step <= boldSteps; ++step) {
      for (qsizetype g = 0; g < glyphs.size(); ++g) {
        const QPainterPath& outline = GlyphPath(raw, *paths, glyphs[g]);
        const QPointF at = positions[g] + QPointF(step / scaleX, 0);
        for (int e = 0; e < outline.elementCount(); ++e) {
          const QPainterPath::Element element = outline.elementAt(e);
          const TKind kind = element.isMoveTo() ? TKind::Move : element.isLineTo() ? TKind::Line : TKind::Curve;
          steps.push_back({kind, map(element.x + at.x(), element.y + at.y())});
        }
      }
    }
    pdf.FillPath(steps, color, false);
  }
  const auto fillAlongRun = [&](double top, double height) {
    const pdf::TPdfPoint corners[4] = {map(0, top), map(runWidth, top), map(runWidth, top + height),
                                       map(0, top + height)};
    pdf.FillPolygon(corners, color, false);
  };
  if (font.Underline)
    fillAlongRun(std::round(raw.underlinePosition()), std::max(1.0, std::round(raw.lineThickness())));
  if (font.StrikeOut) {
    const auto [position, size] = StrikeOutMetrics(raw);
    fillAlongRun(-std::round(position), std::max(1.0, std::round(size)));
  }
}

}  // namespace

struct TCanvas::TToolkit {
  QImage Image;  // a view of the surface memory, never a copy
  std::unique_ptr<QPainter> Painter;
  uint32_t PainterClip = ~0u;
  uint32_t VectorClip = ~0u;
  QRawFont VectorRaw;  // the font as a vector device embeds it, found once per font
  bool VectorRawLoaded = false;
  QRawFont Raw;
  std::shared_ptr<TGlyphPaths> Paths;
  std::shared_ptr<glyphcache::TGlyphSet> Glyphs;
  glyphcache::TGlyphMode GlyphsMode = glyphcache::TGlyphMode::Mono;
  bool FontLoaded = false;
  // The fonts this canvas drew with last: text alternates between a few fonts (body, bold,
  // italic, a heading face), and finding a font again in the shared caches builds keys
  // with copies of its file name every time the font changes.
  struct TRecentFont {
    TCanvasFont Font;
    QRawFont Raw;
    QRawFont VectorRaw;
    bool VectorRawLoaded = false;
    fontfallback::TFaceCoverage* Coverage = nullptr;  // found on the first run drawn
  };
  static constexpr size_t kRecentFonts = 8;
  std::vector<TRecentFont> Recent;
  size_t NextRecent = 0;  // the entry a new font replaces once the list is full
  TRecentFont* Current = nullptr;

  void LoadFont(const TCanvasFont& font) {
    Current = nullptr;
    Recent.reserve(kRecentFonts);  // entries never move while one is current
    for (TRecentFont& recent : Recent)
      if (recent.Font == font) Current = &recent;
    if (!Current) {
      if (Recent.size() < kRecentFonts) {
        Recent.push_back({font, LoadRawFont(font), QRawFont(), false, nullptr});
        Current = &Recent.back();
      } else {
        Current = &Recent[NextRecent];
        *Current = {font, LoadRawFont(font), QRawFont(), false, nullptr};
        NextRecent = (NextRecent + 1) % kRecentFonts;
      }
    }
    Raw = Current->Raw;
    VectorRaw = Current->VectorRaw;
    VectorRawLoaded = Current->VectorRawLoaded;
  }
  // Loads the canvas font unless it is loaded already.
  void EnsureFont(const TCanvasFont& font);
};

TCanvas::TCanvas(TSurface& target) : Target_(target), Toolkit(std::make_unique<TToolkit>()) {
  ResetClip();
}

TCanvas::~TCanvas() = default;

void TCanvas::TargetChanged() {
  Toolkit->Painter.reset();
  Toolkit->Image = QImage();
  Toolkit->PainterClip = ~0u;
  SavedClips.clear();
  ResetClip();
}

void TCanvas::SetVectorPainter(TVectorPainter* painter) {
  Vector = painter;
  Toolkit->VectorClip = ~0u;
  SavedClips.clear();
  ResetClip();
}

namespace {

// The clip as a toolkit region; a clip that is the whole sheet is no clip at all, which
// keeps vector output free of needless clip paths.
void ApplyCanvasClip(QPainter& painter, const TRegion& clip, const TRect& bounds) {
  if (clip.Rects().size() == 1 && clip.Rects().front() == bounds) {
    painter.setClipping(false);
    return;
  }
  std::vector<QRect> rects;
  for (const TRect& r : clip.Rects()) rects.emplace_back(r.Left, r.Top, r.Width(), r.Height());
  QRegion region;
  region.setRects(rects.data(), int(rects.size()));
  painter.setClipRegion(region);
}

}  // namespace

// The painter of the attached vector device, with this canvas's clip and no transform.
static QPainter* CanvasVectorPainter(TCanvas::TVectorPainter* vector, const TRegion& clip, const TRect& bounds,
                                     uint32_t generation, uint32_t& applied) {
  QPainter* p = vector->Painter;
  if (!p || !p->isActive()) return nullptr;
  // Resetting counts as a change even when nothing changes, and a PDF device answers every
  // change by writing its whole graphics state out again before the next shape or text.
  if (!p->transform().isIdentity()) p->resetTransform();
  if (applied != generation) {
    ApplyCanvasClip(*p, clip, bounds);
    applied = generation;
  }
  return p;
}

// The PDF writer of the attached vector device with this canvas's clip, or nullptr when the
// device is a toolkit painter.
static pdf::TPdfWriter* CanvasPdfWriter(TCanvas::TVectorPainter* vector, const TRegion& clip, const TRect& bounds,
                                        uint32_t generation, uint32_t& applied) {
  pdf::TPdfWriter* writer = vector ? vector->Pdf : nullptr;
  if (!writer) return nullptr;
  if (applied != generation) {
    // A clip that is the whole sheet is no clip at all.
    if (clip.Rects().size() == 1 && clip.Rects().front() == bounds)
      writer->SetClip({});
    else
      writer->SetClip(clip.Rects());
    applied = generation;
  }
  return writer;
}

void TCanvas::VectorFillRect(const TRect& rect, TColor color) {
  if (rect.IsEmpty() || Clip.IsEmpty()) return;
  if (pdf::TPdfWriter* pdf = CanvasPdfWriter(Vector, Clip, Target_.Bounds(), ClipGeneration, Toolkit->VectorClip)) {
    pdf->FillRect(rect.Left, rect.Top, rect.Width(), rect.Height(), color);
    return;
  }
  QPainter* p = CanvasVectorPainter(Vector, Clip, Target_.Bounds(), ClipGeneration, Toolkit->VectorClip);
  if (p) p->fillRect(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()), ToQColor(color));
}

void TCanvas::VectorLines(std::span<const TPoint> points, TColor color, TPenStyle style) {
  if (points.size() < 2 || Clip.IsEmpty()) return;
  if (pdf::TPdfWriter* pdf = CanvasPdfWriter(Vector, Clip, Target_.Bounds(), ClipGeneration, Toolkit->VectorClip)) {
    // One device pixel wide, through the pixel centres, as on the screen.
    std::vector<pdf::TPdfPoint> line;
    line.reserve(points.size());
    for (const TPoint& point : points) line.push_back({point.X + 0.5, point.Y + 0.5});
    pdf->StrokePolyline(line, 1.0, color, style == TPenStyle::Dotted);
    return;
  }
  QPainter* p = CanvasVectorPainter(Vector, Clip, Target_.Bounds(), ClipGeneration, Toolkit->VectorClip);
  if (!p) return;
  // One device pixel wide, as on the screen; the pixel centres carry the line.
  QPen pen(ToQColor(color));
  pen.setWidth(1);
  pen.setCapStyle(Qt::FlatCap);
  if (style == TPenStyle::Dotted) pen.setStyle(Qt::DotLine);
  p->setPen(pen);
  p->setBrush(Qt::NoBrush);
  QList<QPointF> line;
  for (const TPoint& point : points) line.push_back(QPointF(point.X + 0.5, point.Y + 0.5));
  p->drawPolyline(line.constData(), int(line.size()));
}

void TCanvas::VectorPolygon(std::span<const TPoint> points, TColor color, TFillMode mode) {
  if (points.size() < 3 || Clip.IsEmpty()) return;
  if (pdf::TPdfWriter* pdf = CanvasPdfWriter(Vector, Clip, Target_.Bounds(), ClipGeneration, Toolkit->VectorClip)) {
    std::vector<pdf::TPdfPoint> polygon;
    polygon.reserve(points.size());
    for (const TPoint& point : points) polygon.push_back({double(point.X), double(point.Y)});
    pdf->FillPolygon(polygon, color, mode != TFillMode::Winding);
    return;
  }
  QPainter* p = CanvasVectorPainter(Vector, Clip, Target_.Bounds(), ClipGeneration, Toolkit->VectorClip);
  if (!p) return;
  QList<QPoint> polygon;
  for (const TPoint& point : points) polygon.push_back(QPoint(point.X, point.Y));
  p->setPen(Qt::NoPen);
  p->setBrush(ToQColor(color));
  p->drawPolygon(polygon.constData(), int(polygon.size()),
                 mode == TFillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
  p->setBrush(Qt::NoBrush);
}

void TCanvas::VectorPicture(const TRect& destination, const TSurface& source, const TRect& sourceRect) {
  if (!source.IsAllocated() || destination.IsEmpty() || sourceRect.IsEmpty() || Clip.IsEmpty()) return;
  const TRect src = IntersectRects(sourceRect, source.Bounds());
  if (src.IsEmpty()) return;
  if (pdf::TPdfWriter* pdf = CanvasPdfWriter(Vector, Clip, Target_.Bounds(), ClipGeneration, Toolkit->VectorClip)) {
    // Only the part of the source that exists goes out, onto the matching part of the
    // destination, at the picture's own resolution.
    const double scaleX = double(destination.Width()) / sourceRect.Width();
    const double scaleY = double(destination.Height()) / sourceRect.Height();
    pdf->DrawPicture(destination.Left + (src.Left - sourceRect.Left) * scaleX,
                     destination.Top + (src.Top - sourceRect.Top) * scaleY, src.Width() * scaleX,
                     src.Height() * scaleY, source.Row(src.Top) + src.Left, src.Width(), src.Height(),
                     source.Width());
    return;
  }
  QPainter* p = CanvasVectorPainter(Vector, Clip, Target_.Bounds(), ClipGeneration, Toolkit->VectorClip);
  if (!p) return;
  // The picture goes to the device at its own resolution; the device scales it.
  const QImage view(reinterpret_cast<const uchar*>(source.Row(0)), source.Width(), source.Height(),
                    qsizetype(source.Width()) * 4, QImage::Format_RGB32);
  p->drawImage(QRectF(destination.Left, destination.Top, destination.Width(), destination.Height()), view,
               QRectF(sourceRect.Left, sourceRect.Top, sourceRect.Width(), sourceRect.Height()));
}

void TCanvas::SetFont(const TCanvasFont& font) {
  if (font == Font_ && Toolkit->FontLoaded) return;
  Font_ = font;
  Toolkit->FontLoaded = false;
  Toolkit->VectorRawLoaded = false;
}

bool TCanvas::DrawText(int32_t x, int32_t y, StringView text, std::span<const int32_t> advances) {
  if (advances.size() < text.size()) return false;
  std::vector<double> starts(text.size());
  int64_t offset = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    starts[i] = double(offset);
    offset += advances[i];
  }
  return DrawPlacedGlyphs(x, y, text, starts, double(offset));
}

bool TCanvas::DrawTextAtPositions(double x, double y, StringView text, std::span<const double> starts) {
  if (starts.size() < text.size()) return false;
  const double width = text.empty() ? 0.0 : starts[text.size() - 1];
  return DrawPlacedGlyphs(x, y, text, starts, width);
}

namespace {

// The code point at unit i of a UTF-16 run and how many units it takes.
std::pair<char32_t, size_t> CodeAt(StringView text, size_t i) {
  if (text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
      text[i + 1] < 0xE000)
    return {0x10000 + ((char32_t(text[i]) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00), 2};
  return {text[i], 1};
}

// Copies a glyph mask onto the surface through the clip: a monochrome mask sets the text
// colour, a smoothed one blends it in by coverage.
void BlitMask(TSurface& target, const TRegion& clip, const glyphcache::TGlyphMask& mask, int32_t left,
              int32_t top, TPixel pixel, bool blend) {
  const TRect box{left, top, left + mask.Width, top + mask.Height};
  const uint32_t red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
  for (const TRect& c : clip.Rects()) {
    if (c.Top >= box.Bottom) break;
    const TRect r = IntersectRects(c, box);
    if (r.IsEmpty()) continue;
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
      const uint8_t* coverage = mask.Coverage.data() + size_t(y - top) * size_t(mask.Width) + size_t(r.Left - left);
      TPixel* row = target.Row(y) + r.Left;
      for (int32_t x = 0; x < r.Width(); ++x) {
        const uint32_t a = coverage[x];
        if (a == 0) continue;
        if (!blend || a == 255) {
          row[x] = pixel;
          continue;
        }
        const TPixel d = row[x];
        auto mix = [a](uint32_t from, uint32_t to) { return (to * a + from * (255 - a) + 127) / 255; };
        row[x] = (mix((d >> 16) & 0xFF, red) << 16) | (mix((d >> 8) & 0xFF, green) << 8) | mix(d & 0xFF, blue);
      }
    }
  }
}

}  // namespace

void TCanvas::TToolkit::EnsureFont(const TCanvasFont& font) {
  if (FontLoaded) return;
  LoadFont(font);
  Paths.reset();
  Glyphs.reset();
  FontLoaded = true;
}

bool TCanvas::DrawPlacedGlyphs(double x, double y, StringView text, std::span<const double> starts, double runWidth) {
  TToolkit& tk = *Toolkit;
  tk.EnsureFont(Font_);
  if (!tk.Raw.isValid()) return false;
  if (text.empty() || (!Target_.IsAllocated() && !Vector) || Clip.IsEmpty()) return true;
  if (!tk.Current->Coverage) tk.Current->Coverage = &fontfallback::TFaceCoverage::For(Font_.FilePath, Font_.FaceIndex);
  fontfallback::TFaceCoverage& coverage = *tk.Current->Coverage;
  // Characters the font lacks are drawn with the installed face that fontconfig's fallback
  // order offers for them, as measuring took their widths from it; the common run, which the
  // font covers, is drawn as it is.
  std::vector<const fontfallback::TFallbackFace*> faces;
  for (size_t i = 0; i < text.size();) {
    auto [code, units] = CodeAt(text, i);
    if (Font_.SymbolCodes) code = SymbolStandInCode(code);
    if (!coverage.Covers(code)) {
      if (const fontfallback::TFallbackFace* fallback = coverage.FallbackFor(code)) {
        if (faces.empty()) faces.resize(text.size(), nullptr);
        faces[i] = fallback;
      }
    }
    i += units;
  }
  if (faces.empty()) return DrawGlyphsOfFace(x, y, text, starts, runWidth, nullptr);

  const int32_t ascent = Font_.CellAscent >= 0 ? Font_.CellAscent : int32_t(std::lround(tk.Raw.ascent()));
  if (!DrawGlyphsOfFace(x, y, text, starts, runWidth, &faces)) return false;
  const TCanvasFont primary = Font_;
  std::vector<const fontfallback::TFallbackFace*> drawn;
  for (const fontfallback::TFallbackFace* face : faces) {
    if (!face || std::find(drawn.begin(), drawn.end(), face) != drawn.end()) continue;
    drawn.push_back(face);
    // The stand-in at the same em and baseline, with the same synthetic styles; the run's
    // decorations were drawn with the run's own font.
    TCanvasFont standIn = primary;
    standIn.FilePath = face->FilePath;
    standIn.FaceIndex = face->FaceIndex;
    standIn.SymbolCodes = false;
    standIn.Underline = standIn.StrikeOut = false;
    standIn.CellAscent = ascent;
    Font_ = standIn;
    tk.FontLoaded = false;
    tk.EnsureFont(Font_);
    if (tk.Raw.isValid()) {
      // Only the units this face draws; symbol codes were mapped when it was chosen.
      String mapped(text);
      for (size_t i = 0; i < mapped.size();) {
        const auto [code, units] = CodeAt(text, i);
        if (primary.SymbolCodes && faces[i] == face && units == 1) mapped[i] = char16_t(SymbolStandInCode(code));
        i += units;
      }
      std::vector<const fontfallback::TFallbackFace*> only(faces.size(), nullptr);
      for (size_t i = 0; i < faces.size(); ++i) only[i] = faces[i] == face ? nullptr : face;
      DrawGlyphsOfFace(x, y, mapped, starts, runWidth, &only);
    }
  }
  Font_ = primary;
  tk.FontLoaded = false;
  return true;
}

bool TCanvas::DrawGlyphsOfFace(double x, double y, StringView text, std::span<const double> starts, double runWidthIn,
                               const std::vector<const fontfallback::TFallbackFace*>* skip) {
  TToolkit& tk = *Toolkit;
  tk.EnsureFont(Font_);
  if (!tk.Raw.isValid()) return false;

  const bool smooth = Antialias == TTextAntialias::On;
  const int32_t ascent = Font_.CellAscent >= 0 ? Font_.CellAscent : int32_t(std::lround(tk.Raw.ascent()));
  const int32_t em = Font_.EmHeight;
  // Synthetic bold: the glyphs again, a pixel further on each time.
  const int boldSteps = Font_.Bold ? 1 + em / 48 : 0;
  const TColor color = TextColor;

  // Upright text of ordinary sizes copies cached glyph masks; only decorations, rotated runs
  // and very large glyphs go through the toolkit painter.
  // On a vector device text always goes out as glyph runs, so it stays text.
  if (Font_.Escapement == 0 && !Vector) {
    const auto mode = smooth ? glyphcache::TGlyphMode::Smooth : glyphcache::TGlyphMode::Mono;
    if (!tk.Glyphs || tk.GlyphsMode != mode) {
      tk.Glyphs = glyphcache::TGlyphSet::For(Font_, mode);
      tk.GlyphsMode = mode;
    }
    if (tk.Glyphs) {
      const double baseline = y + (TextAlign_ == TTextAlign::Top ? ascent : 0);
      // Far outside the surface nothing is drawn; the bound keeps the sums below in range.
      constexpr double kFar = double(1 << 28);
      if (std::abs(baseline) < kFar && std::abs(x) < kFar) {
        const int32_t row = int32_t(std::lround(baseline));
        const TPixel pixel = ColorToPixel(color);
        for (size_t i = 0; i < text.size();) {
          const auto [code, units] = CodeAt(text, i);
          const double origin = x + starts[i];
          const bool skipped = skip && (*skip)[i];
          i += units;
          if (skipped || std::abs(origin) >= kFar) continue;
          const int64_t quarters = std::llround(origin * glyphcache::kPhases);
          const int64_t whole = quarters >= 0 ? quarters / glyphcache::kPhases
                                              : -((-quarters + glyphcache::kPhases - 1) / glyphcache::kPhases);
          const int32_t phase = int32_t(quarters - whole * glyphcache::kPhases);
          const glyphcache::TGlyphMask& mask = tk.Glyphs->Mask(tk.Glyphs->GlyphFor(code), phase);
          if (mask.Coverage.empty()) continue;
          for (int step = 0; step <= boldSteps; ++step)
            BlitMask(Target_, Clip, mask, int32_t(whole) + mask.Left + step, row + mask.Top, pixel, smooth);
        }
      }
      if (!Font_.Underline && !Font_.StrikeOut) return true;
    }
  }
  const bool glyphsDrawn = tk.Glyphs && Font_.Escapement == 0 && !Vector;

  // One glyph per code point, placed at the advance sum of the units before it.
  const double scaleX = std::clamp(Font_.WidthPercent, 1, 1000) / 100.0;
  QList<quint32> glyphs;
  QList<QPointF> positions;
  pdf::TPdfWriter* pdf = CanvasPdfWriter(Vector, Clip, Target_.Bounds(), ClipGeneration, tk.VectorClip);
  std::vector<char32_t> codes;  // the characters of the glyphs, for a PDF's text
  if (!glyphsDrawn) {
    // The code points of the run (symbol codes mapped) in one text, looked up in one call.
    QString chars;
    chars.reserve(qsizetype(text.size()));
    positions.reserve(qsizetype(text.size()));
    for (size_t i = 0; i < text.size();) {
      auto [code, units] = CodeAt(text, i);
      if (skip && (*skip)[i]) {
        i += units;
        continue;
      }
      if (Font_.SymbolCodes) code = SymbolStandInCode(code);
      if (code > 0xFFFF) {
        chars.append(QChar(QChar::highSurrogate(code)));
        chars.append(QChar(QChar::lowSurrogate(code)));
      } else {
        chars.append(QChar(char16_t(code)));
      }
      positions.push_back(QPointF(starts[i] / scaleX, 0));
      if (pdf) codes.push_back(code);
      i += units;
    }
    glyphs.resize(positions.size());
    int found = int(glyphs.size());
    if (!tk.Raw.glyphIndexesForChars(chars.constData(), int(chars.size()), glyphs.data(), &found) ||
        found != int(glyphs.size())) {
      // A lone surrogate makes the counts differ: then each code point on its own.
      size_t g = 0;
      for (size_t i = 0; i < text.size(); ++g) {
        auto [code, units] = CodeAt(text, i);
        if (skip && (*skip)[i]) {
          i += units;
          --g;
          continue;
        }
        if (Font_.SymbolCodes) code = SymbolStandInCode(code);
        const QString one = QString::fromUcs4(&code, 1);
        int oneFound = 1;
        quint32 glyph = 0;
        tk.Raw.glyphIndexesForChars(one.constData(), int(one.size()), &glyph, &oneFound);
        glyphs[qsizetype(g)] = oneFound == 1 ? glyph : 0;
        i += units;
      }
    }
  }

  QTransform t;
  t.translate(x, y);
  if (Font_.Escapement != 0) t.rotate(-Font_.Escapement / 10.0);
  if (TextAlign_ == TTextAlign::Top) t.translate(0, ascent);
  if (Font_.Italic) t.shear(-kItalicSlant, 0);
  t.scale(scaleX, 1);
  const double runWidth = runWidthIn / scaleX;
  if (pdf) {
    DrawGlyphsToPdf(*pdf, Font_, tk.Raw, tk.Paths, t, glyphs, positions, codes, boldSteps, scaleX, runWidth,
                    color);
    return true;
  }

  QPainter* vectorPainter = nullptr;
  if (Vector) {
    vectorPainter = CanvasVectorPainter(Vector, Clip, Target_.Bounds(), ClipGeneration, tk.VectorClip);
    if (!vectorPainter) return true;
  } else if (!tk.Painter) {
    tk.Image = QImage(reinterpret_cast<uchar*>(Target_.Row(0)), Target_.Width(), Target_.Height(),
                      qsizetype(Target_.Width()) * 4, QImage::Format_RGB32);
    tk.Painter = std::make_unique<QPainter>(&tk.Image);
  }
  QPainter& p = vectorPainter ? *vectorPainter : *tk.Painter;
  // The clip is given in surface pixels, so it is set without the last run's transform (the
  // vector painter comes without one already).
  if (!vectorPainter) p.resetTransform();
  if (!vectorPainter && tk.PainterClip != ClipGeneration) {
    std::vector<QRect> rects;
    for (const TRect& r : Clip.Rects()) rects.emplace_back(r.Left, r.Top, r.Width(), r.Height());
    QRegion region;
    region.setRects(rects.data(), int(rects.size()));
    p.setClipRegion(region);
    tk.PainterClip = ClipGeneration;
  }

  // Upright, unslanted, unscaled text on a vector device is placed by its glyph positions
  // under the painter's identity transform: a transform per run would make a PDF device
  // write the graphics state out again for every run of text.
  const bool placedOnDevice = vectorPainter && t.type() <= QTransform::TxTranslate;
  const QPointF origin = placedOnDevice ? QPointF(t.dx(), t.dy()) : QPointF(0, 0);
  if (placedOnDevice) {
    if (!p.transform().isIdentity()) p.resetTransform();
  } else {
    p.resetTransform();
    p.setTransform(t);
  }

  // Setting a hint counts as a change even when it is already so.
  if (p.testRenderHint(QPainter::Antialiasing) != smooth) p.setRenderHint(QPainter::Antialiasing, smooth);
  if (p.testRenderHint(QPainter::TextAntialiasing) != smooth) p.setRenderHint(QPainter::TextAntialiasing, smooth);
  const QColor qcolor = ToQColor(color);
  if (glyphsDrawn) {
    // Only the decorations are left.
  } else if (smooth || vectorPainter) {
    QGlyphRun run;
    if (vectorPainter && !tk.VectorRawLoaded) {
      tk.VectorRaw = EmbeddableRawFont(Font_, tk.Raw);
      tk.VectorRawLoaded = true;
      if (tk.Current) {
        tk.Current->VectorRaw = tk.VectorRaw;
        tk.Current->VectorRawLoaded = true;
      }
    }
    run.setRawFont(vectorPainter ? tk.VectorRaw : tk.Raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    p.setPen(qcolor);
    for (int step = 0; step <= boldSteps; ++step) p.drawGlyphRun(origin + QPointF(step / scaleX, 0), run);
  } else {
    // Without smoothing, the outlines are filled with pixel-centre sampling: no half tones.
    if (!tk.Paths) tk.Paths = GlyphPathsOf(Font_);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (int step = 0; step <= boldSteps; ++step) {
      for (qsizetype g = 0; g < glyphs.size(); ++g) {
        QPainterPath outline = GlyphPath(tk.Raw, *tk.Paths, glyphs[g]);
        outline.translate(positions[g] + QPointF(step / scaleX, 0));
        path.addPath(outline);
      }
    }
    p.fillPath(path, qcolor);
  }

  if (Font_.Underline) {
    const double top = std::round(tk.Raw.underlinePosition());
    const double height = std::max(1.0, std::round(tk.Raw.lineThickness()));
    p.fillRect(QRectF(origin.x(), origin.y() + top, runWidth, height), qcolor);
  }
  if (Font_.StrikeOut) {
    const auto [position, size] = StrikeOutMetrics(tk.Raw);
    p.fillRect(QRectF(origin.x(), origin.y() - std::round(position), runWidth, std::max(1.0, std::round(size))),
               qcolor);
  }

  if (vectorPainter) return true;
  // Tell the surface which pixels the toolkit touched, generously: slanted, bold and
  // overhanging glyphs reach past the advances.
  const QRectF reach = t.mapRect(QRectF(-2.0 * em, -3.0 * em, runWidth + 4.0 * em + boldSteps, 6.0 * em));
  const QRect touched = (reach & QRectF(0, 0, Target_.Width(), Target_.Height())).toAlignedRect();
  if (touched.isEmpty()) return true;
  Target_.MarkToolkitDrawn(TRect{touched.left(), touched.top(), touched.right() + 1, touched.bottom() + 1});
  return true;
}

std::vector<uint32_t> TCanvas::SmoothScale(const TSurface& source, const TRect& sourceRect,
                                           int32_t width, int32_t height) {
  const QImage view(reinterpret_cast<const uchar*>(source.Row(sourceRect.Top) + sourceRect.Left),
                    sourceRect.Width(), sourceRect.Height(), qsizetype(source.Width()) * 4,
                    QImage::Format_RGB32);
  const QImage scaled = view.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_RGB32);
  if (scaled.width() != width || scaled.height() != height) return {};
  std::vector<uint32_t> out(size_t(width) * size_t(height));
  for (int32_t y = 0; y < height; ++y) {
    std::memcpy(out.data() + size_t(y) * width, scaled.constScanLine(y), size_t(width) * 4);
  }
  return out;
}

bool SaveSurfaceAsPng(const TSurface& surface, const std::string& utf8Path) {
  if (!surface.IsAllocated()) return false;
  const QImage view(reinterpret_cast<const uchar*>(surface.Row(0)), surface.Width(),
                    surface.Height(), qsizetype(surface.Width()) * 4, QImage::Format_RGB32);
  return view.save(QString::fromUtf8(utf8Path.data(), qsizetype(utf8Path.size())), "PNG");
}

bool LoadSurfaceFromPng(TSurface& surface, const std::string& utf8Path) {
  const QImage image =
      QImage(QString::fromUtf8(utf8Path.data(), qsizetype(utf8Path.size()))).convertToFormat(QImage::Format_RGB32);
  if (image.isNull()) return false;
  if (!surface.Allocate(image.width(), image.height())) return false;
  for (int32_t y = 0; y < surface.Height(); ++y) {
    const auto* in = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
    TPixel* out = surface.Row(y);
    for (int32_t x = 0; x < surface.Width(); ++x) out[x] = in[x] & 0x00FFFFFFu;
  }
  return true;
}

bool LoadPictureForDisplay(const String& path, TSize fit, TSurface& out, TSize& natural) {
  QImageReader reader(QString::fromStdU16String(path));
  // The header's size is checked before any pixel is decoded.
  const QSize size = reader.size();
  if (!size.isValid() || !IsAcceptableBitmapSize(size.width(), size.height())) return false;
  QImage image = reader.read();
  if (image.isNull()) return false;
  natural = {image.width(), image.height()};
  if (fit.Width > 0 && fit.Height > 0 && (image.width() > fit.Width || image.height() > fit.Height)) {
    const double scale = std::max(double(image.width()) / fit.Width, double(image.height()) / fit.Height);
    const int width = std::max(2, int(image.width() / scale));
    const int height = std::max(2, int(image.height() / scale));
    image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  image = image.convertToFormat(QImage::Format_RGB32);
  if (!out.Allocate(image.width(), image.height())) return false;
  for (int32_t y = 0; y < out.Height(); ++y) {
    const auto* in = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
    TPixel* row = out.Row(y);
    for (int32_t x = 0; x < out.Width(); ++x) row[x] = in[x] & 0x00FFFFFFu;
  }
  return true;
}

}  // namespace qlx::platform
