// Where a reader's bytes come from: a small interface that hands out the next bytes of the
// input in order, with a source over memory and one over a kept-open file. The input buffer
// (InputBuffer.h) reads through it; a deciphering source can wrap another source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qlx {

namespace platform {
class TFileHandle;
}

class TInputSource {
 public:
  virtual ~TInputSource() = default;
  // Reads up to `max` bytes into `dest`: the number read, which may be fewer than asked and
  // is 0 only at the end of the input; nullopt when reading failed.
  virtual std::optional<size_t> Read(uint8_t* dest, size_t max) = 0;
};

// Bytes held by the caller, which outlive the source. At most `chunk` bytes are handed out per
// read (0: no limit), so a test can feed a reader in small pieces.
class TMemorySource : public TInputSource {
 public:
  explicit TMemorySource(std::string_view data, size_t chunk = 0) : Data(data), Chunk(chunk) {}
  std::optional<size_t> Read(uint8_t* dest, size_t max) override;

 private:
  std::string_view Data;
  size_t Chunk;
  size_t Next = 0;
};

// Reads a file sequentially from `start`, without taking the handle's ownership: the document
// keeps the file open (and locked) after the read.
class TFileSource : public TInputSource {
 public:
  explicit TFileSource(const platform::TFileHandle& file, uint64_t start = 0) : File(file), Offset(start) {}
  std::optional<size_t> Read(uint8_t* dest, size_t max) override;

 private:
  const platform::TFileHandle& File;
  uint64_t Offset;
};

}  // namespace qlx
