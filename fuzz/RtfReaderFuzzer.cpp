// Reads arbitrary bytes as RTF, at once and in small pieces: both reads must succeed, give
// the same paragraphs, leave every paragraph well-formed tagged text and keep every table row
// within 1 to 63 cells.
#include "engine/model/document/Doc.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/tables/TableRow.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/readers/loader/InputSource.h"
#include "engine/readers/rtf/RtfReader.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Read(std::string_view bytes, size_t chunk) {
  auto doc = qlx::NewDoc();
  qlx::TMemorySource source(bytes, chunk);
  qlx::TInputBuffer input;
  input.Attach(source);
  const qlx::TRtfReadResult result = qlx::ReadRtf(*doc, input);
  if (!result.Ok) std::abort();
  std::vector<std::string> texts;
  for (int32_t i = 0; i < doc->ParagraphCount(); ++i) {
    const qlx::TPar& par = doc->Paragraph(i);
    if (!qlx::IsWellFormedTaggedText({par.Text.Data(), par.Text.Size()})) std::abort();
    // Every row-end tag names a row of the document with 1 to 63 cells.
    qlx::ForEachTextItem(
        par.Text.Data(), par.Text.Size(), [](std::size_t, std::size_t, int32_t) { return true; },
        [&](std::size_t, const qlx::TTag& tag, int32_t) {
          if (tag.Kind != static_cast<uint8_t>(qlx::TTagKind::RowEnd)) return true;
          const qlx::TTableRow* row = doc->TableRowOf(static_cast<qlx::TObjHandle>(tag.Value));
          if (!row || row->Format.CellCount < 1 || row->Format.CellCount > 63) std::abort();
          return true;
        });
    texts.emplace_back(reinterpret_cast<const char*>(par.Text.Data()), par.Text.Size());
  }
  return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool initialized = [] {
    qlx::InitEngineGlobals(0x0409);
    return true;
  }();
  (void)initialized;
  if (size > 64 * 1024) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const size_t chunk = size < 2 ? 1 : 1 + data[size - 1] % 97;
  if (Read(bytes, 0) != Read(bytes, chunk)) std::abort();
  return 0;
}
