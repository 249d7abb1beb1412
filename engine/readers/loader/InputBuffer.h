// The readers' input buffer: a window on the input that the scanners read in place. A source
// is read in 64 KB blocks into one 65,571-byte buffer; the bytes not yet read move to the
// front before each refill, so a scanner always sees its look-ahead in one piece. Memory
// input is read in place, without copying.
#pragma once

#include "engine/readers/loader/InputSource.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace qlx {

inline constexpr size_t kInputBufferSize = 65571;
inline constexpr size_t kInputBlockSize = 65536;
// The last bytes of the buffer stay zero: a scanner that runs past the data meets a zero byte
// before it meets anything else.
inline constexpr size_t kInputSentinelSize = 4;
inline constexpr size_t kInputDataCapacity = kInputBufferSize - kInputSentinelSize;
// Readers refill when fewer bytes than this remain, so a token never needs a refill midway.
inline constexpr size_t kInputLookAhead = 32;

class TInputBuffer {
 public:
  TInputBuffer();
  TInputBuffer(const TInputBuffer&) = delete;
  TInputBuffer& operator=(const TInputBuffer&) = delete;

  // Reads from `source` (which must outlive the reading), starting with an empty buffer.
  void Attach(TInputSource& source);
  // Reads `data` in place; the whole input is present at once.
  void AttachMemory(std::string_view data);

  const uint8_t* Pos() const { return Cursor; }
  const uint8_t* End() const { return Limit; }
  size_t Available() const { return static_cast<size_t>(Limit - Cursor); }
  void Advance(size_t count);
  void SetPos(const uint8_t* pos);

  // The rest of the input is in the buffer (memory input always is).
  bool AtEnd() const { return InputEnded; }
  // A read failed. The input counts as ended; what was read before stays readable.
  bool Failed() const { return ReadFailed; }
  // Position of Pos() in the whole input.
  uint64_t Offset() const;

  // Moves the unread bytes to the front of the buffer and reads after them as much as fits,
  // one block at most. Pointers into the buffer are invalid afterwards. False when no byte
  // was added (the input ended, a read failed, or the buffer is full of unread bytes).
  bool Refill();
  // Refills until at least `count` bytes are unread or no more come; true when they are.
  bool Ensure(size_t count);

  // The buffer itself, for tests that check its edges.
  const uint8_t* Storage() const { return Buffer.get(); }

 private:
  std::unique_ptr<uint8_t[]> Buffer;
  TInputSource* Source = nullptr;
  const uint8_t* Start = nullptr;  // first byte of the window (the buffer, or the memory input)
  const uint8_t* Cursor = nullptr;
  const uint8_t* Limit = nullptr;
  uint64_t StartOffset = 0;  // input offset of Start
  bool InputEnded = true;
  bool ReadFailed = false;
};

}  // namespace qlx
