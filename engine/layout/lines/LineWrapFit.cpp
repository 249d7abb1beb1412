/*
 * Tests whether text laid out beside floating shapes still fits its place, and if not, says where
 * to try next. The wrap context of the run is shared state: it holds the pieces of the line, the
 * shapes' rectangles and the band height. WrapFits stretches the last piece to the new end, gives
 * the pieces the band height and tests them against the exclusions. On failure the caller finds
 * the next start, or kBandBlocked, in NextX.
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
#include "foundation/units/Scaling.h"

#include <algorithm>
#include <climits>

namespace qlx {

using namespace linefmt;

bool TLineFormatter::BandBlockedFromLeft(const TRun& r) const {
  const TWrapContext& w = *r.Wrap;
  // Anything but exactly one piece, none included, counts as blocked.
  if (w.Pieces.size() != 1) return true;
  // A band with no height yet is tested as one unit high, since an empty strip would have no area
  // to meet a shape with.
  const TRect strip{0, w.BandTop, INT32_MAX / 2, w.BandTop + std::max(w.BandHeight, 1)};
  for (const TRect& e : w.Exclusions)
    if (Meets(strip, e)) return true;
  return false;
}

bool TLineFormatter::WrapFits(TRun& r, int32_t x, int32_t ascent, int32_t descent, int32_t textAscent) {
  TWrapContext& w = *r.Wrap;
  TLine& L = r.L;
  r.Flags &= ~kRightBlocked;
  if (w.Pieces.empty()) return true;
  const int32_t c = x == kUndefined32 ? w.RightLimit : ToTwipsX(x);
  w.MinWidth = c - w.Pieces.back().Left;
  bool overflow = false;
  if (c > w.RightLimit) {
    // Text past the right limit fails only once the band has a height; before that it goes on as
    // overflow.
    if (w.BandHeight > 0) {
      w.NextX = w.RightLimit;
      return false;
    }
    overflow = true;
  }
  const int32_t length = Par.Length;
  // With a length of 10, a line ending at 9 or later is the last; one ending at 8 is too, unless
  // character 8 is a break.
  const bool lastLine = GetParFormatField(Par.Format, TParProp::Borders) > 0 &&
                        (L.Start + L.Count >= length - 1 ||
                         (L.Start + L.Count == length - 2 && !(r.Text[length - 2] == SpecialChar::ColumnBreak ||
                                                               r.Text[length - 2] == SpecialChar::LineBreak ||
                                                               r.Text[length - 2] == SpecialChar::PageBreak)));
  if ((r.Flags & kMetricsChanged) || lastLine) {
    int32_t a = std::max<int32_t>(L.Ascent, ascent);
    int32_t d = std::max<int32_t>(L.Descent, descent);
    int32_t ta = std::max<int32_t>(L.TextAscent, textAscent);
    if (L.HasListLabel()) {
      const TLine& label = *Par.Label()->Lines.front();
      a = std::max<int32_t>(a, label.Ascent);
      d = std::max<int32_t>(d, label.Descent);
      ta = std::max<int32_t>(ta, label.TextAscent);
    }
    int32_t h = LineHeightFor(a, d, ta) + L.GetSpaceBefore();
    if (lastLine) h += Services.Spacing ? Services.Spacing->BorderSpaceBelow(Par) : ParBorderSpaceBelow(Par);
    // The band only grows here, and a failed fit does not shrink it again: the pieces are saved
    // after this.
    w.BandHeight = std::max(w.BandHeight, h);
    r.Flags &= ~kMetricsChanged;
  }
  const std::vector<TRect> saved = w.Pieces;
  TRect& last = w.Pieces.back();
  last.Right = std::max(last.Right, c);
  if (last.Right == last.Left) ++last.Right;
  for (TRect& piece : w.Pieces) piece.Bottom = piece.Top + w.BandHeight;
  bool fail = false;
  for (std::size_t i = 0; i + 1 < w.Pieces.size() && !fail; ++i)
    for (const TRect& e : w.Exclusions)
      if (Meets(w.Pieces[i], e)) {
        fail = true;
        w.NextX = kBandBlocked;
        break;
      }
  if (!fail) {
    TRect test = last;
    if (overflow && test.Left > 0) test.Left = 0;
    for (auto e = w.Exclusions.rbegin(); e != w.Exclusions.rend(); ++e) {
      if (!Meets(test, *e)) continue;
      fail = true;
      w.NextX = e->Right;
      r.Flags |= kRightBlocked;
      // Past every shape a thin strip at the new start still meets.
      for (bool moved = true; moved;) {
        moved = false;
        // The strip is fixed for one pass, so the last shape met sets NextX and another pass
        // checks that start.
        const TRect strip{w.NextX, w.BandTop, w.NextX + 1, w.BandTop + std::max(w.BandHeight, 1)};
        for (const TRect& other : w.Exclusions)
          if (Meets(strip, other)) {
            w.NextX = other.Right;
            moved = true;
          }
      }
      break;
    }
  }
  if (fail) w.Pieces = saved;
  return !fail;
}


}  // namespace qlx
