/*
 * Turns the raw bytes of drawing records into shapes with their properties, picture store entries
 * and decoded pictures. ArtRecordAt checks a record's header and length against the bytes at hand,
 * and the walks over groups, shapes and the store are built on it. ParseArtDrawingGroup gathers
 * store entry bodies, which ReadArtStoreEntry splits, and DecodeArtBlip unpacks the blip itself.
 * Records, properties and store entries are views into the caller's buffer, so that buffer must
 * outlive them; a decoded picture owns its bytes.
 */
#include "engine/readers/wordbinary/OfficeArtReader.h"

#include "engine/model/shapes/OfficeArtIds.h"
#include "foundation/packages/ZlibInflate.h"

#include <algorithm>

namespace qlx {

namespace {

// A metafile inflates to at most this many bytes; a larger one is taken as damaged.
constexpr size_t kMaxArtMetafileSize = size_t{64} << 20;
constexpr uint64_t kArtUidSize = 16;
constexpr uint64_t kArtMetafileHeaderSize = 34;
constexpr uint64_t kArtStoreEntrySize = 36;
constexpr uint8_t kArtMetafileDeflated = 0;
constexpr uint16_t kArtCmykJpeg = 0x6E2;  // the one-identifier instance of a CMYK JPEG
// Shape groups nest; deeper ones than this are not walked (drawn files nest a few levels).
constexpr int kMaxArtGroupDepth = 16;

// Little-endian read without a bounds check: the caller must have made sure that `at + 1` lies
// inside `data`. The casts to uint8_t keep a byte of 0x80 or more from being sign-extended into
// the other half.
uint16_t ArtU16(std::string_view data, uint64_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(data[at]) | static_cast<uint8_t>(data[at + 1]) << 8);
}

uint32_t ArtU32(std::string_view data, uint64_t at) {
  return static_cast<uint32_t>(ArtU16(data, at)) | static_cast<uint32_t>(ArtU16(data, at + 2)) << 16;
}

bool IsArtPropertyTable(uint16_t type) {
  return type == OfficeArt::kOpt || type == OfficeArt::kSecondaryOpt || type == OfficeArt::kTertiaryOpt;
}

// The shape's own record must come before its property tables, as tables met earlier are skipped.
// `ordinal` advances only when a shape is found, so a container without one leaves no gap in the
// numbering.
void ReadArtShapeContainer(std::string_view body, int32_t& ordinal, TArtDrawingGroup& group) {
  TArtShape shape;
  bool found = false;
  ForEachArtRecord(body, [&](const TArtRecord& record) {
    if (record.Type == OfficeArt::kFsp && record.Body.size() >= 8) {
      // A container holds one shape; a second one starts nothing new.
      if (found) return false;
      found = true;
      shape.Spid = ArtU32(record.Body, 0);
      shape.Type = record.Instance;
      shape.Ordinal = ordinal++;
    } else if (found && IsArtPropertyTable(record.Type)) {
      std::vector<TArtProperty> props = ReadArtProperties(record.Body);
      // Tables are appended in file order and a key that occurs twice stays twice; nothing is
      // merged here.
      shape.Props.insert(shape.Props.end(), props.begin(), props.end());
    }
    return true;
  });
  if (found) group.Shapes.push_back(std::move(shape));
}

// Walks depth first with one shared `ordinal`, so shapes in nested groups are numbered where they
// occur among their neighbours. A group below the depth limit is stepped over whole while its
// siblings are still read.
void ReadArtShapeGroup(std::string_view body, int depth, int32_t& ordinal, TArtDrawingGroup& group) {
  ForEachArtRecord(body, [&](const TArtRecord& record) {
    if (record.Type == OfficeArt::kSpContainer) ReadArtShapeContainer(record.Body, ordinal, group);
    else if (record.Type == OfficeArt::kSpgrContainer && depth < kMaxArtGroupDepth)
      ReadArtShapeGroup(record.Body, depth + 1, ordinal, group);
    return true;
  });
}

std::optional<Bytes> InflateArtMetafile(std::string_view compressed) {
  return InflateZlibStream(compressed, kMaxArtMetafileSize);
}

}  // namespace

std::optional<TArtRecord> ArtRecordAt(std::string_view data, uint64_t at) {
  // The start is tested before the subtraction, which would otherwise wrap around for an `at` past
  // the end. The length test below subtracts as well, so a huge length cannot overflow a sum.
  if (at > data.size() || data.size() - at < OfficeArt::kHeaderSize) return std::nullopt;
  const uint16_t verInst = ArtU16(data, at);
  const uint32_t length = ArtU32(data, at + 4);
  if (length > data.size() - at - OfficeArt::kHeaderSize) return std::nullopt;
  TArtRecord record;
  // The low four bits are the version and the upper twelve the instance: 0x00F2 gives version 2
  // and instance 0x00F.
  record.Version = verInst & 0x000F;
  record.Instance = static_cast<uint16_t>(verInst >> 4);
  record.Type = ArtU16(data, at + 2);
  record.Body = data.substr(at + OfficeArt::kHeaderSize, length);
  return record;
}

uint16_t TArtProperty::Key() const { return Id & OfficeArt::kPropIdMask; }
bool TArtProperty::IsBlip() const { return (Id & OfficeArt::kPropIsBlip) != 0; }
bool TArtProperty::IsComplex() const { return (Id & OfficeArt::kPropIsComplex) != 0; }

std::vector<TArtProperty> ReadArtProperties(std::string_view body) {
  std::vector<TArtProperty> props;
  // The entries come first and the data of the complex ones after them: each complex
  // entry takes its length off the room left for entries.
  uint64_t limit = body.size();
  uint64_t at = 0;
  // `at` never passes `limit`, which keeps `limit - at` from wrapping. With a 20-byte body, a
  // complex entry of 8 data bytes and a plain one, `limit` drops to 12 and the loop stops at 12,
  // just where the complex data begins.
  while (at + 6 <= limit) {
    TArtProperty prop;
    prop.Id = ArtU16(body, at);
    prop.Value = ArtU32(body, at + 2);
    at += 6;
    if (prop.IsComplex()) {
      if (prop.Value > limit - at) break;  // its data cannot fit: the table ends here
      limit -= prop.Value;
    }
    props.push_back(prop);
  }
  // Complex data lies in the same order as its entries, so one running offset serves them all. The
  // lengths were already taken off `limit`, so each substr stays inside the body.
  for (TArtProperty& prop : props) {
    if (!prop.IsComplex()) continue;
    prop.Complex = body.substr(at, prop.Value);
    at += prop.Value;
  }
  return props;
}

TArtDrawingGroup ParseArtDrawingGroup(std::string_view data) {
  TArtDrawingGroup group;
  int32_t ordinal = 0;
  uint64_t at = 0;
  while (at + 4 <= data.size()) {
    // The drawings' containers are separated by a byte holding the drawing's number.
    if (ArtU16(data, at + 2) < OfficeArt::kDggContainer) {
      ++at;
      continue;
    }
    const std::optional<TArtRecord> record = ArtRecordAt(data, at);
    // A record that overruns the data ends the parse, but what was gathered before it is kept.
    if (!record) break;
    if (record->Type == OfficeArt::kDggContainer) {
      ForEachArtRecord(record->Body, [&](const TArtRecord& child) {
        if (child.Type != OfficeArt::kBStoreContainer) return true;
        ForEachArtRecord(child.Body, [&](const TArtRecord& entry) {
          // Entries of other types take no place in the list, so positions count store entries
          // alone.
          if (entry.Type == OfficeArt::kBse) group.StoreEntries.push_back(entry.Body);
          return true;
        });
        return true;
      });
    } else if (record->Type == OfficeArt::kDgContainer) {
      ReadArtShapeGroup(record->Body, 0, ordinal, group);
    }
    at += OfficeArt::kHeaderSize + record->Body.size();
  }
  return group;
}

std::optional<TArtStoreEntry> ReadArtStoreEntry(std::string_view body) {
  if (body.size() < kArtStoreEntrySize) return std::nullopt;
  TArtStoreEntry entry;
  entry.Size = ArtU32(body, 20);
  entry.DelayOffset = ArtU32(body, 28);
  // The name length is in two-byte units: a value of 5 means 10 bytes, so the embedded part starts
  // at 46. The clamp below gives an empty view when the name claims more than the body holds,
  // where substr would throw.
  const uint64_t nameBytes = uint64_t{static_cast<uint8_t>(body[33])} * 2;
  entry.Embedded = body.substr(std::min<uint64_t>(kArtStoreEntrySize + nameBytes, body.size()));
  return entry;
}

// Early returns leave `picture` untouched; only the final check for empty data can give NoPicture
// after its fields were written.
TArtPictureResult DecodeArtBlip(std::string_view space, TArtPicture& picture) {
  const std::optional<TArtRecord> record = ArtRecordAt(space, 0);
  if (!record) return TArtPictureResult::NoPicture;
  uint16_t singleUid = 0;
  bool tagByte = true;
  switch (record->Type) {
    case OfficeArt::kBlipEmf: singleUid = OfficeArt::kSingleUidEmf; tagByte = false; break;
    case OfficeArt::kBlipWmf: singleUid = OfficeArt::kSingleUidWmf; tagByte = false; break;
    case OfficeArt::kBlipJpeg: singleUid = OfficeArt::kSingleUidJpeg; break;
    case OfficeArt::kBlipPng: singleUid = OfficeArt::kSingleUidPng; break;
    case OfficeArt::kBlipDib: singleUid = OfficeArt::kSingleUidDib; break;
    default: return TArtPictureResult::NoPicture;
  }
  // Each kind has a one-identifier instance and the next value for two identifiers.
  const uint16_t instanceBase = record->Instance & 0xFFFE;
  const bool known = instanceBase == singleUid || (record->Type == OfficeArt::kBlipJpeg && instanceBase == kArtCmykJpeg);
  // An instance that matches no known value is read as having two identifiers.
  const bool twoUids = !known || (record->Instance & 1u) != 0;
  const std::string_view body = space.substr(OfficeArt::kHeaderSize);
  // The tag byte is present only in the bitmap kinds: their data starts at 17 or 33, that of
  // metafiles at 16 or 32.
  const uint64_t dataAt = kArtUidSize * (twoUids ? 2 : 1) + (tagByte ? 1 : 0);
  if (dataAt > body.size()) return TArtPictureResult::NoPicture;
  std::string_view data = body.substr(dataAt);
  switch (record->Type) {
    case OfficeArt::kBlipEmf:
    case OfficeArt::kBlipWmf: {
      if (data.size() < kArtMetafileHeaderSize) return TArtPictureResult::NoPicture;
      // The compression mark is at offset 32 of the metafile header, so it must be read before the
      // header is cut off. Any other value means the bytes are copied as they are.
      const bool deflated = static_cast<uint8_t>(data[32]) == kArtMetafileDeflated;
      data.remove_prefix(kArtMetafileHeaderSize);
      if (deflated) {
        std::optional<Bytes> inflated = InflateArtMetafile(data);
        if (!inflated) return TArtPictureResult::Damaged;
        picture.Data = std::move(*inflated);
      } else {
        picture.Data.assign(data);
      }
      picture.Kind = TPictureKind::Metafile;
      picture.Wmf = record->Type == OfficeArt::kBlipWmf;
      break;
    }
    case OfficeArt::kBlipJpeg:
      picture.Kind = TPictureKind::Jpeg;
      picture.Data.assign(data);
      break;
    case OfficeArt::kBlipPng:
      picture.Kind = TPictureKind::Png;
      picture.Data.assign(data);
      break;
    // Only the DIB kind gets here, as the first switch turned the others away. It is stored as PNG
    // after conversion.
    default: {
      std::optional<Bytes> png = BitmapPictureToPng(data);
      if (!png) return TArtPictureResult::NoPicture;
      picture.Kind = TPictureKind::Png;
      picture.Data = std::move(*png);
      break;
    }
  }
  return picture.Data.empty() ? TArtPictureResult::NoPicture : TArtPictureResult::Picture;
}

}  // namespace qlx
