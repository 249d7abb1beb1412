#include "platform/posix/PdfWriter.h"

#include "platform/MappedFile.h"
#include "platform/Unicode.h"
#include "platform/posix/SfntSubset.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qlx::platform::pdf {

namespace {

// Content streams repeat a few operators and numbers; the fastest level already takes most
// of the size away, and compressing is a large share of the time a long print takes.
constexpr int kCompression = 1;
constexpr uint32_t kUnusedGlyph = 0xFFFFFFFFu;
constexpr uint32_t kNoText = 0xFFFFFFFEu;
constexpr uint32_t kNoColor = 0xFFFFFFFFu;  // colours are 24 bits: no colour is set

// Numbers as a PDF writes them: at most three decimals, no exponent, no trailing zeros.
void AppendNumber(std::string& out, double value) {
  if (!std::isfinite(value)) value = 0;
  const double rounded = std::round(value * 1000.0) / 1000.0;
  if (rounded == std::floor(rounded) && std::abs(rounded) < 9e15) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, int64_t(rounded)).ptr;
    out.append(buffer, end);
    return;
  }
  char buffer[48];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 3).ptr;
  while (end > buffer && end[-1] == '0') --end;
  if (end > buffer && end[-1] == '.') --end;
  out.append(buffer, end);
}

void AppendInt(std::string& out, int64_t value) {
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  out.append(buffer, end);
}

void AppendHex4(std::string& out, uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kDigits[(value >> shift) & 0xF]);
}

// A character as UTF-16BE hex digits.
void AppendUtf16Hex(std::string& out, char32_t code) {
  if (code > 0xFFFF) {
    code -= 0x10000;
    AppendHex4(out, 0xD800 + (code >> 10));
    AppendHex4(out, 0xDC00 + (code & 0x3FF));
  } else {
    AppendHex4(out, code);
  }
}

}  // namespace

// Parts of the writer's state, outside the anonymous namespace as the writer's own type holds them.

// One compressor for the whole file, reset for every stream: setting up a compressor takes a
// quarter of a megabyte of tables, which a thousand pages would otherwise allocate, clear and
// hand back to the system a thousand times. The output block is kept for the same reason.
class TDeflater {
 public:
  TDeflater() { Ready = deflateInit(&Stream, kCompression) == Z_OK; }
  ~TDeflater() {
    if (Ready) deflateEnd(&Stream);
  }
  TDeflater(const TDeflater&) = delete;
  TDeflater& operator=(const TDeflater&) = delete;

  // The compressed data, valid until the next call; nullopt when compressing failed.
  std::optional<std::string_view> Deflate(std::string_view data) {
    if (!Ready || deflateReset(&Stream) != Z_OK) return std::nullopt;
    const size_t bound = deflateBound(&Stream, uLong(data.size()));
    if (Capacity < bound) {
      Buffer = std::make_unique_for_overwrite<char[]>(bound);
      Capacity = bound;
    }
    Stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    Stream.avail_in = uInt(data.size());
    Stream.next_out = reinterpret_cast<Bytef*>(Buffer.get());
    Stream.avail_out = uInt(Capacity);
    if (deflate(&Stream, Z_FINISH) != Z_STREAM_END) return std::nullopt;
    return std::string_view(Buffer.get(), Capacity - Stream.avail_out);
  }

 private:
  z_stream Stream{};
  bool Ready = false;
  std::unique_ptr<char[]> Buffer;
  size_t Capacity = 0;
};

// RGB rows encoded as a JPEG of high quality; empty when the encoder fails. The library
// reports errors by a jump out of the encoder.
static std::string JpegOf(const std::string& rgb, int32_t width, int32_t height) {
  struct TError {
    jpeg_error_mgr Base;
    jmp_buf Jump;
  } error;
  jpeg_compress_struct encoder{};
  encoder.err = jpeg_std_error(&error.Base);
  error.Base.error_exit = [](j_common_ptr info) { longjmp(reinterpret_cast<TError*>(info->err)->Jump, 1); };
  unsigned char* out = nullptr;
  unsigned long size = 0;
  if (setjmp(error.Jump)) {
    jpeg_destroy_compress(&encoder);
    std::free(out);
    return {};
  }
  jpeg_create_compress(&encoder);
  jpeg_mem_dest(&encoder, &out, &size);
  encoder.image_width = JDIMENSION(width);
  encoder.image_height = JDIMENSION(height);
  encoder.input_components = 3;
  encoder.in_color_space = JCS_RGB;
  jpeg_set_defaults(&encoder);
  jpeg_set_quality(&encoder, 94, TRUE);
  jpeg_start_compress(&encoder, TRUE);
  while (encoder.next_scanline < encoder.image_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(const_cast<char*>(rgb.data())) +
                   size_t(encoder.next_scanline) * size_t(width) * 3;
    jpeg_write_scanlines(&encoder, &row, 1);
  }
  jpeg_finish_compress(&encoder);
  std::string result(reinterpret_cast<const char*>(out), size);
  jpeg_destroy_compress(&encoder);
  std::free(out);
  return result;
}

struct TFont {
  std::string Path;
  int32_t FaceIndex = 0;
  std::shared_ptr<const TMappedFile> File;
  sfnt::TEmbeddableFace Face;
  std::string Resource;  // its name in the page resources
  uint32_t Object = 0;   // its Type0 font dictionary, written at the end
  // The character each glyph in use shows (kUnusedGlyph: not used; kNoText: none).
  std::vector<uint32_t> Codes;
};

struct TPicture {
  std::pair<uint64_t, uint64_t> Hash;
  int32_t Width = 0, Height = 0;
  uint32_t Object = 0;
  std::string Resource;
};

// Two independent hashes of the pixels: a picture is taken for one written before only when
// both agree, which no two different pictures of a document will do by chance.
static std::pair<uint64_t, uint64_t> HashPixels(const uint32_t* pixels, int32_t width, int32_t height,
                                                int32_t stride) {
  uint64_t first = 1469598103934665603ull ^ (uint64_t(width) << 32) ^ uint64_t(height);
  uint64_t second = 0x9E3779B97F4A7C15ull + uint64_t(width) * 31 + uint64_t(height);
  for (int32_t y = 0; y < height; ++y) {
    const uint32_t* row = pixels + size_t(y) * size_t(stride);
    for (int32_t x = 0; x < width; ++x) {
      const uint64_t pixel = row[x] & 0xFFFFFFu;
      first = (first ^ pixel) * 1099511628211ull;
      second = (second + pixel) * 0xFF51AFD7ED558CCDull;
      second ^= second >> 29;
    }
  }
  return {first, second};
}

struct TPdfWriter::TImpl {
  TSink Sink;
  String Title;
  uint64_t Written = 0;
  bool Failed = false;
  std::vector<uint64_t> Offsets = {0};  // by object number; object 0 is the free head
  std::vector<uint32_t> Pages;
  // Objects whose numbers are known before they are written.
  uint32_t CatalogObject = 0, PagesObject = 0, ResourcesObject = 0;
  std::vector<std::unique_ptr<TFont>> Fonts;
  std::vector<std::string> FailedFonts;  // "path\nface" of faces that cannot be embedded
  std::vector<TPicture> Pictures;
  std::unordered_map<uint64_t, size_t> PictureByHash;
  TDeflater Compressor;

  // The open page.
  std::string Content;
  double PageWidth = 0, PageHeight = 0;
  bool Clipped = false;
  // Graphics state known to be set in the content (reset by a clip change).
  uint32_t FillColor = kNoColor, StrokeColor = kNoColor;
  double LineWidth = -1;
  int Dash = -1;

  void Write(std::string_view bytes) {
    if (Failed) return;
    if (!Sink(bytes)) Failed = true;
    Written += bytes.size();
  }
  uint32_t Reserve() {
    Offsets.push_back(0);
    return uint32_t(Offsets.size() - 1);
  }
  void BeginObject(uint32_t object) {
    Offsets[object] = Written;
    std::string head;
    AppendInt(head, object);
    head += " 0 obj\n";
    Write(head);
  }
  void WriteObject(uint32_t object, std::string_view body) {
    BeginObject(object);
    Write(body);
    Write("\nendobj\n");
  }
  // A stream object of already-encoded data; `dictionary` holds the entries besides /Length.
  void WriteStream(uint32_t object, std::string_view dictionary, std::string_view data) {
    BeginObject(object);
    std::string head = "<<";
    head += dictionary;
    head += " /Length ";
    AppendInt(head, int64_t(data.size()));
    head += ">>\nstream\n";
    Write(head);
    Write(data);
    Write("\nendstream\nendobj\n");
  }
  void WriteDeflated(uint32_t object, std::string dictionary, std::string_view data, bool withLength1 = false) {
    const std::optional<std::string_view> packed = Compressor.Deflate(data);
    if (!packed) Failed = true;
    dictionary += " /Filter /FlateDecode";
    if (withLength1) {
      dictionary += " /Length1 ";
      AppendInt(dictionary, int64_t(data.size()));
    }
    WriteStream(object, dictionary, packed.value_or(std::string_view()));
  }

  void SetFill(TColor color) {
    if (FillColor == color) return;
    FillColor = color;
    AppendColor(color);
    Content += " rg\n";
  }
  void SetStroke(TColor color) {
    if (StrokeColor == color) return;
    StrokeColor = color;
    AppendColor(color);
    Content += " RG\n";
  }
  void AppendColor(TColor color) {
    for (int shift : {0, 8, 16}) {
      AppendNumber(Content, ((color >> shift) & 0xFF) / 255.0);
      if (shift != 16) Content.push_back(' ');
    }
  }
  void Point(TPdfPoint point) {
    AppendNumber(Content, point.X);
    Content.push_back(' ');
    AppendNumber(Content, point.Y);
  }

  void WriteFont(TFont& font, size_t index);
};

TPdfWriter::TPdfWriter(TSink sink, StringView title) : Impl(std::make_unique<TImpl>()) {
  Impl->Sink = std::move(sink);
  Impl->Title = String(title);
  // The binary comment tells transfer programs the file is not text.
  Impl->Write("%PDF-1.6\n%\xE2\xE3\xCF\xD3\n");
  Impl->CatalogObject = Impl->Reserve();
  Impl->PagesObject = Impl->Reserve();
  Impl->ResourcesObject = Impl->Reserve();
}

TPdfWriter::~TPdfWriter() = default;

int32_t TPdfWriter::PageCount() const { return int32_t(Impl->Pages.size()); }

void TPdfWriter::BeginPage(double widthPoints, double heightPoints, double pointsPerPixel) {
  TImpl& s = *Impl;
  s.PageWidth = widthPoints;
  s.PageHeight = heightPoints;
  s.Content.clear();
  s.Clipped = false;
  s.FillColor = s.StrokeColor = kNoColor;
  s.LineWidth = -1;
  s.Dash = -1;
  // Device pixels from the top-left corner, y downwards.
  AppendNumber(s.Content, pointsPerPixel);
  s.Content += " 0 0 ";
  AppendNumber(s.Content, -pointsPerPixel);
  s.Content += " 0 ";
  AppendNumber(s.Content, heightPoints);
  s.Content += " cm\n";
}

bool TPdfWriter::EndPage() {
  TImpl& s = *Impl;
  if (s.Clipped) s.Content += "Q\n";
  s.Clipped = false;
  const uint32_t content = s.Reserve();
  s.WriteDeflated(content, "", s.Content);
  s.Content.clear();
  const uint32_t page = s.Reserve();
  std::string body = "<</Type /Page /Parent ";
  AppendInt(body, s.PagesObject);
  body += " 0 R /Resources ";
  AppendInt(body, s.ResourcesObject);
  body += " 0 R /MediaBox [0 0 ";
  AppendNumber(body, s.PageWidth);
  body.push_back(' ');
  AppendNumber(body, s.PageHeight);
  body += "] /Contents ";
  AppendInt(body, content);
  body += " 0 R>>";
  s.WriteObject(page, body);
  s.Pages.push_back(page);
  return !s.Failed;
}

void TPdfWriter::SetClip(std::span<const TRect> rects) {
  TImpl& s = *Impl;
  if (s.Clipped) s.Content += "Q\n";
  s.Clipped = false;
  s.FillColor = s.StrokeColor = kNoColor;
  s.LineWidth = -1;
  s.Dash = -1;
  if (rects.empty()) return;
  s.Content += "q\n";
  for (const TRect& r : rects) {
    AppendInt(s.Content, r.Left);
    s.Content.push_back(' ');
    AppendInt(s.Content, r.Top);
    s.Content.push_back(' ');
    AppendInt(s.Content, r.Width());
    s.Content.push_back(' ');
    AppendInt(s.Content, r.Height());
    s.Content += " re\n";
  }
  s.Content += "W n\n";
  s.Clipped = true;
}

void TPdfWriter::FillRect(double left, double top, double width, double height, TColor color) {
  TImpl& s = *Impl;
  s.SetFill(color);
  s.Point({left, top});
  s.Content.push_back(' ');
  s.Point({width, height});
  s.Content += " re f\n";
}

void TPdfWriter::FillPolygon(std::span<const TPdfPoint> points, TColor color, bool evenOdd) {
  if (points.size() < 3) return;
  TImpl& s = *Impl;
  s.SetFill(color);
  for (size_t i = 0; i < points.size(); ++i) {
    s.Point(points[i]);
    s.Content += i == 0 ? " m\n" : " l\n";
  }
  s.Content += evenOdd ? "h f*\n" : "h f\n";
}

void TPdfWriter::FillPath(std::span<const TPathStep> steps, TColor color, bool evenOdd) {
  if (steps.empty()) return;
  TImpl& s = *Impl;
  s.SetFill(color);
  for (size_t i = 0; i < steps.size(); ++i) {
    const TPathStep& step = steps[i];
    if (step.Kind == TPathStep::TKind::Curve) {
      // A curve takes three points; a damaged tail is drawn as lines.
      if (i + 2 < steps.size() && steps[i + 1].Kind == TPathStep::TKind::Curve &&
          steps[i + 2].Kind == TPathStep::TKind::Curve) {
        for (size_t k = 0; k < 3; ++k) {
          s.Point(steps[i + k].Point);
          s.Content.push_back(' ');
        }
        s.Content += "c\n";
        i += 2;
        continue;
      }
    }
    s.Point(step.Point);
    s.Content += step.Kind == TPathStep::TKind::Move ? " m\n" : " l\n";
  }
  s.Content += evenOdd ? "f*\n" : "f\n";
}

void TPdfWriter::StrokePolyline(std::span<const TPdfPoint> points, double width, TColor color, bool dotted) {
  if (points.size() < 2) return;
  TImpl& s = *Impl;
  s.SetStroke(color);
  if (s.LineWidth != width) {
    s.LineWidth = width;
    AppendNumber(s.Content, width);
    s.Content += " w 0 J\n";
  }
  if (s.Dash != int(dotted)) {
    s.Dash = int(dotted);
    // A dot as long as the line is wide, then twice that of gap.
    if (dotted) {
      s.Content.push_back('[');
      AppendNumber(s.Content, width);
      s.Content.push_back(' ');
      AppendNumber(s.Content, 2 * width);
      s.Content += "] 0 d\n";
    } else {
      s.Content += "[] 0 d\n";
    }
  }
  for (size_t i = 0; i < points.size(); ++i) {
    s.Point(points[i]);
    s.Content += i == 0 ? " m\n" : " l\n";
  }
  s.Content += "S\n";
}

void TPdfWriter::DrawPicture(double left, double top, double width, double height, const uint32_t* pixels,
                             int32_t pixelWidth, int32_t pixelHeight, int32_t stride) {
  if (!pixels || pixelWidth <= 0 || pixelHeight <= 0 || stride < pixelWidth) return;
  TImpl& s = *Impl;
  const std::pair<uint64_t, uint64_t> hash = HashPixels(pixels, pixelWidth, pixelHeight, stride);
  size_t index = s.Pictures.size();
  if (auto found = s.PictureByHash.find(hash.first);
      found != s.PictureByHash.end() && s.Pictures[found->second].Hash == hash &&
      s.Pictures[found->second].Width == pixelWidth && s.Pictures[found->second].Height == pixelHeight) {
    index = found->second;
  } else {
    std::string rgb;
    rgb.reserve(size_t(pixelWidth) * size_t(pixelHeight) * 3);
    for (int32_t y = 0; y < pixelHeight; ++y) {
      const uint32_t* row = pixels + size_t(y) * size_t(stride);
      for (int32_t x = 0; x < pixelWidth; ++x) {
        rgb.push_back(char(row[x] >> 16));
        rgb.push_back(char(row[x] >> 8));
        rgb.push_back(char(row[x]));
      }
    }
    TPicture picture{hash, pixelWidth, pixelHeight, s.Reserve(), "I" + std::to_string(s.Pictures.size())};
    std::string dictionary = "/Type /XObject /Subtype /Image /Width ";
    AppendInt(dictionary, pixelWidth);
    dictionary += " /Height ";
    AppendInt(dictionary, pixelHeight);
    dictionary += " /ColorSpace /DeviceRGB /BitsPerComponent 8";
    // Photographs hardly deflate; they go out as JPEG when that takes well under half the
    // room, and every other picture stays lossless.
    const std::optional<std::string_view> packed = s.Compressor.Deflate(rgb);
    if (!packed) s.Failed = true;
    std::string jpeg;
    if (packed && packed->size() > rgb.size() / 4) jpeg = JpegOf(rgb, pixelWidth, pixelHeight);
    if (!jpeg.empty() && jpeg.size() * 2 < packed->size())
      s.WriteStream(picture.Object, dictionary + " /Filter /DCTDecode", jpeg);
    else
      s.WriteStream(picture.Object, dictionary + " /Filter /FlateDecode", packed.value_or(std::string_view()));
    s.PictureByHash[hash.first] = index;
    s.Pictures.push_back(std::move(picture));
  }
  // The picture's unit square has its first row at the top: y runs up in image space.
  s.Content += "q ";
  AppendNumber(s.Content, width);
  s.Content += " 0 0 ";
  AppendNumber(s.Content, -height);
  s.Content.push_back(' ');
  s.Point({left, top + height});
  s.Content += " cm /";
  s.Content += s.Pictures[index].Resource;
  s.Content += " Do Q\n";
}

int32_t TPdfWriter::FontFor(const std::string& path, int32_t faceIndex) {
  TImpl& s = *Impl;
  for (size_t f = 0; f < s.Fonts.size(); ++f)
    if (s.Fonts[f]->FaceIndex == faceIndex && s.Fonts[f]->Path == path) return int32_t(f);
  const std::string key = path + '\n' + std::to_string(faceIndex);
  if (std::find(s.FailedFonts.begin(), s.FailedFonts.end(), key) != s.FailedFonts.end()) return -1;
  auto font = std::make_unique<TFont>();
  font->Path = path;
  font->FaceIndex = faceIndex;
  font->File = TMappedFile::Shared(Utf8ToUtf16(path));
  std::optional<sfnt::TEmbeddableFace> face;
  if (font->File) face = sfnt::ReadEmbeddableFace(font->File->View(), faceIndex);
  if (!face || face->GlyphCount == 0) {
    s.FailedFonts.push_back(key);
    return -1;
  }
  font->Face = std::move(*face);
  font->Resource = "F" + std::to_string(s.Fonts.size());
  font->Codes.assign(font->Face.GlyphCount, kUnusedGlyph);
  s.Fonts.push_back(std::move(font));
  return int32_t(s.Fonts.size() - 1);
}

void TPdfWriter::ShowGlyphs(int32_t fontIndex, double em, const TPdfMatrix& m, std::span<const uint32_t> glyphs,
                            std::span<const double> xs, std::span<const char32_t> codes, TColor color) {
  TImpl& s = *Impl;
  if (fontIndex < 0 || size_t(fontIndex) >= s.Fonts.size() || glyphs.empty() || em <= 0) return;
  TFont& font = *s.Fonts[size_t(fontIndex)];
  s.SetFill(color);
  std::string& out = s.Content;
  out += "BT /";
  out += font.Resource;
  out.push_back(' ');
  AppendNumber(out, em);
  out += " Tf ";
  for (double value : {m.A, m.B, m.C, m.D, m.E, m.F}) {
    AppendNumber(out, value);
    out.push_back(' ');
  }
  out += "Tm [<";
  // Each glyph at its own x: after a glyph the pen stands at its advance as the font's
  // widths give it, and the distance to the next glyph's place goes in as an adjustment in
  // whole thousandths of the em (a tenth of a pixel at common sizes). The pen follows the
  // rounded adjustments, so their errors never add up along a line.
  const double thousandth = em / 1000.0;
  const double unitsToThousandths = 1000.0 / font.Face.UnitsPerEm;
  double pen = 0;
  for (size_t i = 0; i < glyphs.size() && i < xs.size(); ++i) {
    const uint32_t glyph = glyphs[i] < font.Face.GlyphCount ? glyphs[i] : 0;
    const int64_t adjust = std::llround((pen - xs[i]) / thousandth);
    if (adjust != 0) {
      out.push_back('>');
      AppendInt(out, adjust);
      out.push_back('<');
      pen -= double(adjust) * thousandth;
    }
    AppendHex4(out, glyph);
    pen += double(std::lround(font.Face.Advance(glyph) * unitsToThousandths)) * thousandth;
    // One character per glyph for text extraction: the lowest code that shows it, so a
    // no-break space never turns every space into one.
    const uint32_t code = i < codes.size() && codes[i] != 0 && glyph != 0 ? uint32_t(codes[i]) : kNoText;
    uint32_t& known = font.Codes[glyph];
    if (known == kUnusedGlyph || (code != kNoText && (known == kNoText || code < known))) known = code;
  }
  out += ">] TJ ET\n";
}

void TPdfWriter::TImpl::WriteFont(TFont& font, size_t index) {
  const sfnt::TEmbeddableFace& face = font.Face;
  std::vector<bool> used(face.GlyphCount, false);
  for (size_t g = 0; g < font.Codes.size(); ++g) used[g] = font.Codes[g] != kUnusedGlyph;
  const uint32_t type0 = Reserve(), cid = Reserve(), descriptor = Reserve(), file = Reserve(), toUnicode = Reserve();
  font.Object = type0;
  const auto scale = [&face](int32_t units) { return std::lround(units * 1000.0 / face.UnitsPerEm); };
  // A subset is named with a tag of six capitals, different for every font of the file.
  std::string tag;
  for (size_t n = index, i = 0; i < 6; ++i, n /= 26) tag.push_back(char('A' + n % 26));
  const std::string name =
      tag + "+" + (face.PostScriptName.empty() ? "Font" + font.Resource : face.PostScriptName);

  std::string body = "<</Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding /Identity-H /DescendantFonts [";
  AppendInt(body, cid);
  body += " 0 R] /ToUnicode ";
  AppendInt(body, toUnicode);
  body += " 0 R>>";
  WriteObject(type0, body);

  body = "<</Type /Font /Subtype /";
  body += face.Cff ? "CIDFontType0" : "CIDFontType2";
  body += " /BaseFont /" + name + " /CIDSystemInfo <</Registry (Adobe) /Ordering (Identity) /Supplement 0>>";
  body += " /FontDescriptor ";
  AppendInt(body, descriptor);
  body += " 0 R";
  if (!face.Cff) body += " /CIDToGIDMap /Identity";
  body += " /DW ";
  AppendInt(body, scale(face.Advance(0)));
  body += " /W [";
  for (size_t g = 0; g < used.size();) {
    if (!used[g]) {
      ++g;
      continue;
    }
    AppendInt(body, int64_t(g));
    body += " [";
    for (bool first = true; g < used.size() && used[g]; ++g, first = false) {
      if (!first) body.push_back(' ');
      AppendInt(body, scale(face.Advance(uint32_t(g))));
    }
    body += "] ";
  }
  body += "]>>";
  WriteObject(cid, body);

  body = "<</Type /FontDescriptor /FontName /" + name + " /Flags ";
  AppendInt(body, face.Italic ? 4 + 64 : 4);
  body += " /FontBBox [";
  for (int16_t v : {face.XMin, face.YMin, face.XMax, face.YMax}) {
    AppendInt(body, scale(v));
    body.push_back(' ');
  }
  body += "] /ItalicAngle 0 /Ascent ";
  AppendInt(body, scale(face.Ascent));
  body += " /Descent ";
  AppendInt(body, scale(face.Descent));
  body += " /CapHeight ";
  AppendInt(body, scale(face.CapHeight));
  body += " /StemV 80 ";
  body += face.Cff ? "/FontFile3 " : "/FontFile2 ";
  AppendInt(body, file);
  body += " 0 R>>";
  WriteObject(descriptor, body);

  const std::string subset = face.Subset(used);
  WriteDeflated(file, face.Cff ? " /Subtype /OpenType" : "", subset, !face.Cff);

  std::string cmap =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo <</Registry (Adobe) /Ordering (UCS) /Supplement 0>> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  std::vector<std::pair<uint32_t, uint32_t>> mapped;
  for (size_t g = 0; g < font.Codes.size(); ++g)
    if (font.Codes[g] != kUnusedGlyph && font.Codes[g] != kNoText) mapped.emplace_back(uint32_t(g), font.Codes[g]);
  // A CMap section holds at most a hundred entries.
  for (size_t from = 0; from < mapped.size(); from += 100) {
    const size_t to = std::min(mapped.size(), from + 100);
    AppendInt(cmap, int64_t(to - from));
    cmap += " beginbfchar\n";
    for (size_t i = from; i < to; ++i) {
      cmap.push_back('<');
      AppendHex4(cmap, mapped[i].first);
      cmap += "> <";
      AppendUtf16Hex(cmap, mapped[i].second);
      cmap += ">\n";
    }
    cmap += "endbfchar\n";
  }
  cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  WriteDeflated(toUnicode, "", cmap);
}

bool TPdfWriter::Finish() {
  TImpl& s = *Impl;
  for (size_t f = 0; f < s.Fonts.size(); ++f) s.WriteFont(*s.Fonts[f], f);

  std::string resources = "<</ProcSet [/PDF /Text /ImageC] /Font <<";
  for (const auto& font : s.Fonts) {
    resources += "/" + font->Resource + " ";
    AppendInt(resources, font->Object);
    resources += " 0 R ";
  }
  resources += ">> /XObject <<";
  for (const TPicture& picture : s.Pictures) {
    resources += "/" + picture.Resource + " ";
    AppendInt(resources, picture.Object);
    resources += " 0 R ";
  }
  resources += ">>>>";
  s.WriteObject(s.ResourcesObject, resources);

  std::string pages = "<</Type /Pages /Count ";
  AppendInt(pages, int64_t(s.Pages.size()));
  pages += " /Kids [";
  for (uint32_t page : s.Pages) {
    AppendInt(pages, page);
    pages += " 0 R ";
  }
  pages += "]>>";
  s.WriteObject(s.PagesObject, pages);

  std::string catalog = "<</Type /Catalog /Pages ";
  AppendInt(catalog, s.PagesObject);
  catalog += " 0 R>>";
  s.WriteObject(s.CatalogObject, catalog);

  const uint32_t info = s.Reserve();
  std::string infoBody = "<</Creator (Quillora) /Title <FEFF";
  for (char16_t unit : s.Title) AppendHex4(infoBody, unit);
  infoBody += ">>>";
  s.WriteObject(info, infoBody);

  const uint64_t xref = s.Written;
  std::string table = "xref\n0 ";
  AppendInt(table, int64_t(s.Offsets.size()));
  table += "\n0000000000 65535 f \n";
  for (size_t object = 1; object < s.Offsets.size(); ++object) {
    char entry[24];
    std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", static_cast<unsigned long long>(s.Offsets[object]));
    table += entry;
  }
  table += "trailer\n<</Size ";
  AppendInt(table, int64_t(s.Offsets.size()));
  table += " /Root ";
  AppendInt(table, s.CatalogObject);
  table += " 0 R /Info ";
  AppendInt(table, info);
  table += " 0 R>>\nstartxref\n";
  AppendInt(table, int64_t(xref));
  table += "\n%%EOF\n";
  s.Write(table);
  return !s.Failed;
}

}  // namespace qlx::platform::pdf
