/*
 * Treats a format pattern as three parts, character properties, paragraph properties and style
 * name, which creating, clearing, testing and comparing have to cover alike.
 */
#include "engine/find/FindFormat.h"

namespace qlx {

// Starts undefined rather than zeroed, because a zero is a real demand, such as "not bold".
TFindFormat::TFindFormat() { ClearFindFormat(*this); }

bool IsFindFormatEmpty(const TFindFormat& f) {
  return IsCharFormatUndefined(f.CharFormat) && IsParFormatUndefined(f.ParFormat) && f.StyleName.empty();
}

void ClearFindFormat(TFindFormat& f) {
  MakeCharFormatUndefined(f.CharFormat);
  MakeParFormatUndefined(f.ParFormat);
  f.StyleName.clear();
}

bool FindFormatsEqual(const TFindFormat& a, const TFindFormat& b) {
  return CharFormatsEqual(a.CharFormat, b.CharFormat) && ParFormatsEqual(a.ParFormat, b.ParFormat) &&
         a.StyleName == b.StyleName;
}

bool HasParagraphPart(const TFindFormat& f) { return !IsParFormatUndefined(f.ParFormat) || !f.StyleName.empty(); }

}  // namespace qlx
