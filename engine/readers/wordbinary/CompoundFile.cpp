#include "engine/readers/wordbinary/CompoundFile.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace qlx {

namespace {

// Real directories hold a few dozen entries; 4 MB is 32,768 of them.
constexpr size_t kMaxDirectorySize = 4u << 20;

char16_t FoldAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

bool SameName(const std::u16string& a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

bool HasCompoundFileSignature(std::string_view head) {
  return head.size() >= kCompoundSignatureSize && std::memcmp(head.data(), CompoundLayout::kSignature, kCompoundSignatureSize) == 0;
}

std::optional<TCompoundFile> TCompoundFile::Open(const TProbeInput& input) {
  std::array<uint8_t, CompoundLayout::kHeaderSize> h{};
  if (!input.ReadAt(0, h.data(), h.size())) return std::nullopt;
  if (std::memcmp(h.data(), CompoundLayout::kSignature, kCompoundSignatureSize) != 0) return std::nullopt;
  TCompoundFile file(input);
  file.SectorShift = ReadLe16(h.data() + 0x1E);
  file.MiniShift = ReadLe16(h.data() + 0x20);
  if ((file.SectorShift != 9 && file.SectorShift != 12) || file.MiniShift != 6) return std::nullopt;
  file.FatSectors = ReadLe32(h.data() + 0x2C);
  file.FirstDirSector = ReadLe32(h.data() + 0x30);
  file.MiniCutoff = ReadLe32(h.data() + 0x38);
  file.FirstMiniFatSector = ReadLe32(h.data() + 0x3C);
  file.FirstDifatSector = ReadLe32(h.data() + 0x44);
  const uint64_t sectors = (input.Size() >> file.SectorShift);  // the header takes the first one
  file.SectorCount = static_cast<uint32_t>(std::min<uint64_t>(sectors, CompoundLayout::kMaxRegularSector));
  if (file.SectorCount == 0 || !file.ReadFatSectorIds() || !file.ReadDirectory()) return std::nullopt;
  const auto root = file.Entry(0);
  if (!root || root->Type != CompoundLayout::kRootEntry) return std::nullopt;
  file.Root = *root;
  return file;
}

// The sectors of the allocation table: the first 109 are listed in the header, the rest in
// a chain of DIFAT sectors whose last entry links to the next one. A table cannot have more
// sectors than the file.
bool TCompoundFile::ReadFatSectorIds() {
  const uint32_t count = std::min(FatSectors, SectorCount);
  FatSectorIds.reserve(count);
  for (uint32_t i = 0; i < std::min(count, CompoundLayout::kHeaderDifatCount); ++i) {
    std::array<uint8_t, 4> id{};
    if (!Input->ReadAt(0x4C + uint64_t{i} * 4, id.data(), id.size())) return false;
    FatSectorIds.push_back(ReadLe32(id.data()));
  }
  const uint32_t perSector = (1u << SectorShift) / 4 - 1;
  std::string block(size_t{1} << SectorShift, '\0');
  uint32_t sector = FirstDifatSector;
  for (uint32_t steps = 0; FatSectorIds.size() < count; ++steps) {
    if (sector >= SectorCount || steps >= SectorCount) return false;
    if (!Input->ReadAt(SectorOffset(sector), block.data(), block.size())) return false;
    const auto* ids = reinterpret_cast<const uint8_t*>(block.data());
    for (uint32_t i = 0; i < perSector && FatSectorIds.size() < count; ++i) FatSectorIds.push_back(ReadLe32(ids + i * 4));
    sector = ReadLe32(ids + uint64_t{perSector} * 4);
  }
  return true;
}

// The directory is read whole once: the tree walk looks entries up by number.
bool TCompoundFile::ReadDirectory() {
  const uint32_t sectorSize = 1u << SectorShift;
  uint32_t sector = FirstDirSector;
  for (uint32_t steps = 0; sector <= CompoundLayout::kMaxRegularSector; ++steps) {
    if (sector >= SectorCount || steps >= SectorCount || Directory.size() >= kMaxDirectorySize) return false;
    const size_t at = Directory.size();
    Directory.resize(at + sectorSize);
    if (!Input->ReadAt(SectorOffset(sector), Directory.data() + at, sectorSize)) return false;
    const auto next = NextSector(sector);
    if (!next) return false;
    sector = *next;
  }
  return sector == CompoundLayout::kEndOfChain;
}

std::optional<uint32_t> TCompoundFile::NextSector(uint32_t sector) const {
  const uint32_t perSector = (1u << SectorShift) / 4;
  const uint32_t index = sector / perSector;
  if (index >= FatSectorIds.size() || FatSectorIds[index] >= SectorCount) return std::nullopt;
  std::array<uint8_t, 4> next{};
  if (!Input->ReadAt(SectorOffset(FatSectorIds[index]) + uint64_t{sector % perSector} * 4, next.data(), next.size())) {
    return std::nullopt;
  }
  return ReadLe32(next.data());
}

// The sectors of a regular chain in order, at most `limit` of them, up to its end mark. A
// sector beyond the file, a free or special mark inside the chain, or a sector met twice (a
// loop) makes the chain unusable.
std::optional<std::vector<uint32_t>> TCompoundFile::RegularChain(uint32_t start, uint64_t limit) const {
  std::vector<uint32_t> chain;
  std::vector<bool> seen(SectorCount, false);
  uint32_t sector = start;
  while (chain.size() < limit && sector != CompoundLayout::kEndOfChain) {
    if (sector >= SectorCount || seen[sector]) return std::nullopt;
    seen[sector] = true;
    chain.push_back(sector);
    if (chain.size() == limit) break;
    const auto next = NextSector(sector);
    if (!next) return std::nullopt;
    sector = *next;
  }
  return chain;
}

bool TCompoundFile::ReadRegular(const TEntry& entry, uint8_t* dest, size_t count) const {
  const uint32_t sectorSize = 1u << SectorShift;
  const uint64_t needed = (uint64_t{count} + sectorSize - 1) >> SectorShift;
  const auto chain = RegularChain(entry.Start, needed);
  if (!chain || chain->size() < needed) return false;
  for (const uint32_t sector : *chain) {
    const size_t part = std::min<size_t>(count, sectorSize);
    if (!Input->ReadAt(SectorOffset(sector), dest, part)) return false;
    dest += part;
    count -= part;
  }
  return true;
}

// Small streams live in 64-byte sectors inside the root entry's stream, chained by the mini
// allocation table, which is itself a regular stream. Both chains are collected first, so a
// loop in either is found before a byte is copied.
bool TCompoundFile::ReadMini(const TEntry& entry, uint8_t* dest, size_t count) const {
  const uint32_t sectorSize = 1u << SectorShift;
  const uint32_t miniSize = 1u << MiniShift;
  if (Root.Size > Input->Size()) return false;
  const uint64_t miniCount = Root.Size >> MiniShift;
  const auto rootChain = RegularChain(Root.Start, (Root.Size + sectorSize - 1) >> SectorShift);
  // The mini table needs four bytes per mini sector of the root stream.
  const auto tableChain = RegularChain(FirstMiniFatSector, ((miniCount * 4) + sectorSize - 1) >> SectorShift);
  if (!rootChain || !tableChain) return false;
  auto nextMini = [&](uint32_t sector) -> std::optional<uint32_t> {
    const uint64_t at = uint64_t{sector} * 4;
    if ((at >> SectorShift) >= tableChain->size()) return std::nullopt;
    std::array<uint8_t, 4> next{};
    if (!Input->ReadAt(SectorOffset((*tableChain)[at >> SectorShift]) + (at & (sectorSize - 1)), next.data(), 4))
      return std::nullopt;
    return ReadLe32(next.data());
  };
  std::vector<bool> seen(static_cast<size_t>(miniCount), false);
  uint32_t sector = entry.Start;
  while (count > 0) {
    if (sector >= miniCount || seen[sector]) return false;
    seen[sector] = true;
    const uint64_t at = uint64_t{sector} << MiniShift;
    if ((at >> SectorShift) >= rootChain->size()) return false;
    const size_t part = std::min<size_t>(count, miniSize);
    if (!Input->ReadAt(SectorOffset((*rootChain)[at >> SectorShift]) + (at & (sectorSize - 1)), dest, part)) return false;
    dest += part;
    count -= part;
    if (count > 0) {
      const auto next = nextMini(sector);
      if (!next) return false;
      sector = *next;
    }
  }
  return true;
}

std::optional<TCompoundFile::TEntry> TCompoundFile::Entry(uint32_t id) const {
  if (id >= Directory.size() / CompoundLayout::kEntrySize) return std::nullopt;
  const auto* e = reinterpret_cast<const uint8_t*>(Directory.data()) + size_t{id} * CompoundLayout::kEntrySize;
  TEntry entry;
  const size_t nameBytes = std::min<size_t>(ReadLe16(e + 0x40), 64);
  for (size_t i = 0; i + 1 < nameBytes; i += 2) {
    const char16_t c = ReadLe16(e + i);
    if (c == 0) break;
    entry.Name.push_back(c);
  }
  entry.Type = e[0x42];
  entry.Left = ReadLe32(e + 0x44);
  entry.Right = ReadLe32(e + 0x48);
  entry.Child = ReadLe32(e + 0x4C);
  entry.Start = ReadLe32(e + 0x74);
  entry.Size = ReadLe32(e + 0x78);
  // Files with 512-byte sectors may leave garbage in the high half of the size.
  if (SectorShift == 12) entry.Size |= uint64_t{ReadLe32(e + 0x7C)} << 32;
  return entry;
}

std::optional<TCompoundFile::TEntry> TCompoundFile::FindStream(std::string_view name) const {
  // The root's children form a tree through their left, right and child links; a damaged
  // file may link them in a cycle, so the walk visits at most as many entries as the
  // directory could hold.
  const uint64_t maxEntries = Directory.size() / CompoundLayout::kEntrySize;
  std::array<uint32_t, 64> stack{};
  size_t depth = 0;
  if (Root.Child != CompoundLayout::kNoStream) stack[depth++] = Root.Child;
  for (uint64_t visited = 0; depth > 0; ++visited) {
    if (visited > maxEntries) return std::nullopt;
    const uint32_t id = stack[--depth];
    const auto entry = Entry(id);
    if (!entry) return std::nullopt;
    if (SameName(entry->Name, name)) {
      if (entry->Type != CompoundLayout::kStreamEntry) return std::nullopt;
      return entry;
    }
    for (const uint32_t next : {entry->Left, entry->Right}) {
      if (next == CompoundLayout::kNoStream) continue;
      if (depth == stack.size()) return std::nullopt;
      stack[depth++] = next;
    }
  }
  return std::nullopt;
}

bool TCompoundFile::ReadEntry(const TEntry& entry, uint8_t* dest, size_t count) const {
  return entry.Size < MiniCutoff ? ReadMini(entry, dest, count) : ReadRegular(entry, dest, count);
}

std::optional<Bytes> TCompoundFile::ReadStreamPrefix(std::string_view name, size_t count) const {
  const auto found = FindStream(name);
  if (!found || found->Size < count) return std::nullopt;
  Bytes out(count, '\0');
  if (!ReadEntry(*found, reinterpret_cast<uint8_t*>(out.data()), count)) return std::nullopt;
  return out;
}

std::optional<Bytes> TCompoundFile::ReadStream(std::string_view name) const {
  const auto found = FindStream(name);
  // A stream's sectors all lie in the file, so a larger size is a lie; checking it first
  // keeps a forged size from asking for gigabytes before the chain walk could refuse it.
  if (!found || found->Size > Input->Size()) return std::nullopt;
  Bytes out(static_cast<size_t>(found->Size), '\0');
  if (!ReadEntry(*found, reinterpret_cast<uint8_t*>(out.data()), out.size())) return std::nullopt;
  return out;
}

}  // namespace qlx
