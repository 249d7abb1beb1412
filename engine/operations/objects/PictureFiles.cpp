/*
 * Turns picture bytes into a shape that a document can hold. Bytes from a file or from memory take
 * one path: a type is settled, the loader for it checks the bytes, and the other loaders follow if
 * it refuses them. A loader stores either the original bytes or a PNG made from the decoded
 * bitmap, then sets the kind and the natural size in twips. The shape joins the document only
 * after a loader succeeds. A separate query works out the room for an object at the caret from the
 * page margins and the table cell.
 */
#include "engine/operations/objects/PictureFiles.h"

#include "engine/model/document/Doc.h"
#include "engine/model/shapes/DocGraphic.h"
#include "engine/model/shapes/Shape.h"
#include "engine/model/tables/TableRow.h"
#include "engine/operations/tables/TableQueries.h"
#include "foundation/pictures/ColorReduction.h"
#include "foundation/environment/FileTypes.h"
#include "foundation/pictures/GifImage.h"
#include "foundation/pictures/JpegImage.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/pictures/PngImage.h"
#include "platform/Files.h"
#include "platform/Metafile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

namespace qlx {

namespace {

// An inch has 1440 twips and is taken as 96 pixels: 1440 / 96 = 15.
constexpr int32_t kTwipsPerPixel = 15;

bool HasPngSignature(std::string_view b) { return b.size() >= 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1A\n", 8) == 0; }

// The cast matters where char is signed: 0xFF would otherwise read as -1 and never match.
bool ByteAt(std::string_view b, std::size_t i, uint8_t v) { return b.size() > i && static_cast<uint8_t>(b[i]) == v; }

// There is no bounds check here: the caller must make sure that four bytes exist from `at`. Bytes
// 00 00 01 2C give 300.
uint32_t ReadBe32(std::string_view b, std::size_t at) {
  uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(b[at + i]);
  return v;
}

// Pixel sizes from files are limited so the twips they give stay far from overflowing.
int32_t PixelsToTwips(int64_t pixels) {
  // Zero or negative sizes count as one pixel, 15 twips; the upper limit of 1048576 pixels gives
  // 15728640.
  return static_cast<int32_t>(std::clamp<int64_t>(pixels, 1, 1 << 20) * kTwipsPerPixel);
}

void SetNaturalPixels(TShape& shape, int64_t width, int64_t height) {
  shape.Props.NaturalWidth = PixelsToTwips(width);
  shape.Props.NaturalHeight = PixelsToTwips(height);
}

// A bitmap kept as the smallest PNG its colours allow.
bool StoreAsPng(TShape& shape, platform::TBitmap& bitmap) {
  if (bitmap.IsEmpty()) return false;
  // This changes the caller's bitmap in place, so it must come before the encoding.
  ReduceBitmapColorDepth(bitmap);
  if (!shape.Graphic().StoreData(EncodePng(bitmap))) return false;
  shape.Graphic().SetKind(TPictureKind::Png);
  SetNaturalPixels(shape, bitmap.Width(), bitmap.Height());
  return true;
}

bool StoreBytes(TShape& shape, std::string_view bytes, TPictureKind kind) {
  // The kind changes only once the data is stored, so a refused store leaves the old kind
  // standing.
  if (!shape.Graphic().StoreData(bytes)) return false;
  shape.Graphic().SetKind(kind);
  return true;
}

bool LoadGif(TShape& shape, std::string_view bytes) {
  if (bytes.substr(0, 3) != "GIF") return false;
  TGIFImage gif;
  if (gif.LoadFromStream(bytes).Status == TDecodeStatus::Bad || gif.Empty()) return false;
  const platform::TBitmap* first = gif.CurrentBitmap();
  if (!first) return false;
  // The frame belongs to the decoder and is const, while storing reduces the colours in place,
  // hence the copy. Only this one frame is kept, so an animation becomes a still picture.
  platform::TBitmap bitmap = *first;
  return StoreAsPng(shape, bitmap);
}

bool LoadBmp(TShape& shape, std::string_view bytes) {
  std::optional<platform::TBitmap> bitmap = platform::ReadBmp(bytes);
  if (!bitmap) return false;
  return StoreAsPng(shape, *bitmap);
}

bool LoadJpeg(TShape& shape, std::string_view bytes, uint32_t flags) {
  platform::TBitmap bitmap;
  // The decoded bitmap serves only to prove the bytes and give the size; the shape stores the JPEG
  // bytes themselves.
  if (DecodeJpeg(bytes, bitmap).Status == TDecodeStatus::Bad || bitmap.Width() == 0) return false;
  if (!StoreBytes(shape, bytes, TPictureKind::Jpeg)) return false;
  SetNaturalPixels(shape, bitmap.Width(), bitmap.Height());
  if (!(flags & PictureFlag::KeepUndecoded)) shape.Graphic().Load();
  return true;
}

bool LoadPng(TShape& shape, std::string_view bytes) {
  auto png = CreatePNGImage();
  if (png->LoadFromStream(bytes).Status == TDecodeStatus::Bad || png->IsEmpty()) return false;
  if (!StoreBytes(shape, bytes, TPictureKind::Png)) return false;
  SetNaturalPixels(shape, png->Width(), png->Height());
  shape.Graphic().Load();
  return true;
}

bool LoadMetafile(TShape& shape, std::string_view bytes) {
  // Only the header is checked before storing; it also supplies the frame size.
  const auto header = platform::ReadMetafileHeader(bytes);
  if (!header) return false;
  if (!StoreBytes(shape, bytes, TPictureKind::Metafile)) return false;
  const TSize pixels = platform::MetafileFramePixels(*header);
  SetNaturalPixels(shape, pixels.Width, pixels.Height);
  shape.Graphic().Load();
  return true;
}

// A PNG kept in its file undecoded: its size is read from the header chunk.
bool KeepPngUndecoded(TShape& shape, std::string_view bytes) {
  // The 8-byte signature, the chunk's length and its type fill bytes 0 to 15; width and height
  // follow at 16 and 20, so 24 bytes are needed.
  if (bytes.size() < 24) return false;
  const uint32_t width = ReadBe32(bytes, 16);
  const uint32_t height = ReadBe32(bytes, 20);
  // Without this test the pixel limit would turn a zero size into one pixel and accept the
  // picture.
  if (width == 0 || height == 0) return false;
  if (!StoreBytes(shape, bytes, TPictureKind::Png)) return false;
  SetNaturalPixels(shape, width, height);
  return true;
}

void ReportFailure(StringView name, uint32_t flags) {
  if (!(flags & PictureFlag::Silent)) ShowErrorFmtW(kErrorOpeningPicture, name);
}

}  // namespace

uint8_t DetectPictureType(std::string_view b, StringView name) {
  if (HasPngSignature(b)) return PictureType::Png;
  if (b.substr(0, 3) == "GIF") return PictureType::Gif;
  // JFIF and Exif names stand after the start marker, the segment marker and its length, 2 bytes
  // each. The size test also keeps substr from throwing on short input.
  const std::string_view at6 = b.size() >= 10 ? b.substr(6, 4) : std::string_view();
  const bool jpegStart = ByteAt(b, 0, 0xFF) && ByteAt(b, 1, 0xD8) && ByteAt(b, 2, 0xFF);
  if (at6 == "JFIF" || at6 == "Exif" || (jpegStart && (ByteAt(b, 3, 0xDB) || ByteAt(b, 3, 0xEE))))
    return PictureType::Jpeg;
  const uint8_t byName = PictureTypeFromFileName(name);
  // The extension outranks a BMP or metafile header, so a bitmap named .png is reported as PNG;
  // LoadPictureFile still reaches the BMP loader afterwards.
  if (byName != kNoPictureType) return byName;
  // Without a telling name the picture's own header is asked before every type is tried.
  switch (DetectPictureFormat(b)) {
    case TPictureFormat::Bmp: return PictureType::Bmp;
    case TPictureFormat::Emf: return PictureType::Emf;
    case TPictureFormat::Wmf: return PictureType::Wmf;
    default: return kNoPictureType;
  }
}

bool LoadPictureOfType(TShape& shape, std::string_view bytes, uint8_t type, uint32_t flags) {
  switch (type) {
    case PictureType::Bmp: return LoadBmp(shape, bytes);
    case PictureType::Gif: return LoadGif(shape, bytes);
    case PictureType::Jpeg: return LoadJpeg(shape, bytes, flags);
    case PictureType::Png: return LoadPng(shape, bytes);
    // Emf and Wmf share this loader, and so does any value outside the listed types.
    default: return LoadMetafile(shape, bytes);
  }
}

bool LoadPictureFile(TShape& shape, std::string_view bytes, uint8_t type, uint32_t flags) {
  // This answer is final: a PNG whose header fails here is not tried with the decoding loaders.
  if ((flags & PictureFlag::KeepUndecoded) && HasPngSignature(bytes)) return KeepPngUndecoded(shape, bytes);
  // Values above Png name no loader, and the default case would treat them as metafiles, so they
  // go straight to the loop.
  if (type <= PictureType::Png && LoadPictureOfType(shape, bytes, type, flags)) return true;
  for (uint8_t other = 0; other <= PictureType::Png; ++other)
    if (other != type && LoadPictureOfType(shape, bytes, other, flags)) return true;
  return false;
}

TObjHandle CreatePictureShapeFromBytes(TDoc& doc, std::string_view bytes, StringView name, uint8_t type,
                                       uint32_t flags) {
  if (type >= PictureType::Detect) type = DetectPictureType(bytes, name);
  auto shape = std::make_unique<TShape>(&doc);
  if (!LoadPictureFile(*shape, bytes, type, flags)) {
    ReportFailure(name, flags);
    return kNoObject;
  }
  if (!(flags & PictureFlag::NoAspectLock)) shape->Props.SetProp(ShapeProp::LockAspectRatio, 1);
  // Loading decoded the picture to check it; it stays loaded only while memory allows.
  if (IsPictureMemoryHigh()) shape->Graphic().SetUnloaded(true);
  // Ownership passes to the document here; on the failure path above, the unique_ptr frees the
  // shape.
  return doc.AddShape(std::move(shape));
}

TObjHandle CreatePictureShapeFromFile(TDoc& doc, const String& fileName, uint8_t type, uint32_t flags) {
  std::optional<Bytes> bytes;
  if (platform::FileExists(fileName)) bytes = platform::ReadWholeFile(fileName);
  if (!bytes) {
    ReportFailure(fileName, flags);
    return kNoObject;
  }
  return CreatePictureShapeFromBytes(doc, *bytes, fileName, type, flags);
}

namespace {

// The width inside the table cell that holds the paragraph: its edges less its left and
// right margins (the row's defaults where the cell sets none); -1 outside a table or when the
// cell's right boundary is not set yet.
int32_t CellInnerWidthOfParagraph(TDoc& doc, int32_t par) {
  // The range test must come first, since the table queries take the paragraph index. A row-end
  // paragraph belongs to no cell.
  if (par < 0 || par >= doc.ParagraphCount() || !IsTableParagraph(doc, par) || IsRowEndParagraph(doc, par)) return -1;
  const TTableRow* row = TableRowOfParagraph(doc, par);
  if (row == nullptr) return -1;
  const TTableRowFormat& f = row->Format;
  const int32_t c = CellIndexOfParagraph(doc, par);
  if (c < 0 || c >= f.Count() || f.Cell(c).Right == kUndefined32) return -1;
  const auto margin = [&](std::size_t side) {
    const int32_t own = f.Cell(c).Margins[side];
    return std::max(0, own != kUndefined32 ? own : f.DefaultMargins[side]);
  };
  // With edges at 1000 and 4000 and margins of 108 on both sides, 2784 twips remain.
  return f.Cell(c).Right - f.CellLeft(c) - margin(0) - margin(2);
}

}  // namespace

TSize MaxObjectSizeAtCaret(TDoc& doc) {
  TPageFormat page;
  doc.GetCurrentPageFormat(page);
  int32_t width = page.PageWidth - page.LeftMargin - page.RightMargin;
  const int32_t height = page.PageHeight - page.TopMargin - page.BottomMargin;
  // Inside a table the cell holds the object, not the text column.
  const int32_t cell = CellInnerWidthOfParagraph(doc, std::clamp(doc.Caret.Par, 0, doc.ParagraphCount() - 1));
  // A text column of 9026 twips and a cell of 2784 give 2784; -1 means no cell limit and keeps the
  // column width.
  if (cell >= 0) width = std::min(width, cell);
  return {std::max(0, width), std::max(0, height)};
}

}  // namespace qlx
