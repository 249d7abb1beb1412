/*
 * Wraps caret-marked text into lines and paints them. A new text or width runs Layout, which calls
 * LayoutLine until the text is used up and records for each line its offset, its length and the
 * style in force at its start. Paint and LineText then walk those spans of Text_ and step over the
 * code pairs again. Layout and Paint both apply the pairs through ApplyCaretCode and take widths
 * from the same Fonts, so painted text keeps to the measured wrapping.
 */
#include "foundation/controls/RichViewer.h"

#include "foundation/units/Scaling.h"
#include "foundation/text/WordChars.h"

#include <vector>

namespace qlx {

namespace {

constexpr char16_t kEscape = u'^';

// Width bookkeeping of the line being laid out.
struct TLineFill {
  int32_t Available = 0;
  int32_t X = 0;
  bool HasRun = false;
};

}  // namespace

// The letters b, i and u toggle, so a second one switches the style off again. A colour letter
// replaces the colour and leaves the rest, while d resets both.
bool ApplyCaretCode(char16_t code, TRichStyle& style) {
  switch (code) {
    case u'd': style = TRichStyle{}; return true;
    case u'b': style.Bold = !style.Bold; return true;
    case u'i': style.Italic = !style.Italic; return true;
    case u'u': style.Underline = !style.Underline; return true;
    case u'A': style.ColorIndex = 4; return true;
    case u'R': style.ColorIndex = 5; return true;
    case u'B': style.ColorIndex = 6; return true;
    case u'G': style.ColorIndex = 7; return true;
    case u'C': style.ColorIndex = 8; return true;
    case u'D': style.ColorIndex = 9; return true;
    case u'p': return true;
    default: return false;
  }
}

TRichViewer::TRichViewer(platform::TFontDescription font) : Fonts(std::move(font)), Margin_(ScaleDesignPixels(7)) {}

TColor TRichViewer::ColorOf(uint8_t colorIndex) const {
  switch (colorIndex) {
    case 5: return 0x0000FF;  // red
    case 6: return 0xFF0000;  // blue
    case 7: return 0x008000;  // green
    case 8: return 0xED9564;  // cornflower blue
    case 9: return 0x3C14DC;  // crimson
    default: return TextColor;
  }
}

void TRichViewer::SetText(String text) {
  Text_ = std::move(text);
  Layout();
}

void TRichViewer::SetWidth(int32_t width) {
  if (width == Width_) return;
  Width_ = width;
  Layout();
}

// With 3 lines of 15 pixels and a margin of 7 this gives 3 * 15 + 14 = 59. Without lines the two
// margins remain.
int32_t TRichViewer::ContentHeight() const {
  return static_cast<int32_t>(Lines_.size()) * LineHeight_ + 2 * Margin_;
}

String TRichViewer::LineText(size_t index) const {
  String out;
  if (index >= Lines_.size()) return out;
  const TMessageLine& line = Lines_[index];
  for (size_t i = line.Start; i < line.Start + line.Length; ++i) {
    if (Text_[i] == kEscape) {
      ++i;
      continue;
    }
    out += Text_[i];
  }
  return out;
}

void TRichViewer::Layout() {
  Lines_.clear();
  LineHeight_ = Fonts.Height();
  // One style runs through all the lines, so bold opened on one line is still on at the start of
  // the next.
  TRichStyle style;
  size_t start = 0;
  while (start < Text_.size()) {
    TMessageLine line;
    line.Start = start;
    line.Style = style;
    start = LayoutLine(line, style);
    Lines_.push_back(line);
  }
}

// The text is split into runs that end after a space, at a code pair or at the end of the text,
// and each is offered to addRun. A refused run is handed back as the start of the next line. The
// first run with text is accepted whatever its width, so each call moves forward and Layout ends.
size_t TRichViewer::LayoutLine(TMessageLine& line, TRichStyle& style) {
  TLineFill fill;
  fill.Available = Width_ - 2 * Margin_;
  const size_t size = Text_.size();

  // Offers the run [runStart, end): accepted runs join the line, a refused one opens the next.
  auto addRun = [&](size_t runStart, size_t end) {
    if (end <= runStart) return true;
    const StringView run(Text_.data() + runStart, end - runStart);
    int32_t glue = 0;
    if (run.back() != u' ') {
      // A word running on into a code pair must still fit with the character that follows.
      size_t next = end;
      while (next + 1 < size && Text_[next] == kEscape) next += 2;
      // In "ab^bc" the run "ab" is only accepted if "c" would fit as well, so a word is less
      // likely to part at the pair. The extra character is measured in the run's style and is not
      // added to X.
      if (next < size && Text_[next] != kEscape && Text_[next] != u' ')
        glue = Fonts.UnitWidth(Text_, next, style.FontStyle());
    }
    const int32_t width = Fonts.TextWidth(run, style.FontStyle());
    // A single separator, alone or with its space, may hang over the right edge rather than open a
    // line of its own.
    const bool punctuationOnly =
        IsWordSeparator(run[0]) != 0 && (run.size() == 1 || (run.size() == 2 && run[1] == u' '));
    if (fill.HasRun && fill.X + width + glue > fill.Available && !punctuationOnly) return false;
    fill.HasRun = true;
    fill.X += width;
    line.Length += run.size();
    return true;
  };

  size_t i = line.Start;
  size_t runStart = i;
  while (i < size) {
    const char16_t c = Text_[i];
    if (c == kEscape) {
      // The run before the pair is settled first: if it is refused, the style must still be the
      // one the run began with, because Layout gives that style to the next line.
      if (!addRun(runStart, i)) return runStart;
      // A caret that ends the text has no letter; it is consumed alone, as one unit, and changes
      // nothing.
      const size_t pair = i + 1 < size ? 2 : 1;
      const char16_t code = pair == 2 ? Text_[i + 1] : 0;
      ApplyCaretCode(code, style);
      line.Length += pair;
      i += pair;
      runStart = i;
      // The pair is already counted in this line, so the next line starts right behind it, even
      // when no text came before it.
      if (code == u'p') return i;
      continue;
    }
    ++i;
    if (c == u' ') {
      if (!addRun(runStart, i)) return runStart;
      runStart = i;
    } else if (i < size && Text_[i] == u' ') {
      ++i;  // the space after a word travels with it
      if (!addRun(runStart, i)) return runStart;
      runStart = i;
    }
  }
  if (!addRun(runStart, size)) return runStart;
  return size;
}

void TRichViewer::Paint(platform::TCanvas& canvas, TPoint origin) {
  if (Text_.empty()) return;
  canvas.FillRect({origin.X, origin.Y, origin.X + Width_, origin.Y + ContentHeight()}, BackColor);
  canvas.SetTextAlign(platform::TTextAlign::Top);
  std::vector<int32_t> advances;
  for (size_t index = 0; index < Lines_.size(); ++index) {
    const TMessageLine& line = Lines_[index];
    TRichStyle style = line.Style;
    const int32_t y = origin.Y + static_cast<int32_t>(index) * LineHeight_ + Margin_;
    int32_t x = origin.X + Margin_;
    const size_t end = line.Start + line.Length;
    size_t i = line.Start;
    while (i < end) {
      if (Text_[i] == kEscape) {
        if (i + 1 < end) ApplyCaretCode(Text_[i + 1], style);
        // Past a lone final caret this goes one beyond the end, which simply ends the loop.
        i += 2;
        continue;
      }
      size_t stop = i;
      while (stop < end && Text_[stop] != kEscape) ++stop;
      advances.clear();
      // Measured by position in the whole text, as UnitWidth looks at the neighbouring units to
      // recognise surrogate pairs.
      for (size_t k = i; k < stop; ++k) advances.push_back(Fonts.UnitWidth(Text_, k, style.FontStyle()));
      canvas.SetFont(Fonts.CanvasFont(style.FontStyle()));
      canvas.SetTextColor(ColorOf(style.ColorIndex));
      const StringView stretch(Text_.data() + i, stop - i);
      canvas.DrawText(x, y, stretch, advances);
      for (const int32_t advance : advances) x += advance;
      i = stop;
    }
  }
}

}  // namespace qlx
