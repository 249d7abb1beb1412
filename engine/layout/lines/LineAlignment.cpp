/*
 * Turns measured text into a placed line: finds the x a line starts at, moves its character
 * positions to suit the alignment and works out its height. FormatLine takes the origin before it
 * adds the first character, while the finishing steps need the positions and metrics of a filled
 * line. Alignment rewrites positions only, so the characters a line holds stay the same. Positions
 * are in layout units, heights and width limits in twips.
 */
#include "engine/layout/lines/LineFormatter.h"

#include "engine/layout/lines/LineFormatterState.h"
#include "engine/layout/lines/ParagraphLines.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/fonts/SharedFont.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/model/paragraphs/TextBufferStack.h"
#include "foundation/units/IntMath.h"
#include "foundation/units/LayoutUnits.h"
#include "foundation/units/Scaling.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace qlx {

using namespace linefmt;

int32_t TLineFormatter::LineHeightFor(int32_t ascent, int32_t descent, int32_t textAscent) const {
  const int32_t h = ToTwipsY(ascent + descent);
  int32_t s = ParProp(Par, TParProp::LineSpacing, 240);
  const bool multiple = ParProp(Par, TParProp::LineSpacingMultiple, 1) != 0;
  if (multiple) {
    if (s == 0) s = 240;
    int32_t height = h;
    if (s != 240) height += MulDiv(ToTwipsY(textAscent + descent), s - 240, 240);
    return std::max(height, 1);
  }
  return s < 0 ? -s : std::max(h, s);
}

int32_t TLineFormatter::LineOriginX(const TLine& line, const TWrapContext* wrap) const {
  if (line.Has(LineFlag::DropCap)) return 0;
  if (OriginOverride) return *OriginOverride;
  int32_t pieceLeft = 0;
  if (wrap && !wrap->Pieces.empty()) {
    pieceLeft = ToLayoutX(wrap->Pieces.back().Left);
    // A line that continues a band starts flush with its piece; the indent and list label count
    // only where the band opens.
    if (!line.Has(LineFlag::BandStart)) return pieceLeft;
  }
  int32_t x = ParLineStartX(Par, line.Start, ZoomPtr);
  if (wrap && !wrap->Pieces.empty()) x = std::max(x, pieceLeft);
  const char16_t first = line.Start < Par.Length ? Par.GetChar(line.Start) : 0;
  if (line.HasListLabel() && first != SpecialChar::ColumnBreak && first != SpecialChar::PageBreak) {
    const TLine& label = *Par.Label()->Lines.front();
    int32_t width = label.Positions.empty() ? 0 : label.Positions.back() - label.Positions.front();
    // The label's positions are in sixteenths of a pixel, but x is in whole pixels under a scaled
    // zoom.
    if (Zoom.ZoomScaled) width = SixteenthsToWhole(width);
    // A centred or right-aligned number stands left of the indent by its shift (pixels).
    const int32_t shift = Par.Label()->LabelShift;
    x += width - (Zoom.ZoomScaled ? shift : shift * 16);
  }
  return x;
}


// Spreads extra over the spaces before end, the count without trailing breaks and spaces. Leading
// blanks and everything up to the last tab stay put.
void TLineFormatter::Justify(TLine& L, int32_t extra, int32_t end) {
  TTextBufferGuard guard;
  const char16_t* text = Par.GetPlainText() + L.Start;
  auto& P = L.Positions;
  int32_t p = 0;
  while (p < end && IsBreakingBlank(text[p]) && text[p] != SpecialChar::Tab) ++p;
  for (int32_t i = end - 1; i >= p; --i)
    if (text[i] == SpecialChar::Tab) {
      p = i + 1;  // text before the last tab keeps its place
      break;
    }
  auto stretchable = [&](int32_t i) {
    if (text[i] == u' ') return true;
    if (text[i] != SpecialChar::NonBreakingSpace || !Services.JustifyNonBreakingSpaces) return false;
    const char16_t next = i + 1 < L.Count ? text[i + 1] : 0;
    return next != u'!' && next != u',' && next != u'.' && next != u':' && next != u';' && next != u'?';
  };
  int32_t n = 0;
  // Stops before the last visible character, so every counted space has had its share by position
  // Count - 1, from which the line's end is rebuilt.
  for (int32_t i = p; i <= end - 2; ++i)
    if (stretchable(i)) ++n;
  if (n == 0) return;
  const int64_t lastWidth = int64_t{P[static_cast<std::size_t>(L.Count)]} - P[static_cast<std::size_t>(L.Count) - 1];
  int32_t m = 0;
  int64_t acc = 0;
  for (int32_t l = p + 1; l <= L.Count - 1; ++l) {
    // The m < n test keeps trailing spaces, which were not counted, from widening.
    if (m < n && stretchable(l - 1)) {
      ++m;
      // The cumulative share, rounded half to even, so the spaces differ by one unit at most.
      const int64_t num = int64_t{m} * extra;
      // With extra 10 and 4 spaces the running totals are 2, 5, 8 and 10, so the gaps grow by 2,
      // 3, 3 and 2 and nothing is lost to rounding.
      int64_t q = num / n;
      const int64_t rem = num % n;
      if (rem * 2 > n || (rem * 2 == n && (q & 1))) ++q;
      acc = q;
    }
    P[static_cast<std::size_t>(l)] = SaturateToInt32(P[static_cast<std::size_t>(l)] + acc);
  }
  P[static_cast<std::size_t>(L.Count)] = SaturateToInt32(P[static_cast<std::size_t>(L.Count) - 1] + lastWidth);
}

void TLineFormatter::FinishLine(TLine& L) {
  if (L.Has(LineFlag::DropCap)) {
    L.Height = std::abs(ParDropCapLineSpacing(Par)) + L.GetSpaceBefore();
    return;
  }
  TTextBufferGuard guard;
  const char16_t* text = Par.GetPlainText() + L.Start;
  if (L.Count > 0 && static_cast<int32_t>(L.Positions.size()) == L.Count + 1) {
    int32_t mode = ParProp(Par, TParProp::Alignment, 0);
    // A rule line ignores the paragraph's alignment and follows its shape's, centred or right
    // only; it is never justified.
    if (L.Has(LineFlag::Rule)) {
      mode = 0;
      for (int32_t i = 0; i < L.Count; ++i)
        if (text[i] == SpecialChar::InlineObject && Services.InlineObjects) {
          const int32_t ruleAlign = RuleShapeAlign(L);
          mode = (ruleAlign == 1 || ruleAlign == 2) ? ruleAlign : 0;
          break;
        }
    }
    if (mode != 0) {
      int32_t end = L.Count;
      while (end > 0 && IsControlBreak(text[end - 1])) --end;
      while (end > 0 && text[end - 1] == u' ') --end;
      // MaxWidth and the positions share the flow box's left edge, so the indent is already
      // accounted for. Text past the limit gives 0, never a shift to the left.
      const int32_t extra =
          SaturateToInt32(std::max<int64_t>(0, int64_t{ToLayoutX(L.MaxWidth)} - L.Positions[static_cast<std::size_t>(end)]));
      if (mode == 1 || mode == 2) {
        const int32_t shift = mode == 1 ? extra / 2 : extra;
        for (int32_t& x : L.Positions) x = SaturateToInt32(int64_t{x} + shift);
      } else if (mode == 3 && !L.IsLastOfParagraph() &&
                 (Services.JustifyLinesEndingWithLineBreak || text[L.Count - 1] != SpecialChar::LineBreak)) {
        Justify(L, extra, end);
      }
    }
  }
  FinishLineHeight(L);
}

void TLineFormatter::FinishLineHeight(TLine& L) {
  // The label's ascents must be merged before the height is computed, or a label taller than the
  // text would not raise the line.
  if (!MeasureOnly && L.HasListLabel()) {
    const TLine& label = *Par.Label()->Lines.front();
    L.Ascent = std::max(L.Ascent, label.Ascent);
    L.TextAscent = std::max(L.TextAscent, label.TextAscent);
  }
  L.Height = LineHeightFor(L.Ascent, L.Descent, L.TextAscent);
  if (L.IsLastOfParagraph() || L.Has(LineFlag::LastBand)) {
    L.Height += Services.Spacing ? Services.Spacing->BorderSpaceBelow(Par) + Services.Spacing->SpaceAfter(Par)
                                 : ParBorderSpaceBelow(Par);
  }
  // Space before and below is added after the line spacing is applied, so even an exact height
  // grows by it.
  L.Height += L.GetSpaceBefore();
}

// Returns the alignment of the first inline object in the line's tagged text, or 0 without one.
// The caller must have checked that Services.InlineObjects is set.
int32_t TLineFormatter::RuleShapeAlign(const TLine& L) const {
  const std::size_t begin = static_cast<std::size_t>(std::max(L.TagStart, 0));
  const std::size_t end = std::min(Par.Text.Size(), begin + static_cast<std::size_t>(std::max(L.TagLength, 0)));
  for (std::size_t o = begin; o + 1 < end;) {
    if (!IsTagAt(Par.Text.Data(), end, o)) {
      o += 2;
      continue;
    }
    const TTag tag = ReadTagAt(Par.Text.Data(), o);
    if (tag.Kind == static_cast<uint8_t>(TTagKind::InlineObject))
      return Services.InlineObjects->Describe(Par, tag.Value).RuleAlign;
    o += kTagSize;
  }
  return 0;
}


}  // namespace qlx
