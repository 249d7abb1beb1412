/*
 * Plays enhanced (EMF) and Windows (WMF) metafiles onto a 32-bit bitmap, and writes a bitmap out
 * as a one-picture metafile of either kind. PlayMetafile checks the target, reads the header, and
 * passes the bytes to PlayEmf or PlayWmf. Both size the canvas's object table, then walk the data
 * by record size and give a view of one record at a time to their record function, which updates
 * the canvas state or draws. A malformed record ends playback with an error, and whatever was
 * drawn before it stays in the target. The writers append zeros for sizes they can't know yet and
 * patch them at the end.
 */
#include "platform/Metafile.h"

#include "platform/CodePages.h"
#include "platform/qt/MetafileCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qlx::platform {

using metafile::TBrushObject;
using metafile::TFontObject;
using metafile::TMapMode;
using metafile::TOtherObject;
using metafile::TPenObject;

namespace {

constexpr uint32_t kEmfHeaderType = 1;
constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kMaxObjects = 65535;

// A bounds-checked view of one record's bytes: reads past the end give zero and mark the
// record bad, so a short record can never read its neighbour's bytes.
class TRecord {
 public:
  // Holds a view and copies nothing, so the metafile bytes must outlive the record and the slices
  // taken from it.
  explicit TRecord(std::string_view bytes) : Bytes_(bytes) {}
  size_t Size() const { return Bytes_.size(); }
  // The start is tested before the subtraction, so neither a wrapped sum nor a wrapped difference
  // can pass. With 88 bytes, at = 90 already fails the first test and 88 - 90 is not computed.
  bool Has(size_t at, size_t size) const { return at <= Bytes_.size() && size <= Bytes_.size() - at; }
  // The copy allows unaligned offsets, since the view can start anywhere in the buffer. The bytes
  // are taken in the host's order, so this relies on a little-endian machine, while U16 puts its
  // two bytes together itself.
  uint32_t U32(size_t at) const {
    if (!Has(at, 4)) return Bad();
    uint32_t v;
    std::memcpy(&v, Bytes_.data() + at, 4);
    return v;
  }
  int32_t I32(size_t at) const { return static_cast<int32_t>(U32(at)); }
  uint16_t U16(size_t at) const {
    if (!Has(at, 2)) return static_cast<uint16_t>(Bad());
    return static_cast<uint16_t>(static_cast<uint8_t>(Bytes_[at]) | static_cast<uint8_t>(Bytes_[at + 1]) << 8);
  }
  int16_t I16(size_t at) const { return static_cast<int16_t>(U16(at)); }
  // A bad offset gives 0.0. Any bit pattern in the record comes through as it is, NaN and infinity
  // included, so callers have to check for finite values themselves.
  float F32(size_t at) const {
    const uint32_t bits = U32(at);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
  }
  // An empty result can mean a slice of size zero or a range outside the record. Damaged() tells
  // the two apart, and callers must not index the view before checking its size or the range.
  std::string_view Slice(size_t at, size_t size) const {
    if (!Has(at, size)) {
      Bad();
      return {};
    }
    return Bytes_.substr(at, size);
  }
  bool Damaged() const { return Damaged_; }

 private:
  // The flag is set from const readers, hence mutable, and nothing clears it again. A caller can
  // therefore read a whole row of fields and test Damaged() once afterwards.
  uint32_t Bad() const {
    Damaged_ = true;
    return 0;
  }
  std::string_view Bytes_;
  mutable bool Damaged_ = false;
};

// Returns false so that a caller can report and leave in one statement. A null error pointer means
// the reason is not wanted.
bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// The length is given in 16-bit units, not bytes. A range outside the record gives an empty string
// and marks the record bad, because the text is sized from the slice and not from the requested
// count.
String Utf16At(const TRecord& r, size_t at, size_t units) {
  const std::string_view bytes = r.Slice(at, units * 2);
  String text(bytes.size() / 2, u'\0');
  std::memcpy(text.data(), bytes.data(), text.size() * 2);
  return text;
}

String AnsiText(std::string_view bytes) { return DecodeCodePage(SystemAnsiCodePage(), bytes); }

// A face name stored in a fixed field ends at its first NUL.
String TrimAtNul(String text) {
  const size_t nul = text.find(u'\0');
  if (nul != String::npos) text.resize(nul);
  return text;
}

// In an enhanced metafile the bitmap's header and its pixels may lie apart, so they are joined
// into one packed DIB before decoding. A range outside the record marks the record bad, which
// makes PlayEmfRecord fail at its end even though the case just breaks. A bitmap that merely can't
// be decoded leaves the record good, and playback goes on.
std::optional<TBitmap> DibFrom(const TRecord& r, uint32_t headerAt, uint32_t headerSize, uint32_t bitsAt, uint32_t bitsSize) {
  const std::string_view header = r.Slice(headerAt, headerSize);
  const std::string_view bits = r.Slice(bitsAt, bitsSize);
  if (r.Damaged() || header.empty()) return std::nullopt;
  return ReadPackedDib(Bytes(header) + Bytes(bits));
}

// ---- Enhanced metafiles -------------------------------------------------------------------

QRectF RectL(const TRecord& r, size_t at) {
  // Reads left, top, right, bottom without putting them in order, so a record with swapped corners
  // gives a negative width or height.
  return QRectF(QPointF(r.I32(at), r.I32(at + 4)), QPointF(r.I32(at + 8), r.I32(at + 12)));
}

// Points of a poly record: `count` points of 16- or 32-bit pairs at `at`, all inside it.
std::optional<QPolygonF> Points(const TRecord& r, size_t at, uint32_t count, bool small) {
  const size_t each = small ? 4 : 8;
  // Checked before the reserve, so a huge count in a small record is refused before it can ask for
  // memory.
  if (!r.Has(at, static_cast<size_t>(count) * each)) return std::nullopt;
  QPolygonF points;
  points.reserve(static_cast<qsizetype>(count));
  for (uint32_t i = 0; i < count; ++i) {
    const size_t p = at + i * each;
    points.append(small ? QPointF(r.I16(p), r.I16(p + 2)) : QPointF(r.I32(p), r.I32(p + 4)));
  }
  return points;
}

// Poly-poly records: a count per figure, then all points; the counts must add up.
std::optional<std::vector<QPolygonF>> Figures(const TRecord& r, size_t at, uint32_t figures, uint32_t total, bool small) {
  if (!r.Has(at, static_cast<size_t>(figures) * 4)) return std::nullopt;
  // The sum is kept in 64 bits because the counts come from the file. In 32 bits, two counts of
  // 0x80000000 would add up to 0 and match a total of 0. Once the sum equals the total and Points
  // has accepted the total, each cut below lies inside the point list.
  uint64_t sum = 0;
  for (uint32_t i = 0; i < figures; ++i) sum += r.U32(at + 4 * i);
  if (sum != total) return std::nullopt;
  const auto all = Points(r, at + static_cast<size_t>(figures) * 4, total, small);
  if (!all) return std::nullopt;
  std::vector<QPolygonF> result;
  qsizetype start = 0;
  for (uint32_t i = 0; i < figures; ++i) {
    const qsizetype n = static_cast<qsizetype>(r.U32(at + 4 * i));
    result.push_back(all->mid(start, n));
    start += n;
  }
  return result;
}

// Offsets count from the start of the record, so parameters begin at 8, after the type and size.
// Cases read first and the damage is tested at the end, so a truncated record may still draw with
// zeros for its absent fields before false is returned: a LINETO of 12 bytes draws to (x, 0).
bool PlayEmfRecord(metafile::TCanvas& canvas, const TRecord& r, uint32_t type) {
  auto& s = canvas.State();
  switch (type) {
    // State() hands out a plain reference, so the canvas can't notice a new value in a mapping
    // field. MappingChanged has to follow every such write here, or drawing would go on with the
    // old transform.
    case 9: s.WindowExt = QSizeF(r.I32(8), r.I32(12)); canvas.MappingChanged(); break;
    case 10: s.WindowOrg = QPointF(r.I32(8), r.I32(12)); canvas.MappingChanged(); break;
    case 11: s.ViewportExt = QSizeF(r.I32(8), r.I32(12)); canvas.MappingChanged(); break;
    case 12: s.ViewportOrg = QPointF(r.I32(8), r.I32(12)); canvas.MappingChanged(); break;
    case 17: {
      const uint32_t mode = r.U32(8);
      // The range is that of TMapMode. Any other number leaves the current mode in place instead
      // of casting to a value the enumeration lacks.
      if (mode >= 1 && mode <= 8) s.MapMode = static_cast<TMapMode>(mode);
      canvas.MappingChanged();
      break;
    }
    case 18: s.OpaqueBackground = r.U32(8) == 2; break;
    case 19: s.Winding = r.U32(8) == 2; break;
    case 22: s.TextAlign = static_cast<int>(r.U32(8)); break;
    // Colours are masked to their low 24 bits, here and in the object records, so flags in the top
    // byte can't make two equal colours differ.
    case 24: s.TextColour = r.U32(8) & 0xFFFFFF; break;
    case 25: s.BackColour = r.U32(8) & 0xFFFFFF; break;
    case 27: canvas.MoveTo(QPointF(r.I32(8), r.I32(12))); break;
    case 29: canvas.ExcludeClip(RectL(r, 8)); break;
    case 30: canvas.IntersectClip(RectL(r, 8)); break;
    case 33: canvas.SaveDc(); break;
    case 34: canvas.RestoreDc(r.I32(8)); break;
    case 35:
    case 36: {
      const float m[6] = {r.F32(8), r.F32(12), r.F32(16), r.F32(20), r.F32(24), r.F32(28)};
      // Transforms with non-finite or absurd numbers are ignored rather than trusted.
      if (!std::all_of(std::begin(m), std::end(m), [](float v) { return std::isfinite(v) && std::abs(v) < 1e7f; })) break;
      const QTransform x(m[0], m[1], m[2], m[3], m[4], m[5]);
      const uint32_t mode = type == 35 ? 4 : r.U32(32);
      // Qt applies the left factor first, so mode 2 puts the new transform before the old one and
      // mode 3 after it. With an old shift by 10 and a new scale by 2, x = 3 becomes 3 * 2 + 10 =
      // 16 in mode 2 and (3 + 10) * 2 = 26 in mode 3. Type 35 carries no mode and replaces the
      // transform, as mode 4 does.
      if (mode == 1) s.World = QTransform();
      else if (mode == 2) s.World = x * s.World;
      else if (mode == 3) s.World = s.World * x;
      else if (mode == 4) s.World = x;
      canvas.MappingChanged();
      break;
    }
    case 37: {
      // The top bit separates stock objects from the metafile's own table: 0x80000007 selects
      // stock object 7, and 7 selects table slot 7.
      const uint32_t index = r.U32(8);
      if (index & 0x80000000u) canvas.SelectStockObject(index & 0x7FFFFFFF);
      else canvas.SelectObject(index);
      break;
    }
    case 38: {  // CREATEPEN: index, style, width (x of a point), colour
      TPenObject pen{static_cast<int>(r.U32(12) & 0xF), static_cast<double>(r.I32(16)), true, 0, 0, r.U32(24) & 0xFFFFFF};
      canvas.SetObject(r.U32(8), pen);
      break;
    }
    case 95: {  // EXTCREATEPEN: index, bitmap fields (16), style, width, brush style, colour
      // One word packs the dash style in bits 0 to 3, the end cap in 8 to 11, the join in 12 to 15
      // and the geometric flag in bit 16. For example 0x11201 gives style 1, end cap 2, join 1 and
      // a geometric pen.
      const uint32_t style = r.U32(28);
      TPenObject pen{static_cast<int>(style & 0xF), static_cast<double>(r.U32(32)), (style & 0x10000) != 0,
                     static_cast<int>((style >> 8) & 0xF), static_cast<int>((style >> 12) & 0xF), r.U32(40) & 0xFFFFFF};
      if (r.U32(36) == 1) pen.Style = 5;  // a hollow brush draws nothing
      canvas.SetObject(r.U32(8), pen);
      break;
    }
    case 39: {
      // The record stores style, colour, hatch, while the object takes style, hatch, colour, hence
      // the crossed offsets. A style above 2 is drawn solid in the record's colour.
      TBrushObject brush{static_cast<int>(r.U32(12)), static_cast<int>(r.U32(20)), r.U32(16) & 0xFFFFFF};
      if (brush.Style > 2) brush.Style = 0;
      canvas.SetObject(r.U32(8), brush);
      break;
    }
    case 93:
    case 94: canvas.SetObject(r.U32(8), TBrushObject{0, 0, 0x808080}); break;  // pattern brushes: grey
    case 49: canvas.SetObject(r.U32(8), TOtherObject{}); break;
    case 82: {  // EXTCREATEFONTINDIRECTW: index, then the logical font
      // Covers everything read below: the face name starts at 40 and takes 64 bytes, ending at 104
      // = 12 + 92. Without this test the one-byte slices could be empty when they are indexed.
      if (!r.Has(12, 92)) return false;
      TFontObject font;
      font.Height = r.I32(12);
      font.Escapement = r.I32(20);
      font.Weight = r.I32(28);
      font.Italic = r.Slice(32, 1)[0] != 0;
      font.Underline = r.Slice(33, 1)[0] != 0;
      font.StrikeOut = r.Slice(34, 1)[0] != 0;
      font.Face = TrimAtNul(Utf16At(r, 40, 32));
      canvas.SetObject(r.U32(8), font);
      break;
    }
    case 40: canvas.DeleteObject(r.U32(8)); break;
    case 42: canvas.Ellipse(RectL(r, 8)); break;
    case 43: canvas.Rectangle(RectL(r, 8)); break;
    case 44: canvas.RoundRect(RectL(r, 8), QSizeF(r.I32(24), r.I32(28))); break;
    case 54: canvas.LineTo(QPointF(r.I32(8), r.I32(12))); break;
    case 45:
    case 46:
    case 47: {  // ARC, CHORD, PIE: box, start radial point, end radial point
      const auto kind = type == 45 ? metafile::TCanvas::TArcKind::Arc : type == 46 ? metafile::TCanvas::TArcKind::Chord : metafile::TCanvas::TArcKind::Pie;
      canvas.Arc(RectL(r, 8), QPointF(r.I32(24), r.I32(28)), QPointF(r.I32(32), r.I32(36)), kind);
      break;
    }
    case 2: case 3: case 4: case 5: case 6:
    case 85: case 86: case 87: case 88: case 89: {
      // Types 85 to 89 are the 16-bit forms of 2 to 6 in the same order, so subtracting 83 lets
      // both share one switch: 87 becomes 4, a polyline. The bounding box at 8 is skipped.
      const bool small = type >= 85;
      const auto points = Points(r, 28, r.U32(24), small);
      if (!points) return false;
      switch (small ? type - 83 : type) {
        case 2: canvas.PolyBezier(*points, false); break;
        case 3: canvas.Polygons({*points}); break;
        case 4: canvas.Polyline(*points, false); break;
        case 5: canvas.PolyBezier(*points, true); break;
        case 6: canvas.Polyline(*points, true); break;
      }
      break;
    }
    case 7: case 8: case 90: case 91: {
      const bool small = type >= 90;
      const auto figures = Figures(r, 32, r.U32(24), r.U32(28), small);
      if (!figures) return false;
      if (type == 7 || type == 90) canvas.Polylines(*figures);
      else canvas.Polygons(*figures);
      break;
    }
    case 59: canvas.BeginPath(); break;
    case 60: canvas.EndPath(); break;
    case 61: canvas.CloseFigure(); break;
    case 62: canvas.FillPath(false, true); break;
    case 63: canvas.FillPath(true, true); break;
    case 64: canvas.FillPath(true, false); break;
    case 75: {  // EXTSELECTCLIPRGN: data size, mode, region header (32 bytes), rectangles
      // The region data begins at 16, which puts the rectangle count at 24 and the first rectangle
      // at 48. An empty region with a mode other than 5 leaves the clip as it was.
      const uint32_t dataSize = r.U32(8), mode = r.U32(12);
      if (dataSize == 0) {
        if (mode == 5) canvas.ResetClip();  // copying no region removes the clip
        break;
      }
      const uint32_t count = r.U32(24);
      // The size is compared with 32 first so that the subtraction can't wrap. The count must also
      // fit the stated size: 64 bytes of data leave room for (64 - 32) / 16 = 2 rectangles.
      if (dataSize < 32 || !r.Has(16, dataSize) || count > (dataSize - 32) / 16) return false;
      std::vector<QRectF> rects;
      for (uint32_t i = 0; i < count; ++i) rects.push_back(RectL(r, 48 + size_t{i} * 16));
      canvas.CombineClip(rects, static_cast<int>(mode));
      break;
    }
    case 67: canvas.SelectClipPath(static_cast<int>(r.U32(8))); break;
    case 15: canvas.SetPixel(QPointF(r.I32(8), r.I32(12)), r.U32(16) & 0xFFFFFF); break;
    case 80: {  // SETDIBITSTODEVICE: unscaled
      const auto bitmap = DibFrom(r, r.U32(48), r.U32(52), r.U32(56), r.U32(60));
      if (!bitmap) break;
      const double w = r.I32(40), h = r.I32(44);
      // The source y counts up from the bottom row, while the canvas is given a rectangle measured
      // from the top. For a bitmap 100 high, y = 10 and h = 30 turn into a top edge of 100 - 10 -
      // 30 = 60.
      canvas.Image(*bitmap, QRectF(r.I32(24), r.I32(28), w, h), QRectF(r.I32(32), bitmap->Height() - r.I32(36) - h, w, h));
      break;
    }
    case 83:
    case 84: {  // EXTTEXTOUTA and EXTTEXTOUTW: bounds, mode, scales, then the text record
      const QPointF reference(r.I32(36), r.I32(40));
      const uint32_t count = r.U32(44), offset = r.U32(48), options = r.U32(52);
      const size_t unit = type == 84 ? 2 : 1;
      // The offset counts from the start of the record and the count is in characters, so the wide
      // form needs twice as many bytes. The count is capped before the string is built.
      if (count > 0x10000 || !r.Has(offset, static_cast<size_t>(count) * unit)) return false;
      std::optional<QRectF> opaque;
      if (options & 2) opaque = RectL(r, 56);
      canvas.Text(reference, type == 84 ? Utf16At(r, offset, count) : AnsiText(r.Slice(offset, count)), opaque);
      break;
    }
    case 81: {  // STRETCHDIBITS
      const auto bitmap = DibFrom(r, r.U32(48), r.U32(52), r.U32(56), r.U32(60));
      if (!bitmap) break;  // a picture we cannot read is left out, the rest still plays
      const double srcW = r.I32(40), srcH = r.I32(44);
      // For bottom-up bitmaps the source y counts from the bottom row.
      const double srcY = bitmap->Height() - r.I32(36) - srcH;
      canvas.Image(*bitmap, QRectF(r.I32(24), r.I32(28), r.I32(72), r.I32(76)), QRectF(r.I32(32), srcY, srcW, srcH));
      break;
    }
    case 76:
    case 77: {  // BITBLT, STRETCHBLT
      const QRectF destination(r.I32(24), r.I32(28), r.I32(32), r.I32(36));
      const uint32_t rop = r.U32(40);
      // A header size of zero means there is no source bitmap, and the operation is at most a
      // fill: black, white or the brush colour. A hollow brush fills nothing, a hatched one fills
      // with its plain colour, and other operations are skipped.
      if (r.U32(88) == 0) {
        if (rop == 0x00000042) canvas.FillRect(destination, 0);
        else if (rop == 0x00FF0062) canvas.FillRect(destination, 0xFFFFFF);
        else if (rop == 0x00F00021 && s.Brush.Style != 1) canvas.FillRect(destination, s.Brush.Colour);
        break;
      }
      const auto bitmap = DibFrom(r, r.U32(84), r.U32(88), r.U32(92), r.U32(96));
      if (!bitmap) break;
      // BITBLT has no source size of its own and copies at the destination's size. STRETCHBLT
      // stores the source size after the fields the two share.
      const double w = type == 77 ? r.I32(100) : destination.width();
      const double h = type == 77 ? r.I32(104) : destination.height();
      canvas.Image(*bitmap, destination, QRectF(r.I32(44), bitmap->Height() - r.I32(48) - h, w, h));
      break;
    }
    default: break;  // palettes, colour adjustment, comments and the rest change nothing drawn
  }
  // Catches reads past the end in the cases above, including those that left their case early with
  // a plain break.
  return !r.Damaged();
}

bool PlayEmf(std::string_view data, TBitmap& target, const TRect& destination, const TMetafileHeader& header, std::string* error) {
  const TSize frame = MetafileFramePixels(header);
  const TRecord head(data);
  // The frame in reference-device pixels, where the device origin sits.
  const double pxPerMmX = header.ReferenceMillimetres.Width > 0 ? double(header.ReferencePixels.Width) / header.ReferenceMillimetres.Width : 96 / 25.4;
  const double pxPerMmY = header.ReferenceMillimetres.Height > 0 ? double(header.ReferencePixels.Height) / header.ReferenceMillimetres.Height : 96 / 25.4;
  // Hundredths of a millimetre become device pixels: with 1920 pixels on 508 mm, a left edge of
  // 1000 lies at 1000 * 3.78 / 100 = 37.8. The origin keeps its fraction, while the size is the
  // rounded one from MetafileFramePixels, which is at least 1.
  const QRectF frameDevice(header.FrameHundredthsMm.Left * pxPerMmX / 100, header.FrameHundredthsMm.Top * pxPerMmY / 100, frame.Width, frame.Height);
  metafile::TCanvas canvas(target, QRectF(destination.Left, destination.Top, destination.Width(), destination.Height()), frameDevice,
                 (pxPerMmX + pxPerMmY) / 2, false);
  // Must come before the first record, since the create records store objects by the index they
  // carry.
  canvas.ResizeObjectTable(std::min<size_t>(head.U16(56), kMaxObjects));
  size_t at = 0;
  while (at + 8 <= data.size()) {
    const uint32_t type = TRecord(data.substr(at)).U32(0);
    const uint32_t size = TRecord(data.substr(at)).U32(4);
    // A size below 8 would not even cover the type and size fields, and a size of 0 would keep the
    // loop on the same record forever. The loop condition guarantees that data.size() - at doesn't
    // wrap.
    if (size < 8 || size % 4 != 0 || size > data.size() - at) return Fail(error, "record at " + std::to_string(at) + " has a bad size");
    if (type == 14) return true;  // EOF
    const TRecord record(data.substr(at, size));
    // The record at offset 0 is the header, whose fields have been read already, so it is stepped
    // over.
    if (at > 0 && !PlayEmfRecord(canvas, record, type))
      return Fail(error, "record " + std::to_string(type) + " at " + std::to_string(at) + " is malformed");
    at += size;
  }
  return Fail(error, "no end record");
}

// ---- Windows metafiles --------------------------------------------------------------------

QRectF WmfRect(const TRecord& r, size_t at) {
  // Bottom, right, top, left: the parameters come in reverse order.
  return QRectF(QPointF(r.I16(at + 6), r.I16(at + 4)), QPointF(r.I16(at + 2), r.I16(at)));
}

// Points in a list are stored x first, unlike single coordinates in these records, which come y
// first.
std::optional<QPolygonF> WmfPoints(const TRecord& r, size_t at, uint32_t count) { return Points(r, at, count, true); }

// Parameters are stored last to first, so a coordinate pair has y at p and x at p + 2, and a size
// has its height before its width. As with enhanced records, damage is reported after the case has
// run.
bool PlayWmfRecord(metafile::TCanvas& canvas, const TRecord& r, uint16_t function) {
  auto& s = canvas.State();
  constexpr size_t p = 6;  // parameters start after the size and the function
  switch (function) {
    case 0x0103: {
      const uint16_t mode = r.U16(p);
      if (mode >= 1 && mode <= 8) s.MapMode = static_cast<TMapMode>(mode);
      break;
    }
    case 0x0102: s.OpaqueBackground = r.U16(p) == 2; break;
    case 0x0106: s.Winding = r.U16(p) == 2; break;
    case 0x012E: s.TextAlign = r.U16(p); break;
    case 0x0201: s.BackColour = r.U32(p) & 0xFFFFFF; break;
    case 0x0209: s.TextColour = r.U32(p) & 0xFFFFFF; break;
    // PlayWmf creates the canvas with the window as its frame, so the window origin and extent
    // also settle how the picture is stretched onto the destination.
    case 0x020B: s.WindowOrg = QPointF(r.I16(p + 2), r.I16(p)); canvas.MappingChanged(); break;
    case 0x020C: s.WindowExt = QSizeF(r.I16(p + 2), r.I16(p)); canvas.MappingChanged(); break;
    case 0x020D: s.ViewportOrg = QPointF(r.I16(p + 2), r.I16(p)); canvas.MappingChanged(); break;
    case 0x020E: s.ViewportExt = QSizeF(r.I16(p + 2), r.I16(p)); canvas.MappingChanged(); break;
    case 0x001E: canvas.SaveDc(); break;
    case 0x0127: canvas.RestoreDc(r.I16(p)); break;
    case 0x0214: canvas.MoveTo(QPointF(r.I16(p + 2), r.I16(p))); break;
    case 0x0213: canvas.LineTo(QPointF(r.I16(p + 2), r.I16(p))); break;
    case 0x041B: canvas.Rectangle(WmfRect(r, p)); break;
    case 0x0418: canvas.Ellipse(WmfRect(r, p)); break;
    // The corner's height and width come first, which moves the box four bytes on.
    case 0x061C: canvas.RoundRect(WmfRect(r, p + 4), QSizeF(r.I16(p + 2), r.I16(p))); break;
    case 0x0416: canvas.IntersectClip(WmfRect(r, p)); break;
    case 0x0817:
    case 0x0830:
    case 0x081A: {  // ARC, CHORD, PIE: end y, x, start y, x, then the box
      const auto kind = function == 0x0817 ? metafile::TCanvas::TArcKind::Arc : function == 0x0830 ? metafile::TCanvas::TArcKind::Chord : metafile::TCanvas::TArcKind::Pie;
      canvas.Arc(WmfRect(r, p + 8), QPointF(r.I16(p + 6), r.I16(p + 4)), QPointF(r.I16(p + 2), r.I16(p)), kind);
      break;
    }
    case 0x0415: canvas.ExcludeClip(WmfRect(r, p)); break;
    case 0x0324:
    case 0x0325: {
      const auto points = WmfPoints(r, p + 2, r.U16(p));
      if (!points) return false;
      if (function == 0x0324) canvas.Polygons({*points});
      else canvas.Polyline(*points, false);
      break;
    }
    case 0x0538: {
      const uint16_t figures = r.U16(p);
      if (!r.Has(p + 2, size_t{figures} * 2)) return false;
      // 32 bits are enough: 65535 figures of 65535 points make 4294836225. The record stores no
      // total to compare with, so WmfPoints checks the sum against the bytes present.
      uint32_t total = 0;
      for (uint16_t i = 0; i < figures; ++i) total += r.U16(p + 2 + 2 * i);
      const auto all = WmfPoints(r, p + 2 + size_t{figures} * 2, total);
      if (!all) return false;
      std::vector<QPolygonF> polygons;
      qsizetype start = 0;
      for (uint16_t i = 0; i < figures; ++i) {
        const qsizetype n = r.U16(p + 2 + 2 * i);
        polygons.push_back(all->mid(start, n));
        start += n;
      }
      canvas.Polygons(polygons);
      break;
    }
    case 0x02FA: {
      TPenObject pen{r.U16(p) & 0xF, static_cast<double>(r.I16(p + 2)), false, (r.U16(p) >> 8) & 0xF,
                     (r.U16(p) >> 12) & 0xF, r.U32(p + 6) & 0xFFFFFF};
      canvas.AddObjectToFreeSlot(pen);
      break;
    }
    case 0x02FC: {
      TBrushObject brush{r.U16(p), r.U16(p + 6), r.U32(p + 2) & 0xFFFFFF};
      // The record's colour is dropped here and grey is used, whereas the enhanced brush record
      // keeps its colour.
      if (brush.Style > 2) brush = {0, 0, 0x808080};
      canvas.AddObjectToFreeSlot(brush);
      break;
    }
    case 0x02FB: {
      TFontObject font;
      font.Height = r.I16(p);
      font.Escapement = r.I16(p + 4);
      font.Weight = r.I16(p + 8);
      const std::string_view flags = r.Slice(p + 10, 3);
      if (flags.size() == 3) font.Italic = flags[0] != 0, font.Underline = flags[1] != 0, font.StrikeOut = flags[2] != 0;
      // Files may cut the face name short, so up to 32 bytes are taken from what the record still
      // has. A record that ends before the name's position is marked bad even though the requested
      // size is 0.
      const std::string_view face = r.Slice(p + 18, std::min<size_t>(32, r.Size() > p + 18 ? r.Size() - p - 18 : 0));
      font.Face = TrimAtNul(AnsiText(face));
      canvas.AddObjectToFreeSlot(font);
      break;
    }
    // Objects we do not draw with still take a slot, so later indexes stay right.
    case 0x00F7: case 0x01F9: case 0x0142: case 0x06FF: canvas.AddObjectToFreeSlot(TOtherObject{}); break;
    case 0x012D: canvas.SelectObject(r.U16(p)); break;
    // Freeing the slot matters for numbering too: the next object created takes the lowest free
    // slot, and later select records count on that.
    case 0x01F0: canvas.DeleteObject(r.U16(p)); break;
    case 0x0521: {  // TEXTOUT: length, string (padded to even), y, x
      const uint16_t length = r.U16(p);
      // The position follows the padded string. With length 5 the text starts at 8 and is padded
      // to 6 bytes, so y is read at 14 and x at 16.
      const size_t after = p + 2 + ((size_t{length} + 1) & ~size_t{1});
      const std::string_view text = r.Slice(p + 2, length);
      if (r.Damaged()) return false;
      canvas.Text(QPointF(r.I16(after + 2), r.I16(after)), AnsiText(text), std::nullopt);
      break;
    }
    case 0x0A32: {  // EXTTEXTOUT: y, x, length, options, [rectangle], string
      const uint16_t length = r.U16(p + 4), options = r.U16(p + 6);
      // Either option bit, 2 or 4, means that a rectangle of 8 bytes stands before the string, but
      // just bit 2 makes it a background to paint. With options 4 the text starts at p + 16 and no
      // rectangle is passed on. This rectangle is stored left, top, right, bottom, unlike the
      // others in this format.
      const bool hasRect = (options & 6) != 0;
      std::optional<QRectF> opaque;
      if (hasRect && (options & 2))
        opaque = QRectF(QPointF(r.I16(p + 8), r.I16(p + 10)), QPointF(r.I16(p + 12), r.I16(p + 14)));
      const std::string_view text = r.Slice(p + 8 + (hasRect ? 8 : 0), length);
      if (r.Damaged()) return false;
      canvas.Text(QPointF(r.I16(p + 2), r.I16(p)), AnsiText(text), opaque);
      break;
    }
    case 0x0F43: {  // STRETCHDIB: rop, usage, source h w y x, destination h w y x, DIB
      // The fixed parameters take 4 + 2 + 8 * 2 = 22 bytes, and the rest of the record is the
      // bitmap. The size test keeps the subtraction from wrapping on a short record.
      const std::string_view dib = r.Slice(p + 22, r.Size() > p + 22 ? r.Size() - p - 22 : 0);
      const auto bitmap = ReadPackedDib(dib);
      if (!bitmap) break;
      const double srcH = r.I16(p + 6), srcW = r.I16(p + 8);
      canvas.Image(*bitmap, QRectF(r.I16(p + 20), r.I16(p + 18), r.I16(p + 16), r.I16(p + 14)),
                   QRectF(r.I16(p + 12), bitmap->Height() - r.I16(p + 10) - srcH, srcW, srcH));
      break;
    }
    case 0x0B41:
    case 0x0940: {  // DIBSTRETCHBLT and DIBBITBLT
      const bool stretch = function == 0x0B41;
      // DIBBITBLT lacks the source height and width, so its fixed part is four bytes shorter, its
      // later fields move up by four, and the destination's size serves as the source size.
      const size_t fixed = stretch ? 20 : 16;
      const std::string_view dib = r.Slice(p + fixed, r.Size() > p + fixed ? r.Size() - p - fixed : 0);
      const auto bitmap = ReadPackedDib(dib);
      if (!bitmap) break;
      const size_t d = stretch ? p + 12 : p + 8;  // destination h, w, y, x
      const QRectF destination(r.I16(d + 6), r.I16(d + 4), r.I16(d + 2), r.I16(d));
      const double srcW = stretch ? r.I16(p + 6) : destination.width();
      const double srcH = stretch ? r.I16(p + 4) : destination.height();
      const size_t src = stretch ? p + 8 : p + 4;  // source y, x
      canvas.Image(*bitmap, destination, QRectF(r.I16(src + 2), bitmap->Height() - r.I16(src) - srcH, srcW, srcH));
      break;
    }
    default: break;
  }
  return !r.Damaged();
}

bool PlayWmf(std::string_view data, TBitmap& target, const TRect& destination, std::string* error) {
  const TRecord head(data);
  size_t at = 0;
  QRectF frame;
  // The placeable header is optional and takes 22 bytes. ReadMetafileHeader has already refused
  // data that starts with this key but is shorter than that.
  if (head.U32(0) == kPlaceableKey) {
    frame = QRectF(QPointF(head.I16(6), head.I16(8)), QPointF(head.I16(10), head.I16(12)));
    at = 22;
  }
  const TRecord standard(data.substr(std::min(at, data.size())));
  const size_t objects = std::min<size_t>(standard.U16(10), kMaxObjects);
  // The header states its own size in 16-bit words. ReadMetafileHeader insists on 9, so records
  // start at 18, or at 40 after a placeable header.
  at += standard.U16(2) * size_t{2};
  metafile::TCanvas canvas(target, QRectF(destination.Left, destination.Top, destination.Width(), destination.Height()), frame, 96 / 25.4, true);
  canvas.ResizeObjectTable(objects);
  // The frame serves as the window until a record sets another, so a placeable file without window
  // records still fits the destination. An empty or inverted frame is ignored.
  if (!frame.isEmpty()) {
    canvas.State().WindowOrg = frame.topLeft();
    canvas.State().WindowExt = frame.size();
    canvas.MappingChanged();
  }
  while (at + 6 <= data.size()) {
    const TRecord sizes(data.substr(at, 6));
    // Sizes count 16-bit words and are doubled in 64 bits. In 32 bits, 0x80000003 words would wrap
    // to 6 bytes and pass as a valid record.
    const uint64_t size = uint64_t{sizes.U32(0)} * 2;
    const uint16_t function = sizes.U16(4);
    if (size < 6 || size > data.size() - at) return Fail(error, "record at " + std::to_string(at) + " has a bad size");
    // Function 0 is the end record. It is tested after the size, so an end record with a bad size
    // is still an error.
    if (function == 0) return true;
    if (!PlayWmfRecord(canvas, TRecord(data.substr(at, static_cast<size_t>(size))), function))
      return Fail(error, "record " + std::to_string(function) + " at " + std::to_string(at) + " is malformed");
    at += static_cast<size_t>(size);
  }
  return Fail(error, "no end record");
}

void PutU32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
// Overwrites four bytes that were appended earlier, so at + 4 must not exceed the current length.
void SetU32(Bytes& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>(v >> (8 * i));
}
void PutU16(Bytes& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

// A copy whose transparent colour is white: metafile bitmap records have no transparency.
TBitmap OpaqueBitmapCopy(const TBitmap& source) {
  TBitmap bitmap = source;
  if (bitmap.Transparent) {
    // At 32 bits a pixel holds its own colour, so white can be written whatever palette the source
    // had. Bitmaps without transparency skip this and keep their depth.
    bitmap.ConvertTo(32);
    for (int32_t y = 0; y < bitmap.Height(); ++y)
      for (int32_t x = 0; x < bitmap.Width(); ++x)
        if (bitmap.GetPixel(x, y) == source.TransparentColor) bitmap.SetPixel(x, y, 0xFFFFFF);
  }
  return bitmap;
}

}  // namespace

std::optional<TMetafileHeader> ReadMetafileHeader(std::string_view data, std::string* error) {
  const TRecord r(data);
  TMetafileHeader header;
  // The type alone is too weak a mark, so the signature must match as well. From then on a bad
  // field is an error, and the data is not tried as a Windows metafile.
  if (r.Has(0, 88) && r.U32(0) == kEmfHeaderType && r.U32(40) == kEmfSignature) {
    const uint32_t size = r.U32(4);
    if (size < 88 || size > data.size() || size % 4 != 0) {
      Fail(error, "EMF header size out of range");
      return std::nullopt;
    }
    header.Kind = TMetafileKind::Enhanced;
    header.FrameHundredthsMm = {r.I32(24), r.I32(28), r.I32(32), r.I32(36)};
    header.RecordCount = r.U32(52);
    header.ReferencePixels = {r.I32(72), r.I32(76)};
    header.ReferenceMillimetres = {r.I32(80), r.I32(84)};
    if (header.ReferencePixels.Width <= 0 || header.ReferencePixels.Height <= 0 ||
        header.ReferenceMillimetres.Width <= 0 || header.ReferenceMillimetres.Height <= 0) {
      Fail(error, "EMF reference device is empty");
      return std::nullopt;
    }
    return header;
  }
  size_t at = 0;
  header.Kind = TMetafileKind::Windows;
  header.ReferencePixels = {960, 960};
  header.ReferenceMillimetres = {254, 254};  // 96 pixels per inch
  if (r.Has(0, 22) && r.U32(0) == kPlaceableKey) {
    const int inch = r.U16(14);
    if (inch > 0) {
      // Logical units become hundredths of a millimetre through 2540 to the inch: at 1440 units
      // per inch, a right edge of 2880 gives 2880 * 2540 / 1440 = 5080, or two inches. With no
      // placeable header, or with 0 units per inch, the frame keeps its initial value.
      const int64_t left = r.I16(6), top = r.I16(8), right = r.I16(10), bottom = r.I16(12);
      header.FrameHundredthsMm = {static_cast<int32_t>(left * 2540 / inch), static_cast<int32_t>(top * 2540 / inch),
                                  static_cast<int32_t>(right * 2540 / inch), static_cast<int32_t>(bottom * 2540 / inch)};
    }
    at = 22;
  }
  // The header's size of 9 words is part of the test that this is a Windows metafile at all, and
  // PlayWmf later uses that field to find the first record.
  if (!r.Has(at, 18) || (r.U16(at) != 1 && r.U16(at) != 2) || r.U16(at + 2) != 9) {
    Fail(error, "neither an enhanced nor a Windows metafile");
    return std::nullopt;
  }
  return header;
}

TSize MetafileFramePixels(const TMetafileHeader& header) {
  auto side = [](int64_t hundredths, int32_t pixels, int32_t mm) {
    if (mm <= 0) return 1;
    const int64_t denominator = int64_t{mm} * 100;
    // Adding half the denominator rounds to the nearest pixel: 5080 hundredths at 960 pixels per
    // 254 mm give (4876800 + 12700) / 25400 = 192. The clamp turns an empty or inverted frame into
    // 1 and keeps the result within the bitmap limit.
    const int64_t v = (hundredths * pixels + denominator / 2) / denominator;
    return static_cast<int32_t>(std::clamp<int64_t>(v, 1, kMaxBitmapDimension));
  };
  const TRect& f = header.FrameHundredthsMm;
  return {side(int64_t{f.Right} - f.Left, header.ReferencePixels.Width, header.ReferenceMillimetres.Width),
          side(int64_t{f.Bottom} - f.Top, header.ReferencePixels.Height, header.ReferenceMillimetres.Height)};
}

bool PlayMetafile(std::string_view data, TBitmap& target, const TRect& destination, std::string* error) {
  if (target.BitsPerPixel() != 32 || target.IsEmpty()) return Fail(error, "the target must be a 32-bit bitmap");
  const auto header = ReadMetafileHeader(data, error);
  if (!header) return false;
  // Tested after the header, so unreadable data is reported even when there is nothing to draw.
  if (destination.IsEmpty()) return true;
  return header->Kind == TMetafileKind::Enhanced ? PlayEmf(data, target, destination, *header, error)
                                                 : PlayWmf(data, target, destination, error);
}

Bytes RecordBitmapMetafile(const TBitmap& source) {
  const TBitmap bitmap = OpaqueBitmapCopy(source);
  const Bytes dib = WritePackedDib(bitmap);
  // A packed DIB holds its header and any colour table first and then the rows, so what remains
  // after the pixel bytes is the size of the first part. The record needs the two parts' offsets
  // and sizes separately.
  const size_t infoSize = dib.size() - bitmap.Stride() * static_cast<size_t>(bitmap.Height());
  const int32_t w = bitmap.Width(), h = bitmap.Height();
  Bytes out;
  // Header: bounds, frame in hundredths of a millimetre at 96 pixels per inch, signature,
  // version, sizes, counts, reference device 1920 x 1080 pixels of 508 x 286 mm.
  PutU32(out, 1);
  PutU32(out, 88);
  for (int32_t v : {0, 0, w - 1, h - 1}) PutU32(out, static_cast<uint32_t>(v));
  // Adding 48 rounds to the nearest hundredth. A width of 96 pixels gives 2540, and
  // MetafileFramePixels turns that back into 2540 * 1920 / 50800 = 96.
  for (int32_t v : {0, 0, (w * 2540 + 48) / 96, (h * 2540 + 48) / 96}) PutU32(out, static_cast<uint32_t>(v));
  PutU32(out, kEmfSignature);
  PutU32(out, 0x10000);
  PutU32(out, 0);  // total size, set below
  PutU32(out, 3);  // records
  PutU32(out, 1);  // handles (16 bits) and reserved
  PutU32(out, 0);
  PutU32(out, 0);
  PutU32(out, 0);
  for (int32_t v : {1920, 1080, 508, 286}) PutU32(out, static_cast<uint32_t>(v));
  // STRETCHDIBITS drawing the whole bitmap at (0, 0) in its own size.
  const size_t record = out.size();
  const size_t fixed = 80;
  // PlayEmf refuses record sizes that are not a multiple of 4. A DIB of 1066 bytes is padded to
  // 1068, which makes the record 80 + 1068 = 1148 bytes, while the stored pixel size leaves the
  // padding out.
  const size_t padded = (dib.size() + 3) & ~size_t{3};
  PutU32(out, 81);
  PutU32(out, static_cast<uint32_t>(fixed + padded));
  // Bounds, destination x and y, source x and y, then source width and height. The destination's
  // size comes at the very end of the fixed part, after the raster operation.
  for (int32_t v : {0, 0, w - 1, h - 1, 0, 0, 0, 0, w, h}) PutU32(out, static_cast<uint32_t>(v));
  PutU32(out, static_cast<uint32_t>(fixed));
  PutU32(out, static_cast<uint32_t>(infoSize));
  PutU32(out, static_cast<uint32_t>(fixed + infoSize));
  PutU32(out, static_cast<uint32_t>(dib.size() - infoSize));
  PutU32(out, 0);           // DIB_RGB_COLORS
  PutU32(out, 0x00CC0020);  // SRCCOPY
  PutU32(out, static_cast<uint32_t>(w));
  PutU32(out, static_cast<uint32_t>(h));
  out += dib;
  out.resize(record + fixed + padded, '\0');
  // EOF: no palette entries, offset, size again.
  PutU32(out, 14);
  PutU32(out, 20);
  PutU32(out, 0);
  PutU32(out, 16);
  PutU32(out, 20);
  // Offset 48 is the total size in the header, known now that the last record is written.
  SetU32(out, 48, static_cast<uint32_t>(out.size()));
  return out;
}

Bytes RecordBitmapWindowsMetafile(const TBitmap& source) {
  // Every coordinate of the format is a signed 16-bit number.
  if (source.IsEmpty() || source.Width() > 0x7FFF || source.Height() > 0x7FFF) return {};
  const TBitmap bitmap = OpaqueBitmapCopy(source);
  const Bytes dib = WritePackedDib(bitmap);
  const auto w = static_cast<uint16_t>(bitmap.Width()), h = static_cast<uint16_t>(bitmap.Height());
  Bytes out;
  // The placeable header: the frame in twips (1440 a inch) at 96 pixels per inch, where
  // larger pictures are given in pixels (96 a inch) so the frame stays within 16 bits.
  const bool twips = bitmap.Width() * 15 <= 0x7FFF && bitmap.Height() * 15 <= 0x7FFF;
  // At 15 units a pixel, 2184 pixels give 32760 and still fit, while 2185 give 32775 and switch
  // the file to 96 units per inch. One side over the limit switches both, so the proportions hold.
  const uint16_t unitsPerInch = twips ? 1440 : 96, scale = twips ? 15 : 1;
  PutU32(out, 0x9AC6CDD7);
  for (uint16_t v : {uint16_t{0}, uint16_t{0}, uint16_t{0}, static_cast<uint16_t>(w * scale),
                     static_cast<uint16_t>(h * scale), unitsPerInch})
    PutU16(out, v);
  PutU32(out, 0);
  // The checksum is the exclusive or of the ten words written so far, so it must be computed
  // before anything else is appended.
  uint16_t checksum = 0;
  for (size_t i = 0; i < out.size(); i += 2)
    checksum ^= static_cast<uint16_t>(static_cast<uint8_t>(out[i]) | static_cast<uint8_t>(out[i + 1]) << 8);
  PutU16(out, checksum);
  // Sizes in the metafile header leave out the placeable header, so they are measured and patched
  // from this point.
  const size_t header = out.size();
  // The metafile header; its total size and largest record are set below (in 16-bit words).
  for (uint16_t v : {uint16_t{1}, uint16_t{9}, uint16_t{0x0300}}) PutU16(out, v);
  PutU32(out, 0);
  PutU16(out, 0);
  PutU32(out, 0);
  PutU16(out, 0);
  // The window: origin (0, 0), extent the bitmap's size.
  PutU32(out, 5);
  PutU16(out, 0x020B);
  PutU16(out, 0);
  PutU16(out, 0);
  PutU32(out, 5);
  PutU16(out, 0x020C);
  PutU16(out, h);
  PutU16(out, w);
  // STRETCHDIB of the whole bitmap onto the whole window.
  const size_t padded = (dib.size() + 1) & ~size_t{1};
  // 28 is the 6 bytes of size and function plus 22 of fixed parameters. A DIB of 1067 bytes is
  // padded to 1068 and gives (28 + 1068) / 2 = 548 words.
  const size_t stretchWords = (28 + padded) / 2;
  PutU32(out, static_cast<uint32_t>(stretchWords));
  PutU16(out, 0x0F43);
  PutU32(out, 0x00CC0020);  // SRCCOPY
  PutU16(out, 0);           // DIB_RGB_COLORS
  // Height before width and y before x, source first, as the STRETCHDIB case in PlayWmfRecord
  // reads them back.
  for (uint16_t v : {h, w, uint16_t{0}, uint16_t{0}, h, w, uint16_t{0}, uint16_t{0}}) PutU16(out, v);
  out += dib;
  out.resize(out.size() + padded - dib.size(), '\0');
  PutU32(out, 3);
  PutU16(out, 0);
  SetU32(out, header + 6, static_cast<uint32_t>((out.size() - header) / 2));
  // The bitmap record is the largest one: it has at least 14 words, against 5 for the window
  // records and 3 for the end record.
  SetU32(out, header + 12, static_cast<uint32_t>(stretchWords));
  return out;
}

}  // namespace qlx::platform
