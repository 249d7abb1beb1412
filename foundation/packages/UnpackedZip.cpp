#include "foundation/packages/UnpackedZip.h"

#include "foundation/packages/Crc32.h"
#include "platform/CodePages.h"
#include "platform/Files.h"
#include "platform/Locale.h"
#include "platform/MappedFile.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <zlib.h>

namespace qlx {

namespace {

constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr uint32_t kCentralSignature = 0x02014B50;
constexpr uint32_t kEndSignature = 0x06054B50;
constexpr size_t kEndRecordSize = 22;
constexpr size_t kMaxCommentSize = 0xFFFF;
constexpr int kLegacyNameCodePage = 437;

// Bounds-checked little-endian reads: every access to the archive goes through these.
struct TReader {
  std::string_view Bytes;
  bool Has(uint64_t offset, uint64_t size) const { return offset <= Bytes.size() && size <= Bytes.size() - offset; }
  uint16_t U16(size_t at) const {
    return static_cast<uint16_t>(static_cast<uint8_t>(Bytes[at]) | static_cast<uint8_t>(Bytes[at + 1]) << 8);
  }
  uint32_t U32(size_t at) const { return U16(at) | static_cast<uint32_t>(U16(at + 2)) << 16; }
};

// The end record is the last one whose comment fits exactly or within the file; a comment
// may itself contain the signature, so the search runs backwards from the end.
std::optional<size_t> FindEndRecord(const TReader& r) {
  if (r.Bytes.size() < kEndRecordSize) return std::nullopt;
  const size_t last = r.Bytes.size() - kEndRecordSize;
  const size_t first = last > kMaxCommentSize ? last - kMaxCommentSize : 0;
  for (size_t at = last + 1; at-- > first;) {
    if (r.U32(at) == kEndSignature && at + kEndRecordSize + r.U16(at + 20) <= r.Bytes.size()) return at;
  }
  return std::nullopt;
}

bool IsLink(uint16_t madeBy, uint32_t externalAttributes) {
  constexpr uint16_t kUnixHost = 3;
  return (madeBy >> 8) == kUnixHost && ((externalAttributes >> 16) & 0xF000) == 0xA000;
}

// Collation breaks ties between case variants, so lookups order and match on folded case.
bool LessIgnoringCase(StringView a, StringView b) { return platform::ToLower(a) < platform::ToLower(b); }

}  // namespace

bool IsSafeZipEntryName(StringView name) {
  if (name.empty() || name.front() == u'/') return false;
  // A drive-qualified name ("C:...") is absolute where such names mean anything.
  if (name.size() >= 2 && name[1] == u':') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find(u'/', start);
    if (end == StringView::npos) end = name.size();
    if (name.substr(start, end - start) == u"..") return false;
    start = end + 1;
  }
  return std::none_of(name.begin(), name.end(), [](char16_t c) { return c < 0x20 || c == 0x7F; });
}

TUnpackedZip::TUnpackedZip(const String& path, const String& folderPrefix) {
  auto mapped = std::make_unique<platform::TMappedFile>(platform::TMappedFile::Open(path));
  if (!mapped->IsOpen()) return;
  Mapped_ = std::move(mapped);
  List(Mapped_->View(), folderPrefix);
}

TUnpackedZip::TUnpackedZip(std::string_view data, const String& folderPrefix) { List(data, folderPrefix); }

TUnpackedZip::~TUnpackedZip() = default;

void TUnpackedZip::List(std::string_view archive, const String& prefix) {
  const TReader r{archive};
  if (!r.Has(0, 4) || r.U32(0) != kLocalSignature) return;
  const auto end = FindEndRecord(r);
  if (!end) return;
  const uint32_t announced = r.U16(*end + 10);
  size_t at = r.U32(*end + 16);
  // Each record takes at least 46 bytes, which bounds what a forged count can reserve.
  Entries_.reserve(std::min<size_t>(announced, archive.size() / 46));
  for (uint32_t n = 0; n < announced; ++n) {
    if (!r.Has(at, 46) || r.U32(at) != kCentralSignature) break;
    const uint16_t madeBy = r.U16(at + 4);
    const uint16_t flags = r.U16(at + 8);
    const uint16_t method = r.U16(at + 10);
    if ((flags & 1) || (method != 0 && method != 8)) break;
    const uint32_t crc = r.U32(at + 16);
    const uint32_t compressed = r.U32(at + 20);
    const uint32_t uncompressed = r.U32(at + 24);
    const uint32_t external = r.U32(at + 38);
    const uint32_t local = r.U32(at + 42);
    const size_t next = at + 46 + size_t{r.U16(at + 28)} + r.U16(at + 30) + r.U16(at + 32);
    if (!r.Has(local, 30) || r.U32(local) != kLocalSignature) break;
    const size_t nameLength = r.U16(local + 26);
    const size_t dataStart = local + 30 + nameLength + r.U16(local + 28);
    if (!r.Has(local + 30, nameLength) || !r.Has(dataStart, compressed)) break;
    at = next;
    if (n + 1 == announced) DirectoryComplete_ = true;

    const std::string_view rawName = archive.substr(local + 30, nameLength);
    String name = (flags & 0x0800) ? platform::Utf8ToUtf16(rawName) : platform::DecodeCodePage(kLegacyNameCodePage, rawName);
    std::replace(name.begin(), name.end(), u'\\', u'/');
    // Folders, empty files, links, names that could leave the target folder, claimed sizes
    // past the cap, and stored entries whose two sizes disagree are not listed.
    ++LeftOut_;
    if (name.empty() || name.back() == u'/' || uncompressed == 0) continue;
    if (!IsSafeZipEntryName(name) || IsLink(madeBy, external)) continue;
    if (uncompressed > kMaxZipEntrySize || (method == 0 && compressed != uncompressed)) continue;
    // Deflate cannot expand data more than about 1032 to 1; a larger claim is a lie that
    // would only make the reader allocate for nothing.
    if (method == 8 && uncompressed > uint64_t{compressed} * 1032 + 64) continue;
    --LeftOut_;

    TZipEntry entry;
    entry.Name = prefix + name;
    entry.Data = archive.substr(dataStart, compressed);
    entry.UncompressedSize = uncompressed;
    entry.Crc = crc;
    entry.Deflated = method != 0;
    entry.UnixMode = (madeBy >> 8) == 3 ? external >> 16 : 0;
    Entries_.push_back(std::move(entry));
  }
  if (announced == 0) DirectoryComplete_ = true;
  std::stable_sort(Entries_.begin(), Entries_.end(), [](const TZipEntry& a, const TZipEntry& b) {
    const String la = platform::ToLower(a.Name), lb = platform::ToLower(b.Name);
    return la != lb ? la < lb : platform::CompareStrings(a.Name, b.Name, false) < 0;
  });
}

TZipEntry* TUnpackedZip::Find(StringView name) {
  auto it = std::lower_bound(Entries_.begin(), Entries_.end(), name,
                             [](const TZipEntry& e, StringView n) { return LessIgnoringCase(e.Name, n); });
  if (it == Entries_.end() || platform::ToLower(it->Name) != platform::ToLower(name)) return nullptr;
  return &*it;
}

namespace {

constexpr size_t kZipInflateBlock = size_t{1} << 20;

bool ExpandsImplausibly(uint64_t produced, uint64_t consumed) {
  return produced > kZipExpansionFloor && produced > consumed * kMaxZipExpansion;
}

// Inflates the entry's stream into the room `grow` hands out: grow(done, block) makes room
// for `block` more bytes after the `done` already written and returns where they go. With
// `crc`, the bytes' CRC is taken block by block while each block is still in the cache
// instead of in a second pass over the whole part. False when the stream is damaged, expands
// implausibly or does not end exactly at the claimed size.
template <typename TGrow>
bool InflateZipStream(const TZipEntry& entry, uint32_t* crc, TGrow&& grow) {
  if (ExpandsImplausibly(entry.UncompressedSize, entry.Data.size())) return false;
  z_stream stream{};
  if (inflateInit2(&stream, -15) != Z_OK) return false;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(entry.Data.data()));
  stream.avail_in = static_cast<uInt>(entry.Data.size());
  // The output grows a block at a time, so a header that claims more than the stream holds
  // costs nothing, and the expansion so far is weighed as it runs.
  int status = Z_OK;
  while (status == Z_OK) {
    const size_t done = stream.total_out;
    if (done >= entry.UncompressedSize) break;
    const size_t block = std::min<size_t>(kZipInflateBlock, entry.UncompressedSize - done);
    char* const room = grow(done, block);
    stream.next_out = reinterpret_cast<Bytef*>(room);
    stream.avail_out = static_cast<uInt>(block);
    status = inflate(&stream, Z_NO_FLUSH);
    if (crc) *crc = UpdateCrc32(*crc, room, stream.total_out - done);
    if (ExpandsImplausibly(stream.total_out, stream.total_in)) status = Z_DATA_ERROR;
  }
  // Output left over once the claimed size is reached means the header lied about it.
  if (status == Z_OK && stream.avail_in > 0) status = inflate(&stream, Z_FINISH);
  const uLong produced = stream.total_out;
  inflateEnd(&stream);
  // The stream must end exactly at the claimed size: less is truncation.
  return status == Z_STREAM_END && produced == entry.UncompressedSize;
}

// The entry's bytes; with `crc`, their CRC as well.
std::optional<Bytes> InflateZipEntry(const TZipEntry& entry, uint32_t* crc) {
  Bytes out;
  if (!entry.Deflated) {
    if (entry.Data.size() != entry.UncompressedSize) return std::nullopt;
    out.assign(entry.Data);
    if (crc) *crc = UpdateCrc32(*crc, out.data(), out.size());
    return out;
  }
  // Room for the claimed size up to the size whose expansion is never questioned, so the
  // parts of ordinary packages are not copied as they grow; reserved room that the stream
  // does not fill is never touched.
  out.reserve(std::min<size_t>(entry.UncompressedSize, kZipExpansionFloor));
  const bool inflated = InflateZipStream(entry, crc, [&out](size_t done, size_t block) {
    out.resize(done + block);
    return out.data() + done;
  });
  if (!inflated) return std::nullopt;
  return out;
}

// As InflateZipEntry, into a block that is never cleared: the stream's output is the first
// thing written to it. The block holds the claimed size up to the size whose expansion is
// never questioned, and grows by doubling past it, so a lying header costs address space the
// stream never touches, no more.
std::optional<TZipBytes> InflateZipEntryToBlock(const TZipEntry& entry, uint32_t* crc) {
  TZipBytes out;
  if (!entry.Deflated) {
    if (entry.Data.size() != entry.UncompressedSize) return std::nullopt;
    out.Data = NewHeapBlock(entry.Data.size());
    out.Size = entry.Data.size();
    std::copy(entry.Data.begin(), entry.Data.end(), out.Data.get());
    if (crc) *crc = UpdateCrc32(*crc, out.Data.get(), out.Size);
    return out;
  }
  size_t capacity = std::min<size_t>(entry.UncompressedSize, kZipExpansionFloor);
  out.Data = NewHeapBlock(capacity);
  const bool inflated = InflateZipStream(entry, crc, [&out, &capacity, &entry](size_t done, size_t block) {
    if (done + block > capacity) {
      const size_t larger = std::min<size_t>(std::max(capacity * 2, done + block), entry.UncompressedSize);
      THeapBlock moved = NewHeapBlock(larger);
      std::copy(out.Data.get(), out.Data.get() + done, moved.get());
      out.Data = std::move(moved);
      capacity = larger;
    }
    return out.Data.get() + done;
  });
  if (!inflated) return std::nullopt;
  out.Size = entry.UncompressedSize;
  return out;
}

}  // namespace

std::optional<Bytes> TUnpackedZip::Read(const TZipEntry& entry) {
  uint32_t crc = kCrc32Initial;
  std::optional<Bytes> out = InflateZipEntry(entry, &crc);
  if (!out || crc != entry.Crc) return std::nullopt;
  return out;
}

std::optional<TZipBytes> TUnpackedZip::ReadBlock(const TZipEntry& entry) {
  uint32_t crc = kCrc32Initial;
  std::optional<TZipBytes> out = InflateZipEntryToBlock(entry, &crc);
  if (!out || crc != entry.Crc) return std::nullopt;
  return out;
}

std::optional<Bytes> TUnpackedZip::Unpack(const TZipEntry& entry) { return InflateZipEntry(entry, nullptr); }

namespace {

// What the entry claims past the expansion that is never questioned: nothing for stored
// entries and for the deflated parts and pictures of ordinary packages.
uint64_t ZipEntryExcess(const TZipEntry& entry) {
  if (!entry.Deflated) return 0;
  const uint64_t plausible = uint64_t{entry.Data.size()} * kMaxZipExpansion;
  return entry.UncompressedSize > plausible ? entry.UncompressedSize - plausible : 0;
}

}  // namespace

bool TZipSpending::Fits(const std::vector<const TZipEntry*>& entries) const {
  uint64_t spent = Spent_, excess = Excess_;
  for (const TZipEntry* entry : entries) {
    spent += entry->UncompressedSize;
    excess += ZipEntryExcess(*entry);
    if (spent > Total_ || excess > kZipPackageExcessBudget) return false;
  }
  return true;
}

bool TZipSpending::Spend(const TZipEntry& entry) {
  const uint64_t excess = ZipEntryExcess(entry);
  if (entry.UncompressedSize > Total_ - Spent_ || excess > kZipPackageExcessBudget - Excess_) return false;
  Spent_ += entry.UncompressedSize;
  Excess_ += excess;
  return true;
}

bool ExtractZipEntry(TUnpackedZip& zip, StringView name, const String& targetPath) {
  TZipEntry* entry = zip.Find(name);
  if (!entry) return false;
  if (entry->Extracted && targetPath.empty()) return true;
  const String target = targetPath.empty() ? entry->Name : targetPath;
  const std::optional<Bytes> data = TUnpackedZip::Read(*entry);
  if (!data) return false;
  const size_t slash = target.rfind(u'/');
  if (slash != String::npos && slash > 0 && !platform::CreateDirectories(target.substr(0, slash))) return false;
  if (!platform::ReplaceFileAtomically(target, *data)) return false;
  if (targetPath.empty()) entry->Extracted = true;
  return true;
}

}  // namespace qlx
