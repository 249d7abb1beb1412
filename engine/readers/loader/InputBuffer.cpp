/*
 * Keeps a window of unread bytes over either a source, copied in by blocks, or memory read in
 * place. Start, Cursor and Limit bound the window, and StartOffset ties it to the whole input.
 * Scanners move Cursor, while Ensure calls Refill until enough bytes are there.
 */
#include "engine/readers/loader/InputBuffer.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace qlx {

TInputBuffer::TInputBuffer() : Buffer(new uint8_t[kInputBufferSize]()) {
  Start = Cursor = Limit = Buffer.get();
}

void TInputBuffer::Attach(TInputSource& source) {
  Source = &source;
  Start = Cursor = Limit = Buffer.get();
  StartOffset = 0;
  InputEnded = false;
  ReadFailed = false;
}

void TInputBuffer::AttachMemory(std::string_view data) {
  Source = nullptr;
  Start = Cursor = reinterpret_cast<const uint8_t*>(data.data());
  Limit = Cursor + data.size();
  StartOffset = 0;
  InputEnded = true;
  ReadFailed = false;
}

void TInputBuffer::Advance(size_t count) {
  assert(count <= Available() && "advancing past the bytes in the buffer");
  Cursor += count;
}

void TInputBuffer::SetPos(const uint8_t* pos) {
  assert(pos >= Start && pos <= Limit && "position outside the buffer");
  Cursor = pos;
}

uint64_t TInputBuffer::Offset() const { return StartOffset + static_cast<uint64_t>(Cursor - Start); }

bool TInputBuffer::Refill() {
  if (InputEnded || Source == nullptr) return false;
  uint8_t* const data = Buffer.get();
  // With a tail of 32 bytes the room is 65567 - 32 = 65535, one byte short of a block.
  const size_t tail = Available();
  // Has to run before the pointers are reset, while Cursor - Start still gives the bytes consumed.
  StartOffset += static_cast<uint64_t>(Cursor - Start);
  std::memmove(data, Cursor, tail);
  // The room left after the unread tail bounds the read, whatever the tail's size: a full
  // block read after a tail of more than the spare bytes would run past the buffer.
  const size_t wanted = std::min(kInputBlockSize, kInputDataCapacity - tail);
  size_t got = 0;
  // A source may deliver less than asked, so one refill can take several reads.
  while (got < wanted) {
    const auto count = Source->Read(data + tail + got, wanted - got);
    if (!count) {
      ReadFailed = true;
      InputEnded = true;
      break;
    }
    if (*count == 0) {
      InputEnded = true;
      break;
    }
    got += std::min(*count, wanted - got);
  }
  Start = Cursor = data;
  Limit = data + tail + got;
  return got > 0;
}

bool TInputBuffer::Ensure(size_t count) {
  // For a source, a count above the data capacity ends in false, since a full buffer leaves Refill
  // no room.
  while (Available() < count)
    if (!Refill()) return false;
  return true;
}

}  // namespace qlx
