/*
 * Writes ZIP archives, to a file or to memory, and packs whole folders into them. An entry runs
 * through BeginEntry, FeedEntry and FinishEntry, which share one TEntryWriter: a local header with
 * blank sizes goes out first, then the data, stored or deflated, and at the end the writer seeks
 * back to fill in the checksum and sizes. Central records gather in Central_ and are written by
 * CloseArchive, without which the output is no complete archive. A failed AddData or AddFile sets
 * Failed_, and CloseArchive then discards the output, since half an entry may already lie in it.
 */
#include "foundation/packages/ZipFile.h"

#include "foundation/packages/Crc32.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/CodePages.h"
#include "platform/Files.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <zlib.h>

namespace qlx {

Bytes ZipMimetypeText;
std::vector<std::pair<String, String>> ZipSubstitutes;
bool ZipStorePictures = false;
// A single replacement kept in memory: when AddFile is asked for exactly this path, it packs
// PendingXMLMemory instead of reading the disk and clears both, so the next request for the same
// path reads the file.
String PendingXMLPath;
Bytes PendingXMLMemory;
bool ZipShowProgress = true;
std::function<void(StringView, uint64_t, uint64_t)> ZipProgressHook;

namespace {

// Serves both as the size of one read from a source file and as the size of the deflate output
// buffer.
constexpr size_t kBlockSize = 16384;
// The end record holds the entry count in 16 bits, so 65535 is the highest count it can state.
constexpr uint32_t kMaxEntries = 65535;
constexpr int kOemCodePage = 437;

void PutU16(Bytes& out, uint16_t v) {
  out.push_back(static_cast<char>(v));
  out.push_back(static_cast<char>(v >> 8));
}
// Low byte first, as ZIP requires on any host: 0x04034B50 comes out as the bytes 50 4B 03 04, the
// "PK" mark of a local header.
void PutU32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

std::filesystem::path ToPath(const String& path) { return std::filesystem::path(platform::Utf16ToUtf8(path)); }

// Names with any unit above 0x7F are stored as UTF-8 (flag 0x0800); 7-bit names go through
// the OEM code page, which leaves them unchanged.
Bytes EncodeEntryName(const String& name, bool& utf8) {
  utf8 = std::any_of(name.begin(), name.end(), [](char16_t c) { return c > 0x7F; });
  return utf8 ? platform::Utf16ToUtf8(name) : platform::EncodeCodePage(kOemCodePage, name);
}

// Packs local time into the two 16-bit DOS fields. For 2024-03-15 13:45:30 the time is 13<<11 |
// 45<<5 | 15 = 0x6DAF and the date 44<<9 | 3<<5 | 15 = 0x586F. Seconds are halved to fit five
// bits, so odd seconds round down.
void DosDateTime(std::time_t when, uint16_t& dosTime, uint16_t& dosDate) {
  const std::tm* local = std::localtime(&when);
  // tm_year counts from 1900, so 80 is 1980; an earlier year would make the year field negative.
  if (!local || local->tm_year < 80) {
    dosTime = 0;
    dosDate = (1 << 5) | 1;  // 1980-01-01, the earliest date the format holds
    return;
  }
  dosTime = static_cast<uint16_t>(local->tm_hour << 11 | local->tm_min << 5 | local->tm_sec / 2);
  dosDate = static_cast<uint16_t>((local->tm_year - 80) << 9 | (local->tm_mon + 1) << 5 | local->tm_mday);
}

bool IsPictureName(const String& path) {
  const size_t dot = path.rfind(u'.');
  if (dot == String::npos) return false;
  const String ext = platform::ToLower(StringView(path).substr(dot));
  return ext == u".png" || ext == u".jpeg" || ext == u".jpg";
}

}  // namespace

// The state of one entry between its start and its finish. Deflating is true exactly while Stream
// holds zlib memory, so the destructor releases it when an entry is given up halfway. zlib's state
// points back to Stream, so the writer is passed by reference and must stay in place.
struct TZipFile::TEntryWriter {
  String Name;
  Bytes Record;  // the central record under construction
  uint64_t HeaderOffset = 0;
  uint32_t Crc = kCrc32Initial;
  uint64_t Compressed = 0;
  uint64_t Uncompressed = 0;
  bool Deflating = false;
  z_stream Stream{};
  Bytes Buffer;
  ~TEntryWriter() {
    if (Deflating) deflateEnd(&Stream);
  }
};

TZipFile::TZipFile() = default;

// An archive still open here was never closed and lacks its central directory, so the partial file
// is removed. The stream is closed first because some systems refuse to delete an open file.
TZipFile::~TZipFile() {
  if (Open_ && !InMemory_) {
    Out_.close();
    platform::DeleteFileAt(Path_);
  }
}

// Empties a file already at this path. Path_ and Open_ are set only after the open succeeds, so a
// failed call leaves the destructor nothing new to delete.
bool TZipFile::CreateArchive(const String& path) {
  Out_.open(ToPath(path), std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
  if (!Out_) return false;
  Path_ = path;
  Open_ = true;
  EntryCount_ = 0;
  Failed_ = false;
  Central_.clear();
  Names_.clear();
  return true;
}

void TZipFile::CreateInMemory() {
  InMemory_ = true;
  Memory_.clear();
  MemoryPos_ = 0;
  Open_ = true;
  EntryCount_ = 0;
  Failed_ = false;
  Central_.clear();
  Names_.clear();
}

int64_t TZipFile::Position() {
  if (InMemory_) return static_cast<int64_t>(MemoryPos_);
  // tellp gives -1 on a failed stream, which is why callers test for a negative position.
  return static_cast<int64_t>(Out_.tellp());
}

bool TZipFile::Seek(uint64_t position) {
  if (InMemory_) {
    // The end itself is allowed, as that is where appending resumes. Keeping MemoryPos_ within the
    // size is what stops the subtraction in WriteBytes from wrapping.
    if (position > Memory_.size()) return false;
    MemoryPos_ = static_cast<size_t>(position);
    return true;
  }
  Out_.seekp(static_cast<std::streamoff>(position));
  return static_cast<bool>(Out_);
}

bool TZipFile::WriteBytes(const void* data, size_t size) {
  if (InMemory_) {
    const char* bytes = static_cast<const char*>(data);
    // Overwrites what lies ahead of the position and appends the rest. With 100 bytes held, 12
    // bytes written at 14 only replace, as when a header is patched; written at 95, they replace 5
    // and append 7.
    const size_t overlap = std::min(size, Memory_.size() - MemoryPos_);
    std::copy(bytes, bytes + overlap, Memory_.begin() + static_cast<std::ptrdiff_t>(MemoryPos_));
    Memory_.append(bytes + overlap, size - overlap);
    MemoryPos_ += size;
    return true;
  }
  Out_.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  return static_cast<bool>(Out_);
}

// Numbers a taken name before its extension: "a/b.xml" becomes "a/b (2).xml", then "a/b (3).xml".
// Names_ holds finished entries only.
String TZipFile::UniqueName(const String& name) const {
  // Collation breaks ties between case variants, so equality is tested on folded case.
  auto taken = [this](const String& candidate) {
    const String folded = platform::ToLower(candidate);
    return std::any_of(Names_.begin(), Names_.end(), [&](const String& n) { return platform::ToLower(n) == folded; });
  };
  if (!taken(name)) return name;
  const size_t dot = name.rfind(u'.');
  const size_t slash = name.rfind(u'/');
  // A dot before the last slash belongs to a folder: "a.b/c" has no extension and becomes "a.b/c
  // (2)".
  const bool hasExt = dot != String::npos && (slash == String::npos || dot > slash);
  const String stem = hasExt ? name.substr(0, dot) : name;
  const String ext = hasExt ? name.substr(dot) : String();
  for (int n = 2;; ++n) {
    const String candidate = stem + u" (" + platform::Widen(std::to_string(n)) + u")" + ext;
    if (!taken(candidate)) return candidate;
  }
}

bool TZipFile::BeginEntry(TEntryWriter& entry, const String& name, uint16_t dosTime, uint16_t dosDate,
                          uint32_t attributes) {
  if (!Open_ || EntryCount_ >= kMaxEntries) return false;
  bool utf8 = false;
  const Bytes encoded = EncodeEntryName(name, utf8);
  if (encoded.empty() || encoded.size() > 0xFFFF) return false;
  const int64_t position = Position();
  // The central record keeps the header's offset in 32 bits, so an entry cannot start beyond that.
  if (position < 0 || static_cast<uint64_t>(position) > 0xFFFFFFFFu) return false;
  entry.Name = name;
  entry.HeaderOffset = static_cast<uint64_t>(position);
  // Store is read only in this method; FeedEntry and FinishEntry go by entry.Deflating, so Store
  // must be set before the entry begins.
  const uint16_t flags = static_cast<uint16_t>((Store ? 0 : 0x0002) | (utf8 ? 0x0800 : 0));
  const uint16_t method = Store ? 0 : 8;

  Bytes local;
  PutU32(local, 0x04034B50);
  PutU16(local, 20);
  PutU16(local, flags);
  PutU16(local, method);
  PutU16(local, dosTime);
  PutU16(local, dosDate);
  PutU32(local, 0);  // CRC and sizes are filled in when the entry is finished
  PutU32(local, 0);
  PutU32(local, 0);
  PutU16(local, static_cast<uint16_t>(encoded.size()));
  PutU16(local, 0);
  local += encoded;
  if (!WriteBytes(local.data(), local.size())) return false;

  // The central record repeats the local header's fields but stays in the entry until FinishEntry
  // accepts it, so a failed entry is never listed.
  Bytes& r = entry.Record;
  PutU32(r, 0x02014B50);
  PutU16(r, 20);
  PutU16(r, 20);
  PutU16(r, flags);
  PutU16(r, method);
  PutU16(r, dosTime);
  PutU16(r, dosDate);
  PutU32(r, 0);
  PutU32(r, 0);
  PutU32(r, 0);
  PutU16(r, static_cast<uint16_t>(encoded.size()));
  PutU16(r, 0);
  PutU16(r, 0);
  PutU16(r, 0);
  PutU16(r, 0);
  PutU32(r, attributes);
  PutU32(r, static_cast<uint32_t>(entry.HeaderOffset));
  r += encoded;

  if (!Store) {
    // Negative window bits make zlib emit raw deflate data, without the zlib header and trailer
    // that ZIP entries do not carry. A Level of 0 is raised to 1; storing is chosen through Store
    // alone.
    if (deflateInit2(&entry.Stream, std::clamp(Level, 1, 9), Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    entry.Deflating = true;
    entry.Buffer.resize(kBlockSize);
  }
  return true;
}

bool TZipFile::FeedEntry(TEntryWriter& entry, const char* data, size_t size) {
  // The checksum and Uncompressed cover the data before compression, whichever method is used.
  entry.Crc = UpdateCrc32(entry.Crc, data, size);
  entry.Uncompressed += size;
  if (!entry.Deflating) {
    entry.Compressed += size;
    return WriteBytes(data, size);
  }
  entry.Stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
  entry.Stream.avail_in = static_cast<uInt>(size);
  // One input block may fill the buffer several times or yield nothing yet; zlib holds back what
  // it has not emitted until a later call or FinishEntry.
  while (entry.Stream.avail_in > 0) {
    entry.Stream.next_out = reinterpret_cast<Bytef*>(entry.Buffer.data());
    entry.Stream.avail_out = static_cast<uInt>(entry.Buffer.size());
    if (deflate(&entry.Stream, Z_NO_FLUSH) == Z_STREAM_ERROR) return false;
    const size_t produced = entry.Buffer.size() - entry.Stream.avail_out;
    entry.Compressed += produced;
    if (produced && !WriteBytes(entry.Buffer.data(), produced)) return false;
  }
  return true;
}

bool TZipFile::FinishEntry(TEntryWriter& entry) {
  if (entry.Deflating) {
    int status = Z_OK;
    // Z_OK means that output is still waiting, so the loop offers an emptied buffer until zlib
    // reports the end of the stream.
    while (status != Z_STREAM_END) {
      entry.Stream.next_in = nullptr;
      entry.Stream.avail_in = 0;
      entry.Stream.next_out = reinterpret_cast<Bytef*>(entry.Buffer.data());
      entry.Stream.avail_out = static_cast<uInt>(entry.Buffer.size());
      status = deflate(&entry.Stream, Z_FINISH);
      if (status != Z_OK && status != Z_STREAM_END) return false;
      const size_t produced = entry.Buffer.size() - entry.Stream.avail_out;
      entry.Compressed += produced;
      if (produced && !WriteBytes(entry.Buffer.data(), produced)) return false;
    }
    deflateEnd(&entry.Stream);
    // Keeps the destructor from ending the same stream twice.
    entry.Deflating = false;
  }
  // Sizes and offsets are 32-bit in this subset: larger entries are refused, not wrapped.
  const int64_t end = Position();
  if (entry.Compressed > 0xFFFFFFFFu || entry.Uncompressed > 0xFFFFFFFFu || end < 0 ||
      static_cast<uint64_t>(end) > 0xFFFFFFFFu)
    return false;
  Bytes numbers;
  PutU32(numbers, entry.Crc);
  PutU32(numbers, static_cast<uint32_t>(entry.Compressed));
  PutU32(numbers, static_cast<uint32_t>(entry.Uncompressed));
  // The checksum and both sizes stand side by side in each header, at byte 16 of the central
  // record and byte 14 of the local one, which has one version field fewer. The same 12 bytes
  // therefore serve both.
  std::copy(numbers.begin(), numbers.end(), entry.Record.begin() + 16);
  if (!Seek(entry.HeaderOffset + 14) || !WriteBytes(numbers.data(), numbers.size())) return false;
  // Back to the end of the data; otherwise the next header would overwrite this entry.
  if (!Seek(static_cast<uint64_t>(end))) return false;
  Central_ += entry.Record;
  ++EntryCount_;
  Names_.push_back(entry.Name);
  return true;
}

bool TZipFile::AddData(std::string_view data, const String& entryName) {
  uint16_t dosTime, dosDate;
  DosDateTime(std::time(nullptr), dosTime, dosDate);
  TEntryWriter entry;
  const bool ok = BeginEntry(entry, UniqueName(entryName), dosTime, dosDate, 0x20) &&
                  FeedEntry(entry, data.data(), data.size()) && FinishEntry(entry);
  if (!ok) Failed_ = true;
  return ok;
}

bool TZipFile::AddFile(const String& sourcePath, const String& entryName) {
  if (!PendingXMLPath.empty() && sourcePath == PendingXMLPath) {
    const Bytes memory = std::move(PendingXMLMemory);
    PendingXMLPath.clear();
    PendingXMLMemory.clear();
    return AddData(memory, entryName);
  }
  const std::filesystem::path path = ToPath(sourcePath);
  std::error_code failure;
  // Checked before opening: opening a pipe or a device waits for a writer or reads forever.
  const bool regular = std::filesystem::is_regular_file(path, failure);
  std::ifstream in;
  if (regular) in.open(path, std::ios::binary);
  if (!regular || !in) {
    ShowErrorFmtW("Cannot open file \"%s\".", sourcePath);
    Failed_ = true;
    return false;
  }
  const uint64_t size = std::filesystem::file_size(path, failure);
  const auto written = std::filesystem::last_write_time(path, failure);
  const auto perms = std::filesystem::status(path, failure).permissions();
  // The file clock's epoch differs from the system clock's; shift by the two clocks' "now".
  const auto systemTime = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
      written - std::filesystem::file_time_type::clock::now() + std::chrono::system_clock::now());
  uint16_t dosTime, dosDate;
  // Takes the file's own modification time, whereas AddData stamps the current time.
  DosDateTime(std::chrono::system_clock::to_time_t(systemTime), dosTime, dosDate);
  // The Windows attributes: archive, plus read-only when the owner cannot write.
  const uint32_t attributes = 0x20 | ((perms & std::filesystem::perms::owner_write) == std::filesystem::perms::none);

  TEntryWriter entry;
  const String name = UniqueName(entryName);
  bool ok = !failure && BeginEntry(entry, name, dosTime, dosDate, attributes);
  std::vector<char> block(kBlockSize);
  uint64_t done = 0;
  const bool progress = ZipShowProgress && ZipProgressHook;
  while (ok && done < size) {
    // The last block is cut to what remains: 40000 bytes are read as 16384, 16384 and 7232. An
    // empty file skips the loop and still gets an entry.
    const size_t want = static_cast<size_t>(std::min<uint64_t>(kBlockSize, size - done));
    in.read(block.data(), static_cast<std::streamsize>(want));
    // A file that shrinks while it is read fails the entry rather than padding it.
    if (static_cast<size_t>(in.gcount()) != want) ok = false;
    ok = ok && FeedEntry(entry, block.data(), want);
    done += want;
    if (progress) ZipProgressHook(name, done, size);
  }
  ok = ok && FinishEntry(entry);
  if (!ok) Failed_ = true;
  return ok;
}

bool TZipFile::CloseArchive() {
  if (!Open_) return false;
  bool ok = !Failed_;
  // The central directory starts here, right after the last entry; the end record stores this
  // offset so that readers can find it.
  const int64_t position = Position();
  if (position < 0 || static_cast<uint64_t>(position) > 0xFFFFFFFFu || Central_.size() > 0xFFFFFFFFu) ok = false;
  if (ok) {
    Bytes end;
    PutU32(end, 0x06054B50);
    PutU16(end, 0);
    PutU16(end, 0);
    PutU16(end, static_cast<uint16_t>(EntryCount_));
    PutU16(end, static_cast<uint16_t>(EntryCount_));
    PutU32(end, static_cast<uint32_t>(Central_.size()));
    PutU32(end, static_cast<uint32_t>(position));
    PutU16(end, 0);
    ok = WriteBytes(Central_.data(), Central_.size()) && WriteBytes(end.data(), end.size());
  }
  if (InMemory_) {
    Open_ = false;
    if (!ok) Memory_.clear();
    return ok;
  }
  Out_.close();
  // Buffered data may reach the disk only on close, so a full disk can first show up here.
  ok = ok && !Out_.fail();
  Open_ = false;
  if (!ok) platform::DeleteFileAt(Path_);
  return ok;
}

bool ZipFolder(const String& folder, const String& archivePath) {
  TZipFile zip;
  if (!zip.CreateArchive(archivePath)) return false;
  bool ok = true;
  if (!ZipMimetypeText.empty()) {
    // The mimetype entry goes first and uncompressed, so that its text sits near the start of the
    // package, where type detection by leading bytes expects it.
    zip.Store = true;
    ok = zip.AddData(ZipMimetypeText, u"mimetype");
    zip.Store = false;
  }
  // Regular files only: links are neither followed nor packed, so a link inside the folder
  // cannot pull a file from elsewhere into the package.
  std::vector<String> files;
  std::error_code failure;
  const std::filesystem::path root = ToPath(folder);
  for (auto it = std::filesystem::recursive_directory_iterator(root, failure);
       !failure && it != std::filesystem::recursive_directory_iterator(); it.increment(failure)) {
    // is_regular_file looks through a link to its target, so the separate link test is what keeps
    // links out.
    if (it->is_regular_file(failure) && !it->is_symlink(failure))
      files.push_back(platform::Utf8ToUtf16(it->path().string()));
  }
  if (failure) ok = false;
  // Directory iteration has no set order; sorting fixes the order of the entries.
  std::sort(files.begin(), files.end(),
            [](const String& a, const String& b) { return platform::CompareStrings(a, b, false) < 0; });
  const String base = platform::Utf8ToUtf16(root.string());
  for (const String& path : files) {
    if (!ok) break;
    String source = path;
    for (const auto& [name, replacement] : ZipSubstitutes)
      if (name == path) source = replacement;
    // The picture test and the entry name use the original path, so a substitute changes only
    // where the contents are read from.
    zip.Store = ZipStorePictures && IsPictureName(path);
    // For the folder "/tmp/doc", the file "/tmp/doc/word/a.xml" leaves "/word/a.xml", and the loop
    // below trims it to "word/a.xml".
    String entryName = path.substr(base.size());
    while (!entryName.empty() && entryName.front() == u'/') entryName.erase(0, 1);
    ok = zip.AddFile(source, entryName);
    zip.Store = false;
  }
  const bool closed = zip.CloseArchive();
  // A failed folder walk does not set Failed_, so CloseArchive can succeed on an archive that
  // lacks files; it is deleted here.
  if (closed && !ok) platform::DeleteFileAt(archivePath);
  return closed && ok;
}

}  // namespace qlx
