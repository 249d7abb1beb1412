// Loads arbitrary bytes into a document as plain text, at once and in small pieces, in the
// encoding the input picks: both documents must hold the same well-formed paragraphs, each
// ending with its mark. The document is then written as UTF-16 and read back, which must
// give the same paragraphs (plus the empty one after the last line end) unless line or
// column breaks, which the writer turns into line ends, split them differently.
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/readers/loader/InputSource.h"
#include "engine/readers/plaintext/PlainTextReader.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "engine/writers/saving/WriterOutput.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

std::vector<qlx::String> Load(qlx::TDoc& doc, std::string_view bytes, size_t chunk, int encoding) {
  qlx::THeadlessTextConversionDialog dialog(qlx::THeadlessTextConversionDialog::TAnswer::Choose, encoding);
  qlx::TTextConversionMemory memory;
  qlx::TPlainTextLoadOptions options;
  options.Read.FromFile = true;
  options.Read.AlwaysAskEncoding = true;
  options.Read.Dialog = &dialog;
  options.Read.Memory = &memory;
  qlx::TMemorySource source(bytes, chunk);
  qlx::TInputBuffer input;
  input.Attach(source);
  if (!qlx::ReadPlainTextIntoDoc(doc, input, options).Read.Ok) std::abort();
  std::vector<qlx::String> texts;
  for (int32_t i = 0; i <= doc.GetStoryEnd(qlx::TStory::Main); ++i) {
    const qlx::TPar& par = doc.Paragraph(i);
    if (!qlx::IsWellFormedTaggedText({par.Text.Data(), par.Text.Size()})) std::abort();
    texts.push_back(par.PlainText());
    if (texts.back().empty() || texts.back().back() != qlx::SpecialChar::ParagraphMark) std::abort();
  }
  return texts;
}

bool SplitsAgainOnWrite(const std::vector<qlx::String>& texts) {
  for (const qlx::String& text : texts)
    for (size_t i = 0; i + 1 < text.size(); ++i)
      if (text[i] == qlx::SpecialChar::LineBreak || text[i] == qlx::SpecialChar::ColumnBreak) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const int encoding = size == 0 ? 0 : data[0] % qlx::kTextEncodingCount;
  const size_t chunk = size < 2 ? 1 : 1 + data[1] % 61;

  auto whole = qlx::NewDoc();
  auto pieces = qlx::NewDoc();
  const std::vector<qlx::String> texts = Load(*whole, bytes, 0, encoding);
  if (Load(*pieces, bytes, chunk, encoding) != texts) std::abort();
  if (SplitsAgainOnWrite(texts)) return 0;

  qlx::TMemory written;
  written.Append("\xFF\xFE", 2);
  qlx::TWriterOutput out(written);
  qlx::TDocPlainTextSource source(*whole);
  if (qlx::WritePlainText(out, source, qlx::WholeMainStoryRange(*whole), {2, 0}).Result != 0) std::abort();
  auto back = qlx::NewDoc();
  std::vector<qlx::String> expected = texts;
  expected.emplace_back(1, qlx::SpecialChar::ParagraphMark);
  const std::string_view again(reinterpret_cast<const char*>(written.Data()), written.Size());
  if (Load(*back, again, 0, 2) != expected) std::abort();
  return 0;
}
