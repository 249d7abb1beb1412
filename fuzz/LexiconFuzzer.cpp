// Reads arbitrary bytes as a compressed spelling lexicon, as a checker does when it opens one,
// and walks every word, its tab pieces and the first-letter ranges; then reads the same bytes
// as a user dictionary. Nothing may crash, hang or read outside what was loaded.
#include "proofing/spelling/SpellcheckLexicon.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  qlx::TSpellcheckLexicon lexicon(qlx::TLexiconKind::Compressed, 1033);
  if (lexicon.LoadCompressed(bytes)) {
    std::size_t total = 0;
    for (int32_t i = 0; i < lexicon.WordCount(); ++i) {
      total += lexicon.Word(i).size();
      for (const std::string_view piece : lexicon.Pieces(i)) total += piece.size();
    }
    for (int b = 0; b < 256; ++b) {
      const int32_t first = lexicon.FirstIndex(static_cast<uint8_t>(b));
      const int32_t last = lexicon.LastIndex(static_cast<uint8_t>(b));
      if (first != qlx::kNoWordIndex && (first < 0 || last >= lexicon.WordCount() || first > last)) __builtin_trap();
    }
    if (total > lexicon.TextSize()) __builtin_trap();
  }
  (void)qlx::ReadWordListText(bytes, qlx::TSpellingCharset::ForLanguage(1033));
  return 0;
}
