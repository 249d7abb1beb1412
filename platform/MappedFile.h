// A read-only view of a whole file in memory, for readers that jump around in large files
// (the zip reader). The mapping lives as long as the object.
#pragma once

#include "platform/Files.h"

#include <memory>
#include <string_view>

namespace qlx::platform {

class TFileHandle;

class TMappedFile {
 public:
  TMappedFile() = default;
  ~TMappedFile();
  TMappedFile(TMappedFile&& other) noexcept;
  TMappedFile& operator=(TMappedFile&& other) noexcept;
  TMappedFile(const TMappedFile&) = delete;
  TMappedFile& operator=(const TMappedFile&) = delete;

  // Maps a regular file. An empty file opens with an empty view.
  static TMappedFile Open(const String& path, FileError* error = nullptr);
  // Maps the regular file behind an open handle, which may be closed afterwards.
  static TMappedFile Map(const TFileHandle& file, FileError* error = nullptr);
  // The one mapping of a file shared by every reader in the process that asks for it by path,
  // while any of them holds it. Font files are read by the text measurer, the screen's glyph
  // drawing and the PDF writer: each mapping of its own would hold the pages it touched. A
  // file changed on disk since it was mapped (another file, size or time) is mapped anew.
  // nullptr when the file cannot be mapped or is empty.
  static std::shared_ptr<const TMappedFile> Shared(const String& path);

  bool IsOpen() const { return Opened; }
  std::string_view View() const { return {static_cast<const char*>(Address), Length}; }
  const uint8_t* Data() const { return static_cast<const uint8_t*>(Address); }
  size_t Size() const { return Length; }
  void Close();

 private:
  void* Address = nullptr;
  size_t Length = 0;
  bool Opened = false;
};

}  // namespace qlx::platform
