/*
 * Realises the style variants of one base font on demand and measures text with them. The font
 * slots and the advance caches share the index from StyleIndex, so a variant's widths stay with
 * its font. Measuring and CanvasFont both fetch the font through Font, so text is drawn with the
 * face it was measured with.
 */
#include "foundation/controls/RichTextFonts.h"

#include "platform/Unicode.h"

namespace qlx {

namespace {

// Bold is bit 0, italic bit 1 and underline bit 2, so bold with underline gives 1 + 4 = 5. The
// results 0 to 7 fill the eight slots of Fonts and Advances exactly.
size_t StyleIndex(TRichFontStyle style) {
  return (style.Bold ? 1u : 0u) | (style.Italic ? 2u : 0u) | (style.Underline ? 4u : 0u);
}

using platform::IsHighSurrogate;
using platform::IsLowSurrogate;

}  // namespace

platform::TFontDescription DefaultRichTextFont() {
  platform::TFontDescription description;
  description.FaceName = u"Liberation Sans";
  description.Height = -12;
  return description;
}

TRichTextFonts::TRichTextFonts(platform::TFontDescription base) : Base(std::move(base)) {}

const platform::TSystemFont* TRichTextFonts::Font(TRichFontStyle style) {
  auto& slot = Fonts[StyleIndex(style)];
  if (!slot) {
    platform::TFontDescription description = Base;
    description.Weight = style.Bold ? platform::kFontWeightBold : platform::kFontWeightNormal;
    description.Italic = style.Italic;
    description.Underline = style.Underline;
    slot = platform::TSystemFont::Create(description);
  }
  // When creation gave no font the slot is still empty, so the next call tries again.
  return slot.get();
}

int32_t TRichTextFonts::UnitWidth(StringView text, size_t index, TRichFontStyle style) {
  const platform::TSystemFont* font = Font(style);
  if (!font || index >= text.size()) return 0;
  char32_t code = text[index];
  if (IsLowSurrogate(text[index]) && index > 0 && IsHighSurrogate(text[index - 1])) return 0;
  // A pair is joined into one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A
  // lone surrogate is measured under its own value.
  if (IsHighSurrogate(text[index]) && index + 1 < text.size() && IsLowSurrogate(text[index + 1]))
    code = 0x10000 + ((char32_t(text[index]) - 0xD800) << 10) + (char32_t(text[index + 1]) - 0xDC00);
  auto& advances = Advances[StyleIndex(style)];
  if (const auto known = advances.find(code); known != advances.end()) return known->second;
  const auto abc = font->CharAbcWidth(code);
  // A character without measurements counts as 0 wide, and that 0 is cached too.
  const int32_t advance = abc ? abc->Advance() : 0;
  advances.emplace(code, advance);
  return advance;
}

int32_t TRichTextFonts::TextWidth(StringView text, TRichFontStyle style) {
  int32_t width = 0;
  for (size_t i = 0; i < text.size(); ++i) width += UnitWidth(text, i, style);
  return width;
}

int32_t TRichTextFonts::Height() { return Height({}); }

int32_t TRichTextFonts::Height(TRichFontStyle style) {
  const platform::TSystemFont* font = Font(style);
  return font ? font->TextMetric().Height : 0;
}

platform::TCanvasFont TRichTextFonts::CanvasFont(TRichFontStyle style) {
  platform::TCanvasFont canvasFont;
  const platform::TSystemFont* font = Font(style);
  if (!font) return canvasFont;
  canvasFont.FilePath = platform::Utf16ToUtf8(font->FilePath());
  canvasFont.FaceIndex = font->FaceIndex();
  canvasFont.EmHeight = font->EmHeightPixels();
  canvasFont.CellAscent = font->TextMetric().Ascent;
  // A face without a bold or italic file is styled by the canvas, as it was measured.
  canvasFont.Bold = font->Resolution().SyntheticBold;
  canvasFont.Italic = font->Resolution().SyntheticItalic;
  canvasFont.Underline = style.Underline;
  return canvasFont;
}

}  // namespace qlx
