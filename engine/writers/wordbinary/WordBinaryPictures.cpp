// Inline pictures of the Word binary writer: character 1 in the text, whose run names the
// picture's block in the "Data" stream: a picture header (PICF) followed by a shape record
// with its properties, and the picture itself in a blip record.
#include "engine/model/document/Doc.h"
#include "engine/model/shapes/DocGraphic.h"
#include "engine/model/shapes/OfficeArtIds.h"
#include "engine/model/shapes/Shape.h"
#include "engine/model/shapes/ShapeProps.h"
#include "engine/readers/loader/ProbeInput.h"
#include "engine/writers/wordbinary/EscherRecords.h"
#include "engine/writers/wordbinary/WordBinaryWriterState.h"

#include <algorithm>
#include <cmath>

namespace qlx {

namespace {

constexpr size_t kPicfSize = 68;
// Also keeps the goal size within a signed 16-bit field, as 31680 is below 32767.
constexpr int32_t kMaxPictureTwips = 31680;  // 22 inches
constexpr uint16_t kFibHasPic = 0x0008;
constexpr uint8_t kBlipJpeg = OfficeArt::kBlipTypeJpeg;
constexpr uint8_t kBlipPng = OfficeArt::kBlipTypePng;
constexpr uint16_t kShapePictureFrame = OfficeArt::kShapePictureFrame;
constexpr uint16_t kShapeRectangle = OfficeArt::kShapeRectangle;

// The picture header: its goal size in twips and its scale in tenths of a per cent.
Bytes PictureHeader(int32_t widthTwips, int32_t heightTwips, int32_t scaleX, int32_t scaleY, bool oneScale) {
  // Bytes 0 to 3 stay zero here; WriteInlinePicture stores the length of the whole block there
  // once the shape and the picture have been appended.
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

// The picture bytes and blip type of a shape: PNG and JPEG pictures as their own files, a
// metafile as the PNG rendering of it; nothing when the picture cannot be loaded.
std::optional<std::pair<Bytes, uint8_t>> PictureForFile(TShape& shape) {
  TDocGraphic& graphic = shape.Graphic();
  switch (graphic.Kind()) {
    case TPictureKind::Png:
    case TPictureKind::Jpeg: {
      std::optional<Bytes> bytes = graphic.ReadStoredBytes();
      // An empty file counts as a failed load, so callers need to test only the optional and not
      // the size of the bytes.
      if (!bytes || bytes->empty()) return std::nullopt;
      return std::pair{std::move(*bytes), graphic.Kind() == TPictureKind::Png ? kBlipPng : kBlipJpeg};
    }
    case TPictureKind::Metafile: {
      Bytes png = graphic.GetPngData();
      if (png.empty()) return std::nullopt;
      // The blip type describes the bytes returned and not the graphic's kind, so a metafile is
      // reported as PNG.
      return std::pair{std::move(png), kBlipPng};
    }
    default: return std::nullopt;
  }
}

}  // namespace

// Assembles one block in memory, appends it to the "Data" stream and then writes the character
// whose properties hold the block's offset. An unknown shape, or a picture that cannot be loaded,
// returns before anything is written, so no character is left pointing at a missing block.
void TWordBinaryWriter::WriteInlinePicture(int32_t shapeHandle, bool hidden) {
  TShape* shape = Doc.ShapeOf(shapeHandle);
  if (!shape) return;
  const bool rule = shape->IsHorizontalRule();
  std::optional<std::pair<Bytes, uint8_t>> picture;
  // A horizontal rule has no picture; the optional stays empty for it and is read further down
  // only when the shape is not a rule.
  if (!rule) {
    picture = PictureForFile(*shape);
    if (!picture) return;
  }
  const TShapeProps& props = shape->Props;
  // Taken before the block is appended, because the run must name where the block starts.
  const auto at = static_cast<uint32_t>(DataStream.size());

  // The header.
  Bytes block;
  const bool oneScale = props.ScaleX == props.ScaleY;
  if (rule) {
    const int32_t height = props.GetProp(ShapeProp::HeightHR);
    // A height outside 2 to 31680 twips is replaced by 30, so a rule with a stored height of 0
    // comes out 30 twips high.
    block = PictureHeader(props.NaturalWidth, height >= 2 && height <= kMaxPictureTwips ? height : 30,
                          props.ScaleX * 10, props.ScaleY * 10, oneScale);
  } else {
    int32_t width = props.NaturalWidth, height = props.NaturalHeight;
    double factor = 1.0;
    // A picture too large for the header is shrunk so that its longer side is 31680, and the scale
    // is raised by the same factor to keep the displayed size. A width of 63360 at 100 per cent
    // gives a factor of 0.5, a goal of 31680 and a scale of 2000 tenths.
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
  // The shift binds tighter than the bitwise or, so the shape kind lands in the instance bits
  // above version 2.
  TEscherRecord& fsp = container.AddChild(static_cast<uint16_t>(2 | (rule ? kShapeRectangle : kShapePictureFrame) << 4), 0xF00A);
  AppendWordU32(fsp.Data, 0);
  AppendWordU32(fsp.Data, 0x0A00);
  TEscherRecord& options = container.AddChild(0x0003, 0xF00B);
  if (!rule) {
    // The aspect lock decides only the 0x80 bit: the value is 0xE10080 when locked and 0xE10000
    // otherwise.
    options.AddProperty(0x007F, 0xE10000 | (props.GetProp(ShapeProp::LockAspectRatio) > 0 ? 0x80 : 0));
    // Floating shapes put a running picture number here; an inline block carries a single picture,
    // so its number is 1.
    options.AddProperty(0x4104, 1);
    options.AddProperty(0x01FF, 0x80000);
  }
  if (props.HasProp(ShapeProp::FillColor)) options.AddProperty(0x0181, static_cast<uint32_t>(props.GetProp(ShapeProp::FillColor)));
  if (rule) {
    options.AddProperty(0x01BF, 0x100010);
    options.AddProperty(0x01FF, 0x80000);
    TEscherRecord& tertiary = container.AddChild(0x0003, 0xF122);
    // Properties the shape does not hold are left out. The key itself is written as the property
    // id, so these ShapeProp values must stay equal to the ids in the file.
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
    const uint8_t blip = picture->second;
    const auto length = static_cast<uint32_t>(picture->first.size());
    // The blip is appended to this record's own bytes and not added as a child, because a child's
    // length field would also count the 17 bytes before the picture.
    TEscherRecord bse(static_cast<uint16_t>(2 | blip << 4), 0xF007);
    AppendWordU8(bse.Data, blip);
    AppendWordU8(bse.Data, blip);
    bse.Data.append(16, '\0');
    AppendWordU16(bse.Data, 0);
    // 25 is the blip's 8-byte record header, the 16-byte identifier and the tag byte, so a picture
    // of 1000 bytes is entered as 1025.
    AppendWordU32(bse.Data, length + 25);
    bse.Data.append(12, '\0');
    AppendWordU16(bse.Data, blip == kBlipPng ? 0x6E00 : 0x46A0);
    AppendWordU16(bse.Data, 0xF018u + blip);
    AppendWordU32(bse.Data, length);
    bse.Data.append(17, '\0');
    bse.Data += picture->first;
    bse.WriteTo(block);
  }
  // The length covers the picture header, the shape and the blip, so it can be filled in only
  // after the last of them.
  StoreWordU32(block, 0, static_cast<uint32_t>(block.size()));
  DataStream += block;

  Bytes sprms;
  AppendWordU16(sprms, 0x6A03);
  AppendWordU32(sprms, at);
  AppendWordU16(sprms, 0x0855);
  AppendWordU8(sprms, 1);
  if (hidden) {
    AppendWordU16(sprms, 0x083C);
    AppendWordU8(sprms, 1);
  }
  // The run's properties give the block's offset in "Data" and mark the character as special; the
  // hidden property is added only on request.
  WriteSpecialRun(1, sprms);
  // Read, combined and stored back, so that flags already set in the header block survive.
  StoreWordU16(Fib, WordFib::kFlags, ReadLe16(reinterpret_cast<const uint8_t*>(Fib.data()) + WordFib::kFlags) | kFibHasPic);
}

}  // namespace qlx

namespace qlx {

namespace {

// First shape id of each drawing. The main text uses 1024 for its root shape, 1025 for the
// background and 1026 onwards for its shapes; the headers use 2048 for the root and 2049 onwards.
constexpr uint32_t kMainShapeIds = 1024;
constexpr uint32_t kHeaderShapeIds = 2048;
constexpr uint16_t kProtectionProp = OfficeArt::kPropProtection;
constexpr uint16_t kWrapPolygonProp = OfficeArt::kPropWrapPolygon;
constexpr uint16_t kGroupShapeProp = OfficeArt::kPropGroupShape;

}  // namespace

// Character 8 stands for the shape in the text; its anchor table entry (FSPA) gives its id,
// rectangle and wrapping.
void TWordBinaryWriter::WriteShapeAnchor(int32_t shapeHandle) {
  TShape* shape = Doc.ShapeOf(shapeHandle);
  const bool header = Story == static_cast<int>(TStory::HeadersFooters);
  // Only floating shapes in the main text or in headers and footers get an anchor; for others
  // nothing is written, not even the character.
  if (!shape || !shape->Props.IsFloating() || (Story != static_cast<int>(TStory::Main) && !header)) return;
  // Loaded before anything is recorded, so a failed picture leaves neither a character without an
  // anchor nor an anchor without a character.
  std::optional<std::pair<Bytes, uint8_t>> picture = PictureForFile(*shape);
  if (!picture) return;
  Bytes sprms;
  AppendWordU16(sprms, 0x0855);
  AppendWordU8(sprms, 1);
  // The position is read before the run is written, so it is that of the character itself. The
  // picture bytes move into the anchor and wait there for WriteDrawingContainer.
  ShapeAnchors[header ? 1 : 0].push_back({StoryCp(), shapeHandle, std::move(picture->first), picture->second});
  WriteSpecialRun(8, sprms);
  StoreWordU16(Fib, WordFib::kFlags, ReadLe16(reinterpret_cast<const uint8_t*>(Fib.data()) + WordFib::kFlags) | kFibHasPic);
}

// The drawing container of the table stream (one drawing for the main text, one for the
// headers and footers when they hold shapes), the pictures of the shapes in "WordDocument",
// and the two anchor tables.
void TWordBinaryWriter::WriteDrawingContainer() {
  const size_t mainCount = ShapeAnchors[0].size();
  const size_t headerCount = ShapeAnchors[1].size();
  if (mainCount + headerCount == 0) return;
  const bool headerDrawing = headerCount > 0;
  // The headers' drawing takes number 1 when there is one, which moves the main text's to 2. The
  // id list below and the instance of each drawing's first record use the same numbers.
  const uint32_t mainDrawing = headerDrawing ? 2 : 1;
  const uint32_t drawings = headerDrawing ? 2 : 1;

  TEscherRecord dgg(0x000F, 0xF000);
  TEscherRecord& fdgg = dgg.AddChild(0x0000, 0xF006);
  AppendWordU32(fdgg.Data, 4096);
  AppendWordU32(fdgg.Data, drawings + 1);
  // Adds a root shape per drawing to the anchored ones: 3 shapes in the text and 2 in headers give
  // 7.
  AppendWordU32(fdgg.Data, static_cast<uint32_t>(mainCount + headerCount + 1 + (headerDrawing ? 1 : 0)));
  AppendWordU32(fdgg.Data, drawings);
  // The order of these pairs matters: the first stands for the ids from 1024, the second for those
  // from 2048. Each gives a drawing number and how many ids are used, so 3 main shapes give 5, for
  // ids 1024 to 1028.
  AppendWordU32(fdgg.Data, mainDrawing);
  AppendWordU32(fdgg.Data, static_cast<uint32_t>(mainCount + 2));
  if (headerDrawing) {
    AppendWordU32(fdgg.Data, 1);
    AppendWordU32(fdgg.Data, static_cast<uint32_t>(headerCount + 1));
  }
  // The instance is the number of store entries. Each anchor gets its own entry, even when two
  // shapes show the same picture.
  TEscherRecord& store = dgg.AddChild(static_cast<uint16_t>(0x000F | (mainCount + headerCount) << 4), 0xF001);

  Bytes drawingsOut;
  uint32_t pib = 0;
  Bytes anchorTables[2];
  // Needs the final text length in the header block, so the main text must be complete before this
  // method runs.
  const uint32_t total = U32OfFib(WordFib::kCcpText);
  std::array<std::unique_ptr<TEscherRecord>, 2> groups;
  for (const size_t d : {size_t{0}, size_t{1}}) {
    const std::vector<TShapeAnchor>& anchors = ShapeAnchors[d];
    if (anchors.empty()) continue;
    const uint32_t base = d == 0 ? kMainShapeIds : kHeaderShapeIds;
    auto dg = std::make_unique<TEscherRecord>(0x000F, 0xF002);
    TEscherRecord& fdg = dg->AddChild(static_cast<uint16_t>((d == 0 ? mainDrawing : 1) << 4), 0xF008);
    AppendWordU32(fdg.Data, static_cast<uint32_t>(anchors.size() + 1));
    // The last id in use: 3 main shapes give 1028, 2 header shapes give 2050. It must agree with
    // how spid is computed below.
    AppendWordU32(fdg.Data, static_cast<uint32_t>(anchors.size() + (d == 0 ? 1025 : 2048)));
    TEscherRecord& group = dg->AddChild(0x000F, 0xF003);
    TEscherRecord& patriarch = group.AddChild(0x000F, 0xF004);
    patriarch.AddChild(0x0001, 0xF009).Data.append(16, '\0');
    TEscherRecord& patriarchFsp = patriarch.AddChild(0x0002, 0xF00A);
    AppendWordU32(patriarchFsp.Data, base);
    AppendWordU32(patriarchFsp.Data, 5);

    Bytes& plc = anchorTables[d];
    // The table holds all positions first, then one closing position, then a 26-byte entry per
    // anchor, hence a loop of its own ahead of the shapes.
    for (const TShapeAnchor& anchor : anchors) AppendWordU32(plc, anchor.Cp);
    // Shape ids and anchors follow the text; the containers stand in drawing order, which
    // readers take for the stacking of overlapping shapes.
    std::vector<std::pair<int32_t, std::unique_ptr<TEscherRecord>>> drawnShapes;
    AppendWordU32(plc, d == 0 ? total : StoryLength[2]);
    for (size_t i = 0; i < anchors.size(); ++i) {
      // An anchor is recorded only for a shape that was found, so the handle is expected to
      // resolve still.
      const TShape& shape = *Doc.ShapeOf(anchors[i].Shape);
      const TShapeProps& props = shape.Props;
      // Skips the root id, and in the main drawing the background's id too: the first shape is
      // 1026 there and 2049 in the headers.
      const uint32_t spid = base + 2 + static_cast<uint32_t>(i) - (d == 0 ? 0 : 1);
      const auto length = static_cast<uint32_t>(anchors[i].Picture.size());
      const uint8_t blip = anchors[i].BlipType;
      // The picture goes to "WordDocument"; the store entry points at it.
      const auto blipAt = static_cast<uint32_t>(Word.size());
      AppendWordU16(Word, blip == kBlipPng ? 0x6E00 : 0x46A0);
      AppendWordU16(Word, 0xF018u + blip);
      AppendWordU32(Word, length);
      Word.append(17, '\0');
      Word += anchors[i].Picture;
      TEscherRecord& bse = store.AddChild(static_cast<uint16_t>(2 | blip << 4), 0xF007);
      AppendWordU8(bse.Data, blip);
      AppendWordU8(bse.Data, blip);
      bse.Data.append(16, '\0');
      AppendWordU16(bse.Data, 0);
      AppendWordU32(bse.Data, length + 25);
      // These twelve bytes, zero in an inline picture's entry, hold a count of 1 and the blip's
      // offset in "WordDocument".
      AppendWordU32(bse.Data, 1);
      AppendWordU32(bse.Data, blipAt);
      AppendWordU32(bse.Data, 0);
      // Counts on across both drawings because they share one store, and is raised before use
      // because picture numbers start at 1.
      ++pib;

      drawnShapes.emplace_back(props.ZOrder, std::make_unique<TEscherRecord>(0x000F, 0xF004));
      TEscherRecord& sp = *drawnShapes.back().second;
      TEscherRecord& fsp = sp.AddChild(static_cast<uint16_t>(2 | kShapePictureFrame << 4), 0xF00A);
      AppendWordU32(fsp.Data, spid);
      AppendWordU32(fsp.Data, 0x0A00);
      TEscherRecord& options = sp.AddChild(0x0003, 0xF00B);
      options.AddProperty(kProtectionProp, 0xE10000 | (props.GetProp(ShapeProp::LockAspectRatio) > 0 ? 0x80 : 0));
      options.AddProperty(0x4104, pib);
      options.AddProperty(0x0106, 2);
      Bytes complex;
      const std::vector<int32_t>& pairs = props.Pairs();
      // The list alternates keys and values; the bound ignores a key left without a value at the
      // end.
      for (size_t k = 0; k + 1 < pairs.size(); k += 2) {
        const int32_t key = pairs[k];
        // Keys up to 262, which is 0x0106, are left out so that they cannot repeat the picture
        // properties written above, and keys beyond 16 bits do not fit an id. The layer behind the
        // text goes into the group shape property and the anchor flags instead.
        if (key <= 262 || key > 0xFFFF || key == ShapeProp::LayoutInCell || key == ShapeProp::BehindDocument) continue;
        if (key == kWrapPolygonProp) continue;
        options.AddProperty(static_cast<uint16_t>(key), static_cast<uint32_t>(pairs[k + 1]));
      }
      if (props.HasWrapPolygon()) {
        const std::vector<TPoint> vertices = props.WrapPolygonOrDefault();
        // One point more than there are vertices, because the loop repeats the first to close the
        // outline. Four vertices give 5 points of 8 bytes, which with these three 16-bit fields
        // makes 46 bytes.
        AppendWordU16(complex, static_cast<uint32_t>(vertices.size() + 1));
        AppendWordU16(complex, static_cast<uint32_t>(vertices.size() + 1));
        AppendWordU16(complex, 8);
        for (size_t v = 0; v <= vertices.size(); ++v) {
          AppendWordU32(complex, static_cast<uint32_t>(vertices[v % vertices.size()].X));
          AppendWordU32(complex, static_cast<uint32_t>(vertices[v % vertices.size()].Y));
        }
        options.AddProperty(0x8000 | kWrapPolygonProp, static_cast<uint32_t>(complex.size()));
      }
      const bool behind = props.GetProp(ShapeProp::BehindDocument) > 0;
      options.AddProperty(kGroupShapeProp,
                          props.Placement == TPlacementKind::None && !behind ? 0x00600000u : 0x00200020u);
      // The polygon's bytes must follow the last 6-byte entry; added any earlier, they would break
      // up the property list. Appending to Data directly also keeps them out of the property
      // count.
      options.Data += complex;
      AppendWordU32(sp.AddChild(0x0002, 0xF010).Data, 0);
      AppendWordU32(sp.AddChild(0x0002, 0xF011).Data, 1);

      // The anchor entry: id, rectangle, and relations, wrapping and layer as bit fields.
      const TRect& r = props.FloatRect;
      // An unset or negative relation becomes 0, and the mask keeps a larger one out of the
      // neighbouring bits.
      const auto relation = [&](int32_t key) {
        const int32_t v = props.GetProp(key);
        return static_cast<uint32_t>(v == kPropNone || v < 0 ? 0 : v & 3);
      };
      AppendWordU32(plc, spid);
      for (const int32_t v : {r.Left, r.Top, r.Right, r.Bottom}) AppendWordU32(plc, static_cast<uint32_t>(v == kPropNone ? 0 : v));
      // Bits 1-2 and 3-4 hold the relations, 5-8 the placement, 9-12 the wrap side and 14 the
      // layer. Relations 2 and 1 with placement 3 give 4 + 8 + 96 = 108.
      AppendWordU16(plc, relation(ShapeProp::PosRelH) << 1 | relation(ShapeProp::PosRelV) << 3 |
                             (static_cast<uint32_t>(props.Placement) & 15) << 5 |
                             (static_cast<uint32_t>(props.WrapSide) & 15) << 9 | (behind ? 1u << 14 : 0u));
      AppendWordU32(plc, 0);
    }
    // Shapes of equal order keep their text order. Ids and anchor entries are already fixed, so
    // sorting changes only the stacking.
    std::stable_sort(drawnShapes.begin(), drawnShapes.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& drawn : drawnShapes) group.AdoptChild(std::move(drawn.second));
    if (d == 0) {
      // Only the main drawing has a background shape, with the id 1025 that spid leaves free.
      TEscherRecord& background = dg->AddChild(0x000F, 0xF004);
      TEscherRecord& fsp = background.AddChild(static_cast<uint16_t>(2 | kShapeRectangle << 4), 0xF00A);
      AppendWordU32(fsp.Data, 1025);
      AppendWordU32(fsp.Data, 0x0E00);
      TEscherRecord& options = background.AddChild(0x0003, 0xF00B);
      options.AddProperty(0x01BF, 0x100000);
      options.AddProperty(0x01CB, 0);
      options.AddProperty(0x01FF, 0x80000);
      options.AddProperty(0x0304, 9);
      options.AddProperty(0x033F, 0x10001);
      AppendWordU32(background.AddChild(0x0000, 0xF011).Data, 1);
    }
    groups[d] = std::move(dg);
  }
  // Written after the loop because every anchor adds to the picture store inside this record; the
  // finished drawings wait in groups, since they follow it in the output.
  dgg.WriteTo(drawingsOut);
  drawingsOut.push_back('\0');
  if (groups[0]) groups[0]->WriteTo(drawingsOut);
  if (groups[1]) {
    drawingsOut.push_back('\1');
    groups[1]->WriteTo(drawingsOut);
  }
  AppendTablePair(WordFib::DggInfo, drawingsOut);
  AppendTablePair(WordFib::PlcSpaHdr, anchorTables[1]);
  AppendTablePair(WordFib::PlcSpaMom, anchorTables[0]);
}

}  // namespace qlx
