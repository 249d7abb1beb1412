// Loads arbitrary bytes as a Word binary document through the document loader, with its
// post-load fix-ups. Nothing may crash, hang or leak, whatever the file information block,
// the piece table, the property pages, the style sheet or the font table say; a document that
// loads has only well-formed paragraph text. The engine is set up once as the program does.
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/document/EngineStartup.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/formats/StyleManager.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/readers/loader/DocumentLoader.h"
#include "foundation/environment/FormatCodes.h"
#include "foundation/startup/GlobalManagers.h"
#include "fuzz/FuzzEngineStartup.h"
#include "platform/Application.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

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
  std::unique_ptr<TDoc> doc = NewDoc();
  doc->SetModeFlag(DocMode::CompleteDocument, true);
  TDocOpeningOptions opening;
  InitMemoryOpeningOptions(opening, data, size);
  opening.Format = kFormatDoc;
  if (LoadDocument(*doc, opening)) {
    for (int32_t i = 0; i < doc->ParagraphCount(); ++i) {
      const TPar& par = doc->Paragraph(i);
      if (!IsWellFormedTaggedText({par.Text.Data(), par.Text.Size()})) std::abort();
    }
  }
  return 0;
}
