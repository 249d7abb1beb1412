// Loads arbitrary bytes as a Windows Write document through the document loader, with its
// post-load fix-ups. Nothing may crash, hang or leak, whatever the header's page numbers, the
// character and paragraph property pages, the section and page tables, the font table or the
// pictures say; a document that loads has only well-formed paragraph text, and lays out and
// paginates. The engine is set up once as the program does.
#include "foundation/environment/FormatCodes.h"
#include "fuzz/FuzzDocumentLoad.h"
#include "fuzz/FuzzEngineStartup.h"

#include <cstdint>
#include <string_view>

namespace {

using namespace qlx;

constexpr std::size_t kMaxInput = 128 * 1024;

bool StartOnce() {
  static char name[] = "windowswrite_fuzzer";
  return fuzz::StartFuzzEngine(name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = StartOnce();
  (void)started;
  if (size > kMaxInput) return 0;
  fuzz::LoadAndCheckDocument(std::string_view(reinterpret_cast<const char*>(data), size), kFormatWrite);
  return 0;
}
