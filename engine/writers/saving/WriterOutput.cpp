#include "engine/writers/saving/WriterOutput.h"

#include "engine/writers/saving/SnapshotWrites.h"

#include "engine/writers/saving/SafeFileSave.h"
#include "foundation/packages/EncryptionManager.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace qlx {

namespace {

ISaveProgressDisplay* ProgressDisplay = nullptr;

constexpr size_t kCipherHeader = TEncryptionManager::HeaderSize;

// The part of the bytes at output positions [position, position + count) that lies past the
// cipher's header, which stays in the clear.
size_t ClearPrefix(uint64_t position, size_t count) {
  if (position >= kCipherHeader) return 0;
  return static_cast<size_t>(std::min<uint64_t>(kCipherHeader - position, count));
}

}  // namespace

ISaveProgressDisplay* InstallSaveProgressDisplay(ISaveProgressDisplay* display) {
  return std::exchange(ProgressDisplay, display);
}

TWriterOutput::TWriterOutput(TMemory& target) : Memory(&target), MemoryStart(target.Size()) {}

TWriterOutput::TWriterOutput(TSafeFileSave& file) : File(&file) { Buffer.SetSize(kBufferSize); }

void TWriterOutput::AppendToMemory(const void* data, size_t count) {
  const size_t at = Memory->Size();
  Memory->Append(data, count);
  if (!Cipher) return;
  // Memory output is enciphered as it comes: an encrypted document must never hold its
  // body in the clear, wherever it is written.
  const size_t clear = ClearPrefix(at - MemoryStart, count);
  Cipher->Encrypt(Memory->Data() + at + clear, count - clear);
}

void TWriterOutput::MakeRoom(size_t count) {
  if (Buffered + count <= Buffer.Size()) return;
  FlushOutput();
  // A single write larger than the buffer (a big picture) goes through it whole.
  if (Buffer.Size() < count) Buffer.SetSize(count + count % 2);
}

void TWriterOutput::WriteOutputBytes(const void* data, size_t count) {
  if (WriteFailed || count == 0) return;
  if (Memory) {
    AppendToMemory(data, count);
    return;
  }
  MakeRoom(count);
  if (WriteFailed) return;
  std::memcpy(Buffer.Data() + Buffered, data, count);
  Buffered += count;
}

void TWriterOutput::WriteOutputByte(uint8_t value) {
  NeedDelimiter = false;
  if (WriteFailed) return;
  if (Memory) {
    AppendToMemory(&value, 1);
    return;
  }
  if (Buffered + 1 > Buffer.Size()) FlushOutput();
  if (WriteFailed) return;
  Buffer.Data()[Buffered++] = value;
}

void TWriterOutput::WriteOutputWord(uint16_t value) {
  NeedDelimiter = false;
  const uint8_t bytes[2] = {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
  WriteOutputBytes(bytes, 2);
}

bool TWriterOutput::FlushOutput() {
  if (WriteFailed) return false;
  if (Memory || Buffered == 0) return true;
  if (Cipher) {
    const size_t clear = ClearPrefix(Flushed, Buffered);
    Cipher->Encrypt(Buffer.Data() + clear, Buffered - clear);
  }
  // Enciphered once, written as often as the user retries.
  if (!File->WriteAt(Flushed, std::string_view(reinterpret_cast<const char*>(Buffer.Data()), Buffered))) {
    WriteFailed = true;
    Buffered = 0;
    return false;
  }
  Flushed += Buffered;
  Buffered = 0;
  // And each block written: a big picture or table does not overrun a slice.
  SnapshotWriteCheckpoint();
  return true;
}

void TWriterOutput::EncipherAfterHeader(TEncryptionManager& cipher) { Cipher = &cipher; }

bool TWriterOutput::FinishEnciphering() {
  if (!Cipher) return !WriteFailed;
  if (!FlushOutput()) return false;
  // The check block comes out of the cipher already enciphered: it bypasses the stream.
  const TDigest check = Cipher->FinishEncryption();
  Cipher = nullptr;
  WriteOutputBytes(check.data(), check.size());
  return FlushOutput();
}

void TWriterOutput::ShowSaveStatus(TSaveKind kind, StringView name, int32_t paragraphCount) {
  if (Memory || !ShowsProgress || !ProgressDisplay) return;
  const char* format = kind == TSaveKind::Backup     ? "Creating backup for \"%s\" ..."
                       : kind == TSaveKind::SafeCopy ? "Creating a Safe Copy for \"%s\" ..."
                                                     : "Saving document \"%s\" ...";
  ProgressDisplay->Begin(format, name, paragraphCount);
  ProgressShown = true;
}

void TWriterOutput::ReportWriteProgress() {
  // Each paragraph is a point where a write made in slices may hand the program back.
  SnapshotWriteCheckpoint();
  // Every 256 paragraphs: the status bar costs more than writing a paragraph.
  if ((ProgressCount & 0xFF) != 0 || !ProgressShown || !ProgressDisplay) return;
  ProgressDisplay->Position(ProgressCount);
}

void TWriterOutput::EndSaveStatus() {
  if (!ProgressShown) return;
  ProgressShown = false;
  if (ProgressDisplay) ProgressDisplay->End(!WriteFailed);
}

uint8_t WriteFileSafely(const String& target, IKeptOpenFileOwner* owner,
                        const std::function<uint8_t(TWriterOutput&)>& writer) {
  std::optional<TSafeFileSave> save = TSafeFileSave::BeginWithRetry(target, owner ? owner->KeptOpenFile() : nullptr);
  if (!save) return 2;
  TWriterOutput output(*save);
  uint8_t result = writer(output);
  if (result == 0 && (output.Failed() || !output.FlushOutput())) result = 2;
  if (result == 0 && !save->Commit(owner)) result = 2;
  output.EndSaveStatus();
  // An uncommitted save deletes its new file here; the target was never touched.
  return result;
}

}  // namespace qlx
