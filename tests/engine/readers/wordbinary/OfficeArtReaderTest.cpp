#include "engine/readers/wordbinary/OfficeArtReader.h"

#include "engine/model/shapes/OfficeArtIds.h"
#include "engine/writers/wordbinary/EscherRecords.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

namespace qlx::test {
namespace {

void Put16(Bytes& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(Bytes& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// A record header with the length given, whatever follows it.
Bytes Header(uint16_t instance, uint16_t type, uint32_t length) {
  Bytes out;
  Put16(out, static_cast<uint32_t>(instance << 4));
  Put16(out, type);
  Put32(out, length);
  return out;
}

// A blip record: identifiers told apart by their bytes, the tag byte of bitmaps, the data.
Bytes Blip(uint16_t type, uint16_t instance, int uids, const Bytes& data) {
  Bytes body;
  for (int i = 0; i < uids; ++i) body.append(16, static_cast<char>(0xA0 + i));
  if (type != OfficeArt::kBlipEmf && type != OfficeArt::kBlipWmf) body.push_back('\xFF');
  body += data;
  return Header(instance, type, static_cast<uint32_t>(body.size())) + body;
}

// A metafile blip's 34-byte header: sizes, bounds and the compression byte.
Bytes MetafileBlip(uint16_t type, uint16_t instance, const Bytes& stored, uint8_t compression, uint32_t size) {
  Bytes header;
  Put32(header, size);
  header.append(16, '\0');
  header.append(8, '\0');
  Put32(header, static_cast<uint32_t>(stored.size()));
  header.push_back(static_cast<char>(compression));
  header.push_back('\xFE');
  return Blip(type, instance, 1, header + stored);
}

Bytes Deflate(const Bytes& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  Bytes out(size, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                      static_cast<uLong>(data.size()), Z_BEST_COMPRESSION),
            Z_OK);
  out.resize(size);
  return out;
}

const Bytes kPngBytes = std::string("\x89PNG\r\n\x1A\n", 8) + "rest of the picture";
const Bytes kJpegBytes = std::string("\xFF\xD8\xFF\xE0", 4) + "rest of the picture";
const Bytes kEmfBytes = Bytes(40, '\x01') + "metafile records";

struct TBlipCase {
  const char* Name;
  Bytes Record;
  TPictureKind Kind;
  bool Wmf;
  Bytes Data;
};

// Every kind of stored picture gives its bytes, whether its identifiers are one or two and
// whether its metafile is deflated.
TEST(OfficeArtBlipTest, StoredPicturesGiveTheirBytesAndKind) {
  const Bytes emfDeflated = Deflate(kEmfBytes);
  const TBlipCase cases[] = {
      {"png one id", Blip(OfficeArt::kBlipPng, 0x6E0, 1, kPngBytes), TPictureKind::Png, false, kPngBytes},
      {"png two ids", Blip(OfficeArt::kBlipPng, 0x6E1, 2, kPngBytes), TPictureKind::Png, false, kPngBytes},
      {"jpeg one id", Blip(OfficeArt::kBlipJpeg, 0x46A, 1, kJpegBytes), TPictureKind::Jpeg, false, kJpegBytes},
      {"jpeg two ids", Blip(OfficeArt::kBlipJpeg, 0x46B, 2, kJpegBytes), TPictureKind::Jpeg, false, kJpegBytes},
      {"cmyk jpeg", Blip(OfficeArt::kBlipJpeg, 0x6E2, 1, kJpegBytes), TPictureKind::Jpeg, false, kJpegBytes},
      {"emf deflated", MetafileBlip(OfficeArt::kBlipEmf, 0x3D4, emfDeflated, 0, static_cast<uint32_t>(kEmfBytes.size())),
       TPictureKind::Metafile, false, kEmfBytes},
      {"emf stored", MetafileBlip(OfficeArt::kBlipEmf, 0x3D4, kEmfBytes, 0xFE, static_cast<uint32_t>(kEmfBytes.size())),
       TPictureKind::Metafile, false, kEmfBytes},
      {"wmf deflated", MetafileBlip(OfficeArt::kBlipWmf, 0x216, emfDeflated, 0, static_cast<uint32_t>(kEmfBytes.size())),
       TPictureKind::Metafile, true, kEmfBytes},
  };
  for (const TBlipCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TArtPicture picture;
    ASSERT_EQ(DecodeArtBlip(c.Record, picture), TArtPictureResult::Picture);
    EXPECT_EQ(picture.Kind, c.Kind);
    EXPECT_EQ(picture.Wmf, c.Wmf);
    EXPECT_EQ(picture.Data, c.Data);
  }
}

// A device-independent bitmap comes back as a PNG of the same pixels.
TEST(OfficeArtBlipTest, BitmapsBecomePng) {
  Bytes dib;
  Put32(dib, 40);
  Put32(dib, 1);
  Put32(dib, 1);
  Put16(dib, 1);
  Put16(dib, 24);
  dib.append(24, '\0');
  dib += std::string("\x00\x00\xFF\x00", 4);  // one red pixel, its row padded to 4 bytes
  TArtPicture picture;
  ASSERT_EQ(DecodeArtBlip(Blip(OfficeArt::kBlipDib, 0x7A8, 1, dib), picture), TArtPictureResult::Picture);
  EXPECT_EQ(picture.Kind, TPictureKind::Png);
  EXPECT_EQ(DetectPictureFormat(picture.Data), TPictureFormat::Png);
}

// A writer that counts only the picture bytes in the record's length still has its whole
// picture read: the bytes set aside for the record hold it.
TEST(OfficeArtBlipTest, PictureRunsToTheEndOfItsSpace) {
  Bytes record = Blip(OfficeArt::kBlipPng, 0x6E0, 1, kPngBytes);
  Bytes shortLength = Header(0x6E0, OfficeArt::kBlipPng, static_cast<uint32_t>(kPngBytes.size())) + record.substr(8);
  TArtPicture picture;
  ASSERT_EQ(DecodeArtBlip(shortLength, picture), TArtPictureResult::Picture);
  EXPECT_EQ(picture.Data, kPngBytes);
}

TEST(OfficeArtBlipTest, DamagedOrForeignRecordsGiveNoPicture) {
  const Bytes png = Blip(OfficeArt::kBlipPng, 0x6E0, 1, kPngBytes);
  const struct {
    const char* Name;
    Bytes Record;
    TArtPictureResult Result;
  } cases[] = {
      {"length past the space", png.substr(0, png.size() - 1), TArtPictureResult::NoPicture},
      {"header cut", png.substr(0, 5), TArtPictureResult::NoPicture},
      {"identifiers cut", Header(0x6E1, OfficeArt::kBlipPng, 20) + Bytes(20, 'x'), TArtPictureResult::NoPicture},
      {"a Mac picture", Blip(0xF01C, 0x542, 1, kPngBytes), TArtPictureResult::NoPicture},
      {"not a blip", Blip(OfficeArt::kFsp, 0, 1, kPngBytes), TArtPictureResult::NoPicture},
      {"bitmap that does not decode", Blip(OfficeArt::kBlipDib, 0x7A8, 1, Bytes(10, '\x05')), TArtPictureResult::NoPicture},
      {"metafile header cut", Blip(OfficeArt::kBlipEmf, 0x3D4, 1, Bytes(20, '\0')), TArtPictureResult::NoPicture},
      {"deflated metafile damaged", MetafileBlip(OfficeArt::kBlipEmf, 0x3D4, Bytes("\x78\x9C garbage"), 0, 100),
       TArtPictureResult::Damaged},
      {"deflated metafile cut", MetafileBlip(OfficeArt::kBlipEmf, 0x3D4, Deflate(kEmfBytes).substr(0, 10), 0, 100),
       TArtPictureResult::Damaged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TArtPicture picture;
    EXPECT_EQ(DecodeArtBlip(c.Record, picture), c.Result);
  }
}

// Entries first, then the data of the complex ones in their order; a complex entry whose
// data cannot fit ends the table.
TEST(OfficeArtPropertiesTest, ComplexDataFollowsTheEntriesInOrder) {
  Bytes body;
  Put16(body, 0x4104);
  Put32(body, 2);
  Put16(body, 0x8383);
  Put32(body, 3);
  Put16(body, 0x8001);
  Put32(body, 2);
  body += "abcXY";
  const std::vector<TArtProperty> props = ReadArtProperties(body);
  ASSERT_EQ(props.size(), 3u);
  EXPECT_EQ(props[0].Key(), 0x104);
  EXPECT_TRUE(props[0].IsBlip());
  EXPECT_EQ(props[0].Value, 2u);
  EXPECT_EQ(props[1].Key(), 0x383);
  EXPECT_EQ(props[1].Complex, "abc");
  EXPECT_EQ(props[2].Complex, "XY");

  Bytes overrun;
  Put16(overrun, 0x0080);
  Put32(overrun, 0x10000);
  Put16(overrun, 0x8383);
  Put32(overrun, 1000);
  Put16(overrun, 0x0181);
  Put32(overrun, 5);
  const std::vector<TArtProperty> cut = ReadArtProperties(overrun);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].Key(), 0x80);
}

// The drawing group as the writer builds it: the store entries in order, every shape with
// its id, type, drawing order and properties, nested groups included; a record that
// overruns its container ends that container's walk and nothing after it is read.
TEST(OfficeArtGroupTest, StoreEntriesAndShapesOfEveryDrawing) {
  TEscherRecord dgg(0x000F, OfficeArt::kDggContainer);
  dgg.AddChild(0x0000, OfficeArt::kFdgg).Data.append(16, '\0');
  TEscherRecord& store = dgg.AddChild(0x002F, OfficeArt::kBStoreContainer);
  store.AddChild(0x0062, OfficeArt::kBse).Data = Bytes(36, '\1');
  store.AddChild(0x0052, OfficeArt::kBse).Data = Bytes(40, '\2');

  TEscherRecord dg(0x000F, OfficeArt::kDgContainer);
  TEscherRecord& group = dg.AddChild(0x000F, OfficeArt::kSpgrContainer);
  const auto addShape = [](TEscherRecord& parent, uint32_t spid, uint16_t type) -> TEscherRecord& {
    TEscherRecord& sp = parent.AddChild(0x000F, OfficeArt::kSpContainer);
    TEscherRecord& fsp = sp.AddChild(static_cast<uint16_t>(2 | type << 4), OfficeArt::kFsp);
    Put32(fsp.Data, spid);
    Put32(fsp.Data, 0x0A00);
    return sp;
  };
  addShape(group, 1024, 0);
  addShape(group, 1026, OfficeArt::kShapePictureFrame).AddChild(0x0003, OfficeArt::kOpt).AddProperty(0x4104, 2);
  TEscherRecord& nested = group.AddChild(0x000F, OfficeArt::kSpgrContainer);
  TEscherRecord& box = addShape(nested, 1027, OfficeArt::kShapeTextBox);
  box.AddChild(0x0003, OfficeArt::kOpt).AddProperty(0x0080, 0x20000);
  box.AddChild(0x0003, OfficeArt::kTertiaryOpt).AddProperty(0x03BF, 7);

  Bytes data;
  dgg.WriteTo(data);
  data.push_back('\0');
  dg.WriteTo(data);
  const TArtDrawingGroup parsed = ParseArtDrawingGroup(data);
  ASSERT_EQ(parsed.StoreEntries.size(), 2u);
  EXPECT_EQ(parsed.StoreEntries[0], Bytes(36, '\1'));
  EXPECT_EQ(parsed.StoreEntries[1], Bytes(40, '\2'));
  ASSERT_EQ(parsed.Shapes.size(), 3u);
  const struct {
    uint32_t Spid;
    uint16_t Type;
    size_t Props;
  } expected[] = {{1024, 0, 0}, {1026, OfficeArt::kShapePictureFrame, 1}, {1027, OfficeArt::kShapeTextBox, 2}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(parsed.Shapes[i].Spid, expected[i].Spid);
    EXPECT_EQ(parsed.Shapes[i].Type, expected[i].Type);
    EXPECT_EQ(parsed.Shapes[i].Ordinal, static_cast<int32_t>(i));
    EXPECT_EQ(parsed.Shapes[i].Props.size(), expected[i].Props);
  }
  EXPECT_EQ(parsed.Shapes[2].Props[0].Value, 0x20000u);

  // The shape group's length now claims one byte more than its container holds: the group
  // is not walked, and the drawing's walk ends there.
  const size_t groupAt = data.find(std::string("\x0F\x00\x03\xF0", 4));
  ASSERT_NE(groupAt, std::string::npos);
  Bytes damaged = data;
  const uint32_t length = static_cast<uint8_t>(damaged[groupAt + 4]) | static_cast<uint8_t>(damaged[groupAt + 5]) << 8;
  damaged[groupAt + 4] = static_cast<char>((length + 1) & 0xFF);
  damaged[groupAt + 5] = static_cast<char>((length + 1) >> 8);
  const TArtDrawingGroup cut = ParseArtDrawingGroup(damaged);
  EXPECT_EQ(cut.StoreEntries.size(), 2u);
  EXPECT_TRUE(cut.Shapes.empty());
  // Every prefix of the data is walked without reading past it.
  for (size_t n = 0; n < data.size(); ++n) ParseArtDrawingGroup(std::string_view(data).substr(0, n));
}

}  // namespace
}  // namespace qlx::test
