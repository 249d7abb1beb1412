// Pictures in eBook chapters: each picture becomes a JPEG or PNG file in "Ops/images/" with a
// manifest item (the package's cover picture always a JPEG named "cover"); a picture already
// written in the pass is stored once. Symbol-font characters become small glyph pictures.
#include "engine/writers/epub/EbookChapterWriter.h"

#include "engine/model/document/Doc.h"
#include "engine/model/shapes/DocGraphic.h"
#include "engine/model/shapes/Shape.h"
#include "engine/writers/html/HtmlWriter.h"
#include "engine/writers/epub/EbookBuild.h"
#include "foundation/pictures/ColorReduction.h"
#include "foundation/pictures/JpegImage.h"
#include "foundation/pictures/PngImage.h"
#include "platform/Unicode.h"

#include <algorithm>

namespace qlx {

namespace {

int32_t EbookTwipsToPixels(int64_t twips) { return static_cast<int32_t>((twips * 96 + 720) / 1440); }

uint32_t EbookBigEndian(std::string_view data, size_t at, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = (value << 8) | static_cast<uint8_t>(data[at + static_cast<size_t>(i)]);
  return value;
}

// The pixel size a PNG or JPEG file declares; zero when it cannot be read.
TSize EbookImagePixelSize(std::string_view data) {
  if (data.size() >= 24 && data.substr(1, 3) == "PNG")
    return TSize{static_cast<int32_t>(EbookBigEndian(data, 16, 4)), static_cast<int32_t>(EbookBigEndian(data, 20, 4))};
  for (size_t at = 2; at + 9 <= data.size();) {
    if (static_cast<uint8_t>(data[at]) != 0xFF) break;
    const uint8_t marker = static_cast<uint8_t>(data[at + 1]);
    const uint32_t length = EbookBigEndian(data, at + 2, 2);
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
      return TSize{static_cast<int32_t>(EbookBigEndian(data, at + 7, 2)), static_cast<int32_t>(EbookBigEndian(data, at + 5, 2))};
    at += 2 + length;
  }
  return TSize{0, 0};
}

Bytes EbookJpegOf(TDocGraphic& graphic) {
  if (graphic.Kind() == TPictureKind::Jpeg)
    if (auto stored = graphic.ReadStoredBytes()) return std::move(*stored);
  platform::TBitmap bitmap;
  if (!graphic.CreateBitmap(bitmap) || bitmap.IsEmpty()) return {};
  ReduceBitmapColorDepth(bitmap);
  return EncodeJpeg(bitmap);
}

Bytes EbookPngOf(TDocGraphic& graphic) {
  if (graphic.Kind() == TPictureKind::Png)
    if (auto stored = graphic.ReadStoredBytes()) return std::move(*stored);
  return graphic.GetPngData();
}

}  // namespace

void TEbookChapterWriter::WritePicture(TShape& shape) {
  if (shape.Deleted || shape.IsHorizontalRule()) return;
  const TShapeProps& props = shape.Props;
  const bool floating = props.IsFloating();
  if (floating) FlushTextRun();
  const bool isCover = Build.Prepared.CoverShape != 0 && Doc.HandleOf(&shape) == Build.Prepared.CoverShape;
  TDocGraphic& graphic = shape.Graphic();
  const bool jpeg = isCover || graphic.Kind() == TPictureKind::Jpeg;
  std::string id = isCover ? std::string("cover") : "img" + std::to_string(++Build.ImageCounter);
  const std::string extension = jpeg ? ".jpg" : ".png";
  std::string name = id + extension;
  const bool alreadyWritten = isCover && std::any_of(Build.Pictures.begin(), Build.Pictures.end(),
                                                     [](const TEbookManifestItem& item) { return item.Id == "cover"; });
  TSize pixels{0, 0};
  if (!alreadyWritten) {
    const Bytes data = jpeg ? EbookJpegOf(graphic) : EbookPngOf(graphic);
    pixels = EbookImagePixelSize(data);
    bool duplicate = false;
    if (!CoverEntry && !data.empty()) {
      // The same picture again: the earlier file serves, its number is given back.
      for (const std::string& earlier : Build.PictureFiles) {
        const auto bytes = Build.Files.find("Ops/images/" + earlier);
        if (bytes != Build.Files.end() && bytes->second == data) {
          if (!isCover) --Build.ImageCounter;
          name = earlier;
          duplicate = true;
          break;
        }
      }
    }
    if (!duplicate) {
      // A picture that cannot be converted keeps its tag and planned name; the pass goes on.
      if (!data.empty()) Build.Files["Ops/images/" + name] = data;
      Build.PictureFiles.push_back(name);
      Build.Pictures.push_back({id, "images/" + name, jpeg ? "image/jpeg" : "image/png"});
    }
  } else {
    if (const auto data = Build.Files.find("Ops/images/" + name); data != Build.Files.end())
      pixels = EbookImagePixelSize(data->second);
  }
  if (CoverEntry && isCover) Build.CoverFile = Build.Entries[Entry].Name;

  int64_t width = int64_t{props.NaturalWidth} * props.ScaleX / 100;
  int64_t height = int64_t{props.NaturalHeight} * props.ScaleY / 100;
  const TPar* anchor = shape.AnchorPar;
  const int32_t tableLevel = anchor ? GetParFormatField(anchor->Format, TParProp::TableLevel) : 0;
  std::string img = "<img src=\"images/" + name;
  const int32_t base = Build.Styles.Groups[static_cast<size_t>(Group)].BaseSize();
  if (isCover && props.Cover && tableLevel != kUndefined32 && tableLevel > 0) {
    img += "\" style=\"width:100%;max-height:100%";
  } else if (CoverEntry) {
    img += width < height ? "\" style=\"height:100%;max-width:100%" : "\" style=\"width:100%;max-height:100%";
  } else if (floating) {
    const auto emuToEm = [&](int32_t key) {
      const int32_t emu = props.GetProp(key);
      return TwipsToEm(emu == kUndefined32 ? 0 : emu / kEmuPerTwip, base);
    };
    const int32_t alignment = props.GetProp(ShapeProp::PosH);
    std::string left = "0", right = "0";
    if (props.Placement == TPlacementKind::TopAndBottom) {
      img += "\" style=\"display:block";
      left = alignment == 1 ? "0" : "auto";
      right = alignment == 3 ? "0" : "auto";
    } else {
      img += std::string("\" style=\"float:") + (alignment == 3 ? "right" : "left");
      if (alignment == 3) left = emuToEm(ShapeProp::WrapDistLeft);
      else right = emuToEm(ShapeProp::WrapDistRight);
    }
    img += ";margin:" + emuToEm(ShapeProp::WrapDistTop) + " " + right + " " + emuToEm(ShapeProp::WrapDistBottom) + " " + left;
    if (props.FloatRect.Left != kPropNone && props.FloatRect.Right != kPropNone) {
      width = int64_t{props.FloatRect.Right} - props.FloatRect.Left;
      height = int64_t{props.FloatRect.Bottom} - props.FloatRect.Top;
    }
  } else if (anchor && anchor->LabelOwner() && anchor->LabelPictureScale > 0) {
    // A picture bullet takes the label's scale on both axes.
    width = int64_t{props.NaturalWidth} * anchor->LabelPictureScale / 100;
    height = int64_t{props.NaturalHeight} * anchor->LabelPictureScale / 100;
  }
  if (!CoverEntry) {
    const int32_t w = EbookTwipsToPixels(width), h = EbookTwipsToPixels(height);
    if (w > 0 && h > 0 && (w != pixels.Width || h != pixels.Height))
      img += "\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h);
  }
  img += "\" alt=\"" + EbookXmlEscape(platform::Utf8ToUtf16(name)) + "\"/>";
  if (floating) Line += img;
  else AddMarkup(img);
  if (IsPictureMemoryHigh()) graphic.SetUnloaded(true);
}

std::string TEbookChapterWriter::SymbolGlyphImage(const TCharFormat& format, char16_t code) {
  IHtmlLayoutSource* layout = HtmlLayoutSource();
  if (!layout) return {};
  const std::array<int32_t, 5> key = {format[TCharProp::Font], format[TCharProp::Size], format[TCharProp::Bold],
                                      format[TCharProp::Italic], format[TCharProp::Color]};
  const auto found = Build.Glyphs.find({code, key});
  if (found != Build.Glyphs.end()) return found->second;
  TCharFormat glyph = DefaultCharFormat();
  glyph[TCharProp::Font] = key[0];
  glyph[TCharProp::Size] = key[1];
  glyph[TCharProp::Bold] = key[2];
  glyph[TCharProp::Italic] = key[3];
  glyph[TCharProp::Color] = key[4];
  const Bytes png = layout->GlyphPicture(Doc, glyph, code);
  std::string name;
  if (!png.empty()) {
    const std::string id = "img" + std::to_string(++Build.ImageCounter);
    name = id + ".png";
    Build.Files["Ops/images/" + name] = png;
    Build.Pictures.push_back({id, "images/" + name, "image/png"});
  }
  Build.Glyphs.emplace(std::make_pair(code, key), name);
  return name;
}

}  // namespace qlx
