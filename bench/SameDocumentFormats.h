// Benchmark tool: one document in the formats the program reads, made in memory through the
// engine as the program loads and saves them (the engine started once per run).
#pragma once

#include "engine/EngineServices.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "foundation/environment/FormatCodes.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/text/Memory.h"

#include <memory>
#include <string>
#include <string_view>

namespace qlx::bench {

inline void SetUpSameDocumentEngine() {
  static const bool ready = [] {
    StartEngine();
    InitEngineGlobals(0x0409);
    if (!GlobalManagersExist()) CreateGlobalManagers();
    return true;
  }();
  (void)ready;
}

// The document the bytes hold in `format`, loaded as a whole document; nullptr when it does
// not load.
inline std::unique_ptr<TDoc> LoadFromMemory(std::string_view bytes, int32_t format) {
  auto doc = NewDoc();
  doc->SetModeFlag(DocMode::CompleteDocument, true);
  TDocOpeningOptions options;
  InitMemoryOpeningOptions(options, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  options.Format = format;
  if (!LoadDocument(*doc, options)) return nullptr;
  return doc;
}

// Saving the whole document as DOCX into `memory`.
inline TDocSavingOptions DocxIntoMemory(TDoc& doc, TMemory& memory) {
  TDocSavingOptions options;
  options.ToMemory = true;
  options.Target = &memory;
  options.Format = kFormatDocx;
  options.Range = WholeMainStoryRange(doc);
  return options;
}

// The DOCX package our writer makes of the document; empty when it fails.
inline std::string SaveAsDocx(TDoc& doc) {
  TMemory memory;
  if (WriteDocument(doc, DocxIntoMemory(doc, memory)) != 0) return {};
  return std::string(reinterpret_cast<const char*>(memory.Data()), memory.Size());
}

}  // namespace qlx::bench
