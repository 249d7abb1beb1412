/*
 * Puts onto the line everything that is stored as a tag but takes up room: marks, breaks, tabs,
 * special hyphens and spaces, note numbers and inline objects. Each is measured, then either
 * handed to AddChar, which may refuse it, or appended directly when it must stay on the line. A
 * tab that is not left-aligned goes in with no width and is resolved once the text behind it is
 * known, so whatever ends that text has to settle the tab first. A result of kFinished means the
 * line metrics are already done and the caller must not finish the line again.
 */
#include "engine/layout/lines/LineFormatter.h"

#include "engine/layout/lines/LineFormatterState.h"
#include "engine/model/fields/NoteNumbering.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/fonts/SharedFont.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/model/paragraphs/TextBufferStack.h"
#include "foundation/units/IntMath.h"
#include "foundation/units/Scaling.h"
#include "foundation/text/TabTables.h"

#include <algorithm>
#include <climits>

namespace qlx {

using namespace linefmt;

// Widens the pending tab by n, moving all the text behind it. Positions holds one entry more than
// the line has characters: entry k is the tab's left edge, and the entries after it shift. If the
// text leaves no room, n is not positive and the tab keeps its zero width.
void TLineFormatter::FinishPendingTab(TRun& r) {
  if (!r.TabPending) return;
  r.TabPending = false;
  TLine& L = r.L;
  auto& P = L.Positions;
  const int32_t k = r.TabCount;
  if (k >= L.Count) return;
  const int64_t a = P[static_cast<std::size_t>(k)];
  const int64_t w = int64_t{r.Pen()} - a;
  const int64_t d = r.TabDistance;
  int64_t n = 0;
  auto asRight = [&] { return w < d ? d - w : 0; };
  switch (r.TabAlign) {
    // Half the text goes on each side of the stop: with the stop 400 away and text 200 wide, n is
    // 300 and the text spans 300 to 500.
    case 1: n = w < 2 * d ? (2 * d - w) / 2 : 0; break;
    case 3: {
      n = asRight();
      for (int32_t j = k + 1; j < L.Count; ++j)
        if (r.Text[L.Start + j] == Services.DecimalSeparator) {
          // The left edge of the first separator lands on the stop; without a separator the text
          // is right-aligned. With the tab at 1000, the stop 400 away and the separator at 1150, n
          // is 250.
          n = d + a - P[static_cast<std::size_t>(j)];
          break;
        }
      break;
    }
    default: n = asRight(); break;
  }
  if (n <= 0) return;
  for (std::size_t i = static_cast<std::size_t>(k) + 1; i < P.size(); ++i) P[i] = SaturateToInt32(P[i] + n);
}


int32_t TLineFormatter::NoteMarkWidth(const TRun& r) {
  // The text holds only a tag for the number, so the mark is generated from the tag's position and
  // measured in the current font.
  const String text = AutoNoteMarkText(Par, r.Span.Offset + r.Pos);
  int32_t width = 0;
  for (char16_t c : text) width += CharWidth(c);
  return width;
}


int TLineFormatter::AddBreak(TRun& r, char16_t code) {
  TLine& L = r.L;
  r.Flags &= ~kPageBreakAtEnd;
  const int32_t viewMode = Doc ? Doc->ViewMode : 0;
  const int32_t index = Par.GetIndex();
  const bool lastOfStory = !Doc || index < 0 || index >= Doc->GetStoryEnd(Doc->GetStoryOfParagraph(index));
  if (viewMode == 0 && code == SpecialChar::PageBreak && L.Start + L.Count == Par.Length - 2 && !lastOfStory) {
    // Only the paragraph mark follows: the line takes it too, so the break ends the page
    // without an empty line after it.
    r.Flags |= kPageBreakAtEnd;
    L.Flags |= LineFlag::PageBreakAtEnd;
  }
  FinishPendingTab(r);
  LineEndHyphen(r);
  // A format change just before the break applies to it, and to the next line, which starts
  // without a pending change.
  if (r.Flags & kReselect) {
    SelectFont();
    r.Flags &= ~kReselect;
  }
  // In these views such a break gets a line of its own: the line ends before it, and its tag stays
  // in the span for the next line.
  if ((viewMode == 1 || viewMode == 2) && code != SpecialChar::LineBreak && L.Count > 0) {
    L.TagLength = static_cast<int32_t>(r.Pos);
    r.Advance(r.Pos);
    return kStop;
  }
  int32_t width = 0;
  int32_t ascent = FontAscent, descent = FontDescent;
  if (code == SpecialChar::LineBreak) {
    width = ApplyZoomX(11, ZoomPtr);
  } else {
    // These breaks are measured in Arial, whatever the font of the text. Selecting it replaces the
    // member metrics, so they are copied out before SelectFont brings the text's font back.
    TCharFormat sans;
    SetDefaultSansCharFormat(sans);
    sans[TCharProp::Font] = Fonts.ArialFont();
    sans[TCharProp::Size] = 16;
    SelectFontWith(sans, false);
    ascent = FontAscent;
    descent = FontDescent;
    const int32_t align = ParProp(Par, TParProp::Alignment, 0);
    if ((align == 0 || align == 3) && !(r.Flags & kPageBreakAtEnd))
      width = SaturateToInt32(int64_t{ToLayoutX(L.MaxWidth)} - r.Pen());
    // Also catches a pen near or beyond the right edge, where the remaining width is tiny or
    // negative.
    width = std::max(width, ApplyZoomX(150, ZoomPtr));
    SelectFont();
  }
  L.Positions.push_back(SaturateToInt32(int64_t{r.Pen()} + width));
  ++L.Count;
  L.Ascent = ClampMetric(std::max<int32_t>(L.Ascent, ascent));
  L.Descent = ClampMetric(std::max<int32_t>(L.Descent, descent));
  L.TextAscent = ClampMetric(std::max<int32_t>(L.TextAscent, ascent));
  if (code == SpecialChar::SectionBreak) L.Flags |= LineFlag::SectionBreak;
  if (r.Flags & kPageBreakAtEnd) return kAdded;  // the caller steps past the tag
  r.Pos += kTagSize;
  const std::size_t size = Par.Text.Size();
  // Range ends right behind the break belong to this line; they are applied now so that the next
  // line starts with the format they leave.
  while (r.Pos < r.Span.Left && IsTagAt(r.Data, size, r.Span.Offset + r.Pos) &&
         ReadTagAt(r.Data, r.Span.Offset + r.Pos).Kind == static_cast<uint8_t>(TTagKind::RangeEnd)) {
    ApplyTag(r, ReadTagAt(r.Data, r.Span.Offset + r.Pos));
    r.Pos += kTagSize;
  }
  L.TagLength = static_cast<int32_t>(r.Pos);
  r.Advance(r.Pos);
  FinishLineMetrics(r);
  // Nothing may follow the break in this band, so the next piece is left no room.
  if (r.Wrap && WrapFits(r, kUndefined32, L.Ascent, L.Descent, L.TextAscent)) r.Wrap->NextX = r.Wrap->RightLimit;
  return kFinished;
}

int TLineFormatter::AddTab(TRun& r) {
  TLine& L = r.L;
  FinishPendingTab(r);
  if (r.Flags & kReselect) {
    SelectFont();
    r.Flags &= ~kReselect;
  }
  const int32_t g = ToTwipsX(r.Pen() + 1);
  TTabStopParts stop = DecodeTabStop(NextTabStop(TabStops, g));
  const int32_t first = ParProp(Par, TParProp::FirstIndent, 0);
  const int32_t left = ParProp(Par, TParProp::LeftIndent, 0);
  // With a left indent of 720 and the pen at 500, a next stop at 1440 gives way to 720. A stop at
  // 600 is kept only if it is in the paragraph's own table.
  if (L.Index == 0 && first < 0 && g < left &&
      (left < stop.Position || OwnStops.empty() || !HasTabStop(OwnStops, stop.Position))) {
    // A hanging indent: the first tab of the paragraph goes to the left indent.
    stop = {left, 0, 0};
  }
  if (Par.Flags & ParFlag::ListLabel) stop.Kind = 0;
  const int32_t d = SaturateToInt32(int64_t{ToLayoutX(stop.Position)} - r.Pen());
  // The painter draws the leader from the tab's own tag.
  r.Data[r.Span.Offset + r.Pos + 4] = static_cast<uint8_t>(stop.Kind + 16 * stop.Leader);
  int step;
  if (stop.Kind == 0) {
    step = AddChar(r, SpecialChar::Tab, d, FontAscent, FontAscent, FontDescent, kTagSize);
  } else {
    r.TabPending = true;
    // Taken before AddChar raises the count, so it is the index of the tab itself.
    r.TabCount = L.Count;
    r.TabDistance = d;
    r.TabAlign = stop.Kind;
    step = AddChar(r, SpecialChar::Tab, 0, FontAscent, FontAscent, FontDescent, kTagSize);
    if (step != kAdded) r.TabPending = false;  // the tab is not on the line
  }
  if (step == kStop) {
    FinishLineMetrics(r);
    return kFinished;
  }
  return step;
}

int TLineFormatter::AddObjectChar(TRun& r, char16_t code) {
  TLine& L = r.L;
  r.PendingKern = 0;
  if (code == SpecialChar::ParagraphMark || code == SpecialChar::CellEnd || code == SpecialChar::RowEnd) {
    // Settled before the mark is appended, so the mark's own width does not affect the alignment.
    FinishPendingTab(r);
    if (r.Flags & kReselect) {
      SelectFont();
      r.Flags &= ~kReselect;
    }
    // Marks always fit: they never start a line of their own.
    L.Positions.push_back(SaturateToInt32(int64_t{r.Pen()} + CharWidth(MarkGlyph(code))));
    ++L.Count;
    L.Ascent = ClampMetric(std::max<int32_t>(L.Ascent, FontAscent));
    L.Descent = ClampMetric(std::max<int32_t>(L.Descent, FontDescent));
    L.TextAscent = ClampMetric(std::max<int32_t>(L.TextAscent, FontAscent));
    r.Pos += kTagSize;
    return kAdded;
  }
  if (code == SpecialChar::SectionBreak || code == SpecialChar::ColumnBreak || code == SpecialChar::LineBreak ||
      code == SpecialChar::PageBreak)
    return AddBreak(r, code);
  if (code == SpecialChar::Tab) return AddTab(r);
  if (r.Flags & kReselect) {
    SelectFont();
    r.Flags &= ~kReselect;
  }
  int32_t width = 0;
  if (code == SpecialChar::NonBreakingSpace) width = CharWidth(u' ');
  else if (code == SpecialChar::NonBreakingHyphen || code == SpecialChar::OptionalHyphen) width = CharWidth(u'-');
  else if (code == SpecialChar::AutoNoteNumber) width = NoteMarkWidth(r);
  const int32_t spacingTwips = PropOr(Format, TCharProp::Spacing, 0);
  if (spacingTwips != 0) width += ToLayoutX(spacingTwips);
  return AddChar(r, code, width, FontAscent, FontAscent, FontDescent, kTagSize);
}

int TLineFormatter::AddInlineObject(TRun& r, TObjHandle shape) {
  TLine& L = r.L;
  if (r.Flags & kReselect) {
    SelectFont();
    r.Flags &= ~kReselect;
  }
  TakeSnapshot(r);
  r.Flags |= kMetricsChanged;
  r.PendingKern = 0;
  TInlineObjectInfo info = Services.InlineObjects ? Services.InlineObjects->Describe(Par, shape) : TInlineObjectInfo{};
  if (info.HorizontalRule) r.Flags |= kRuleObject;
  int32_t sx = info.ScaleX, sy = info.ScaleY;
  if (Par.Flags & ParFlag::ListLabel) {
    sx = sy = info.LabelScale > 0 ? info.LabelScale : 100;
  } else if (info.HorizontalRule) {
    if (!MeasureOnly) {
      const int32_t avail = L.MaxWidth - ToTwipsX(L.Positions.front());
      int32_t width = info.RuleWidth;
      // The percentage is in tenths: 500 of an available 9000 gives 4500. Without a valid one, the
      // rule's own width stands if it lies between 90 and 9000; otherwise the rule fills the line.
      if (info.RulePercent >= 10 && info.RulePercent <= 1000) width = MulDiv(avail, info.RulePercent, 1000);
      else if (width < avail / 100 || width > avail) width = avail;
      const int32_t height = (info.RuleHeight < 2 || info.RuleHeight > 31680 ? 30 : info.RuleHeight) + 100;
      info.Width = width;
      info.Height = height;
      if (Services.InlineObjects) Services.InlineObjects->StoreSize(shape, width, height, 100, 100);
    }
    sx = sy = 100;
  } else if (info.FitToArea && info.Width > 0 && info.Height > 0) {
    // The tighter side decides: a 12000 by 10000 picture in an area of 9000 by 6000 allows 75 and
    // 60 percent, so it gets 60. A negative limit gives 0 rather than a negative scale.
    const int32_t scale =
        std::max(0, std::min(MulDiv(L.MaxWidth, 100, info.Width), MulDiv(info.LimitHeight, 100, info.Height)));
    if (Services.InlineObjects) Services.InlineObjects->StoreSize(shape, info.Width, info.Height, scale, scale);
    sx = sy = scale;
    r.Flags |= kFitted;
  }
  const int32_t height = ScaledTwipsToScreenPixels(ApplyZoomY(info.Height, ZoomPtr), sy);
  const int32_t width = ScaledTwipsToScreenPixels(ApplyZoomX(info.Width, ZoomPtr), sx);
  const int step = AddChar(r, SpecialChar::InlineObject, width, height, FontAscent, 0, kTagSize);
  if (step == kAdded) {
    r.Flags |= kMetricsChanged;
    if (r.Flags & kFitted) L.Flags |= LineFlag::FittedPicture;
    if (info.HorizontalRule) {
      // Overwrites the metrics instead of taking the maximum, so the font does not make the line
      // taller than the rule.
      L.Ascent = ClampMetric(height);
      L.Descent = 0;
      L.TextAscent = L.Ascent;
      L.Flags |= LineFlag::Rule;
    }
  }
  // Both flags describe this object alone and must not reach the next character, whatever the
  // outcome.
  r.Flags &= ~(kFitted | kRuleObject);
  if (step == kStop) {
    FinishPendingTab(r);
    FinishLineMetrics(r);
    return kFinished;
  }
  return step;
}


}  // namespace qlx
