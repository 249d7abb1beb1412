#include "platform/posix/SystemLibrary.h"

namespace qlx::platform {

void* OpenSystemLibrary(const char* soname) {
  // Bound at once, so a missing function shows now rather than as a crash in mid-download;
  // local, so its symbols cannot stand in for another library's.
  return ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
}

}  // namespace qlx::platform
