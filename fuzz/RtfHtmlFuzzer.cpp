// Loads arbitrary bytes as an RTF document through the document loader and writes it as an
// HTML page into memory: whatever the file says about tables, merged cells, notes, links and
// borders, the write must finish, and the page must not carry a raw '<' from the document's
// text (every '<' of the page starts one of the writer's own tags or comments).
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/document/EngineStartup.h"
#include "engine/readers/loader/DocumentLoader.h"
#include "engine/writers/html/HtmlWriter.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "foundation/text/Memory.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using namespace qlx;

// A '<' must open a tag name, an end tag, a comment or the doctype.
bool OnlyWriterTags(std::string_view html) {
  for (size_t at = html.find('<'); at != std::string_view::npos; at = html.find('<', at + 1)) {
    if (at + 1 >= html.size()) return false;
    const char next = html[at + 1];
    if (!std::isalpha(static_cast<unsigned char>(next)) && next != '/' && next != '!') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = [] {
    InitEngineGlobals(0x0409);
    RegisterEngineStartupSteps();
    InstallDocumentLoader();
    RegisterHtmlWriter();
    return true;
  }();
  (void)started;
  if (size > 64 * 1024) return 0;
  std::unique_ptr<TDoc> doc = NewDoc();
  doc->SetModeFlag(DocMode::CompleteDocument, true);
  TDocOpeningOptions opening;
  InitMemoryOpeningOptions(opening, data, size);
  if (!LoadDocument(*doc, opening)) return 0;
  TMemory memory;
  TDocSavingOptions save;
  save.ToMemory = true;
  save.Target = &memory;
  save.Flags = SaveFlag::SaveHtml;
  save.Range = WholeMainStoryRange(*doc);
  if (WriteDocument(*doc, save) != 0) std::abort();
  if (!OnlyWriterTags({reinterpret_cast<const char*>(memory.Data()), memory.Size()})) std::abort();
  return 0;
}
