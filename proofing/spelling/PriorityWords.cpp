/*
 * Loads a language's list of ranking words by reading, inflating, decoding and expanding it in
 * turn, and returns an empty list if reading or inflating fails.
 */
#include "proofing/spelling/PriorityWords.h"

#include "foundation/text/FrontCodedList.h"
#include "foundation/packages/ZlibInflate.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "proofing/spelling/Spellchecker.h"

namespace qlx {

namespace {
constexpr std::size_t kLargestPriorityList = 4u << 20;
}

std::vector<std::string> LoadPriorityWords(int primaryLanguage, const TSpellingCharset& charset) {
  const String path = ProgramLexiconFolder() + u"PRIORITYWORDS_" + platform::Widen(std::to_string(primaryLanguage)) +
                      u".txt";
  const std::optional<Bytes> packed = platform::ReadWholeFile(path);
  if (!packed) return {};
  const std::optional<Bytes> text = InflateZlibStream(*packed, kLargestPriorityList);
  if (!text) return {};
  const String wide = platform::Utf8ToUtf16(*text);
  std::vector<String> lines;
  std::size_t start = 0;
  // Running one step past the end keeps a last line that has no line break; empty lines, as
  // between CR and LF, are dropped.
  for (std::size_t i = 0; i <= wide.size(); ++i) {
    if (i == wide.size() || wide[i] == u'\r' || wide[i] == u'\n') {
      if (i > start) lines.push_back(wide.substr(start, i - start));
      start = i + 1;
    }
  }
  // Front-coded entries build on the one before, so expansion needs the lines in file order and
  // must precede the charset conversion.
  ExpandFrontCodedList(lines);
  std::vector<std::string> words;
  words.reserve(lines.size());
  for (const String& line : lines) words.push_back(charset.ToAnsi(line));
  return words;
}

}  // namespace qlx
