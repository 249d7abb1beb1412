// Inline pictures of the Word binary writer: character 1 in the text, whose run names the
// picture's block in the "Data" stream: a picture header (PICF) followed by a shape record
// with its properties, and the picture itself in a blip record.
#include "engine/model/Doc.h"
#include "engine/model/DocGraphic.h"
#include "engine/model/Shape.h"
#include "engine/model/ShapeProps.h"
#include "engine/readers/ProbeInput.h"
#include "engine/writers/EscherRecords.h"
#include "engine/writers/WordBinaryWriterState.h"

#include <algorithm>
#include <cmath>

namespace qlx {

namespace {

constexpr size_t kPicfSize = 68;
constexpr int32_t kMaxPictureTwips = 31680;  // 22 inches
constexpr uint16_t kFibHasPic = 0x0008;
constexpr uint8_t kBlipJpeg = 5;
constexpr uint8_t kBlipPng = 6;
constexpr uint16_t kShapePictureFrame = 75;
constexpr uint16_t kShapeRectangle = 1;

// The picture header: its goal size in twips and its scale in tenths of a per cent.
Bytes PictureHeader(int32_t widthTwips, int32_t heightTwips, int32_t scaleX, int32_t scaleY, bool oneScale) {
  Bytes picf(kPicfSize, '\0');
  StoreWordU16(picf, 4, kPicfSize);
  StoreWordU16(picf, 6, 100);  // MM_SHAPE
  StoreWordU16(picf, 28, static_cast<uint32_t>(widthTwips));
  StoreWordU16(picf, 30, static_cast<uint32_t>(heightTwips));
  StoreWordU16(picf, 32, static_cast<uint32_t>(scaleX));
  StoreWordU16(picf, 34, static_cast<uint32_t>(scaleY));
  picf[44] = oneScale ? 1 : 0;
  return picf;
}

}  // namespace

void TWordBinaryWriter::WriteInlinePicture(int32_t shapeHandle) {
  const TShape* shape = Doc.ShapeOf(shapeHandle);
  if (!shape) return;
  const bool rule = shape->IsHorizontalRule();
  const TDocGraphic& graphic = shape->Graphic();
  const TPictureKind kind = graphic.Kind();
  std::optional<Bytes> picture;
  if (!rule) {
    // Metafiles would need a rendering of their own; they are left out with their character.
    if (kind != TPictureKind::Png && kind != TPictureKind::Jpeg) return;
    picture = graphic.ReadStoredBytes();
    if (!picture || picture->empty()) return;
  }
  const TShapeProps& props = shape->Props;
  const auto at = static_cast<uint32_t>(DataStream.size());

  // The header.
  Bytes block;
  const bool oneScale = props.ScaleX == props.ScaleY;
  if (rule) {
    const int32_t height = props.GetProp(ShapeProp::HeightHR);
    block = PictureHeader(props.NaturalWidth, height >= 2 && height <= kMaxPictureTwips ? height : 30,
                          props.ScaleX * 10, props.ScaleY * 10, oneScale);
  } else {
    int32_t width = props.NaturalWidth, height = props.NaturalHeight;
    double factor = 1.0;
    if (std::max(width, height) > kMaxPictureTwips) {
      factor = static_cast<double>(kMaxPictureTwips) / std::max(width, height);
      width = static_cast<int32_t>(std::lround(width * factor));
      height = static_cast<int32_t>(std::lround(height * factor));
    }
    block = PictureHeader(width, height, static_cast<int32_t>(std::lround(props.ScaleX * 10 / factor)),
                          static_cast<int32_t>(std::lround(props.ScaleY * 10 / factor)), oneScale);
  }

  // The shape: its kind, properties and anchor.
  TEscherRecord container(0x000F, 0xF004);
  TEscherRecord& fsp = container.AddChild(static_cast<uint16_t>(2 | (rule ? kShapeRectangle : kShapePictureFrame) << 4), 0xF00A);
  AppendWordU32(fsp.Data, 0);
  AppendWordU32(fsp.Data, 0x0A00);
  TEscherRecord& options = container.AddChild(0x0003, 0xF00B);
  if (!rule) {
    options.AddProperty(0x007F, 0xE10000 | (props.GetProp(ShapeProp::LockAspectRatio) > 0 ? 0x80 : 0));
    options.AddProperty(0x4104, 1);
    options.AddProperty(0x01FF, 0x80000);
  }
  if (props.HasProp(ShapeProp::FillColor)) options.AddProperty(0x0181, static_cast<uint32_t>(props.GetProp(ShapeProp::FillColor)));
  if (rule) {
    options.AddProperty(0x01BF, 0x100010);
    options.AddProperty(0x01FF, 0x80000);
    TEscherRecord& tertiary = container.AddChild(0x0003, 0xF122);
    for (const int32_t key : {ShapeProp::PctHR, ShapeProp::AlignHR, ShapeProp::HeightHR, ShapeProp::WidthHR})
      if (props.HasProp(key)) tertiary.AddProperty(static_cast<uint16_t>(key), static_cast<uint32_t>(props.GetProp(key)));
    tertiary.AddProperty(0x03BF, 0x38003800);
  }
  TEscherRecord& anchor = container.AddChild(0x0000, 0xF010);
  AppendWordU32(anchor.Data, rule ? 0x80000000u : 0u);
  container.WriteTo(block);

  // The picture: a blip store entry whose blip follows it. The blip's length field holds the
  // picture's length alone, without its 16-byte identifier and tag byte: readers take that
  // many bytes after them, and the store entry's size counts the whole blip.
  if (!rule) {
    const uint8_t blip = kind == TPictureKind::Png ? kBlipPng : kBlipJpeg;
    const auto length = static_cast<uint32_t>(picture->size());
    TEscherRecord bse(static_cast<uint16_t>(2 | blip << 4), 0xF007);
    AppendWordU8(bse.Data, blip);
    AppendWordU8(bse.Data, blip);
    bse.Data.append(16, '\0');
    AppendWordU16(bse.Data, 0);
    AppendWordU32(bse.Data, length + 25);
    bse.Data.append(12, '\0');
    AppendWordU16(bse.Data, blip == kBlipPng ? 0x6E00 : 0x46A0);
    AppendWordU16(bse.Data, 0xF018u + blip);
    AppendWordU32(bse.Data, length);
    bse.Data.append(17, '\0');
    bse.Data += *picture;
    bse.WriteTo(block);
  }
  StoreWordU32(block, 0, static_cast<uint32_t>(block.size()));
  DataStream += block;

  Bytes sprms;
  AppendWordU16(sprms, 0x6A03);
  AppendWordU32(sprms, at);
  AppendWordU16(sprms, 0x0855);
  AppendWordU8(sprms, 1);
  WriteSpecialRun(1, sprms);
  StoreWordU16(Fib, WordFib::kFlags, ReadLe16(reinterpret_cast<const uint8_t*>(Fib.data()) + WordFib::kFlags) | kFibHasPic);
}

}  // namespace qlx
