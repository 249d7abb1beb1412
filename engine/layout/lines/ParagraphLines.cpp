#include "engine/layout/lines/ParagraphLines.h"

#include "engine/layout/lines/Line.h"
#include "engine/layout/painting/ZoomWidths.h"
#include "engine/model/formats/BorderSets.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/model/paragraphs/TextBufferStack.h"
#include "foundation/units/IntMath.h"
#include "foundation/units/Scaling.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <string_view>

namespace qlx {

namespace {

int32_t ParProp(const TPar& par, TParProp p, int32_t fallback) {
  const int32_t v = GetParFormatField(par.Format, p);
  return v == kUndefined32 ? fallback : v;
}

bool Meets(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// The character format in force at a byte offset of the tagged text.
TCharFormat FormatAtTagOffset(const TPar& par, std::size_t offset) {
  TCharFormat format = DefaultCharFormat();
  const std::size_t end = std::min(offset, par.Text.Size());
  ForEachTextItem(
      par.Text.Data(), end, [](std::size_t, std::size_t, int32_t) { return true; },
      [&](std::size_t, const TTag& tag, int32_t) {
        if (IsPropertyTag(tag.Kind)) format[tag.Kind] = tag.Value;
        return true;
      });
  return format;
}

int32_t FormatIndexOf(TPar& par, const TCharFormat& format) {
  TDoc* doc = par.Doc();
  return doc ? doc->InternCharFormat(format) : 0;
}

// The drop-cap range object the paragraph starts with, and the byte offset after its end tag.
const TField* DropCapAtStart(const TPar& par, std::size_t& endOffset) {
  TDoc* doc = par.Doc();
  if (!doc || !(par.Flags & ParFlag::StartsWithDropCap)) return nullptr;
  const uint8_t* data = par.Text.Data();
  const std::size_t size = par.Text.Size();
  TObjHandle handle = kNoObject;
  const TField* found = nullptr;
  for (std::size_t o = 0; IsTagAt(data, size, o); o += kTagSize) {
    const TTag tag = ReadTagAt(data, o);
    if (IsObjectTag(tag.Kind)) break;
    if (tag.Kind != static_cast<uint8_t>(TTagKind::RangeBegin)) continue;
    const TField* f = doc->RangeObjectOf(tag.Value);
    if (f && f->Kind == TRangeKind::DropCap) {
      found = f;
      handle = tag.Value;
      break;
    }
  }
  if (!found) return nullptr;
  bool ended = false;
  ForEachTextItem(
      data, size, [](std::size_t, std::size_t, int32_t) { return true; },
      [&](std::size_t o, const TTag& tag, int32_t) {
        if (tag.Kind == static_cast<uint8_t>(TTagKind::RangeEnd) && tag.Value == handle) {
          endOffset = o + kTagSize;
          ended = true;
          return false;
        }
        return true;
      });
  return ended ? found : nullptr;
}

int32_t NextCharIndex(const TPar& par) { return par.Lines.empty() ? 0 : par.Lines.back()->Start + par.Lines.back()->Count; }

TLine* AppendLine(TPar& par, const TLineFormatter& formatter) {
  TLine* line = NewLine(par, FormatIndexOf(par, formatter.CurrentFormat()));
  par.Lines.push_back(line);
  return line;
}

void DropLastLine(TPar& par) {
  TLine* line = par.Lines.back();
  par.Lines.pop_back();
  ReleaseLine(line);
}

// The x where a band starts: the line start, moved right past every exclusion that holds it.
int32_t BandStartX(const TWrapContext& wrap, int32_t x, int32_t y) {
  for (bool moved = true; moved;) {
    moved = false;
    for (const TRect& e : wrap.Exclusions)
      if (x >= e.Left && x < e.Right && y >= e.Top && y < e.Bottom) {
        x = e.Right;
        moved = true;
      }
  }
  return x;
}

// Moves a band that took no piece down to the first place where a gap of the needed width
// and height is free: from the line start, a probe moves right past each shape it meets;
// when it runs past the right limit, it goes down by the least distance to the bottom of a
// shape it met and starts again from the line start.
void MoveBandDown(const TWrapContext& wrap, int32_t startX, int32_t& y, int32_t& x) {
  int32_t next = INT32_MAX;
  for (const TRect& e : wrap.Exclusions)
    if (e.Bottom > wrap.BandTop) next = std::min(next, e.Bottom);
  y = next == INT32_MAX ? wrap.BandTop + 1 : next;
  const int32_t width = std::max(wrap.MinWidth, 1);
  const int32_t height = std::max(wrap.BandHeight, 1);
  x = startX;
  int32_t down = INT32_MAX;
  // Each row moves y down and each move x right past a shape, so the probe ends; the guard
  // only bounds a damaged list of rectangles.
  for (int guard = 0; guard < 1000000; ++guard) {
    const TRect probe{x, y, x + width, y + height};
    const TRect* met = nullptr;
    for (const TRect& e : wrap.Exclusions)
      if (Meets(probe, e)) {
        met = &e;
        break;
      }
    if (!met) return;
    x = std::max(met->Right, x + 1);
    down = std::min(down, met->Bottom - y);
    if (x + width > wrap.RightLimit) {
      y += std::max(down, 1);
      x = startX;
      down = INT32_MAX;
    }
  }
}

// After a band: each piece's limit is the nearest shape to its right, and all its pieces
// share the largest metrics (one baseline).
void CloseBand(TPar& par, std::size_t firstPiece, const TWrapContext& wrap) {
  int16_t ascent = 0, textAscent = 0, descent = 0;
  for (std::size_t i = firstPiece; i < par.Lines.size(); ++i) {
    ascent = std::max(ascent, par.Lines[i]->Ascent);
    textAscent = std::max(textAscent, par.Lines[i]->TextAscent);
    descent = std::max(descent, par.Lines[i]->Descent);
  }
  const int32_t bottom = wrap.BandTop + std::max(wrap.BandHeight, 1);
  for (std::size_t i = firstPiece; i < par.Lines.size(); ++i) {
    TLine& line = *par.Lines[i];
    const int32_t left = i - firstPiece < wrap.Pieces.size() ? wrap.Pieces[i - firstPiece].Left : 0;
    int32_t limit = wrap.RightLimit;
    for (const TRect& e : wrap.Exclusions)
      if (e.Top < bottom && e.Bottom > wrap.BandTop && e.Left >= left) limit = std::min(limit, e.Left);
    line.MaxWidth = limit;
    line.Ascent = ascent;
    line.TextAscent = textAscent;
    line.Descent = descent;
  }
}

void BuildWrapped(TPar& par, int32_t width, TWrapContext& wrap, TLineFormatter& formatter, TTaggedTextRest& span,
                  int32_t row) {
  wrap.RightLimit = width;
  wrap.MinWidth = 1;
  bool retry = false;
  bool afterBand = false;
  int32_t x = 0;
  const int32_t startGuard = 1 << 20;
  for (int guard = 0; span.Left > 0 && guard < startGuard; ++guard) {
    const bool shapesBelow = std::any_of(wrap.Exclusions.begin(), wrap.Exclusions.end(),
                                         [&](const TRect& e) { return e.Bottom > wrap.BandTop; });
    if (!shapesBelow) {
      TLine* line = AppendLine(par, formatter);
      line->MaxWidth = width;
      line->Row = row++;
      if (afterBand) {
        line->Flags |= LineFlag::FixedTop;
        line->Top = wrap.BandTop;
        afterBand = false;
      }
      const std::size_t before = span.Left;
      formatter.FormatLine(*line, span, nullptr);
      if (span.Left == before) break;
      continue;
    }
    const int32_t lineStart = formatter.ToTwipsX(ParLineStartX(par, NextCharIndex(par)));
    if (!retry) x = BandStartX(wrap, lineStart, wrap.BandTop);
    wrap.Pieces.clear();
    wrap.BandHeight = 0;
    wrap.NextX = x;
    const std::size_t firstPiece = par.Lines.size();
    while (span.Left > 0 && wrap.NextX < wrap.RightLimit) {
      TLine* line = AppendLine(par, formatter);
      line->MaxWidth = width;
      line->Row = row;
      line->Top = wrap.BandTop;
      line->Flags |= LineFlag::BesideShapes | LineFlag::FixedTop;
      if (par.Lines.size() == firstPiece + 1) line->Flags |= LineFlag::BandStart;
      const int32_t pieceX = wrap.NextX;
      wrap.Pieces.push_back({pieceX, wrap.BandTop, pieceX, wrap.BandTop + wrap.BandHeight});
      formatter.FormatLine(*line, span, &wrap);
      if (line->TagLength == 0) {
        wrap.Pieces.pop_back();
        DropLastLine(par);
        if (wrap.NextX <= pieceX) break;  // no progress: the band is full
      }
    }
    if (par.Lines.size() == firstPiece) {
      par.Flags |= ParFlag::FlowsAroundShapes;
      int32_t y = 0;
      MoveBandDown(wrap, lineStart, y, x);
      wrap.BandTop = y;
      retry = true;
      afterBand = true;  // a line below the shapes keeps the top found for it
      continue;
    }
    CloseBand(par, firstPiece, wrap);
    wrap.BandTop += std::max(wrap.BandHeight, 1);
    retry = false;
    afterBand = true;
    ++row;
  }
}

// The fingerprint a line keeps of its text (TLine::TextKey) for the tagged text at tagStart
// and the line start at character start; 0 when the bytes lie outside the text.
uint64_t LineTextKey(const TPar& par, int64_t tagStart, int64_t tagLength, int32_t start) {
  if (tagStart < 0 || tagLength < 0 || tagStart + tagLength > static_cast<int64_t>(par.Text.Size()) || start < 0)
    return 0;
  const auto* bytes = reinterpret_cast<const char*>(par.Text.Data());
  const std::string_view text(bytes ? bytes + tagStart : "", static_cast<std::size_t>(tagLength));
  const uint64_t hash = std::hash<std::string_view>{}(text);
  const bool firstIndent = start == 0 || par.OnlyBreaksBefore(start);
  // Never 0, so that a line never fingerprinted matches nothing.
  return (firstIndent ? hash ^ 0x9E3779B97F4A7C15ull : hash) | 1;
}

// Whether the line's text, moved by the given bytes and characters, is what the line showed.
bool LineTextStands(const TPar& par, const TLine& line, int64_t byteShift, int32_t charShift) {
  return line.TextKey != 0 &&
         LineTextKey(par, line.TagStart + byteShift, line.TagLength, line.Start + charShift) == line.TextKey;
}

// Whether the line holds a blank where a line may break: the word that ends a line before it
// then ends within it, so that line's break reads no text after this one.
bool LineHoldsBreakingBlank(const TPar& par, const TLine& line) {
  for (int32_t i = 0; i < line.Count; ++i) {
    const char16_t c = par.GetChar(line.Start + i);
    if (IsBreakingBlank(c) && !IsNonBreakingSpace(c)) return true;
  }
  return false;
}

// The hyphenated lines that end the list just before index `end`.
int32_t HyphenatedRunBefore(const std::vector<TLine*>& lines, std::size_t end) {
  int32_t run = 0;
  while (end > 0 && lines[end - 1]->Has(LineFlag::Hyphenated)) {
    ++run;
    --end;
  }
  return run;
}

// The lines a paragraph had before an edit of its text alone, while it is laid out again:
// the new lines are built from Restart on until one ends where an old line whose text stands
// (from SuffixStart on) starts, in the same format and after as many hyphenated lines; the
// old lines from there on are then taken over with their offsets moved.
struct TLinesBeforeEdit {
  std::vector<TLine*> Lines;  // every old line, the kept ones included
  std::size_t Restart = 0;
  std::size_t SuffixStart = 0;
  std::size_t Next = 0;  // the first old line that may still be taken over
  int64_t ByteShift = 0;
  int32_t CharShift = 0;
  std::size_t TakenOverFrom = SIZE_MAX;  // where the taken-over lines start in par.Lines
};

// What of the old lines the new ones can keep; false when they cannot be compared (lines
// laid out beside shapes, with a drop cap or joined across boxes, or for another width).
bool CompareLinesBeforeEdit(TPar& par, int32_t width, TLinesBeforeEdit& old) {
  constexpr uint32_t kIrregular = LineFlag::BesideShapes | LineFlag::FixedTop | LineFlag::DropCap |
                                  LineFlag::JoinedNext | LineFlag::JoinedPrev | LineFlag::SectionBreak;
  if (par.Lines.empty() || !par.Doc() || (par.Flags & (ParFlag::FlowsAroundShapes | ParFlag::StartsWithDropCap)))
    return false;
  for (std::size_t i = 0; i < par.Lines.size(); ++i) {
    const TLine* line = par.Lines[i];
    if (!line || line->MaxWidth != width || (line->Flags & kIrregular) || line->TextKey == 0) return false;
    // The lines must cover the text one after another, as the formatter leaves them.
    const TLine* previous = i > 0 ? par.Lines[i - 1] : nullptr;
    const int32_t tagStart = previous ? previous->TagStart + previous->TagLength : 0;
    const int32_t start = previous ? previous->Start + previous->Count : 0;
    if (line->TagStart != tagStart || line->Start != start) return false;
  }
  old.Lines = par.Lines;
  const std::size_t n = old.Lines.size();
  const TLine& last = *old.Lines.back();
  old.ByteShift = static_cast<int64_t>(par.Text.Size()) - (int64_t{last.TagStart} + last.TagLength);
  old.CharShift = par.Length - (last.Start + last.Count);
  std::size_t changed = 0;
  while (changed < n && LineTextStands(par, *old.Lines[changed], 0, 0)) ++changed;
  old.SuffixStart = n;
  while (old.SuffixStart > 0 && LineTextStands(par, *old.Lines[old.SuffixStart - 1], old.ByteShift, old.CharShift))
    --old.SuffixStart;
  // The line before the first changed one may take a word from it or give one to it; before
  // that, a line breaks within the next one's first word, so the line after it must hold a
  // blank where it may break.
  old.Restart = changed > 0 ? changed - 1 : 0;
  while (old.Restart > 0 && !LineHoldsBreakingBlank(par, *old.Lines[old.Restart])) --old.Restart;
  old.Next = old.Restart + 1;
  return true;
}

// After a new line that ended at byte `end`: takes the old lines over when one of them starts
// there as described above, and says whether it did.
bool TakeOverLinesFrom(TPar& par, TLinesBeforeEdit& old, std::size_t end, const TLineFormatter& formatter) {
  const std::size_t n = old.Lines.size();
  while (old.Next < n && old.Lines[old.Next]->TagStart + old.ByteShift < static_cast<int64_t>(end)) ++old.Next;
  if (old.Next >= n || old.Next < old.SuffixStart || old.Lines[old.Next]->TagStart + old.ByteShift != static_cast<int64_t>(end))
    return false;
  const TLine& first = *old.Lines[old.Next];
  if (first.FormatIndex != FormatIndexOf(par, formatter.CurrentFormat()) ||
      HyphenatedRunBefore(old.Lines, old.Next) != HyphenatedRunBefore(par.Lines, par.Lines.size()))
    return false;
  old.TakenOverFrom = par.Lines.size();
  for (std::size_t i = old.Next; i < n; ++i) {
    TLine* line = old.Lines[i];
    line->TagStart = static_cast<int32_t>(line->TagStart + old.ByteShift);
    line->Start += old.CharShift;
    line->Index = static_cast<int32_t>(par.Lines.size());
    line->Row = par.Lines.back()->Row + 1;
    par.Lines.push_back(line);
  }
  for (std::size_t i = old.Restart; i < old.Next; ++i) ReleaseLine(old.Lines[i]);
  old.Lines.resize(old.Next);
  return true;
}

void BuildLinesFrom(TPar& par, int32_t fromLine, int32_t width, TWrapContext* wrap, TLinesBeforeEdit* old);

}  // namespace

int32_t ParLineStartX(const TPar& par, int32_t offset, const TZoomState* zoom) {
  const int32_t left = ParProp(par, TParProp::LeftIndent, 0);
  const int32_t first = ParProp(par, TParProp::FirstIndent, 0);
  int32_t twips = left;
  if (offset == 0 || par.OnlyBreaksBefore(offset)) twips += first;
  TDoc* doc = par.Doc();
  if (doc && (doc->ViewMode == 1 || doc->ViewMode == 2) && !(par.Flags & ParFlag::ListLabel)) {
    const int32_t outdent = std::min(left, left + first);
    if (outdent < 0) twips -= outdent;
  }
  return TwipsToScreenPixels(ApplyZoomX(twips, zoom));
}

int32_t ParBorderSpaceBelow(const TPar& par) {
  if (par.Flags & ParFlag::ListLabel) return 0;
  const int32_t borders = ParProp(par, TParProp::Borders, 0);
  if (borders <= 0) return 0;
  // The group runs on while the next paragraph of the same story has the same border set.
  bool lastOfGroup = true;
  const TDoc* doc = par.Doc();
  const int32_t index = par.GetIndex();
  if (doc && index >= 0 && index + 1 < doc->ParagraphCount() &&
      doc->GetStoryOfParagraph(index) == doc->GetStoryOfParagraph(index + 1))
    lastOfGroup = ParProp(doc->Paragraph(index + 1), TParProp::Borders, 0) != borders;
  const TBorder& border = GetBorderSet(borders)[lastOfGroup ? TBorderSide::Bottom : TBorderSide::Between];
  if (border.Style == kBorderStyleNone) return 0;
  return border.Width + border.Space;
}

const TField* ParDropCap(const TPar& par) {
  std::size_t end = 0;
  return DropCapAtStart(par, end);
}

int32_t ParDropCapLineSpacing(const TPar& par) {
  std::size_t end = 0;
  const TField* dropCap = DropCapAtStart(par, end);
  return dropCap && dropCap->DropCap ? dropCap->DropCap->LineSpacing : 0;
}

namespace {

// Every line reads the paragraph's plain text: it is built once and kept pinned while the
// lines are built.
struct TPinnedParText {
  explicit TPinnedParText(const TPar& par) : Keep(PinnedPlainText().Par == &par) { CacheParPlainText(par); }
  ~TPinnedParText() {
    if (!Keep) ClearParPlainTextCache();
  }
  TPinnedParText(const TPinnedParText&) = delete;
  TPinnedParText& operator=(const TPinnedParText&) = delete;
  bool Keep;
};

}  // namespace

void BuildLines(TPar& par, int32_t fromLine, int32_t width, TWrapContext* wrap) {
  const TPinnedParText pinned(par);
  BuildLinesFrom(par, fromLine, width, wrap, nullptr);
}

void RebuildLinesAfterTextEdit(TPar& par, int32_t width) {
  const TPinnedParText pinned(par);
  TLinesBeforeEdit old;
  if (!CompareLinesBeforeEdit(par, width, old)) {
    BuildLinesFrom(par, 0, width, nullptr, nullptr);
    return;
  }
  // The kept lines stand where a new line would: not placed until pagination or the caller
  // puts them back.
  par.Lines.resize(old.Restart);
  for (TLine* line : par.Lines) UnplaceLine(*line);
  BuildLinesFrom(par, static_cast<int32_t>(old.Restart), width, nullptr, &old);
}

namespace {

void BuildLinesFrom(TPar& par, int32_t fromLine, int32_t width, TWrapContext* wrap, TLinesBeforeEdit* old) {
  if (fromLine <= 0) {
    fromLine = 0;
    par.Flags &= static_cast<uint16_t>(~ParFlag::FlowsAroundShapes);
  }
  fromLine = std::min<int32_t>(fromLine, static_cast<int32_t>(par.Lines.size()));
  std::size_t cursor = 0;
  if (fromLine > 0) {
    const TLine& line = *par.Lines[static_cast<std::size_t>(fromLine)-1];
    cursor = static_cast<std::size_t>(line.TagStart + line.TagLength);
  }
  cursor = std::min(cursor, par.Text.Size());
  const TCharFormat start = fromLine < 1 ? DefaultCharFormat() : FormatAtTagOffset(par, cursor);
  while (static_cast<int32_t>(par.Lines.size()) > fromLine) DropLastLine(par);

  TLineFormatter formatter(par);
  formatter.Begin(start);
  TTaggedTextRest span{cursor, par.Text.Size() - cursor};
  int32_t row = par.Lines.empty() ? 0 : par.Lines.back()->Row + 1;

  std::size_t dropEnd = 0;
  if (fromLine == 0 && DropCapAtStart(par, dropEnd)) {
    // The drop cap's letters take a line of their own, never broken.
    TLine* line = AppendLine(par, formatter);
    line->MaxWidth = width;
    line->Flags |= LineFlag::DropCap;
    line->Row = row++;
    TTaggedTextRest capSpan{0, dropEnd};
    formatter.MeasureOnly = true;
    formatter.FormatLine(*line, capSpan, nullptr);
    formatter.MeasureOnly = false;
    span = {capSpan.Offset, par.Text.Size() - capSpan.Offset};
  }

  if (wrap) {
    if (fromLine > 0) {
      const TLine& last = *par.Lines.back();
      wrap->BandTop = std::max(wrap->BandTop, last.Top + last.Height);
    }
    BuildWrapped(par, width, *wrap, formatter, span, row);
  } else {
    while (span.Left > 0) {
      TLine* line = AppendLine(par, formatter);
      line->MaxWidth = width;
      line->Row = row++;
      const std::size_t before = span.Left;
      formatter.FormatLine(*line, span, nullptr);
      if (span.Left == before) break;  // a damaged tail that no line can take
      if (old && TakeOverLinesFrom(par, *old, span.Offset, formatter)) break;
    }
  }
  // Old lines that were not taken over go.
  if (old && old->TakenOverFrom == SIZE_MAX) {
    for (std::size_t i = old->Restart; i < old->Lines.size(); ++i) ReleaseLine(old->Lines[i]);
    old->Lines.clear();
  }

  // The band marks of the first and last bands.
  auto& lines = par.Lines;
  const std::size_t first = static_cast<std::size_t>(fromLine);
  if (first < lines.size() && lines[first]->Has(LineFlag::BesideShapes) && fromLine == 0) {
    for (std::size_t i = first; i < lines.size() && lines[i]->Has(LineFlag::BesideShapes); ++i) {
      if (i > first && lines[i]->Has(LineFlag::BandStart)) break;
      lines[i]->Flags |= LineFlag::FirstBand;
    }
  }
  if (!lines.empty() && lines.back()->Has(LineFlag::BesideShapes)) {
    for (std::size_t i = lines.size(); i-- > first;) {
      lines[i]->Flags |= LineFlag::LastBand;
      if (lines[i]->Has(LineFlag::BandStart)) break;
    }
  }
  const std::size_t built = old ? std::min(old->TakenOverFrom, lines.size()) : lines.size();
  for (std::size_t i = first; i < built; ++i) {
    formatter.FinishLine(*lines[i]);
    lines[i]->TextKey = LineTextKey(par, lines[i]->TagStart, lines[i]->TagLength, lines[i]->Start);
  }
  // Lines taken over keep their positions; their heights follow the spacing as it is now.
  for (std::size_t i = built; i < lines.size(); ++i) {
    UnplaceLine(*lines[i]);
    formatter.FinishLineHeight(*lines[i]);
  }
}

}  // namespace

const std::vector<TLine*>& LayOutParagraph(TPar& par, int32_t width, std::span<const TRect> exclusions) {
  ResetLines(par, false, width);
  par.NormalizeTags();
  int32_t rightIndent = ParProp(par, TParProp::RightIndent, 0);
  TDoc* doc = par.Doc();
  if (doc && (doc->ViewMode == 1 || doc->ViewMode == 2) && rightIndent < 0) rightIndent = 0;
  if (exclusions.empty()) {
    BuildLines(par, 0, width - rightIndent, nullptr);
  } else {
    TWrapContext wrap;
    wrap.Exclusions.assign(exclusions.begin(), exclusions.end());
    BuildLines(par, 0, width - rightIndent, &wrap);
  }
  par.Flags |= ParFlag::LaidOut;
  return par.Lines;
}

const std::vector<TLine*>& LayOutParagraph(TPar& par, int32_t width, const IExclusionRects* exclusions) {
  if (!exclusions) return LayOutParagraph(par, width, std::span<const TRect>{});
  const std::vector<TRect> rects = exclusions->ExclusionsFor(par);
  return LayOutParagraph(par, width, std::span<const TRect>(rects));
}

TLine* FindLineOfOffset(const TPar& par, int32_t offset, int32_t minLine, bool preferPrevious) {
  const auto& lines = par.Lines;
  if (lines.empty()) return nullptr;
  int32_t lo = 0, hi = static_cast<int32_t>(lines.size()) - 1, mid = 0;
  while (lo <= hi) {
    mid = (lo + hi) / 2;
    TLine* line = lines[static_cast<std::size_t>(mid)];
    if (offset < line->Start) {
      hi = mid - 1;
    } else if (offset >= line->Start + line->Count) {
      lo = mid + 1;
    } else {
      if (offset == line->Start && mid > 0 && mid - 1 >= minLine) {
        TLine* previous = lines[static_cast<std::size_t>(mid) - 1];
        if (preferPrevious || !previous->EndsWithBreak()) return previous;
      }
      return line;
    }
  }
  return lines[static_cast<std::size_t>(mid)];
}

void MeasureLineAtZoom(TLine& line, int32_t zoomX, int32_t zoomY, std::vector<int32_t>& positions) {
  TPar& par = *line.Par;
  TZoomState zoom{zoomY, zoomX, true};
  TLineFormatter formatter(par, &zoom);
  formatter.MeasureOnly = true;
  // A piece beside shapes starts where its band's free interval did in layout.
  if (line.Has(LineFlag::BesideShapes) && !line.Positions.empty())
    formatter.OriginOverride = MulDiv(line.Positions.front(), zoomX, 1600);
  TDoc* doc = par.Doc();
  const bool known = doc && line.FormatIndex < doc->CharFormatCount();
  formatter.Begin(known ? doc->GetCharFormat(line.FormatIndex)
                        : FormatAtTagOffset(par, static_cast<std::size_t>(std::max(line.TagStart, 0))));
  const std::size_t start = std::min(static_cast<std::size_t>(std::max(line.TagStart, 0)), par.Text.Size());
  TTaggedTextRest span{start, std::min(static_cast<std::size_t>(std::max(line.TagLength, 0)), par.Text.Size() - start)};
  formatter.FormatLine(line, span, nullptr);
  formatter.FinishLine(line);
  positions = line.Positions;
}

void InitParagraphLines() {
  SetParLineBuilder([](TPar& par, int32_t from, int32_t width) { BuildLines(par, from, width, nullptr); });
  SetZoomLineMeasurer(MeasureLineAtZoom);
}

}  // namespace qlx
