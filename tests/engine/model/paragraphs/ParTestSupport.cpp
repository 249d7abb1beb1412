/*
 * Converts between the bracket notation of the tests and the engine's tagged text. TaggedFrom
 * parses a string into a buffer, Notation walks a buffer back into a string, and SetParText loads
 * a parsed text into a paragraph. Malformed notation fails the running test and returns what was
 * parsed so far.
 */
#include "tests/engine/model/paragraphs/ParTestSupport.h"

#include <gtest/gtest.h>

namespace qlx::test {

TMemory TaggedFrom(std::u16string_view notation) {
  TMemory text;
  std::size_t i = 0;
  while (i < notation.size()) {
    if (notation[i] != u'[') {
      const char16_t c = notation[i++];
      text.Append(&c, 2);
      continue;
    }
    const std::size_t close = notation.find(u']', i);
    const std::size_t colon = notation.find(u':', i);
    // In "[2]a[3:1]" the colon found belongs to the next tag, which the last comparison catches.
    if (close == std::u16string_view::npos || colon == std::u16string_view::npos || colon > close) {
      ADD_FAILURE() << "bad tag notation";
      return text;
    }
    auto number = [&](std::size_t from, std::size_t to) {
      long long v = 0;
      bool negative = false;
      for (std::size_t k = from; k < to; ++k) {
        if (notation[k] == u'-') negative = true;
        else v = v * 10 + (notation[k] - u'0');
      }
      return static_cast<int32_t>(negative ? -v : v);
    };
    AppendFormatTag(text, static_cast<uint8_t>(number(i + 1, colon)), number(colon + 1, close));
    i = close + 1;
  }
  return text;
}

std::u16string Notation(const TMemory& text) {
  std::u16string out;
  ForEachTextItem(
      text.Data(), text.Size(),
      [&](std::size_t o, std::size_t run, int32_t) {
        for (std::size_t k = 0; k < run; ++k) out.push_back(ReadUnitAt(text.Data(), o + 2 * k));
        return true;
      },
      [&](std::size_t, const TTag& tag, int32_t) {
        const std::string s = "[" + std::to_string(tag.Kind) + ":" + std::to_string(tag.Value) + "]";
        out.append(s.begin(), s.end());
        return true;
      });
  return out;
}

void SetParText(TPar& par, std::u16string_view notation) {
  par.Text = TaggedFrom(notation);
  // Assigning the buffer bypasses the append methods, so the length must be recounted here.
  par.RecountLength();
  par.TextChanged();
}

}  // namespace qlx::test
