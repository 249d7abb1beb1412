// Opening a system library when a feature first needs it, and finding its functions by name.
// Libraries behind features that many sessions never use (sound output, secure downloads,
// digests and signatures) are opened this way rather than linked in: a linked library and
// everything it pulls in is mapped and relocated in every process before main(), printing from
// the command line included. An opened library stays open for the life of the process, as a
// linked one would; several of them register exit handlers that must not outlive their code.
#pragma once

#include <dlfcn.h>

namespace qlx::platform {

// The library of that run-time name (e.g. "libssl.so.3"), found the way the dynamic linker
// finds a linked one; nullptr when it is missing.
void* OpenSystemLibrary(const char* soname);

// Sets function to the library's symbol of that name (searched in the library and in what it
// depends on); false, and function left null, when there is none.
template <typename TFunction>
bool FindLibraryFunction(void* library, const char* name, TFunction& function) {
  function = library ? reinterpret_cast<TFunction>(::dlsym(library, name)) : nullptr;
  return function != nullptr;
}

}  // namespace qlx::platform
