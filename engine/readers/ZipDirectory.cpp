#include "engine/readers/ZipDirectory.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace qlx {

namespace {

constexpr uint32_t kEndRecordSignature = 0x06054B50;
constexpr uint32_t kCentralSignature = 0x02014B50;
constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr size_t kEndRecordSize = 22;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kLocalHeaderSize = 30;
// The end record is followed by a comment of at most 65,535 bytes.
constexpr size_t kMaxCommentSize = 0xFFFF;
// A central directory larger than this is not a document package worth probing.
constexpr uint32_t kMaxDirectorySize = 64u << 20;

// The last end-of-central-directory record in the file's tail, searched backwards because
// a comment may hold anything, even the signature itself.
std::optional<std::array<uint8_t, kEndRecordSize>> FindEndRecord(const TProbeInput& input) {
  const uint64_t size = input.Size();
  if (size < kEndRecordSize) return std::nullopt;
  const size_t tail = static_cast<size_t>(std::min<uint64_t>(size, kEndRecordSize + kMaxCommentSize));
  std::string bytes(tail, '\0');
  if (!input.ReadAt(size - tail, bytes.data(), tail)) return std::nullopt;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  for (size_t at = tail - kEndRecordSize + 1; at-- > 0;) {
    if (ReadLe32(data + at) != kEndRecordSignature) continue;
    std::array<uint8_t, kEndRecordSize> record{};
    std::memcpy(record.data(), data + at, kEndRecordSize);
    return record;
  }
  return std::nullopt;
}

std::optional<Bytes> Inflate(std::string_view packed, uint32_t expected) {
  Bytes out(expected, '\0');
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return std::nullopt;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  stream.avail_in = static_cast<uInt>(packed.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = expected;
  const int result = inflate(&stream, Z_FINISH);
  const uLong produced = stream.total_out;
  inflateEnd(&stream);
  // The declared size must be exactly what the data inflate to; a stream that wants more
  // room than declared is damaged.
  if (result != Z_STREAM_END || produced != expected) return std::nullopt;
  return out;
}

}  // namespace

bool HasZipLocalHeaderSignature(std::string_view head) {
  return head.size() >= 4 && ReadLe32(reinterpret_cast<const uint8_t*>(head.data())) == kLocalSignature;
}

std::optional<TZipDirectory> TZipDirectory::Read(const TProbeInput& input) {
  const auto end = FindEndRecord(input);
  if (!end) return std::nullopt;
  const uint16_t count = ReadLe16(end->data() + 10);
  const uint32_t dirSize = ReadLe32(end->data() + 12);
  const uint32_t dirOffset = ReadLe32(end->data() + 16);
  if (dirSize > kMaxDirectorySize || dirOffset > input.Size() || dirSize > input.Size() - dirOffset) {
    return std::nullopt;
  }
  std::string dir(dirSize, '\0');
  if (!input.ReadAt(dirOffset, dir.data(), dirSize)) return std::nullopt;
  const auto* data = reinterpret_cast<const uint8_t*>(dir.data());

  TZipDirectory result;
  size_t at = 0;
  for (uint16_t i = 0; i < count; ++i) {
    if (dirSize - at < kCentralHeaderSize || ReadLe32(data + at) != kCentralSignature) return std::nullopt;
    const uint8_t* h = data + at;
    const size_t nameLen = ReadLe16(h + 28);
    const size_t extraLen = ReadLe16(h + 30);
    const size_t commentLen = ReadLe16(h + 32);
    const size_t recordLen = kCentralHeaderSize + nameLen + extraLen + commentLen;
    if (dirSize - at < recordLen) return std::nullopt;
    TZipEntry entry;
    entry.Method = ReadLe16(h + 10);
    entry.CompressedSize = ReadLe32(h + 20);
    entry.Size = ReadLe32(h + 24);
    entry.LocalHeaderOffset = ReadLe32(h + 42);
    entry.Name.assign(reinterpret_cast<const char*>(h + kCentralHeaderSize), nameLen);
    result.Items.push_back(std::move(entry));
    at += recordLen;
  }
  return result;
}

const TZipEntry* TZipDirectory::Find(std::string_view name) const {
  for (const TZipEntry& entry : Items) {
    if (entry.Name == name) return &entry;
  }
  return nullptr;
}

std::optional<Bytes> TZipDirectory::Extract(const TProbeInput& input, std::string_view name, uint32_t maxSize) const {
  const TZipEntry* entry = Find(name);
  if (!entry || entry->Size > maxSize) return std::nullopt;
  if (entry->Method != 0 && entry->Method != 8) return std::nullopt;
  std::array<uint8_t, kLocalHeaderSize> local{};
  if (!input.ReadAt(entry->LocalHeaderOffset, local.data(), local.size())) return std::nullopt;
  if (ReadLe32(local.data()) != kLocalSignature) return std::nullopt;
  // The local header's own name and extra lengths place the data; they may differ from the
  // central directory's.
  const uint64_t dataOffset =
      uint64_t{entry->LocalHeaderOffset} + kLocalHeaderSize + ReadLe16(local.data() + 26) + ReadLe16(local.data() + 28);
  if (entry->Method == 0) {
    if (entry->CompressedSize != entry->Size) return std::nullopt;
    Bytes out(entry->Size, '\0');
    if (!input.ReadAt(dataOffset, out.data(), out.size())) return std::nullopt;
    return out;
  }
  // Deflate never grows data by more than a few bytes per 16 KB block, so a compressed size
  // far above the declared size is damage, not a reason to read a huge block.
  const uint64_t packedLimit = uint64_t{maxSize} + uint64_t{maxSize} / 8 + 1024;
  if (entry->CompressedSize > packedLimit) return std::nullopt;
  Bytes packed(entry->CompressedSize, '\0');
  if (!input.ReadAt(dataOffset, packed.data(), packed.size())) return std::nullopt;
  return Inflate(packed, entry->Size);
}

}  // namespace qlx
