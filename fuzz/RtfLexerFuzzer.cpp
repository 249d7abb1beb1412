// Lexes arbitrary bytes twice, in place from memory and through a source that hands out small
// chunks, and checks that both give the same tokens: refills must never change what is read.
// Groups that open with "{\*" are skipped, as the reader does with unknown destinations. Each
// input is lexed once as it is and once behind a \bin prefix that ends just before the first
// block boundary, so that tokens straddle a refill.
#include "engine/readers/rtf/RtfLexer.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct TSeen {
  qlx::TRtfTokenKind Kind;
  int Keyword;
  bool HasParam;
  int32_t Number;
  char Symbol;
  uint16_t Code;
  int Depth;
  bool Truncated;
  std::string Bytes;

  bool operator==(const TSeen&) const = default;
};

// Text, escapes and \bin data may arrive in more pieces from one input than from the other;
// joined they must be the same.
void Append(std::vector<TSeen>& seen, const qlx::TRtfToken& t, bool& binaryOpen) {
  using qlx::TRtfTokenKind;
  const bool joins = !seen.empty() && seen.back().Kind == t.Kind &&
                     ((t.Kind == TRtfTokenKind::Binary && binaryOpen) || t.Kind == TRtfTokenKind::Text ||
                      t.Kind == TRtfTokenKind::HexBytes);
  if (joins) {
    seen.back().Bytes += t.Bytes;
    seen.back().Truncated = t.BinaryTruncated;
  } else {
    seen.push_back({t.Kind, t.Keyword, t.HasParam, t.Number, t.Symbol, t.Code, t.Depth, t.BinaryTruncated,
                    std::string(t.Bytes)});
  }
  binaryOpen = t.Kind == TRtfTokenKind::Binary && t.BinaryContinues;
}

std::vector<TSeen> Lex(qlx::TInputBuffer& input) {
  qlx::TRtfLexer lexer(input);
  std::vector<TSeen> seen;
  bool binaryOpen = false;
  bool groupJustOpened = false;
  for (;;) {
    const qlx::TRtfToken& t = lexer.Next();
    if (t.Kind == qlx::TRtfTokenKind::End) break;
    Append(seen, t, binaryOpen);
    if (groupJustOpened && t.Kind == qlx::TRtfTokenKind::ControlSymbol && t.Symbol == '*') lexer.SkipGroup();
    groupJustOpened = t.Kind == qlx::TRtfTokenKind::GroupOpen;
    if (lexer.Depth() < 0 || lexer.Depth() > qlx::kMaxRtfGroupDepth || lexer.UnicodeSkipCount() < 0) std::abort();
  }
  return seen;
}

void Compare(std::string_view bytes, size_t chunk) {
  qlx::TInputBuffer memory;
  memory.AttachMemory(bytes);
  const auto fromMemory = Lex(memory);

  qlx::TMemorySource source(bytes, chunk);
  qlx::TInputBuffer buffered;
  buffered.Attach(source);
  const auto fromSource = Lex(buffered);

  if (fromMemory != fromSource) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 256 * 1024) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const size_t chunk = size == 0 ? 1 : 1 + data[0] % 64;
  Compare(bytes, chunk);

  // "\binN " and N bytes of data: 65,536 - shift bytes in all.
  const size_t shift = size < 2 ? 0 : data[1] % 128;
  const size_t padding = qlx::kInputBlockSize - shift - 10;
  std::string shifted = "\\bin" + std::to_string(padding) + " " + std::string(padding, 'p');
  shifted.append(bytes);
  Compare(shifted, 4096 + chunk);
  return 0;
}
