// A read-only view of a compound file (the structured storage that Word binary documents
// live in): the streams of the root storage by name, whole or their first bytes. Chains,
// directory entries and sizes come from the file, so every walk is bounded by the number of
// sectors the file really has, and a cycle or a sector beyond the end fails the read.
#pragma once

#include "engine/readers/loader/ProbeInput.h"
#include "platform/Types.h"

#include <optional>
#include <string_view>
#include <vector>

namespace qlx {

inline constexpr size_t kCompoundSignatureSize = 8;
bool HasCompoundFileSignature(std::string_view head);

// The layout values that the reader and the writer of compound files share.
namespace CompoundLayout {
inline constexpr uint8_t kSignature[kCompoundSignatureSize] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
inline constexpr size_t kHeaderSize = 512;
inline constexpr uint32_t kHeaderDifatCount = 109;
inline constexpr uint32_t kMaxRegularSector = 0xFFFFFFFA;
inline constexpr uint32_t kDifatSector = 0xFFFFFFFC;
inline constexpr uint32_t kFatSector = 0xFFFFFFFD;
inline constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
inline constexpr uint32_t kFreeSector = 0xFFFFFFFF;
inline constexpr uint32_t kNoStream = 0xFFFFFFFF;
inline constexpr size_t kEntrySize = 128;
inline constexpr uint8_t kStreamEntry = 2;
inline constexpr uint8_t kRootEntry = 5;
inline constexpr uint32_t kMiniCutoff = 4096;
inline constexpr uint32_t kSectorShift = 9;  // 512-byte sectors (version 3)
inline constexpr uint32_t kMiniShift = 6;    // 64-byte mini sectors
// Entry names hold at most 31 UTF-16 units and their terminating zero.
inline constexpr size_t kMaxNameUnits = 31;
}  // namespace CompoundLayout

class TCompoundFile {
 public:
  // Reads the header; nullopt when the input is not a compound file of a known layout.
  static std::optional<TCompoundFile> Open(const TProbeInput& input);

  // The first `count` bytes of the stream `name` (ASCII, compared without regard to case as
  // the storage does) of the root storage; nullopt when there is no such stream, it is
  // shorter than `count`, or its chain is damaged.
  std::optional<Bytes> ReadStreamPrefix(std::string_view name, size_t count) const;
  // The whole stream `name`; nullopt when there is none, it claims more bytes than the file
  // holds, or its chain is damaged.
  std::optional<Bytes> ReadStream(std::string_view name) const;
  bool HasStream(std::string_view name) const { return FindStream(name).has_value(); }

 private:
  explicit TCompoundFile(const TProbeInput& input) : Input(&input) {}

  struct TEntry {
    uint8_t Type = 0;
    uint32_t Left = 0, Right = 0, Child = 0;
    uint32_t Start = 0;
    uint64_t Size = 0;
    std::u16string Name;
  };

  bool ReadFatSectorIds();
  bool ReadDirectory();
  std::optional<uint32_t> NextSector(uint32_t sector) const;
  std::optional<std::vector<uint32_t>> RegularChain(uint32_t start, uint64_t limit) const;
  bool ReadRegular(const TEntry& entry, uint8_t* dest, size_t count) const;
  bool ReadMini(const TEntry& entry, uint8_t* dest, size_t count) const;
  std::optional<TEntry> Entry(uint32_t id) const;
  // The stream entry of that name among the root's children.
  std::optional<TEntry> FindStream(std::string_view name) const;
  bool ReadEntry(const TEntry& entry, uint8_t* dest, size_t count) const;
  uint64_t SectorOffset(uint32_t sector) const { return (uint64_t{sector} + 1) << SectorShift; }

  const TProbeInput* Input;
  uint32_t SectorShift = 9;
  uint32_t MiniShift = 6;
  uint32_t FatSectors = 0;
  std::vector<uint32_t> FatSectorIds;  // where each part of the allocation table lives
  Bytes Directory;                     // the directory stream, read once
  uint32_t FirstDirSector = 0;
  uint32_t MiniCutoff = 4096;
  uint32_t FirstMiniFatSector = 0;
  uint32_t FirstDifatSector = 0;
  uint32_t SectorCount = 0;  // sectors that fit in the file: the bound of every walk
  TEntry Root;
};

}  // namespace qlx
