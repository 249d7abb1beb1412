// Loads arbitrary bytes as a Word binary document through the document loader, with its
// post-load fix-ups. Nothing may crash, hang or leak, whatever the file information block,
// the piece table, the property pages, the style sheet or the font table say; a document that
// loads has only well-formed paragraph text, and lays out. The engine is set up once as the
// program does.
#include "foundation/environment/FormatCodes.h"
#include "fuzz/FuzzDocumentLoad.h"
#include "fuzz/FuzzEngineStartup.h"

#include <cstdint>
#include <string_view>

namespace {

using namespace qlx;

constexpr std::size_t kMaxInput = 128 * 1024;

bool StartOnce() {
  static char name[] = "wordbinary_fuzzer";
  return fuzz::StartFuzzEngine(name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = StartOnce();
  (void)started;
  if (size > kMaxInput) return 0;
  fuzz::LoadAndCheckDocument(std::string_view(reinterpret_cast<const char*>(data), size), kFormatDoc);
  return 0;
}
