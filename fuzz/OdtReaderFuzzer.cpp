// Loads arbitrary bytes as an ODT document through the loader, from memory, with the engine
// started as the program starts it. Input that starts like a zip package is read as one; any
// other input becomes the content, the styles and the settings of a small stored package, so
// the XML parser and the reader's styles, lists, master pages and body get most of the
// mutations. A load may fail, but must leave every paragraph well-formed tagged text, and a
// failed load must leave the document as it was.
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/readers/loader/DocumentLoader.h"
#include "foundation/environment/FormatCodes.h"
#include "fuzz/FuzzDocumentLoad.h"
#include "fuzz/FuzzEngineStartup.h"
#include "fuzz/FuzzStoredZip.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

using namespace qlx;

constexpr std::size_t kMaxInput = 256 * 1024;

bool StartOnce() {
  static char name[] = "odtreader_fuzzer";
  return fuzz::StartFuzzEngine(name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = StartOnce();
  (void)started;
  if (size > kMaxInput) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string package;
  if (bytes.starts_with("PK")) {
    package.assign(bytes);
  } else {
    // The same bytes in every part: each part's reader meets them.
    package = fuzz::StoredZip({{"mimetype", "application/vnd.oasis.opendocument.text"},
                               {"content.xml", bytes},
                               {"styles.xml", bytes},
                               {"settings.xml", bytes},
                               {"meta.xml", bytes}});
  }
  fuzz::LoadAndCheckDocument(package, kFormatOdt);
  return 0;
}
