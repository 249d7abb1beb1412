// The fonts of the rich labels: one base description realised in the bold, italic and
// underline variants a markup asks for, each created once on first use. Widths are the sum of
// the characters' whole-pixel advances, the same numbers the canvas draws with; each
// character's advance is measured once per variant, as lists re-measure all their rows often.
#pragma once

#include "platform/Canvas.h"
#include "platform/Fonts.h"

#include <array>
#include <memory>
#include <unordered_map>

namespace qlx {

struct TRichFontStyle {
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  friend bool operator==(const TRichFontStyle&, const TRichFontStyle&) = default;
};

class TRichTextFonts {
 public:
  explicit TRichTextFonts(platform::TFontDescription base);

  // nullptr only when no font can be loaded at all.
  const platform::TSystemFont* Font(TRichFontStyle style);
  // The advance of one UTF-16 unit (the whole code point's at a high surrogate, 0 at a low one).
  int32_t UnitWidth(StringView text, size_t index, TRichFontStyle style);
  int32_t TextWidth(StringView text, TRichFontStyle style);
  // Cell height (ascent + descent) of the plain font.
  int32_t Height();
  int32_t Height(TRichFontStyle style);
  platform::TCanvasFont CanvasFont(TRichFontStyle style);

 private:
  platform::TFontDescription Base;
  std::array<std::unique_ptr<platform::TSystemFont>, 8> Fonts;
  // A font's advances never change, and loading a hinted glyph costs far more than a lookup:
  // the document map measures every heading again when one heading's text changes.
  std::array<std::unordered_map<char32_t, int32_t>, 8> Advances;
};

// The interface font the labels use unless told otherwise.
platform::TFontDescription DefaultRichTextFont();

}  // namespace qlx
