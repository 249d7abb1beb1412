/*
 * Converts between CR LF and "||" with one shared scan that swaps a pair of characters for another
 * pair.
 */
#include "foundation/settings/PipeLineBreaks.h"

namespace qlx {

namespace {

// A matched pair is consumed whole, so "a|||b" becomes "a", CR LF, "|b". The trip is not always
// reversible: a "||" typed in a value comes back as CR LF.
template <typename Char>
std::basic_string<Char> ReplacePairs(std::basic_string_view<Char> text, Char first, Char second, Char newFirst,
                                     Char newSecond) {
  std::basic_string<Char> out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == first && i + 1 < text.size() && text[i + 1] == second) {
      out += newFirst;
      out += newSecond;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::string PipesToLineBreaks(std::string_view text) { return ReplacePairs<char>(text, '|', '|', '\r', '\n'); }

String PipesToLineBreaksW(StringView text) { return ReplacePairs<char16_t>(text, u'|', u'|', u'\r', u'\n'); }

std::string LineBreaksToPipes(std::string_view text) { return ReplacePairs<char>(text, '\r', '\n', '|', '|'); }

String LineBreaksToPipesW(StringView text) { return ReplacePairs<char16_t>(text, u'\r', u'\n', u'|', u'|'); }

}  // namespace qlx
