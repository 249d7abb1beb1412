/*
 * Holds the one installed loader and forwards load requests to it.
 */
#include "engine/model/document/DocumentLoading.h"
#include "platform/HookRegistry.h"

namespace qlx {

namespace {
THook<IDocumentLoader*> gLoader{"documents: the loader", THookFiller::Engine};
}  // namespace

// The buffer is pointed to, not copied here, so it must stay valid until the load ends. Options
// not set here keep their values.
void InitMemoryOpeningOptions(TDocOpeningOptions& options, const uint8_t* data, std::size_t size) {
  options.FromMemory = 1;
  options.Format = static_cast<int32_t>(TDocFormat::Rtf);
  options.Data = data;
  options.Size = size;
}

void SetDocumentLoader(IDocumentLoader* loader) { gLoader = loader; }
IDocumentLoader* DocumentLoader() { return gLoader; }

bool LoadDocument(TDoc& doc, TDocOpeningOptions& options) {
  return gLoader != nullptr && gLoader->LoadDocument(doc, options);
}

}  // namespace qlx
