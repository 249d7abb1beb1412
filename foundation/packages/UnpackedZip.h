// Reading zip packages in place: `TUnpackedZip` maps the archive, lists its usable entries
// under a folder prefix, and extracts single entries on demand (the DOCX and ODT readers
// unpack only the parts they need). The reader never trusts the archive: every offset and
// size is checked against the mapped bytes, sizes are capped, CRCs are verified, and
// entries whose names could escape the target folder are not listed.
#pragma once

#include "foundation/packages/HeapBlock.h"
#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace qlx {

namespace platform {
class TMappedFile;
}

// No entry is inflated to more than this many bytes, whatever its header claims; nor to more
// than deflate could produce from its compressed size.
inline constexpr uint32_t kMaxZipEntrySize = 512u << 20;
// Each entry inflates within a budget: this many bytes whatever it holds, and past them no
// more than kMaxZipExpansion times its compressed size, declared or while it inflates. The
// parts of documents compress ten times or so, their pictures hardly at all; a zip bomb a
// hundred to a thousand times, and is refused before it costs more than its budget.
inline constexpr uint32_t kZipExpansionFloor = 32u << 20;
inline constexpr uint32_t kMaxZipExpansion = 20;
// The parts a reader takes from one package inflate within a budget together as well: what
// each part claims past kMaxZipExpansion times its compressed size counts against this, so a
// package of many parts, each under the floor, costs no more than one part could. Ordinary
// parts and pictures, which compress less, never count against it.
inline constexpr uint64_t kZipPackageExcessBudget = kZipExpansionFloor;

// An entry's bytes in a block of their own, which the inflater fills without clearing it
// first: a package part parsed in place is written once instead of twice.
struct TZipBytes {
  THeapBlock Data;
  size_t Size = 0;
  std::string_view View() const { return {Data.get(), Size}; }
};

struct TZipEntry {
  String Name;             // the folder prefix followed by the entry name, '/' separated
  std::string_view Data;   // the compressed bytes inside the archive
  uint32_t UncompressedSize = 0;
  uint32_t Crc = 0;
  bool Deflated = false;
  bool Extracted = false;  // written to its default place already
  uint32_t UnixMode = 0;   // the file type and permissions of an entry made on Unix, else 0
};

class TUnpackedZip {
 public:
  // Maps the archive at `path`. An unreadable or malformed archive yields an empty or
  // shorter list, never an error.
  TUnpackedZip(const String& path, const String& folderPrefix);
  // Reads an archive held by the caller, who keeps `data` alive while the reader lives.
  TUnpackedZip(std::string_view data, const String& folderPrefix);
  ~TUnpackedZip();
  TUnpackedZip(const TUnpackedZip&) = delete;
  TUnpackedZip& operator=(const TUnpackedZip&) = delete;

  // The usable entries, sorted by name.
  const std::vector<TZipEntry>& Entries() const { return Entries_; }
  // How many entries of the central directory were left out of the list (folders, empty
  // files, links, unsafe names, impossible sizes), and whether the directory was read to its
  // announced end: a strict caller refuses an archive with anything left out.
  uint32_t LeftOut() const { return LeftOut_; }
  bool DirectoryComplete() const { return DirectoryComplete_; }
  // The entry of that full name (prefix included), ignoring case; nullptr when absent.
  TZipEntry* Find(StringView name);
  // The uncompressed bytes of an entry; nullopt when the data is damaged (bad deflate
  // stream, wrong size or CRC).
  static std::optional<Bytes> Read(const TZipEntry& entry);
  // As Read, into a block of its own (see TZipBytes).
  static std::optional<TZipBytes> ReadBlock(const TZipEntry& entry);
  // As Read, without the CRC check: for looking at a part's content to tell the format,
  // where a damaged part is left for the reader to report.
  static std::optional<Bytes> Unpack(const TZipEntry& entry);

 private:
  void List(std::string_view archive, const String& prefix);
  std::unique_ptr<platform::TMappedFile> Mapped_;
  std::vector<TZipEntry> Entries_;
  uint32_t LeftOut_ = 0;
  bool DirectoryComplete_ = false;
};

// What a reader has taken from one package so far, weighed before each entry is inflated
// against two budgets: the claimed sizes together, up to the total the reader sets, and the
// package's excess budget above. The claimed size bounds what an entry inflates to (the
// inflater stops there and refuses a stream that does not end there), so nothing past the
// budgets is ever inflated.
class TZipSpending {
 public:
  explicit TZipSpending(uint64_t total) : Total_(total) {}
  // Counts the entry; false, counting nothing, when it would pass either budget.
  bool Spend(const TZipEntry& entry);
  // Whether the entries together, after what was counted so far, stay within both budgets;
  // counts nothing. A reader about to read several parts at once weighs them all before it
  // inflates the first, so a package that passes the budgets only with its last parts costs
  // nothing before it is refused.
  bool Fits(const std::vector<const TZipEntry*>& entries) const;
  uint64_t Spent() const { return Spent_; }

 private:
  uint64_t Total_;
  uint64_t Spent_ = 0;
  uint64_t Excess_ = 0;
};

// Writes the entry's data to `targetPath`, or, when it is empty, to the path its name gives
// (creating missing folders); an entry already extracted there is not written again. False
// when there is no such entry or its data is damaged or cannot be written: no file is then
// left at the target.
bool ExtractZipEntry(TUnpackedZip& zip, StringView name, const String& targetPath = String());

// True when an entry name may be used below a folder: relative, no ".." component, no
// empty name, no control characters.
bool IsSafeZipEntryName(StringView name);

}  // namespace qlx
