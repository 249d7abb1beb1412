// A read-only label for short messages with caret markup: "^b", "^i", "^u" toggle bold,
// italic and underline, "^A" "^R" "^B" "^G" "^C" "^D" pick a colour, "^d" restores the default
// style and "^p" ends a paragraph. The text is laid out with word wrap into lines for a
// width, then painted onto a canvas; the code pairs are never drawn and take no width.
#pragma once

#include "foundation/controls/RichTextFonts.h"
#include "platform/Canvas.h"

#include <vector>

namespace qlx {

struct TRichStyle {
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  uint8_t ColorIndex = 4;  // 4: the viewer's text colour; 5-9 the fixed markup colours
  TRichFontStyle FontStyle() const { return {Bold, Italic, Underline}; }
  friend bool operator==(const TRichStyle&, const TRichStyle&) = default;
};

struct TMessageLine {
  TRichStyle Style;    // the style at the start of the line
  size_t Start = 0;    // offset in the text (UTF-16 units)
  size_t Length = 0;   // units, code pairs included
};

class TRichViewer {
 public:
  explicit TRichViewer(platform::TFontDescription font = DefaultRichTextFont());

  // Lays the text out again for the control's width (set before, or by SetWidth).
  void SetText(String text);
  void SetWidth(int32_t width);
  const String& Text() const { return Text_; }
  int32_t Width() const { return Width_; }
  int32_t Margin() const { return Margin_; }
  int32_t LineHeight() const { return LineHeight_; }
  const std::vector<TMessageLine>& Lines() const { return Lines_; }
  // What the owner sizes the control to: every line plus the top and bottom margins.
  int32_t ContentHeight() const;
  // The plain text of line i (code pairs removed), for tests and accessibility.
  String LineText(size_t index) const;

  // Paints the lines with the control's top-left at origin; nothing at all for an empty text.
  void Paint(platform::TCanvas& canvas, TPoint origin);

  TColor TextColor = 0x000000;  // the tool-tip text colour
  TColor BackColor = 0xE1FFFF;  // the tool-tip background
  TColor ColorOf(uint8_t colorIndex) const;

 private:
  void Layout();
  // Lays out one line from start; returns the offset where the next line starts.
  size_t LayoutLine(TMessageLine& line, TRichStyle& style);

  TRichTextFonts Fonts;
  String Text_;
  int32_t Width_ = 0;
  int32_t Margin_;
  int32_t LineHeight_ = 0;
  std::vector<TMessageLine> Lines_;
};

// Applies the code letter of a caret pair to the style; false for a letter that means nothing
// (the pair is skipped all the same).
bool ApplyCaretCode(char16_t code, TRichStyle& style);

}  // namespace qlx
