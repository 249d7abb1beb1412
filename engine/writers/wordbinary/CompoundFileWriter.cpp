#include "engine/writers/wordbinary/CompoundFileWriter.h"

#include "engine/readers/wordbinary/CompoundFile.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace qlx {

namespace {

constexpr uint32_t kCfwSectorSize = 1u << CompoundLayout::kSectorShift;
constexpr uint32_t kCfwMiniSize = 1u << CompoundLayout::kMiniShift;
constexpr uint32_t kCfwIdsPerSector = kCfwSectorSize / 4;
constexpr uint8_t kCfwBlack = 1;
constexpr uint8_t kCfwRed = 0;

void PutLe16(Bytes& out, size_t at, uint16_t v) {
  out[at] = static_cast<char>(v & 0xFF);
  out[at + 1] = static_cast<char>(v >> 8);
}

void PutLe32(Bytes& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

uint32_t SectorsFor(uint64_t bytes, uint32_t unit) { return static_cast<uint32_t>((bytes + unit - 1) / unit); }

char16_t UpperAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

// The storage orders siblings by name length first, then by the names' upper-case units.
bool CfwNameBefore(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return a.size() < b.size();
  for (size_t i = 0; i < a.size(); ++i) {
    const char16_t x = UpperAscii(static_cast<unsigned char>(a[i]));
    const char16_t y = UpperAscii(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y;
  }
  return false;
}

struct TCfwEntry {
  std::string Name;
  uint8_t Type = CompoundLayout::kStreamEntry;
  uint8_t Colour = kCfwBlack;
  uint32_t Left = CompoundLayout::kNoStream, Right = CompoundLayout::kNoStream, Child = CompoundLayout::kNoStream;
  uint32_t Start = CompoundLayout::kEndOfChain;
  uint64_t Size = 0;
};

// Links the sorted siblings [first, last) into a balanced tree and returns its root. Halving
// keeps every empty link on the two deepest levels; painting the deepest level red then gives
// every path the same number of black entries, as a red-black tree requires.
uint32_t LinkBalanced(std::vector<TCfwEntry>& entries, const std::vector<uint32_t>& order, size_t first, size_t last,
                      int depth, int deepest) {
  if (first >= last) return CompoundLayout::kNoStream;
  const size_t middle = first + (last - first) / 2;
  TCfwEntry& entry = entries[order[middle]];
  entry.Left = LinkBalanced(entries, order, first, middle, depth + 1, deepest);
  entry.Right = LinkBalanced(entries, order, middle + 1, last, depth + 1, deepest);
  entry.Colour = depth == deepest && depth > 0 ? kCfwRed : kCfwBlack;
  return order[middle];
}

int TreeDepth(size_t count) {
  int depth = -1;
  while (count > 0) {
    ++depth;
    count /= 2;
  }
  return depth;
}

void WriteEntry(Bytes& out, size_t at, const TCfwEntry& e) {
  const size_t units = std::min(e.Name.size(), CompoundLayout::kMaxNameUnits);
  for (size_t i = 0; i < units; ++i) PutLe16(out, at + i * 2, static_cast<unsigned char>(e.Name[i]));
  PutLe16(out, at + 0x40, static_cast<uint16_t>((units + 1) * 2));
  out[at + 0x42] = static_cast<char>(e.Type);
  out[at + 0x43] = static_cast<char>(e.Colour);
  PutLe32(out, at + 0x44, e.Left);
  PutLe32(out, at + 0x48, e.Right);
  PutLe32(out, at + 0x4C, e.Child);
  PutLe32(out, at + 0x74, e.Start);
  PutLe32(out, at + 0x78, static_cast<uint32_t>(e.Size));
}

}  // namespace

void TCompoundFileWriter::SetStream(std::string_view name, Bytes data) { Stream(name) = std::move(data); }

Bytes& TCompoundFileWriter::Stream(std::string_view name) {
  for (TStream& s : Streams)
    if (s.Name == name) return s.Data;
  Streams.push_back({std::string(name.substr(0, CompoundLayout::kMaxNameUnits)), {}});
  return Streams.back().Data;
}

bool TCompoundFileWriter::HasStream(std::string_view name) const {
  return std::any_of(Streams.begin(), Streams.end(), [&](const TStream& s) { return s.Name == name; });
}

Bytes TCompoundFileWriter::Build() const {
  using namespace CompoundLayout;
  // Directory entries: the root, then the streams in the order they were added.
  std::vector<TCfwEntry> entries(1);
  entries[0].Name = "Root Entry";
  entries[0].Type = kRootEntry;
  for (const TStream& s : Streams) {
    TCfwEntry e;
    e.Name = s.Name;
    e.Size = s.Data.size();
    entries.push_back(e);
  }

  // Small streams go into the mini stream, each starting on a 64-byte boundary.
  Bytes mini;
  std::vector<uint32_t> miniFat;
  for (size_t i = 0; i < Streams.size(); ++i) {
    const Bytes& data = Streams[i].Data;
    if (data.empty() || data.size() >= kMiniCutoff) continue;
    const uint32_t first = static_cast<uint32_t>(miniFat.size());
    const uint32_t count = SectorsFor(data.size(), kCfwMiniSize);
    for (uint32_t k = 0; k < count; ++k) miniFat.push_back(k + 1 < count ? first + k + 1 : kEndOfChain);
    entries[i + 1].Start = first;
    mini += data;
    mini.resize(size_t{miniFat.size()} * kCfwMiniSize, '\0');
  }

  // Regular sectors in file order: large streams, the mini stream, the mini table, the
  // directory; then the allocation table and the sectors that list it beyond the header's 109.
  std::vector<uint32_t> fat;
  auto allocate = [&](uint32_t count) -> uint32_t {
    if (count == 0) return kEndOfChain;
    const uint32_t first = static_cast<uint32_t>(fat.size());
    for (uint32_t k = 0; k < count; ++k) fat.push_back(k + 1 < count ? first + k + 1 : kEndOfChain);
    return first;
  };
  for (size_t i = 0; i < Streams.size(); ++i)
    if (Streams[i].Data.size() >= kMiniCutoff) entries[i + 1].Start = allocate(SectorsFor(Streams[i].Data.size(), kCfwSectorSize));
  entries[0].Start = allocate(SectorsFor(mini.size(), kCfwSectorSize));
  entries[0].Size = mini.size();
  const uint32_t miniFatSectors = SectorsFor(uint64_t{miniFat.size()} * 4, kCfwSectorSize);
  const uint32_t miniFatStart = allocate(miniFatSectors);
  const uint32_t dirSectors = SectorsFor(uint64_t{entries.size()} * kEntrySize, kCfwSectorSize);
  const uint32_t dirStart = allocate(dirSectors);

  // The allocation table covers itself and the DIFAT sectors too: grow both until they fit.
  uint32_t fatSectors = 0, difatSectors = 0;
  for (;;) {
    const uint64_t total = fat.size() + fatSectors + difatSectors;
    const uint32_t needFat = SectorsFor(total * 4, kCfwSectorSize);
    const uint32_t needDifat =
        needFat > kHeaderDifatCount ? SectorsFor(needFat - kHeaderDifatCount, kCfwIdsPerSector - 1) : 0;
    if (needFat == fatSectors && needDifat == difatSectors) break;
    fatSectors = needFat;
    difatSectors = needDifat;
  }
  const uint32_t fatStart = static_cast<uint32_t>(fat.size());
  for (uint32_t k = 0; k < fatSectors; ++k) fat.push_back(kFatSector);
  const uint32_t difatStart = static_cast<uint32_t>(fat.size());
  for (uint32_t k = 0; k < difatSectors; ++k) fat.push_back(kDifatSector);
  fat.resize(size_t{fatSectors} * kCfwIdsPerSector, kFreeSector);

  // The root's children as a balanced tree ordered by name.
  std::vector<uint32_t> order;
  for (uint32_t i = 1; i < entries.size(); ++i) order.push_back(i);
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return CfwNameBefore(entries[a].Name, entries[b].Name); });
  entries[0].Child = LinkBalanced(entries, order, 0, order.size(), 0, TreeDepth(order.size()));

  const uint32_t sectorCount = difatStart + difatSectors;
  Bytes out(kHeaderSize + size_t{sectorCount} * kCfwSectorSize, '\0');
  auto sectorAt = [](uint32_t sector) { return kHeaderSize + size_t{sector} * kCfwSectorSize; };

  // Header.
  std::memcpy(out.data(), kSignature, kCompoundSignatureSize);
  PutLe16(out, 0x18, 0x003E);  // minor version
  PutLe16(out, 0x1A, 0x0003);  // major version 3: 512-byte sectors
  PutLe16(out, 0x1C, 0xFFFE);  // little-endian
  PutLe16(out, 0x1E, static_cast<uint16_t>(kSectorShift));
  PutLe16(out, 0x20, static_cast<uint16_t>(kMiniShift));
  PutLe32(out, 0x2C, fatSectors);
  PutLe32(out, 0x30, dirStart);
  PutLe32(out, 0x38, kMiniCutoff);
  PutLe32(out, 0x3C, miniFatSectors ? miniFatStart : kEndOfChain);
  PutLe32(out, 0x40, miniFatSectors);
  PutLe32(out, 0x44, difatSectors ? difatStart : kEndOfChain);
  PutLe32(out, 0x48, difatSectors);
  for (uint32_t i = 0; i < kHeaderDifatCount; ++i)
    PutLe32(out, 0x4C + size_t{i} * 4, i < fatSectors ? fatStart + i : kFreeSector);

  // Stream data, the mini stream and its table.
  for (size_t i = 0; i < Streams.size(); ++i)
    if (Streams[i].Data.size() >= kMiniCutoff)
      std::memcpy(out.data() + sectorAt(entries[i + 1].Start), Streams[i].Data.data(), Streams[i].Data.size());
  if (!mini.empty()) std::memcpy(out.data() + sectorAt(entries[0].Start), mini.data(), mini.size());
  for (size_t k = 0; k < size_t{miniFatSectors} * kCfwIdsPerSector; ++k)
    PutLe32(out, sectorAt(miniFatStart) + k * 4, k < miniFat.size() ? miniFat[k] : kFreeSector);

  // Directory: its sectors are filled with empty entries after the real ones.
  for (size_t i = 0; i < size_t{dirSectors} * (kCfwSectorSize / kEntrySize); ++i) {
    const size_t at = sectorAt(dirStart) + i * kEntrySize;
    if (i < entries.size()) {
      WriteEntry(out, at, entries[i]);
    } else {
      PutLe32(out, at + 0x44, kNoStream);
      PutLe32(out, at + 0x48, kNoStream);
      PutLe32(out, at + 0x4C, kNoStream);
    }
  }

  // Allocation table, and the DIFAT sectors that list its sectors beyond the first 109.
  for (size_t k = 0; k < fat.size(); ++k) PutLe32(out, sectorAt(fatStart) + k * 4, fat[k]);
  for (uint32_t d = 0; d < difatSectors; ++d) {
    const size_t at = sectorAt(difatStart + d);
    for (uint32_t k = 0; k < kCfwIdsPerSector - 1; ++k) {
      const uint64_t index = kHeaderDifatCount + uint64_t{d} * (kCfwIdsPerSector - 1) + k;
      PutLe32(out, at + size_t{k} * 4, index < fatSectors ? fatStart + static_cast<uint32_t>(index) : kFreeSector);
    }
    PutLe32(out, at + size_t{kCfwIdsPerSector - 1} * 4, d + 1 < difatSectors ? difatStart + d + 1 : kEndOfChain);
  }
  return out;
}

}  // namespace qlx
