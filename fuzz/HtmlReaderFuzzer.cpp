// Loads arbitrary bytes as a clipboard "HTML Format" item through the loader, from memory,
// with the engine started as the program starts it. Input without a StartHTML header gets
// one, so the markup parser, the style sheets and the element walk get the mutations. A load
// must succeed or fail cleanly and leave every paragraph well-formed tagged text.
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/readers/loader/DocumentLoader.h"
#include "engine/readers/html/HtmlReader.h"
#include "foundation/environment/FormatCodes.h"
#include "fuzz/FuzzDocumentLoad.h"
#include "fuzz/FuzzEngineStartup.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

using namespace qlx;

constexpr std::size_t kMaxInput = 128 * 1024;

bool StartOnce() {
  static char name[] = "htmlreader_fuzzer";
  const bool started = fuzz::StartFuzzEngine(name);
  RegisterHtmlFormatReader();
  return started;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = StartOnce();
  (void)started;
  if (size > kMaxInput) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string item;
  if (bytes.find("StartHTML:") == std::string_view::npos) item = "StartHTML:0000000022\r\n";
  item.append(bytes);
  fuzz::LoadAndCheckDocument(item, kFormatClipboardHtml);
  return 0;
}
