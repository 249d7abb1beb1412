#include "engine/layout/view/CaretPlacement.h"

#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/view/DocView.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/pagination/PageList.h"
#include "engine/layout/lines/ParagraphLines.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/layout/view/ViewScrolling.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/text/TextBoundaries.h"
#include "foundation/units/IntMath.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace qlx {

namespace {

TPage* PageOfLine(const TLine& line) {
  if (!line.Box) return nullptr;
  TBox* root = line.Box->Root ? line.Box->Root : line.Box;
  return root->Kind == TBoxKind::Page ? static_cast<TPage*>(root) : nullptr;
}

bool IsLowHalf(const TPar& par, int32_t offset) {
  if (offset <= 0 || offset >= par.Length) return false;
  const char16_t c = par.GetChar(offset);
  const char16_t before = par.GetChar(offset - 1);
  return c >= 0xDC00 && c <= 0xDFFF && before >= 0xD800 && before <= 0xDBFF;
}

// A header or footer paragraph is laid out for each page that shows it; while one is edited,
// its lines must stand on the page it is edited on.
void PlaceEditedHeaderFooter(TDocView& view, int32_t par) {
  if (!view.EditingHeaderFooter() || view.Doc.GetStoryOfParagraph(par) != TStory::HeadersFooters) return;
  qlx::PlaceEditedHeaderFooter(DocLayout(view.Doc));
}

}  // namespace

bool LocatePos(TDocView& view, TDocPos& pos, bool preferEarlierLine) {
  TDoc& doc = view.Doc;
  if (pos.Par < 0 || pos.Par >= doc.ParagraphCount()) return false;
  doc.PushModeFlagOff(ViewFlag::CaretUpdates);
  TDocLayout& layout = DocLayout(doc);
  // Two pages, then four, eight and so on: a far position is reached in few rounds while a
  // near one lays out little more than it needs.
  int32_t step = 2;
  // Header and footer text is placed on a page only while it is edited there: paginating on
  // would never place it.
  const bool headerText = doc.GetStoryOfParagraph(pos.Par) == TStory::HeadersFooters;
  while (!headerText && !IsPaginated(doc.Paragraph(pos.Par)) && !layout.Complete) {
    const int32_t before = layout.PageCount();
    Paginate(doc, before, before + step - 1);
    if (layout.PageCount() == before) break;
    step *= 2;
  }
  PlaceEditedHeaderFooter(view, pos.Par);
  doc.PopModeFlag();
  view.SyncArrangement();
  const TPar& par = doc.Paragraph(pos.Par);
  TLine* line = IsPaginated(par) ? FindLineOfOffset(par, pos.Offset, pos.Line, preferEarlierLine) : nullptr;
  TPage* page = line ? PageOfLine(*line) : nullptr;
  if (!page) return false;
  pos.Line = line->Index;
  pos.Page = page->PageIndex;
  return true;
}

bool PlaceOfLine(TDocView& view, TLine& line, TLinePlace& out) {
  TPage* page = PageOfLine(line);
  if (!page || !line.Box) return false;
  const TRect pageRect = view.PageRect(page->PageIndex);
  if (pageRect.IsEmpty()) return false;
  const TPoint at = line.Box->DeviceOffsetToAncestor(nullptr);
  TDoc& doc = view.Doc;
  out.Line = &line;
  out.Page = page->PageIndex;
  // Line x values start at the box's left inset (the page margin of a flow box).
  const TBox& box = *line.Box;
  out.BoxX = pageRect.Left + at.X + box.DeviceInsets.Left;
  out.Rect.Left = out.BoxX;
  out.Rect.Right = std::max(out.BoxX, pageRect.Left + at.X + box.DeviceBounds.Width() - box.DeviceInsets.Right);
  out.Rect.Top = pageRect.Top + at.Y + doc.TwipsToPixelsY(line.Top);
  out.Rect.Bottom = out.Rect.Top + std::max(line.GetPixelHeight(), 1);
  return true;
}

namespace {

// A list label's line belongs to a paragraph outside the document's list: no position of
// the document lies on it.
bool IsTextLine(const TLine* line) { return line && line->Par && !line->Par->LabelOwner(); }

void CollectLines(TDocView& view, TBox& box, TAreaSet areas, std::vector<TLinePlace>& out) {
  if (box.Has(BoxFlag::HiddenCell)) return;
  if (!areas.Empty() && !areas.Admits(box.Area)) return;
  for (TLine* line : box.Lines) {
    TLinePlace place;
    if (IsTextLine(line) && PlaceOfLine(view, *line, place)) out.push_back(place);
  }
  for (TBox* child : box.Children) CollectLines(view, *child, areas, out);
}

}  // namespace

std::vector<TLinePlace> PageLines(TDocView& view, int32_t page, TAreaSet areas) {
  std::vector<TLinePlace> out;
  TPage* p = DocLayout(view.Doc).Page(page);
  if (p) CollectLines(view, *p, areas, out);
  return out;
}

bool PosToPoint(TDocView& view, TDocPos& pos, TCaretPoint& out) {
  if (!LocatePos(view, pos, true)) return false;
  TDoc& doc = view.Doc;
  TPar& par = doc.Paragraph(pos.Par);
  if (pos.Line < 0 || pos.Line >= static_cast<int32_t>(par.Lines.size())) return false;
  TLine& line = *par.Lines[static_cast<std::size_t>(pos.Line)];
  TLinePlace place;
  if (!PlaceOfLine(view, line, place)) return false;
  out.X = place.BoxX + doc.ScaleByZoom(line.GetCharX(pos.Offset - line.Start));
  out.Top = place.Rect.Top;
  out.Bottom = place.Rect.Bottom;
  // Layout units are sixteenths of a pixel at 100%.
  const int32_t ascent = MulDiv(line.Ascent, doc.Zoom(), 1600);
  out.Baseline = out.Top + doc.TwipsToPixelsY(line.GetSpaceBefore()) + ascent;
  return true;
}

TRect CaretRectOf(const TCaretPoint& caret, int32_t caretWidth) {
  return {caret.X - 14, caret.Top - 2, caret.X + caretWidth + 14, caret.Bottom + 2};
}

TAreaSet HitAreas(const TDocView& view) {
  if (view.EditingHeaderFooter()) return TAreaSet{BoxArea::HeaderFooter};
  return TAreaSet{BoxArea::Body, BoxArea::Footnotes, BoxArea::Endnotes};
}

namespace {

int32_t Distance(int32_t v, int32_t low, int32_t high) {
  if (v < low) return low - v;
  if (v >= high) return v - high + 1;
  return 0;
}

// The page under the point, else the page nearest to it.
int32_t PageAtPoint(const TDocView& view, TPoint point) {
  const auto& rects = view.Arrangement().PageRects;
  int32_t best = -1;
  int64_t bestDistance = INT64_MAX;
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const TRect& r = rects[i];
    const int64_t d = int64_t{Distance(point.Y, r.Top, r.Bottom)} * 4 + Distance(point.X, r.Left, r.Right);
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int32_t>(i);
    }
  }
  return best;
}

// The position on a placed line nearest to document x.
TDocPos PosOnLine(TDocView& view, const TLinePlace& place, int32_t x) {
  TLine& line = *place.Line;
  const int32_t unzoomed = MulDiv(x - place.BoxX, 100, view.Doc.Zoom());
  TDocPos pos;
  pos.Par = line.Par->GetIndex();
  pos.Offset = line.Start + line.CharIndexAtX(unzoomed);
  pos.Line = line.Index;
  pos.Page = place.Page;
  return pos;
}

}  // namespace

bool PointToPos(TDocView& view, TPoint point, TDocPos& out) { return PointToPos(view, point, out, HitAreas(view)); }

uint8_t AreaOfStory(const TDoc& doc, int32_t par) {
  switch (doc.GetStoryOfParagraph(par)) {
    case TStory::Main:
      return BoxArea::Body;
    case TStory::Footnotes:
      return BoxArea::Footnotes;
    case TStory::Endnotes:
      return BoxArea::Endnotes;
    case TStory::HeadersFooters:
      break;
  }
  return BoxArea::HeaderFooter;
}

bool PointToPos(TDocView& view, TPoint point, TDocPos& out, TAreaSet areas) {
  view.SyncArrangement();
  const int32_t pageIndex = PageAtPoint(view, point);
  TPage* page = DocLayout(view.Doc).Page(pageIndex);
  if (!page) return false;
  const TRect pageRect = view.PageRect(pageIndex);
  TBox* box = page->FindNearestBox(point.X - pageRect.Left, point.Y - pageRect.Top, areas, false);
  if (!box) return false;
  // The line whose rows hold y, else the nearest one.
  const TLinePlace* best = nullptr;
  int32_t bestDistance = INT32_MAX;
  std::vector<TLinePlace> places;
  places.reserve(box->Lines.size());
  for (TLine* line : box->Lines) {
    TLinePlace place;
    if (IsTextLine(line) && PlaceOfLine(view, *line, place)) places.push_back(place);
  }
  for (const TLinePlace& place : places) {
    const int32_t d = Distance(point.Y, place.Rect.Top, place.Rect.Bottom);
    if (d < bestDistance) {
      bestDistance = d;
      best = &place;
    }
  }
  if (!best) return false;
  out = PosOnLine(view, *best, point.X);
  return true;
}

// ---------------------------------------------------------------------------- setting the caret

namespace {

bool IsBreakChar(char16_t c) { return c >= SpecialChar::ParagraphMark && c <= SpecialChar::PageBreak; }

}  // namespace

void SetCaretPos(TDocView& view, TDocPos pos, uint32_t flags) {
  TDoc& doc = view.Doc;
  const bool selected = HasSelection(doc);
  if (selected && (flags & CaretSet::ClearSelection)) ClearSelection(doc, SelectFlag::NoUiRefresh);
  // A caret shown after a break character would stand where nothing can be typed: at the
  // end of a line that the break already ended.
  if (!(flags & CaretSet::NoLineEndAdjust) && !HasSelection(doc) && pos.Par >= 0 && pos.Par < doc.ParagraphCount()) {
    const TPar& par = doc.Paragraph(pos.Par);
    if (pos.Line >= 0 && pos.Line < static_cast<int32_t>(par.Lines.size())) {
      const TLine& line = *par.Lines[static_cast<std::size_t>(pos.Line)];
      if (pos.Offset > 0 && pos.Offset == line.Start + line.Count && IsBreakChar(par.GetChar(pos.Offset - 1))) {
        --pos.Offset;
        LocatePos(view, pos, true);
      }
    }
  }
  const bool changed = !SamePos(pos, doc.Caret) || pos.Line != doc.Caret.Line;
  doc.Caret = pos;
  if (flags & CaretSet::NoRefresh) return;
  if ((flags & CaretSet::RefreshOnChange) && !changed) return;
  TCaretPoint caret;
  if (PosToPoint(view, pos, caret)) {
    doc.Caret = pos;
    ScrollToCaret(view, caret, doc.ModeFlag(ViewFlag::ScrollWithSlack) ? ShowMode::HorizontalSlack : ShowMode::Plain);
  }
}

void SetCaretAtParChar(TDocView& view, int32_t par, int32_t offset, uint32_t flags, int32_t lineHint) {
  TDoc& doc = view.Doc;
  if (doc.ParagraphCount() <= 0) return;
  par = std::clamp(par, 0, doc.ParagraphCount() - 1);
  const auto& hidden = TextBoundaryServices().IsParagraphHidden;
  while (hidden && par + 1 < doc.ParagraphCount() && hidden(doc, par)) {
    ++par;
    offset = 0;
  }
  TDocPos pos;
  MakePos(par, std::clamp(offset, 0, doc.Paragraph(par).Length), pos);
  const bool lineEnd = lineHint == kLineEndHint;
  pos.Line = lineEnd ? 0 : lineHint;
  LocatePos(view, pos, lineEnd);
  SetCaretPos(view, pos, flags);
}

bool CaretTopLeft(TDocView& view, TDocPos pos, const TCaretMetrics& m, TPoint& out) {
  TCaretPoint caret;
  if (!PosToPoint(view, pos, caret)) return false;
  TDoc& doc = view.Doc;
  const TPar& par = doc.Paragraph(pos.Par);
  const TLine& line = *par.Lines[static_cast<std::size_t>(pos.Line)];
  int32_t baseline = caret.Baseline;
  const int32_t spacing = GetParFormatField(par.Format, TParProp::LineSpacing);
  const int32_t rule = GetParFormatField(par.Format, TParProp::LineSpacingMultiple);
  if (rule == 0 && spacing < 0) {
    // Exact spacing: the baseline sits 80% of the spacing below the line's top.
    baseline = caret.Top + doc.TwipsToPixelsY(line.GetSpaceBefore() - spacing * 8 / 10);
  } else if (rule == 1 && spacing > 0 && spacing < 240) {
    baseline -= MulDiv(MulDiv(line.TextAscent, doc.Zoom(), 1600), 240 - spacing, 240);
  }
  int32_t a = m.Ascent, d = m.Descent;
  if (m.SmallCaps) {
    a = a * 100 / 80;
    d = d * 100 / 80;
  }
  int32_t y = baseline;
  if (m.Script == 1)
    y -= a * 100 / 65;
  else if (m.Script == 2)
    y += d * 100 / 65 - a - d;
  else
    y -= a;
  y -= doc.TwipsToPixelsY(m.VerticalOffset * 20) + m.HotY;
  out = {caret.X - m.HotX, y};
  return true;
}

// ---------------------------------------------------------------------------- keyboard motion

TCaretNavigator::TCaretNavigator(TDocView& view) : View(view) {}

const TDocPos& TCaretNavigator::Caret() const { return View.Doc.Caret; }

void TCaretNavigator::SetCaret(const TDocPos& pos) {
  TDocPos p = pos;
  LocatePos(View, p, false);
  View.Doc.Caret = p;
  Anchor = p;
  Goal = -1;
}

void TCaretNavigator::StoryBounds(int32_t par, int32_t& first, int32_t& last) const {
  TDoc& doc = View.Doc;
  // The view may widen the range (body and notes together) or end it early (text under a
  // collapsed heading); without it the caret keeps to its story.
  const auto& navigation = NavigationRange ? NavigationRange : TextBoundaryServices().NavigationRange.Get();
  if (navigation) {
    const TDocRange range = navigation(doc);
    if (par >= range.Start.Par && par <= range.End.Par) {
      first = range.Start.Par;
      last = std::min(range.End.Par, doc.ParagraphCount() - 1);
      return;
    }
  }
  const TStory story = doc.GetStoryOfParagraph(par);
  first = doc.GetStoryStart(story);
  last = doc.GetStoryEnd(story);
}

bool TCaretNavigator::IsShown(int32_t par) const {
  const auto& hidden = TextBoundaryServices().IsParagraphHidden;
  return !hidden || !hidden(View.Doc, par);
}

bool TCaretNavigator::CharStep(const TDocPos& from, int dir, TDocPos& out) const {
  TDoc& doc = View.Doc;
  int32_t first = 0, last = 0;
  StoryBounds(from.Par, first, last);
  const TPar& par = doc.Paragraph(from.Par);
  out = from;
  out.Line = 0;
  if (dir > 0) {
    // The caret stands at most before the paragraph mark.
    if (from.Offset < par.Length - 1) {
      out.Offset = from.Offset + 1;
      if (IsLowHalf(par, out.Offset) && out.Offset < par.Length - 1) ++out.Offset;
      return true;
    }
    for (int32_t p = from.Par + 1; p <= last; ++p)
      if (IsShown(p)) {
        out.Par = p;
        out.Offset = 0;
        return true;
      }
    return false;
  }
  if (from.Offset > 0) {
    out.Offset = from.Offset - 1;
    if (IsLowHalf(par, out.Offset)) --out.Offset;
    return true;
  }
  for (int32_t p = from.Par - 1; p >= first; --p)
    if (IsShown(p)) {
      out.Par = p;
      out.Offset = std::max(doc.Paragraph(p).Length - 1, 0);
      return true;
    }
  return false;
}

namespace {

// Lines after (dir > 0) or before the line at `from` that continue the story, scored so that
// a line under (or over) the goal column wins, then the nearest row, then the nearest x.
struct TLineChoice {
  const TLinePlace* Place = nullptr;
  int64_t Score = INT64_MAX;
};

int64_t LineScore(const TLinePlace& p, int dir, int32_t goal) {
  const bool under = goal >= p.Rect.Left && goal < p.Rect.Right;
  const int64_t row = dir > 0 ? int64_t{p.Rect.Top} : -int64_t{p.Rect.Bottom};
  return (under ? 0 : (int64_t{1} << 60)) + (row + (int64_t{1} << 31)) * 65536 +
         std::min<int64_t>(Distance(goal, p.Rect.Left, p.Rect.Right), 65535);
}

}  // namespace

bool TCaretNavigator::LineStep(const TDocPos& from, int dir, TDocPos& out) {
  TDoc& doc = View.Doc;
  TDocPos at = from;
  TCaretPoint caret;
  if (!PosToPoint(View, at, caret)) return false;
  if (Goal < 0) Goal = caret.X;
  const TLine* current = doc.Paragraph(at.Par).Lines[static_cast<std::size_t>(at.Line)];
  TLinePlace here;
  if (!PlaceOfLine(View, *const_cast<TLine*>(current), here)) return false;
  int32_t first = 0, last = 0;
  StoryBounds(at.Par, first, last);
  auto inStory = [&](const TLinePlace& p) {
    const int32_t par = p.Line->Par->GetIndex();
    return par >= first && par <= last && IsShown(par);
  };
  // A line counts as following when it starts at or below this line's bottom (a pixel of
  // rounding allowed) on this page, or anywhere on the pages after.
  constexpr int32_t kSlack = 1;
  TDocLayout& layout = DocLayout(doc);
  for (int32_t page = at.Page; page >= 0; page += dir) {
    if (dir > 0 && page >= layout.PageCount()) {
      if (layout.Complete) break;
      Paginate(doc, page, page);
      View.SyncArrangement();
      if (page >= layout.PageCount()) break;
    }
    const std::vector<TLinePlace> lines = PageLines(View, page, HitAreas(View));
    TLineChoice best;
    for (const TLinePlace& p : lines) {
      if (p.Line == current || !inStory(p)) continue;
      if (page == at.Page) {
        const bool follows = dir > 0 ? p.Rect.Top > here.Rect.Top && p.Rect.Top >= here.Rect.Bottom - kSlack
                                     : p.Rect.Top < here.Rect.Top && p.Rect.Bottom <= here.Rect.Top + kSlack;
        if (!follows) continue;
      }
      const int64_t score = LineScore(p, dir, Goal);
      if (score < best.Score) best = {&p, score};
    }
    if (best.Place) {
      out = PosOnLine(View, *best.Place, Goal);
      return true;
    }
  }
  return false;
}

bool TCaretNavigator::PageStep(const TDocPos& from, int dir, TDocPos& out) {
  TDocPos at = from;
  TCaretPoint caret;
  if (!PosToPoint(View, at, caret)) return false;
  if (Goal < 0) Goal = caret.X;
  const int32_t distance = std::max(View.Area.Height, 1);
  const TPoint target{Goal, (caret.Top + caret.Bottom) / 2 + dir * distance};
  if (dir > 0) {
    // The pages down there must exist before the hit test can find them.
    View.ScrollTo({View.Scroll.X, View.Scroll.Y + distance});
    View.EnsureVisiblePages();
  } else {
    View.ScrollTo({View.Scroll.X, View.Scroll.Y - distance});
  }
  // A page move stays in the caret's story.
  if (!PointToPos(View, target, out, TAreaSet{AreaOfStory(View.Doc, from.Par)})) return false;
  return !SamePos(out, from);
}

bool TCaretNavigator::LineEdge(const TDocPos& from, bool end, TDocPos& out) {
  TDocPos located = from;
  if (!LocatePos(View, located, false)) return false;
  const TPar& par = View.Doc.Paragraph(located.Par);
  if (located.Line < 0 || located.Line >= static_cast<int32_t>(par.Lines.size()) || !par.Lines[located.Line])
    return false;
  const TLine& line = *par.Lines[located.Line];
  int32_t offset = line.Start;
  if (end) {
    offset = line.Start + line.Count;
    // The caret never stands after the mark or break that closes the line.
    if (line.IsLastOfParagraph() || line.EndsWithBreak()) offset = std::max(line.Start, offset - 1);
  }
  MakePos(located.Par, offset, out);
  // At a soft line end the caret stays on this line, not at the start of the next one.
  if (end && offset == line.Start + line.Count) out.Line = kLineEndHint;
  return !SamePos(out, from);
}

bool TCaretNavigator::Target(TCaretMove move, TDocPos& out) {
  TDoc& doc = View.Doc;
  const TDocPos from = doc.Caret;
  int32_t first = 0, last = 0;
  StoryBounds(from.Par, first, last);
  switch (move) {
    case TCaretMove::CharLeft:
      return CharStep(from, -1, out);
    case TCaretMove::CharRight:
      return CharStep(from, 1, out);
    case TCaretMove::WordLeft:
      out = GetPreviousWordStart(doc, from);
      return !SamePos(out, from);
    case TCaretMove::WordRight:
      out = GetNextWordStart(doc, from);
      if (out.Par > last) return false;
      return !SamePos(out, from);
    case TCaretMove::LineUp:
      return LineStep(from, -1, out);
    case TCaretMove::LineDown:
      return LineStep(from, 1, out);
    case TCaretMove::PageUp:
      return PageStep(from, -1, out);
    case TCaretMove::PageDown:
      return PageStep(from, 1, out);
    case TCaretMove::StoryStart:
      for (int32_t p = first; p <= last; ++p)
        if (IsShown(p)) {
          MakePos(p, 0, out);
          return true;
        }
      return false;
    case TCaretMove::StoryEnd:
      for (int32_t p = last; p >= first; --p)
        if (IsShown(p)) {
          MakePos(p, std::max(doc.Paragraph(p).Length - 1, 0), out);
          return true;
        }
      return false;
    case TCaretMove::LineStart:
    case TCaretMove::LineEnd:
      return LineEdge(from, move == TCaretMove::LineEnd, out);
  }
  return false;
}

void TCaretNavigator::MoveTo(TDocPos to, TMoveMode mode) {
  TDoc& doc = View.Doc;
  const bool lineEnd = to.Line == kLineEndHint;
  if (lineEnd) to.Line = 0;
  LocatePos(View, to, lineEnd);
  const bool hadSelection = HasSelection(doc);
  if (mode == TMoveMode::Extend) {
    if (!hadSelection) Anchor = doc.Caret;
    // A move to the start of a later paragraph selects the earlier one up to its end, mark
    // included.
    int32_t endPar = to.Par;
    int32_t endOffset = to.Offset;
    if (to.Offset == 0 && to.Par > Anchor.Par) {
      endPar = to.Par - 1;
      endOffset = kParagraphEnd;
    }
    SetSelection(doc, Anchor.Par, Anchor.Offset, SelectFlag::NoUiRefresh, endOffset, endPar);
    if (!HasSelection(doc) && hadSelection) {
      TDocPos anchor = Anchor;
      LocatePos(View, anchor, false);
      SetCaretPos(View, anchor, 0);
    } else {
      SetCaretPos(View, to, CaretSet::RefreshOnChange);
    }
  } else {
    SetCaretPos(View, to, mode == TMoveMode::Move ? CaretSet::RefreshOnChange | CaretSet::ClearSelection
                                                  : CaretSet::RefreshOnChange);
    Anchor = doc.Caret;
  }
}

bool TCaretNavigator::Move(TCaretMove move, TMoveMode mode) {
  TDoc& doc = View.Doc;
  const bool keepsGoal = move == TCaretMove::LineUp || move == TCaretMove::LineDown ||
                         move == TCaretMove::PageUp || move == TCaretMove::PageDown;
  if (!keepsGoal) Goal = -1;
  TDocPos to;
  doc.PushModeFlagOn(ViewFlag::KeyboardMove);
  // Arrow keys scroll with a third of the window kept as context, when the user asks for it.
  const bool arrows = move != TCaretMove::PageUp && move != TCaretMove::PageDown && move != TCaretMove::StoryStart &&
                      move != TCaretMove::StoryEnd;
  if (KeyboardContext && arrows) doc.SetModeFlag(ViewFlag::KeyboardContext, true);
  bool moved = Target(move, to);
  if (moved) MoveTo(to, mode);
  doc.SetModeFlag(ViewFlag::KeyboardContext, false);
  doc.PopModeFlag();
  return moved;
}

}  // namespace qlx
