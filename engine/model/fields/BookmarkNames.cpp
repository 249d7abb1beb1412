#include "engine/model/fields/BookmarkNames.h"

#include "foundation/text/WordChars.h"

namespace qlx {

namespace {

// Straight and typographic quotes, which the word classes may count as part of a word.
bool IsQuoteCharacter(char16_t c) {
  switch (c) {
    case u'"': case u'\'': case u'`': case 0x00AB: case 0x00BB:
    case 0x2018: case 0x2019: case 0x201C: case 0x201D: case 0x201E:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool SanitizeBookmarkName(String& name) {
  bool changed = false;
  for (std::size_t i = name.size(); i-- > 0;) {
    const char16_t c = name[i];
    if (c == u'_') continue;
    const bool leadingDigit = i == 0 && c >= u'0' && c <= u'9';
    if (IsWordSeparator(c) != 0 || IsQuoteCharacter(c) || leadingDigit) {
      name[i] = u'_';
      changed = true;
    }
  }
  return changed;
}

}  // namespace qlx
