// Loads arbitrary bytes as a DOCX document through the loader, from memory. Input that starts
// like a zip package is read as one; any other input becomes the main document part of a small
// stored package (with a styles part made of the same bytes), so the XML parser and the body
// reader get most of the mutations. A load may fail, but must leave every paragraph
// well-formed tagged text, and a failed load must leave the document as it was; what loads
// is laid out.
#include "engine/model/document/Doc.h"
#include "engine/readers/loader/DocumentLoader.h"
#include "fuzz/FuzzDocumentLoad.h"
#include "fuzz/FuzzEngineStartup.h"
#include "fuzz/FuzzStoredZip.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view kContentTypes =
    "<Types><Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument."
    "wordprocessingml.document.main+xml\"/><Override PartName=\"/word/styles.xml\" ContentType=\"application/"
    "vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/><Override PartName=\"/word/numbering.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml\"/></Types>";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool initialized = [] {
    static char name[] = "docxreader_fuzzer";
    return qlx::fuzz::StartFuzzEngine(name);
  }();
  (void)initialized;
  if (size > 256 * 1024) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string package;
  if (bytes.starts_with("PK")) {
    package.assign(bytes);
  } else {
    // The same bytes as the body, the styles and the numbering: each part's reader meets them.
    package = qlx::fuzz::StoredZip({{"[Content_Types].xml", kContentTypes},
                         {"word/document.xml", bytes},
                         {"word/styles.xml", bytes},
                         {"word/numbering.xml", bytes}});
  }
  qlx::fuzz::LoadAndCheckDocument(package, qlx::kFormatDocx);
  return 0;
}
