// Writing zip packages: `TZipFile` adds entries one at a time from files (or from bytes in
// memory) and `ZipFolder` packs a whole folder tree, as the DOCX and EPUB writers need.
// Only one disk, no encryption, no extra fields and 32-bit sizes are written; entries are
// deflated raw (window bits -15) or stored.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace qlx {

// Settings that callers set before a package is built and reset afterwards. Only one
// package is built at a time.
// When non-empty, `ZipFolder` writes it first as the stored entry "mimetype".
extern Bytes ZipMimetypeText;
// Redirects file data: a path inside the zipped folder maps to the file whose contents are
// written in its place (the DOCX writer's duplicate pictures).
extern std::vector<std::pair<String, String>> ZipSubstitutes;
// Stores .png, .jpeg and .jpg files instead of deflating them.
extern bool ZipStorePictures;
// One XML document kept in memory instead of on disk: adding the file at this path takes
// the bytes instead; both are cleared once they were used.
extern String PendingXMLPath;
extern Bytes PendingXMLMemory;
// Progress of one entry (entry name, bytes done, total); installed by the user interface.
// Called only while `ZipShowProgress` is set.
extern bool ZipShowProgress;
extern std::function<void(StringView, uint64_t, uint64_t)> ZipProgressHook;

class TZipFile {
 public:
  // Entries are written deflated unless this is set before adding them.
  bool Store = false;
  // The deflate level (1 fastest to 9 smallest) of the entries added from now on.
  int Level = 9;

  TZipFile();
  ~TZipFile();
  TZipFile(const TZipFile&) = delete;
  TZipFile& operator=(const TZipFile&) = delete;

  // Creates (or replaces) the archive file. False when it cannot be created.
  bool CreateArchive(const String& path);
  // Builds the archive in memory instead, for writers whose bytes go through a safe save or
  // into a caller's buffer; TakeArchive hands the bytes over after CloseArchive succeeded.
  void CreateInMemory();
  Bytes TakeArchive() { return std::move(Memory_); }
  // Adds the content of `sourcePath` under `entryName` ('/' separates folders). A name
  // already used (ignoring case) becomes "name (2).ext", "name (3).ext", ... Shows
  // "Cannot open file ..." when the source cannot be opened.
  bool AddFile(const String& sourcePath, const String& entryName);
  // Adds bytes held in memory as an entry, with the current time.
  bool AddData(std::string_view data, const String& entryName);
  // Writes the central directory and the end record. The archive file is deleted when
  // this fails or any entry failed before.
  bool CloseArchive();

  bool Failed() const { return Failed_; }
  // The final names of the entries added, in order.
  const std::vector<String>& Names() const { return Names_; }

 private:
  struct TEntryWriter;
  String UniqueName(const String& name) const;
  bool BeginEntry(TEntryWriter& entry, const String& name, uint16_t dosTime, uint16_t dosDate, uint32_t attributes);
  bool FeedEntry(TEntryWriter& entry, const char* data, size_t size);
  bool FinishEntry(TEntryWriter& entry);
  bool WriteBytes(const void* data, size_t size);
  // The write position, and moving it (file or memory alike); -1 when unknown.
  int64_t Position();
  bool Seek(uint64_t position);

  String Path_;
  std::fstream Out_;
  std::vector<String> Names_;
  Bytes Central_;
  uint32_t EntryCount_ = 0;
  bool Failed_ = false;
  bool Open_ = false;
  bool InMemory_ = false;
  Bytes Memory_;
  size_t MemoryPos_ = 0;
};

// Zips every file below `folder` (links are not followed) into a new archive at
// `archivePath`, in sorted order, with '/' separators. On failure the archive is deleted.
bool ZipFolder(const String& folder, const String& archivePath);

}  // namespace qlx
