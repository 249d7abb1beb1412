// Decodes arbitrary bytes as plain text in every encoding the dialog can choose, from memory
// at once and through a source that hands out small pieces: the paragraphs must be the same,
// so refills never split a character or a line end differently.
#include "engine/readers/plaintext/PlainTextDecoder.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class TSink : public qlx::IPlainTextSink {
 public:
  void AddParagraph(qlx::StringView text, bool ended) override {
    for (const char16_t c : text) {
      if (c == 0 || c == 10 || c == 13) std::abort();  // line ends and zeros never reach a paragraph
    }
    Paragraphs.emplace_back(text);
    Paragraphs.back().push_back(ended ? u'\n' : u'$');
  }
  std::vector<qlx::String> Paragraphs;
};

qlx::TPlainTextResult Decode(std::string_view bytes, size_t chunk, int encoding, TSink& sink) {
  qlx::THeadlessTextConversionDialog dialog(encoding < 0 ? qlx::THeadlessTextConversionDialog::TAnswer::AcceptProposal
                                                         : qlx::THeadlessTextConversionDialog::TAnswer::Choose,
                                            encoding);
  qlx::TTextConversionMemory memory;
  qlx::TPlainTextReadOptions options;
  options.FromFile = true;
  options.AlwaysAskEncoding = true;
  options.Dialog = &dialog;
  options.Memory = &memory;
  qlx::TInputBuffer input;
  qlx::TMemorySource source(bytes, chunk);
  if (chunk == 0) {
    input.AttachMemory(bytes);
  } else {
    input.Attach(source);
  }
  return qlx::DecodePlainText(input, options, sink);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 256 * 1024) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const size_t chunk = size == 0 ? 1 : 1 + data[0] % 97;
  // The guess, then one forced encoding chosen by the input.
  for (const int encoding : {-1, size < 2 ? 0 : data[1] % qlx::kTextEncodingCount}) {
    TSink whole, pieces;
    const auto a = Decode(bytes, 0, encoding, whole);
    const auto b = Decode(bytes, chunk, encoding, pieces);
    if (!a.Ok || !b.Ok || a.Encoding != b.Encoding || a.LineEnd != b.LineEnd) std::abort();
    if (whole.Paragraphs != pieces.Paragraphs || whole.Paragraphs.empty()) std::abort();
  }
  return 0;
}
