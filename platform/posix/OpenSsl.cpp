#include "platform/posix/OpenSsl.h"

#include "platform/posix/SystemLibrary.h"

namespace qlx::platform {

namespace {

bool LoadOpenSsl(TOpenSsl& table) {
  // The connection library depends on the digest one, so its handle finds the functions of both.
  void* library = OpenSystemLibrary("libssl.so.3");
  if (!library) return false;
  bool complete = true;
#define QLX_OPENSSL_FIND(name) complete = FindLibraryFunction(library, #name, table.name) && complete;
  QLX_OPENSSL_FUNCTIONS(QLX_OPENSSL_FIND)
#undef QLX_OPENSSL_FIND
  return complete;
}

}  // namespace

const TOpenSsl* OpenSsl() {
  static TOpenSsl table;
  static const bool loaded = LoadOpenSsl(table);
  return loaded ? &table : nullptr;
}

}  // namespace qlx::platform
