// The one output that every format writer emits its bytes through: appended to a caller's
// memory buffer, or gathered in a 64 KB buffer and written block by block into a safe file
// save. Encrypted documents are enciphered block by block on the way to the file. A write
// error the user cancels ends the output for good: the writer sees Failed() and stops, and
// the save leaves the old file as it was.
#pragma once

#include "foundation/text/Memory.h"
#include "platform/Types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace qlx {

class TEncryptionManager;
class TSafeFileSave;
class IKeptOpenFileOwner;

// Shows the progress of a file save; the main window installs the status-bar display.
class ISaveProgressDisplay {
 public:
  virtual ~ISaveProgressDisplay() = default;
  // `format` holds one "%s" for `name`, which the display may shorten to its room.
  virtual void Begin(const std::string& format, StringView name, int32_t total) = 0;
  virtual void Position(int32_t position) = 0;
  virtual void End(bool complete) = 0;
};

// Installs the display; returns the one it replaces. With none installed nothing is shown.
ISaveProgressDisplay* InstallSaveProgressDisplay(ISaveProgressDisplay* display);

// What is being written, for the status text.
enum class TSaveKind : uint8_t { Document, Backup, SafeCopy };

class TWriterOutput {
 public:
  static constexpr size_t kBufferSize = 65536;

  // Appends everything to `target` (owned by the caller), after what it already holds.
  explicit TWriterOutput(TMemory& target);
  // Writes into the new file of `file` (owned by the caller), from its start.
  explicit TWriterOutput(TSafeFileSave& file);
  TWriterOutput(const TWriterOutput&) = delete;
  TWriterOutput& operator=(const TWriterOutput&) = delete;

  bool ToMemory() const { return Memory != nullptr; }
  // True once a write error was cancelled: every later write is dropped and the save fails.
  bool Failed() const { return WriteFailed; }

  void WriteOutputBytes(const void* data, size_t count);
  void WriteOutputByte(uint8_t value);
  // Low byte first.
  void WriteOutputWord(uint16_t value);
  // Writes the buffered bytes to the file. False when the output has failed.
  bool FlushOutput();

  // Encrypted documents: everything written after the cipher's header (which the writer
  // writes first, in the clear) is enciphered with `cipher`, whose states the header set up.
  void EncipherAfterHeader(TEncryptionManager& cipher);
  // Ends an encrypted document: enciphers and writes what is pending, then appends the
  // check block the cipher computes over the plain bytes. False when the output has failed.
  bool FinishEnciphering();

  // Progress of a file save. The dispatcher turns it off for batch conversions and
  // selection exports; memory output never shows it.
  void ShowSaveStatus(TSaveKind kind, StringView name, int32_t paragraphCount);
  // Moves the progress to ProgressCount, every 256 paragraphs.
  void ReportWriteProgress();
  void EndSaveStatus();
  bool ShowsProgress = true;

  // The last output was an RTF control word: plain text must be preceded by a space. Set
  // by the RTF writer, cleared by every one- and two-byte write.
  bool NeedDelimiter = false;
  // Paragraphs written so far (advanced by the writers).
  int32_t ProgressCount = 0;

  size_t BufferedBytes() const { return Buffered; }
  uint64_t FlushedBytes() const { return Flushed; }

 private:
  void AppendToMemory(const void* data, size_t count);
  void MakeRoom(size_t count);

  TMemory* Memory = nullptr;
  size_t MemoryStart = 0;  // where this output's bytes begin in the caller's buffer
  TSafeFileSave* File = nullptr;
  TMemory Buffer;
  size_t Buffered = 0;
  uint64_t Flushed = 0;
  bool WriteFailed = false;
  TEncryptionManager* Cipher = nullptr;
  bool ProgressShown = false;
};

// The file half of a save: starts a safe save of `target` (asking "Cannot create file" with
// Retry and Cancel), runs `writer` on an output into it, flushes and commits it, and lets
// `owner` (the document keeping its file open, or null) adopt the saved file. Returns the
// writer's result: 0 saved; 2 when creating, writing or committing was cancelled. On any
// result but 0 the target is exactly as it was and no new file is left behind.
uint8_t WriteFileSafely(const String& target, IKeptOpenFileOwner* owner,
                        const std::function<uint8_t(TWriterOutput&)>& writer);

}  // namespace qlx
