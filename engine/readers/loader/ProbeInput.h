// Random access to a whole input for the format tests: the zip and compound-file signatures
// sit at the end or anywhere in a file, so a test cannot work from the first block alone.
// One implementation reads memory, one reads a kept-open file without moving anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace qlx {

namespace platform {
class TFileHandle;
class TMappedFile;
}

class TProbeInput {
 public:
  virtual ~TProbeInput() = default;
  virtual uint64_t Size() const = 0;
  // True only when all `count` bytes at `offset` were read.
  virtual bool ReadAt(uint64_t offset, void* dest, size_t count) const = 0;
  // The whole input as one view, for readers that jump around in it (the zip package);
  // empty when it cannot be had. A view is valid while the input lives.
  virtual std::string_view WholeView() const = 0;
};

class TMemoryProbeInput : public TProbeInput {
 public:
  explicit TMemoryProbeInput(std::string_view data) : Data(data) {}
  uint64_t Size() const override { return Data.size(); }
  bool ReadAt(uint64_t offset, void* dest, size_t count) const override;
  std::string_view WholeView() const override { return Data; }

 private:
  std::string_view Data;
};

// The handle must outlive the probe; its size is taken once, when the probe is made.
class TFileProbeInput : public TProbeInput {
 public:
  explicit TFileProbeInput(const platform::TFileHandle& file);
  ~TFileProbeInput() override;
  uint64_t Size() const override { return FileSize; }
  bool ReadAt(uint64_t offset, void* dest, size_t count) const override;
  // Maps the file on first use; empty when the file no longer has the size it had.
  std::string_view WholeView() const override;

 private:
  const platform::TFileHandle& File;
  uint64_t FileSize = 0;
  mutable std::unique_ptr<platform::TMappedFile> Mapped;
};

// Little-endian fields of file structures.
inline uint16_t ReadLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t ReadLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace qlx
