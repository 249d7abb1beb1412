#include "engine/layout/pagination/BoxLayout.h"

#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/CollapsedText.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/shapes/FloatingShapeSource.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/lines/ParagraphLines.h"
#include "engine/layout/lines/ParagraphLineSource.h"
#include "engine/layout/pagination/TableLayout.h"
#include "engine/model/fields/NoteNumbering.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "foundation/units/LayoutUnits.h"
#include "foundation/units/Scaling.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace qlx {

namespace {

using namespace LayoutResult;

constexpr int32_t kAutoSpacing = -20;
constexpr int32_t kAutoSpacingTwips = 280;
constexpr int32_t kNoteSeparatorSpace = 270;
constexpr int32_t kDropCapMargin = 280;  // room left of a drop cap's letters

bool PrintLayout(const TDoc& doc) { return doc.ViewMode == 0; }

TPage& PageOf(TBox& box) { return *static_cast<TPage*>(box.Root ? box.Root : &box); }

bool AtParagraphEnd(const TPar& par, const TDocPos& pos) { return pos.Offset >= par.Length; }

// Moves the range start on from a position inside (or at the end of) paragraph p.
void AdvanceRange(TDocRange& range, const TDoc& doc, const TDocPos& at) {
  const TPar& par = doc.Paragraph(at.Par);
  if (AtParagraphEnd(par, at)) {
    if (at.Par < range.End.Par)
      range.Start = {at.Par + 1, 0};
    else
      range.Start = range.End;
  } else {
    range.Start = at;
  }
  if (ComparePos(range.Start, range.End) > 0) range.Start = range.End;
}

bool SameList(const TPar& a, const TPar& b) {
  const int32_t list = ParProp(a, static_cast<int>(TParProp::List));
  return list != 0 && list == ParProp(b, static_cast<int>(TParProp::List));
}

bool SameStyle(const TPar& a, const TPar& b) {
  return ParProp(a, static_cast<int>(TParProp::Style)) == ParProp(b, static_cast<int>(TParProp::Style));
}

int32_t FormatSpacing(int32_t value) { return value == kAutoSpacing ? kAutoSpacingTwips : std::max(value, 0); }

// The spacing a paragraph takes here, merged with its neighbours.
void ComputeSpacing(TDoc& doc, TBox& flow, int32_t p, bool atPageTop, int32_t& before, int32_t& after) {
  TPar& par = doc.Paragraph(p);
  const TStory story = doc.GetStoryOfParagraph(p);
  const int32_t first = doc.GetStoryStart(story);
  const int32_t last = doc.GetStoryEnd(story);
  const TPar* previous = p > first ? &doc.Paragraph(p - 1) : nullptr;
  const TPar* next = p < last ? &doc.Paragraph(p + 1) : nullptr;
  const bool contextual = ParProp(par, static_cast<int>(TParProp::NoSpaceBetweenSameStyle)) != 0;
  const bool hasLines = flow.FindLastLine() != nullptr;

  const int32_t rawBefore = ParProp(par, static_cast<int>(TParProp::SpaceBefore));
  before = 0;
  if (rawBefore != 0) {
    if (contextual && previous && SameStyle(par, *previous))
      before = 0;
    else if (rawBefore == kAutoSpacing)
      before = (!hasLines || (previous && SameList(par, *previous))) ? 0 : kAutoSpacingTwips;
    else
      before = std::max(rawBefore, 0);
  }
  if (PrintLayout(doc)) {
    // Spacing between paragraphs is the larger of the two, not their sum.
    if (const TLine* lastLine = flow.FindLastLine(); lastLine && lastLine->Par)
      before = std::max(0, before - ComputedSpaceAfter(*lastLine->Par));
    // A paragraph that a hard break put at the page top keeps its space; a section that
    // starts a new page is such a break (an envelope's addresses stand where it puts them).
    const bool followsBreak = previous && previous->EndsWithBreak(true);
    if (atPageTop && p != first && flow.Area == BoxArea::Body && !ParProp(par, static_cast<int>(TParProp::PageBreakBefore)) &&
        !followsBreak)
      before = 0;
  } else if (previous) {
    before = std::max(0, before - ComputedSpaceAfter(*previous));
  }

  const int32_t rawAfter = ParProp(par, static_cast<int>(TParProp::SpaceAfter));
  after = 0;
  if (rawAfter != 0) {
    if (contextual && next && SameStyle(par, *next))
      after = 0;
    else if (rawAfter == kAutoSpacing)
      after = AutomaticParagraphSpacing(doc, p, false);
    else
      after = FormatSpacing(rawAfter);
  }
}

}  // namespace

int32_t AutomaticParagraphSpacing(TDoc& doc, int32_t index, bool before) {
  const TStory story = doc.GetStoryOfParagraph(index);
  const int32_t neighbour = before ? index - 1 : index + 1;
  if (neighbour < doc.GetStoryStart(story) || neighbour > doc.GetStoryEnd(story)) return 0;
  return SameList(doc.Paragraph(index), doc.Paragraph(neighbour)) ? 0 : kAutoSpacingTwips;
}

namespace {

// Every checkpoint is a page snapshot with the result flags and range of its time.
struct TCheckpoint {
  int Kind;
  int32_t Depth;  // index of its snapshot in the page's stack
  uint32_t Result;
  TDocRange Range;
};

class TCheckpoints {
 public:
  explicit TCheckpoints(TPage& page) : Page(page) {}
  ~TCheckpoints() {
    while (!Stack.empty()) {
      Page.DropSnapshotAt(Stack.back().Depth);
      Stack.pop_back();
    }
  }
  void Push(int kind, uint32_t result, const TDocRange& range) {
    Page.PushSnapshot();
    Stack.push_back({kind, Page.SnapshotDepth() - 1, result, range});
  }
  bool IsOpen(int kind) const { return Find(kind) >= 0; }
  // Takes the page back to the checkpoint and forgets it and every later one.
  void RollBack(int kind, bool keepShapes, uint32_t& result, TDocRange& range) {
    const int i = Find(kind);
    if (i < 0) return;
    const TCheckpoint cp = Stack[static_cast<std::size_t>(i)];
    if (keepShapes) Page.Flags |= BoxFlag::KeepShapes;
    Page.RollBackTo(cp.Depth);
    Page.Flags &= ~BoxFlag::KeepShapes;
    Stack.resize(static_cast<std::size_t>(i));
    result = cp.Result;
    range = cp.Range;
  }
  void Drop(int kind) {
    const int i = Find(kind);
    if (i < 0) return;
    const int32_t depth = Stack[static_cast<std::size_t>(i)].Depth;
    Page.DropSnapshotAt(depth);
    Stack.erase(Stack.begin() + i);
    for (TCheckpoint& cp : Stack)
      if (cp.Depth > depth) --cp.Depth;
  }

 private:
  int Find(int kind) const {
    for (int i = static_cast<int>(Stack.size()) - 1; i >= 0; --i)
      if (Stack[static_cast<std::size_t>(i)].Kind == kind) return i;
    return -1;
  }
  TPage& Page;
  std::vector<TCheckpoint> Stack;
};

constexpr int kNewFlowBox = 0;
constexpr int kKeepChain = 3;

}  // namespace

int32_t ParProp(const TPar& par, int prop) {
  const int32_t v = GetParFormatField(par.Format, prop);
  return v == static_cast<int32_t>(kUndefined32) ? 0 : v;
}

bool KeepsWithNext(const TPar& par) {
  return ParProp(par, static_cast<int>(TParProp::KeepWithNext)) != 0 && !par.EndsWithBreak(true);
}

uint32_t LayoutBox(TDocLayout& layout, TBox& box, TDocRange& range) {
  TDoc& doc = layout.Doc;
  TPage& page = PageOf(box);
  TCheckpoints checkpoints(page);
  uint32_t result = 0;
  bool stoppedEmpty = false;
  bool layOutAgain = false;
  bool chainAtTop = false;
  int32_t chainLast = -1;
  if (IsRangeEmpty(range)) return AllPlaced;
  // Text under a collapsed heading takes no room in the body.
  const bool skipCollapsed = box.Area == BoxArea::Body && !box.Has(BoxFlag::Cell) && MayHaveCollapsedText(doc);
  bool firstPass = true;
  int32_t completed = -1;  // the last paragraph this call placed to its end

  while (!IsRangeEmpty(range)) {
    const int32_t p = range.Start.Par;
    if (skipCollapsed && range.Start.Offset == 0) {
      int32_t first = 0, last = 0;
      // A call may start inside hidden text (a page after a collapsed heading); later the
      // text hides only right after a heading just placed.
      const bool hidden = firstPass ? CollapsedBlockOf(doc, p, first, last) : completed == p - 1 && HiddenUnderHeading(doc, p - 1, first, last);
      if (hidden) {
        if (last >= range.End.Par) {
          range.Start = range.End;
          result = (result | AllPlaced) & ~BoxFull;
          break;
        }
        range.Start = {last + 1, 0};
        // Hidden text that ends a section ends the band, once something stands before it.
        if (!firstPass && doc.GetSectionOfParagraph(p - 1) != doc.GetSectionOfParagraph(last + 1)) {
          result = (result | LayoutResult::SectionBreak | BoxFull) & ~AllPlaced;
          checkpoints.Drop(kKeepChain);
          break;
        }
        firstPass = false;
        continue;
      }
    }
    firstPass = false;
    TPar& par = doc.Paragraph(p);
    if (ParProp(par, static_cast<int>(TParProp::TableLevel)) > 0 && !box.Has(BoxFlag::Cell)) {
      bool handled = false;
      const uint32_t t = LayoutTable(layout, box, range, handled);
      // Without a table source the table's paragraphs flow as ordinary text.
      if (handled) {
        if (t & LayOutAgain) layOutAgain = true;
        if (t & NothingPlaced) {
          stoppedEmpty = true;
          break;
        }
        if (t & BoxFull) {
          result |= BoxFull;
          break;
        }
        if (IsRangeEmpty(range)) {
          result = (result | AllPlaced) & ~BoxFull;
          break;
        }
        result |= BoxFull;
        continue;
      }
    }

    // A keep chain: the paragraphs that keep with their next one, and that next one.
    if (!checkpoints.IsOpen(kKeepChain) && range.Start.Offset == 0 && box.Area < BoxArea::HeaderFooter && KeepsWithNext(par)) {
      chainAtTop = box.IsAtPageTop();
      chainLast = p;
      while (chainLast < range.End.Par && KeepsWithNext(doc.Paragraph(chainLast))) ++chainLast;
      checkpoints.Push(kKeepChain, result, range);
    }

    TBox* flow = !box.Children.empty() && box.Children.back()->Has(BoxFlag::Flow) ? box.Children.back() : nullptr;
    const bool newFlow = flow == nullptr;
    if (newFlow) {
      checkpoints.Push(kNewFlowBox, result, range);
      const int32_t top = box.Children.empty() ? box.Insets.Top : box.Children.back()->Bounds.Bottom;
      flow = box.Add(NewBox(&box, TBoxKind::Box));
      flow->Flags = BoxFlag::Flow;
      flow->Area = box.Area;
      flow->Bounds = {0, top, box.Width(), top};
      flow->Insets.Left = box.Insets.Left;
      flow->Insets.Right = box.Insets.Right;
    }

    TDocRange one = range;
    if (one.End.Par != p) one.End = {p, par.Length};
    const uint32_t r = FillFlowBox(layout, *flow, one);
    result |= r & Breaks;

    if (r & NothingPlaced) {
      if (r & LayOutAgain) layOutAgain = true;
      if (newFlow) {
        checkpoints.RollBack(kNewFlowBox, layOutAgain, result, range);
        result |= r & Breaks;
      }
      if (checkpoints.IsOpen(kKeepChain)) {
        if (chainAtTop || (r & PageBreak))
          checkpoints.Drop(kKeepChain);
        else
          checkpoints.RollBack(kKeepChain, layOutAgain, result, range);
      }
      if (layOutAgain) result &= ~BoxFull;
      stoppedEmpty = true;
      break;
    }
    if (newFlow) checkpoints.Drop(kNewFlowBox);
    AdvanceRange(range, doc, one.Start);
    if (range.Start.Par > p || IsRangeEmpty(range)) completed = p;
    if (checkpoints.IsOpen(kKeepChain) && (IsRangeEmpty(range) || range.Start.Par > chainLast)) checkpoints.Drop(kKeepChain);

    if (r & BoxFull) {
      result |= BoxFull;
      if (checkpoints.IsOpen(kKeepChain)) {
        if (chainAtTop) {
          checkpoints.Drop(kKeepChain);
        } else {
          // The whole chain moves on; what stood before it stays.
          checkpoints.RollBack(kKeepChain, false, result, range);
          result |= BoxFull;
        }
      }
      break;
    }
    if (IsRangeEmpty(range)) {
      result = (result | AllPlaced) & ~BoxFull;
    } else {
      result |= BoxFull;
    }
    if (result & Breaks) {
      checkpoints.Drop(kKeepChain);
      break;
    }
  }
  if (stoppedEmpty && !(result & BoxFull)) result |= NothingPlaced;
  if (layOutAgain) result |= LayOutAgain;
  checkpoints.Drop(kKeepChain);
  return result;
}

namespace {

// The rectangles of the page's shapes that text in this flow box must avoid, in the flow
// box's content coordinates.
void CollectExclusions(TDocLayout& layout, TBox& flow, TLineExclusions& out) {
  TPage& page = PageOf(flow);
  if (!layout.Shapes || page.Shapes.empty() || (flow.Area != BoxArea::Body && flow.Area != BoxArea::HeaderFooter)) return;
  if (TBox* column = flow.GetColumnBox()) {
    // Positions of the area boxes must be current before shapes are mapped into them.
    int32_t y = column->Insets.Top;
    for (TBox* child : column->Children)
      if (child->Area == BoxArea::Body || child->Area == BoxArea::HeaderFooter) {
        const int32_t h = child->Height();
        child->Bounds.Top = y;
        child->Bounds.Bottom = y + h;
        y += h;
      }
  }
  const TPoint origin = flow.OffsetToAncestor(&page);
  const auto* cell = static_cast<const TCellBox*>(flow.GetCellBox());
  TDoc& doc = layout.Doc;
  for (const TPlacedShape& shape : page.Shapes) {
    if (!layout.Shapes->WrapsText(shape.Shape)) continue;
    // Text in a cell flows around the shapes anchored in that cell; text outside tables
    // around the shapes anchored outside tables.
    const int32_t anchor = shape.Anchor.Par;
    if (cell) {
      if (anchor < cell->CellRange.Start.Par || anchor > cell->CellRange.End.Par) continue;
    } else if (anchor >= 0 && anchor < doc.ParagraphCount() &&
               ParProp(doc.Paragraph(anchor), static_cast<int>(TParProp::TableLevel)) > 0) {
      continue;
    }
    TRect r = shape.Rect;
    r.Left -= origin.X + flow.Insets.Left;
    r.Right -= origin.X + flow.Insets.Left;
    r.Top -= origin.Y;
    r.Bottom -= origin.Y;
    if (r.Right <= 0 || r.Left >= flow.ContentWidth() || r.Bottom <= 0) continue;
    layout.Shapes->AddExclusions(shape.Shape, r, flow.ContentWidth(), out.Rects);
  }
}

bool OnPage(const TPage& page, int32_t shape) {
  return std::any_of(page.Shapes.begin(), page.Shapes.end(), [&](const TPlacedShape& s) { return s.Shape == shape; });
}

// Places the shapes anchored in the line that are not on the page yet; true when any was.
bool PlaceAnchoredShapes(TDocLayout& layout, TBox& flow, const TLine& line, int32_t paragraphTop) {
  if (!layout.Shapes || layout.ShapesFrozen || !line.Par) return false;
  TPage& page = PageOf(flow);
  bool placed = false;
  // A shape's anchor mark moved into or out of the paragraph without its lines being built
  // again: the paragraph's list of anchored shapes is brought up to date first.
  line.Par->NormalizeTags();
  for (int32_t shape : layout.Shapes->AnchoredIn(*line.Par, line.Start, line.Count)) {
    if (OnPage(page, shape)) continue;
    const TPoint origin = flow.OffsetToAncestor(&page);
    TShapeAnchorFrame frame;
    frame.ParagraphTop = origin.Y + paragraphTop;
    frame.ColumnLeft = origin.X + flow.Insets.Left;
    frame.ColumnWidth = flow.ContentWidth();
    frame.Area = flow.Area;
    frame.InFooter = flow.IsInFooter();
    frame.InTable = flow.GetCellBox() != nullptr;
    TRect r = layout.Shapes->PlaceInFrame(shape, page, frame);
    // Keep the shape on the page as far as its size allows.
    const int32_t w = r.Width(), h = r.Height();
    r.Left = std::clamp(r.Left, 0, std::max(0, page.Width() - w));
    r.Right = r.Left + w;
    r.Top = std::clamp(r.Top, 0, std::max(0, page.Height() - h));
    r.Bottom = r.Top + h;
    page.Shapes.push_back({shape, r, {line.Par->GetIndex(), line.Start}, flow.Area, frame});
    placed = true;
  }
  return placed;
}

// The number of the last note reference of the kind in the line; -1 when it holds none.
int32_t LastNoteNumber(const TLine& line, uint8_t kind) {
  TDoc* doc = line.Par ? line.Par->Doc() : nullptr;
  if (!doc) return -1;
  const std::size_t size = line.Par->Text.Size();
  const std::size_t begin = std::min<std::size_t>(static_cast<std::size_t>(std::max(line.TagStart, 0)), size);
  const std::size_t end = std::min<std::size_t>(begin + static_cast<std::size_t>(std::max(line.TagLength, 0)), size);
  int32_t number = -1;
  ForEachTextItem(
      line.Par->Text.Data() + begin, end - begin, [](std::size_t, std::size_t, int32_t) { return true; },
      [&](std::size_t, const TTag& tag, int32_t) {
        if (tag.Kind != static_cast<uint8_t>(TTagKind::RangeEnd)) return true;
        const TField* mark = doc->RangeObjectOf(tag.Value);
        if (mark && mark->Kind == TRangeKind::NoteReference && mark->Linked() && mark->Linked()->NoteKind == kind)
          number = std::max(mark->Number, 0);
        return true;
      });
  return number;
}

// Numbering carries on after the line's last reference of the kind.
void AdvanceNoteNumber(int32_t& next, const TLine& line, uint8_t kind) {
  const int32_t last = LastNoteNumber(line, kind);
  if (last < 0) return;
  next = last > 0 ? last + 1 : next + 1;
}

bool HasFootnoteRef(const TLine& line) {
  TCompoundFragment* refs = line.CollectNoteRefs(kFootnote, nullptr);
  const bool any = !IsEmpty(refs);
  ReleaseFragment(refs);
  return any;
}

void AppendPending(TCompoundFragment*& pending, const TCompoundFragment& add) {
  if (IsEmpty(&add)) return;
  if (IsEmpty(pending)) {
    if (!pending) pending = AcquireFragment();
    pending->Assign(add);
  } else {
    pending->AppendFragment(add);
  }
}

// Lays out as much of the first pending note range as fits into the area; true when
// anything was placed.
bool PlaceFirstPendingRange(TDocLayout& layout, TBox& area, TCompoundFragment& pending, bool* allPlaced = nullptr) {
  // A note range outside the text (its marks not rescanned after an edit) has nothing to lay
  // out: it goes, rather than the layout reading past the last paragraph.
  const int32_t pars = layout.Doc.ParagraphCount();
  while (!IsEmpty(&pending)) {
    const TDocRange& first = pending.GetRange(0);
    if (first.Start.Par >= 0 && first.Start.Par <= first.End.Par && first.End.Par < pars) break;
    if (pending.GetCount() > 1)
      pending.DeleteRange(0);
    else
      pending.Clear();
  }
  if (IsEmpty(&pending)) {
    if (allPlaced) *allPlaced = true;
    return true;
  }
  TDocRange r = pending.GetRange(0);
  const uint32_t result = LayoutBox(layout, area, r);
  if (result & NothingPlaced) return false;
  if (IsRangeEmpty(r)) {
    if (pending.GetCount() > 1)
      pending.DeleteRange(0);
    else
      pending.Clear();
  } else {
    pending.GetRange(0).Start = r.Start;
  }
  if (allPlaced) *allPlaced = IsEmpty(&pending);
  return true;
}

// Gives an empty note area its separator space; false when the column has no room for it.
bool PrepareNoteArea(TBox& area) {
  if (!area.Children.empty() || area.Insets.Top > 0) return true;
  if (!area.Parent || !area.Parent->GrowChild(area, kNoteSeparatorSpace, false)) return false;
  area.Insets.Top = kNoteSeparatorSpace;
  return true;
}

int32_t LineIndexAt(const TPar& par, int32_t offset) {
  for (std::size_t i = 0; i < par.Lines.size(); ++i) {
    const TLine* line = par.Lines[i];
    if (offset < line->Start + line->Count) return static_cast<int32_t>(i);
  }
  return static_cast<int32_t>(par.Lines.size()) - 1;
}

// The line a new line's number continues from: the previous line of its paragraph, else the
// last line of the nearest earlier numbered paragraph of the main text that has lines.
const TLine* PreviousNumberedLine(TDoc& doc, const TPar& par, int32_t index, int32_t i) {
  if (i > 0) return par.Lines[static_cast<std::size_t>(i - 1)];
  for (int32_t p = index - 1; p >= 0; --p) {
    const TPar& before = doc.Paragraph(p);
    if (ParProp(before, static_cast<int>(TParProp::TableLevel)) > 0) continue;
    if (ParProp(before, static_cast<int>(TParProp::SuppressLineNumbers))) continue;
    if (!before.Lines.empty()) return before.Lines.back();
  }
  return nullptr;
}

void NumberLine(TDoc& doc, const TSection& section, TPage& page, TPar& par, int32_t index, int32_t i) {
  TLine& line = *par.Lines[static_cast<std::size_t>(i)];
  const TPageFormat& pf = section.PageFormat;
  const TLine* previous = PreviousNumberedLine(doc, par, index, i);
  bool restart = !previous || previous->LineNumber <= 0;
  if (!restart && pf.LineNumberingRestart == 0)
    restart = !previous->Box || previous->Box->Root != &page;
  else if (!restart && pf.LineNumberingRestart == 1)
    restart = previous->Par && previous->Par->GetIndex() < section.FirstPar;
  line.LineNumber = restart ? std::max(pf.LineNumberingStart, 1) : previous->LineNumber + 1;
}

// Layout units are sixteenths of a screen pixel at 100 %.
int32_t LayoutUnitsToTwips(int32_t units) { return RemoveZoomX(ScreenPixelsToTwips(units), nullptr); }

// Puts the paragraph's drop-cap line (line 0) into a drop-cap box in the flow box at the fill
// height and adds the box to the exclusions the rest of the paragraph flows around. False
// when the flow box cannot hold the drop cap.
bool PlaceDropCap(TDocLayout& layout, TBox& flow, TPar& par, bool atPageTop, TLineExclusions& exclusions) {
  TLine& cap = *par.Lines[0];
  const int32_t need = flow.FillHeight + cap.Height - flow.ContentHeight();
  if (need > 0) {
    const bool force = !layout.Balancing && (atPageTop || flow.Area == BoxArea::HeaderFooter);
    if (!flow.Parent || !flow.Parent->GrowChild(flow, need, force)) return false;
  }
  const TField* field = ParDropCap(par);
  const TDropCap* record = field ? field->DropCap.get() : nullptr;
  const int32_t capWidth = cap.Positions.empty() ? 0 : LayoutUnitsToTwips(cap.Positions.back() - cap.Positions.front());
  const int32_t leftIndent = ParProp(par, static_cast<int>(TParProp::LeftIndent));
  TRect r{flow.Insets.Left - kDropCapMargin, flow.FillHeight, 0, flow.FillHeight + cap.Height};
  r.Right = r.Left + capWidth + (record ? std::max<int32_t>(record->Distance, 0) : 0) + kDropCapMargin;
  // Dropped into the text it starts at the indent; in the margin it ends there.
  const int32_t shift = record && record->Position == 2 ? flow.Insets.Left + leftIndent - r.Right : leftIndent;
  r.Left += shift;
  r.Right += shift;
  if (r.Left < 0) {
    r.Right -= r.Left;
    r.Left = 0;
  }
  TBox* box = flow.Add(NewBox(&flow, TBoxKind::Box));
  box->Flags = BoxFlag::Flow | BoxFlag::DropCap;
  box->Area = BoxArea::Body;
  box->Bounds = r;
  box->Insets.Left = kDropCapMargin;
  box->AddLine(cap);
  cap.Top = 0;
  box->FillHeight = cap.Height;
  // In the flow box's content coordinates, from its top.
  exclusions.Rects.push_back({r.Left - flow.Insets.Left, r.Top, r.Right - flow.Insets.Left, r.Bottom});
  exclusions.ParagraphTop = flow.FillHeight;
  return true;
}

// A paragraph right after text hidden under a collapsed heading.
bool FollowsCollapsedText(TDoc& doc, int32_t p) {
  int32_t first = 0, last = 0;
  return MayHaveCollapsedText(doc) && CollapsedBlockOf(doc, p - 1, first, last);
}

bool IsLastFlowOfBody(TBox& flow) {
  TBox* parent = flow.Parent;
  return parent && !parent->Children.empty() && parent->Children.back() == &flow;
}

}  // namespace

uint32_t FillFlowBox(TDocLayout& layout, TBox& flow, TDocRange& range) {
  TDoc& doc = layout.Doc;
  TPage& page = PageOf(flow);
  const bool print = PrintLayout(doc);
  const uint8_t area = flow.Area;
  const bool atPageTop = flow.IsAtPageTop();
  const TDocPos startPos = range.Start;
  const int32_t p = range.Start.Par;
  TPar& par = doc.Paragraph(p);
  if (!layout.LineBuilder) throw std::logic_error("box layout needs the paragraph line builder");
  const bool inCell = flow.GetCellBox() != nullptr;
  uint32_t result = 0;

  // A page-break-before paragraph starts a new page unless the page holds no body text yet.
  const int32_t storyStart = doc.GetStoryStart(doc.GetStoryOfParagraph(p));
  if (print && area == BoxArea::Body && range.Start.Offset == 0 && p != storyStart &&
      ParProp(par, static_cast<int>(TParProp::PageBreakBefore)) && page.FindFirstLine({BoxArea::Body}) != nullptr &&
      !FollowsCollapsedText(doc, p))
    return NothingPlaced | PageBreak;

  TLineExclusions exclusions;
  CollectExclusions(layout, flow, exclusions);
  exclusions.ParagraphTop = flow.FillHeight;

  int32_t rightIndent = ParProp(par, static_cast<int>(TParProp::RightIndent));
  if (!print && rightIndent < 0) rightIndent = 0;
  const int32_t width = flow.GetTextWidth() - rightIndent;

  // Note numbers follow the page: the references from here on take the page's next numbers,
  // and a note's own number shows its reference's mark. Lines whose marks changed width are
  // laid out again.
  bool renumbered = false;
  if (doc.StorySize(TStory::Footnotes) + doc.StorySize(TStory::Endnotes) > 0) {
    if (area == BoxArea::Footnotes || area == BoxArea::Endnotes) {
      renumbered = SyncNoteMarks(par);
    } else if (area != BoxArea::HeaderFooter && !doc.IsInNoteStory(p)) {
      int32_t footnotes = page.NextFootnoteNumber, endnotes = page.NextEndnoteNumber;
      renumbered = NumberNotes(par, par.BufferOffsetOfChar(range.Start.Offset), footnotes, endnotes);
    }
  }

  bool justBuilt = false;
  const bool dropCapParagraph = (par.Flags & ParFlag::StartsWithDropCap) != 0;
  if (range.Start.Offset == 0) {
    int32_t before = 0, after = 0;
    ComputeSpacing(doc, flow, p, atPageTop, before, after);
    const bool spacingChanged = before != ComputedSpaceBefore(par) || after != ComputedSpaceAfter(par);
    SetComputedSpacing(par, before, after);
    if (spacingChanged || renumbered || !(par.Flags & ParFlag::LaidOut) || par.Lines.empty() || dropCapParagraph) {
      layout.LineBuilder->BuildLines(par, 0, width, exclusions);
      justBuilt = true;
    }
  }
  if (!justBuilt && (!(par.Flags & ParFlag::LaidOut) || par.Lines.empty())) {
    layout.LineBuilder->BuildLines(par, 0, width, exclusions);
    justBuilt = true;
  }
  if (par.Lines.empty()) return NothingPlaced;  // nothing to place: the caller stops here

  // A drop cap stands in a box of its own at the paragraph's top left; the rest of the
  // paragraph is laid out again to flow beside it.
  const bool hadLines = flow.FindLastLine() != nullptr;
  int32_t dropSnapshot = -1;
  if (justBuilt && range.Start.Offset == 0 && par.Lines.size() > 1 && par.Lines[0]->Has(LineFlag::DropCap)) {
    page.PushSnapshot();
    dropSnapshot = page.SnapshotDepth() - 1;
    if (!PlaceDropCap(layout, flow, par, atPageTop, exclusions)) {
      page.RollBackTo(dropSnapshot);
      return NothingPlaced;
    }
    layout.LineBuilder->BuildLines(par, 1, width, exclusions);
  }
  int32_t first = dropSnapshot >= 0 ? 1 : LineIndexAt(par, range.Start.Offset);
  if (!justBuilt) {
    // Lines laid out for another width, or beside shapes, are built again from here on;
    // lines before the first to place stand where they were placed.
    int32_t from = -1;
    if (!exclusions.Rects.empty() || renumbered) {
      from = first;
    } else {
      // Lines laid out around shapes that are no longer there are built again too.
      for (int32_t i = first; i < static_cast<int32_t>(par.Lines.size()); ++i) {
        const TLine& line = *par.Lines[static_cast<std::size_t>(i)];
        if (line.MaxWidth != width || line.Has(LineFlag::FixedTop | LineFlag::BesideShapes)) {
          from = i;
          break;
        }
      }
    }
    if (from >= 0) {
      layout.LineBuilder->BuildLines(par, from, width, exclusions);
      if (par.Lines.empty()) return NothingPlaced;
      first = LineIndexAt(par, range.Start.Offset);
    }
  }
  const int32_t lineCount = static_cast<int32_t>(par.Lines.size());
  int32_t last = lineCount - 1;
  if (range.End.Par == p && range.End.Offset < par.Length) last = LineIndexAt(par, std::max(range.End.Offset - 1, 0));

  const bool widowControl = ParProp(par, static_cast<int>(TParProp::WidowControl)) != 0;
  const bool keepTogether = ParProp(par, static_cast<int>(TParProp::KeepTogether)) != 0;
  int32_t paragraphSnapshot = -1;
  int32_t widowSnapshot = -1;
  bool full = false;
  bool stop = false;
  int32_t placed = 0;
  const int32_t paragraphTop = flow.FillHeight;
  const TSection* numbering = print && area == BoxArea::Body && !inCell && doc.GetStoryOfParagraph(p) == TStory::Main &&
                                      !ParProp(par, static_cast<int>(TParProp::SuppressLineNumbers))
                                  ? doc.GetSectionOfParagraph(p)
                                  : nullptr;
  if (numbering && numbering->PageFormat.LineNumberingCountBy <= 0) numbering = nullptr;

  for (int32_t i = first; i <= last && !stop; ++i) {
    TLine& line = *par.Lines[static_cast<std::size_t>(i)];
    if (PlaceAnchoredShapes(layout, flow, line, paragraphTop)) {
      // The caller restores the page and lays it out again around the shape.
      while (paragraphSnapshot >= 0 && page.SnapshotDepth() > paragraphSnapshot) page.DropSnapshot();
      while (widowSnapshot >= 0 && page.SnapshotDepth() > widowSnapshot) page.DropSnapshot();
      while (dropSnapshot >= 0 && page.SnapshotDepth() > dropSnapshot) page.DropSnapshot();
      range.Start = startPos;
      return NothingPlaced | LayOutAgain;
    }
    // The drop cap's own line does not count: the text's first line is still the first.
    const bool boxHasLines = dropSnapshot >= 0 ? hadLines || placed > 0 : flow.FindLastLine() != nullptr;
    if (print && line.Has(LineFlag::FittedPicture) && area == BoxArea::Body && !inCell && boxHasLines &&
        flow.GetColumnBox() && flow.GetColumnBox()->ColumnIndex == 255) {
      result |= PageBreak;
      break;
    }
    if (print && area < BoxArea::HeaderFooter && lineCount > 1) {
      if (i == 0 && dropSnapshot < 0 && !atPageTop && (widowControl || keepTogether) && paragraphSnapshot < 0) {
        page.PushSnapshot();
        paragraphSnapshot = page.SnapshotDepth() - 1;
      }
      if (i == lineCount - 2 && widowControl && !keepTogether && i >= 2 && i > first && last == lineCount - 1 &&
          widowSnapshot < 0) {
        page.PushSnapshot();
        widowSnapshot = page.SnapshotDepth() - 1;
      }
    }
    const bool footnoteLine = print && area == BoxArea::Body && flow.GetColumnBox() && HasFootnoteRef(line);
    int32_t noteSnapshot = -1;
    if (footnoteLine) {
      page.PushSnapshot();
      noteSnapshot = page.SnapshotDepth() - 1;
    }

    // A lone section mark after other lines takes no room.
    const bool sectionMarkOnly = print && par.Length == 1 && line.Count == 1 && line.CharAt(0) == qlx::SpecialChar::SectionBreak && boxHasLines;
    const bool onlyBreak = line.IsOnlyPageBreak();
    // The first line at the top of a page always goes in, so that every page advances.
    const bool firstAtTop = atPageTop && !boxHasLines;
    if (!sectionMarkOnly) {
      const int32_t top = line.Has(LineFlag::FixedTop) ? line.Top : flow.FillHeight;
      const int32_t need = top + line.Height - flow.ContentHeight();
      if (need > 0) {
        const bool force = !layout.Balancing && (firstAtTop || onlyBreak || area == BoxArea::HeaderFooter);
        const bool grown = flow.Parent && flow.Parent->GrowChild(flow, need, force);
        if (!grown) {
          const TBox* cell = flow.GetCellBox();
          const bool mustGo = area == BoxArea::HeaderFooter || (cell && cell->Has(BoxFlag::HiddenCell | BoxFlag::RowEnd)) ||
                              (!layout.Balancing && onlyBreak);
          // The last line of a paragraph may drop its space after below the text.
          const int32_t spaceAfter = ComputedSpaceAfter(par);
          const bool withoutSpaceAfter = i == lineCount - 1 && spaceAfter > 0 && print && area == BoxArea::Body && !inCell &&
                                         IsLastFlowOfBody(flow) && !layout.Balancing && need - spaceAfter <= 0;
          if (!mustGo && !withoutSpaceAfter) {
            if (noteSnapshot >= 0) page.DropSnapshotAt(noteSnapshot);
            full = true;
            break;
          }
        }
      }
    }
    if (sectionMarkOnly) {
      const TLine* previous = flow.FindLastLine();
      flow.AddLine(line);
      line.Top = previous ? previous->Top : flow.FillHeight;
      if (previous && previous->Par) SetComputedSpacing(par, ComputedSpaceBefore(*previous->Par), 0);
    } else {
      flow.AddLine(line);
      if (!line.Has(LineFlag::FixedTop)) line.Top = flow.FillHeight;
      flow.FillHeight = line.Top + line.Height;
    }
    ++placed;
    if (numbering && !sectionMarkOnly) NumberLine(doc, *numbering, page, par, p, i);

    if (footnoteLine) {
      TCompoundFragment* refs = line.CollectNoteRefs(kFootnote, nullptr);
      AppendPending(page.PendingFootnotes, *refs);
      ReleaseFragment(refs);
      TBox* notes = flow.GetAreaBox(BoxArea::Footnotes);
      const bool fits = notes && PrepareNoteArea(*notes) && PlaceFirstPendingRange(layout, *notes, *page.PendingFootnotes);
      if (fits) {
        AdvanceNoteNumber(page.NextFootnoteNumber, line, kFootnote);
        page.DropSnapshotAt(noteSnapshot);
      } else if (firstAtTop) {
        // The line stays; its notes start on the next page.
        page.DropSnapshotAt(noteSnapshot);
        range.Start = {p, line.Start + line.Count};
        stop = true;
        break;
      } else {
        // The line and its reference move to the next page together.
        page.RollBackTo(noteSnapshot);
        --placed;
        full = true;
        break;
      }
    }
    range.Start = {p, line.Start + line.Count};
    AdvanceNoteNumber(page.NextEndnoteNumber, line, kEndnote);
    if (!print) AdvanceNoteNumber(page.NextFootnoteNumber, line, kFootnote);

    if (print && line.Has(LineFlag::PageBreakAtEnd)) {
      result |= PageBreak;
    } else if (line.Count > 0) {
      const char16_t c = line.CharAt(line.Count - 1);
      if (c == qlx::SpecialChar::SectionBreak) result |= LayoutResult::SectionBreak;
      if (print && c == SpecialChar::ColumnBreak) result |= ColumnBreak;
      if (print && c == SpecialChar::PageBreak) result |= PageBreak;
    }
    if ((result & Breaks) || (footnoteLine && !IsEmpty(page.PendingFootnotes))) stop = true;
  }

  if (full) {
    const bool lastPlaced = par.Lines.back()->Box != nullptr && par.Lines.back()->Box == &flow;
    if (widowSnapshot >= 0 && !lastPlaced) {
      // The last two lines move on together.
      page.RollBackTo(widowSnapshot);
      range.Start = {p, par.Lines[static_cast<std::size_t>(lineCount - 2)]->Start};
    } else if (paragraphSnapshot >= 0 && (placed <= 1 || (keepTogether && !lastPlaced))) {
      page.RollBackTo(paragraphSnapshot);
      range.Start = {p, 0};
    } else if (dropSnapshot >= 0 && !atPageTop && (widowControl || keepTogether) && (placed <= 1 || (keepTogether && !lastPlaced))) {
      // The drop cap's snapshot stands for the paragraph's start.
      page.RollBackTo(dropSnapshot);
      range.Start = {p, 0};
    }
    result |= BoxFull;
  }
  if (dropSnapshot >= 0 && dropSnapshot < page.SnapshotDepth()) {
    // A drop cap without a line of text beside it goes on with its paragraph.
    if (SamePos(range.Start, startPos))
      page.RollBackTo(dropSnapshot);
    else
      page.DropSnapshotAt(dropSnapshot);
  }
  if (widowSnapshot >= 0 && widowSnapshot < page.SnapshotDepth()) page.DropSnapshotAt(widowSnapshot);
  if (paragraphSnapshot >= 0 && paragraphSnapshot < page.SnapshotDepth()) page.DropSnapshotAt(paragraphSnapshot);

  result &= ~(NothingPlaced | AllPlaced | BoxFull);
  if (SamePos(range.Start, startPos))
    result |= NothingPlaced;
  else if (IsRangeEmpty(range) || (range.End.Par == p && range.Start.Offset >= std::min(range.End.Offset, par.Length)))
    result |= AllPlaced;
  else
    result |= BoxFull;
  return result;
}

}  // namespace qlx
