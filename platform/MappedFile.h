// A read-only view of a whole file mapped into memory, for readers that pick parts out of
// large containers (zip packages) without copying them. The view stays valid while the
// object lives; the file may be closed by others meanwhile.
#pragma once

#include "platform/Types.h"

#include <memory>
#include <string_view>

namespace qlx::platform {

class TMappedFile {
 public:
  // Maps the file read-only. nullptr when it cannot be opened or mapped; an empty file
  // gives an object with an empty view.
  static std::unique_ptr<TMappedFile> Open(const String& path);
  ~TMappedFile();
  TMappedFile(const TMappedFile&) = delete;
  TMappedFile& operator=(const TMappedFile&) = delete;

  std::string_view View() const { return {static_cast<const char*>(Address_), Size_}; }

 private:
  TMappedFile(void* address, size_t size) : Address_(address), Size_(size) {}
  void* Address_ = nullptr;
  size_t Size_ = 0;
};

}  // namespace qlx::platform
