// Document projects: a small text file (".qdpr") listing documents, one path a line, the
// active one marked with "*". Opening one replaces the open documents with the listed ones;
// saving writes the current set, and leaves the file alone when nothing changed.
#pragma once

#include "platform/Types.h"

#include <optional>
#include <vector>

namespace qlx {

class TDoc;

inline constexpr const char16_t* kProjectExtension = u".qdpr";
inline constexpr size_t kMaxProjectLines = 100;

struct TProjectEntry {
  String Path;  // expanded and absolute
  bool Active = false;
};

// The entries of a project file's bytes: nullopt when a byte other than CR, LF or 32-255
// occurs (the file is not a project). UTF-8 after a byte-order mark, else the system's ANSI
// code page; empty lines skipped; only the first 100 lines read; a bare file name is taken
// in the project's folder (`projectFolder`, without a trailing "/").
std::optional<std::vector<TProjectEntry>> ParseProjectText(const Bytes& bytes, const String& projectFolder);
// The bytes of a project: relocatable paths joined by CR LF, no final line break; plain
// ASCII without a mark, else UTF-8 after the byte-order mark.
Bytes BuildProjectText(const std::vector<TProjectEntry>& entries);

// The project text of the documents in their order: untitled ones, the Scrapo Bank and
// restored documents whose file is gone get no line; `active` is marked.
Bytes ProjectTextOf(const std::vector<TDoc*>& documents, const TDoc* active);

class TDocProject {
 public:
  explicit TDocProject(String path = {}) : Path(std::move(path)) {}
  String Path;

  // Reads the file ("Cannot open file" / "Error reading file" on failure); the path becomes
  // the project's.
  bool LoadFromFile(const String& path, Bytes& bytes);
  // Writes the documents (untitled ones, the Scrapo Bank and restored documents whose file
  // is gone left out), the active one marked. Unchanged content leaves the file untouched;
  // a failed write asks Retry or Cancel and replaces the file only when complete.
  bool SaveToFile(const String& path, const std::vector<TDoc*>& documents, const TDoc* active);
};

// True for a path with the project extension (without regard to case).
bool IsProjectFile(StringView path);

}  // namespace qlx
