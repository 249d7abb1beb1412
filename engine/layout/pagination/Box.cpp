/*
 * Builds, grows, queries and recycles the tree of boxes that makes up a laid-out page. NewBox
 * takes a box from the pool of its kind, Add hangs it into the tree, AddLine fills it, and
 * GrowChild passes requests for height up through the parents. UpdateDeviceRects turns the twip
 * rectangles into the pixel ones that FindNearestBox reads, so it has to run before that search. A
 * page can record its tree before a tentative step and be set back to it, and ReleaseBox empties a
 * tree and hands it back to the pools.
 */
#include "engine/layout/pagination/Box.h"

#include "engine/layout/pagination/BoxLayout.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/shapes/FloatingShapeSource.h"
#include "engine/layout/lines/Line.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/document/EnginePools.h"
#include "engine/model/sections/Section.h"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace qlx {

namespace {

constexpr std::size_t kInitialBoxPoolSlots = 64;

struct TBoxPool {
  std::vector<TBox*> Spare;
  std::size_t Capacity = kInitialBoxPoolSlots;
  // Boxes still pooled when the process ends go with the pool: whoever exits without
  // releasing the engine's pools first must not leave them behind.
  ~TBoxPool() {
    for (TBox* box : Spare) delete box;
  }
};

std::array<TBoxPool, 4>& Pools() {
  static std::array<TBoxPool, 4> pools;
  return pools;
}

// Only a line that still names this box is detached: one that was added elsewhere since then
// belongs to that box, and clearing its pointer would cut it loose there.
void DetachLines(TBox& box) {
  for (TLine* line : box.Lines)
    if (line && line->Box == &box) line->Box = nullptr;
  box.Lines.clear();
}

TBox* Construct(TBoxKind kind) {
  TBox* box = nullptr;
  switch (kind) {
    case TBoxKind::Box: box = new TBox; break;
    case TBoxKind::Cell: box = new TCellBox; break;
    case TBoxKind::Table: box = new TTableBox; break;
    case TBoxKind::Page: box = new TPage; break;
  }
  box->Kind = kind;
  return box;
}

// Every pooled box starts as a fresh one would, whatever it held before.
void ResetFields(TBox& box) {
  // Lines and Children are not touched, because ReleaseBox empties them before it pools a box, and
  // NewBox sets Parent, Root and Doc after this call. Kind stays as Construct set it: it tells the
  // object's real type, on which the casts below rely.
  box.Flags = 0;
  box.Area = BoxArea::None;
  box.HitDepth = 0;
  box.ColumnIndex = 255;
  box.Bounds = {};
  box.DeviceBounds = {};
  box.Insets = {};
  box.DeviceInsets = {};
  box.MaxHeight = kUnlimitedHeight;
  box.SeparatorLength = 0;
  box.TailSpace = 0;
  box.FillHeight = 0;
  box.HitDX = box.HitDY = 0;
  if (box.Kind == TBoxKind::Cell) {
    auto& cell = static_cast<TCellBox&>(box);
    cell.CellIndex = 0;
    cell.CellRange = {};
    cell.RowRange = {};
    cell.MergeLastRow = 0;
    cell.RowSequence = 0;
    cell.RowHeight = 0;
    cell.VerticalAlignment = 0;
  } else if (box.Kind == TBoxKind::Table) {
    auto& table = static_cast<TTableBox&>(box);
    table.FirstParagraph = 0;
    table.CellExtent = {};
    table.DeviceCellExtent = {};
    table.HeaderRowCount = table.HeaderRowsHeight = table.HeaderRowsEnd = 0;
  } else if (box.Kind == TBoxKind::Page) {
    auto& page = static_cast<TPage&>(box);
    page.PageIndex = 0;
    page.Section = nullptr;
    page.HeaderField = page.FooterField = nullptr;
    page.HeaderBox = page.FooterBox = nullptr;
    page.NextFootnoteNumber = page.NextEndnoteNumber = 0;
  }
}

// The area a box's lines count for: its own, else the nearest ancestor's.
uint8_t EffectiveArea(const TBox& box) {
  for (const TBox* b = &box; b; b = b->Parent)
    if (b->Area != BoxArea::None) return b->Area;
  return BoxArea::None;
}

// Walks the tree in order; stops (returning true) when `stop` is reached.
bool HasBodyLineBefore(const TBox& box, const TBox* stop, bool& reached) {
  // Reaching the stop box gives false, and the flag makes the callers up the recursion end as
  // well; without it they would go on to later siblings and find lines that do not stand before
  // it.
  if (&box == stop) {
    reached = true;
    return false;
  }
  if (!box.Lines.empty()) {
    const uint8_t area = EffectiveArea(box);
    if (area == BoxArea::Body || area == BoxArea::None)
      for (const TLine* line : box.Lines)
        if (line) return true;
  }
  for (const TBox* child : box.Children) {
    if (HasBodyLineBefore(*child, stop, reached)) return true;
    if (reached) return false;
  }
  return false;
}

// A false from visit ends the whole walk and is passed up through the recursion. A box the set
// rejects is skipped with its subtree. A box whose slots are all null still counts as a leaf, so
// its children are not visited.
template <typename F>
bool VisitLineBoxes(const TBox& box, TAreaSet areas, bool lastFirst, F&& visit) {
  if (!areas.Admits(box.Area)) return true;
  if (!box.Lines.empty()) return visit(box);
  if (lastFirst) {
    for (auto it = box.Children.rbegin(); it != box.Children.rend(); ++it)
      if (!VisitLineBoxes(**it, areas, lastFirst, visit)) return false;
  } else {
    for (const TBox* child : box.Children)
      if (!VisitLineBoxes(*child, areas, lastFirst, visit)) return false;
  }
  return true;
}

}  // namespace

TBox::~TBox() {
  // The paragraphs own the lines, which may outlive the box, so their pointers to it are cleared
  // before it goes.
  DetachLines(*this);
  for (TBox* child : Children) delete child;
  Children.clear();
}

// Only the child itself receives the root and the document, not boxes already below it, so a tree
// has to be put together from the top down.
TBox* TBox::Add(TBox* child) {
  child->Parent = this;
  child->Root = Root ? Root : this;
  child->Doc = Doc;
  Children.push_back(child);
  return child;
}

void TBox::AddLine(TLine& line) {
  // A line is listed by one box at a time.
  if (line.Box && line.Box != this) {
    // The old slot is set to null and not erased, so the BoxIndex of the lines after it still
    // matches their slots. The check keeps a stale index from emptying a slot that another line
    // holds.
    auto& slots = line.Box->Lines;
    if (line.BoxIndex < slots.size() && slots[line.BoxIndex] == &line) slots[line.BoxIndex] = nullptr;
  }
  line.Box = this;
  line.BoxIndex = static_cast<uint32_t>(Lines.size());
  Lines.push_back(&line);
}

void TBox::TruncateLines(std::size_t count) {
  for (std::size_t i = count; i < Lines.size(); ++i)
    if (Lines[i] && Lines[i]->Box == this) Lines[i]->Box = nullptr;
  if (count < Lines.size()) Lines.resize(count);
}

bool TBox::HasAncestor(const TBox* other) const {
  for (const TBox* b = Parent; b; b = b->Parent)
    if (b == other) return true;
  return false;
}

bool TBox::IsInFooter() const {
  for (const TBox* b = Parent; b; b = b->Parent)
    if (b->Has(BoxFlag::Footer)) return true;
  return false;
}

TBox* TBox::GetColumnBox() {
  for (TBox* b = this; b; b = b->Parent)
    if (b->Has(BoxFlag::Column)) return b;
  return nullptr;
}

TBox* TBox::GetFlowBox() {
  if (TBox* column = GetColumnBox()) return column;
  for (TBox* b = this; b; b = b->Parent)
    if (b->Has(BoxFlag::Area) && !b->Has(BoxFlag::Table) && !b->Has(BoxFlag::Cell)) return b;
  return nullptr;
}

TBox* TBox::GetCellBox() {
  for (TBox* b = this; b; b = b->Parent)
    if (b->Has(BoxFlag::Cell)) return b;
  return nullptr;
}

TBox* TBox::GetTableBox() {
  for (TBox* b = this; b; b = b->Parent)
    if (b->Has(BoxFlag::Table)) return b;
  return nullptr;
}

TBox* TBox::GetAreaBox(uint8_t area) {
  TBox* column = GetColumnBox();
  if (!column) return nullptr;
  for (TBox* child : column->Children)
    if (child->Area == area) return child;
  // The new box starts with height 0 at the column's y of 0; GrowChild gives it height and the
  // stacking methods move it into place.
  TBox* box = column->Add(NewBox(column, TBoxKind::Box));
  box->Flags = BoxFlag::Area;
  box->Area = area;
  box->Bounds = {0, 0, column->Width(), 0};
  box->Insets.Left = column->Insets.Left;
  box->Insets.Right = column->Insets.Right;
  return box;
}

bool TBox::IsAtPageTop() {
  // The box's own lines are tested first, because the walk at the end stops on reaching this box
  // and does not look inside it.
  if (FindFirstLine({BoxArea::Body}) != nullptr) return false;
  // Header rows repeated above a table part stand before its first row.
  for (const TBox* b = Parent; b; b = b->Parent)
    if (b->Kind == TBoxKind::Table && b->Has(BoxFlag::RepeatedHeaders)) return false;
  const TBox* root = Root ? Root : this;
  bool reached = false;
  return !HasBodyLineBefore(*root, this, reached);
}

bool TBox::IsEmpty() const {
  for (const TLine* line : Lines)
    if (line) return false;
  for (const TBox* child : Children)
    if (!child->IsEmpty()) return false;
  return true;
}

bool TBox::LinesWithinParagraphs(TAreaSet areas, const TDocRange& range) const {
  bool inside = true;
  VisitLineBoxes(*this, areas, false, [&](const TBox& box) {
    for (const TLine* line : box.Lines) {
      if (!line || !line->Par) continue;
      const int32_t par = line->Par->GetIndex();
      if (par < range.Start.Par || par > range.End.Par) {
        inside = false;
        return false;
      }
    }
    return true;
  });
  return inside;
}

TLine* TBox::FindFirstLine(TAreaSet areas) const {
  TLine* found = nullptr;
  VisitLineBoxes(*this, areas, false, [&](const TBox& box) {
    for (TLine* line : box.Lines)
      if (line) {
        found = line;
        return false;
      }
    return true;
  });
  return found;
}

TLine* TBox::FindLastLine(TAreaSet areas) const {
  TLine* found = nullptr;
  VisitLineBoxes(*this, areas, true, [&](const TBox& box) {
    for (auto it = box.Lines.rbegin(); it != box.Lines.rend(); ++it)
      if (*it) {
        found = *it;
        return false;
      }
    return true;
  });
  return found;
}

std::vector<TLine*> TBox::CollectLines(TAreaSet areas) const {
  std::vector<TLine*> lines;
  VisitLineBoxes(*this, areas, false, [&](const TBox& box) {
    for (TLine* line : box.Lines)
      if (line) lines.push_back(line);
    return true;
  });
  return lines;
}

int32_t TBox::CountLines(TAreaSet areas) const { return static_cast<int32_t>(CollectLines(areas).size()); }

namespace {

// How far a table growing by `amount` inside `parent` must move down to clear the page's
// floating shapes that text wraps around (0 when none is in its way). Shapes anchored in a
// table belong to its cells' own text.
int32_t TableRoomBelowShapes(const TBox& parent, const TBox& table, int32_t amount) {
  const TBox* root = parent.Root ? parent.Root : &parent;
  if (root->Kind != TBoxKind::Page || !parent.Doc || !parent.Doc->Layout || !parent.Doc->Layout->Shapes) return 0;
  const auto& page = static_cast<const TPage&>(*root);
  if (page.Shapes.empty()) return 0;
  // The table's cells side to side, from the top of its content down to where it would end.
  int32_t left = INT32_MAX, right = INT32_MIN;
  for (const TBox* c : table.Children)
    if (c->Has(BoxFlag::Cell) && !c->Has(BoxFlag::RowEnd) && !c->Has(BoxFlag::HiddenCell)) {
      left = std::min(left, c->Bounds.Left);
      right = std::max(right, c->Bounds.Right);
    }
  if (left >= right) {
    left = table.Insets.Left;
    right = table.Width() - table.Insets.Right;
  }
  const TPoint origin = table.Parent ? table.Parent->OffsetToAncestor(root) : TPoint{};
  // The top lies below the table's top inset, which already holds the room skipped by earlier
  // growth, so that room is not counted a second time.
  TRect r{origin.X + table.Bounds.Left + left, origin.Y + table.Bounds.Top + table.Insets.Top,
          origin.X + table.Bounds.Left + right, origin.Y + table.Bounds.Bottom + amount};
  const TDoc& doc = *parent.Doc;
  int32_t moved = 0;
  // The scan repeats until a full pass moves nothing, since moving down can run the table into a
  // shape tested earlier. A table at 100 to 400 that meets a shape at 200 to 600 moves by 500, to
  // 600 to 900; a shape at 700 to 800 then adds 200, so 700 is returned. Each move puts the top at
  // that shape's bottom, so no shape pushes twice and the loop ends.
  for (bool again = true; again;) {
    again = false;
    for (const TPlacedShape& shape : page.Shapes) {
      const int32_t anchor = shape.Anchor.Par;
      if (anchor >= 0 && anchor < doc.ParagraphCount() &&
          ParProp(doc.Paragraph(anchor), static_cast<int>(TParProp::TableLevel)) > 0)
        continue;
      if (!doc.Layout->Shapes->WrapsText(shape.Shape)) continue;
      const TRect& s = shape.Rect;
      if (s.Left >= r.Right || r.Left >= s.Right || s.Top >= r.Bottom || r.Top >= s.Bottom) continue;
      const int32_t down = s.Bottom - r.Top;
      r.Top += down;
      r.Bottom += down;
      moved += down;
      again = true;
    }
  }
  return moved;
}

}  // namespace

// The request is first limited by the child's own MaxHeight, then the part this box cannot hold is
// asked of its parent through the same method, and the child is enlarged only after that answer.
// Without force it is therefore all or nothing: a refusal higher up returns before a box has
// changed. With force the child takes what it can get.
bool TBox::GrowChild(TBox& child, int32_t amount, bool force, int32_t* granted) {
  if (granted) *granted = 0;
  if (Doc && Doc->Layout && Doc->Layout->ForcedGrowth) force = true;
  // A table does not flow around shapes: it starts below every one it would run into, and
  // the room it skips becomes its top inset.
  const int32_t skipped = child.Kind == TBoxKind::Table ? TableRoomBelowShapes(*this, child, amount) : 0;
  amount += skipped;
  int32_t grant = amount;
  // The sum is taken in 64 bits so that it cannot wrap before it is compared with a MaxHeight that
  // may be the largest int32_t.
  if (int64_t{child.Height()} + amount > child.MaxHeight) {
    if (!force) return false;
    grant = child.MaxHeight - child.Height();
    if (grant <= 0) return false;
  }
  // The height this box must hold once the child has grown.
  int32_t content = 0;
  // A table only has to reach the bottom of this one cell, while columns, areas and the page stack
  // their children, so there the heights add up. A child made with NewBox but not yet added is
  // counted separately.
  if (Has(BoxFlag::Table)) {
    content = child.Bounds.Bottom;
  } else if (Has(BoxFlag::Column) || Has(BoxFlag::Area) || !Parent) {
    for (const TBox* c : Children) content += c->Height();
    if (std::find(Children.begin(), Children.end(), &child) == Children.end()) content += child.Height();
  } else {
    content = child.Height();
  }
  // A box 1000 high without insets that stacks children of 600 and 300 asks its parent for only
  // 100 when one of them grows by 200. At 0 or below the room suffices and the parent is not
  // asked.
  int32_t shortfall = content + grant + Insets.Top + Insets.Bottom - Height();
  if (Has(BoxFlag::Cell) && !Has(BoxFlag::RowEnd) && !Has(BoxFlag::HiddenCell)) {
    // Both kinds of row height are applied while the cell still has no height. A least height of
    // 500 raises a first shortfall of 200 to 500. An exact height, stored as -300, asks for 300
    // then and for 0 afterwards, so the child can go on growing while the cell does not.
    const int32_t rowHeight = static_cast<TCellBox*>(this)->RowHeight;
    if (rowHeight > 0 && Height() == 0) shortfall = std::max(shortfall, rowHeight);
    // An exact height is taken once and never exceeded.
    if (rowHeight < 0) shortfall = Height() == 0 ? -rowHeight : 0;
  }
  int32_t parentGrant = 0;
  if (shortfall > 0) {
    const bool ok = Parent && Parent->GrowChild(*this, shortfall, force, &parentGrant);
    if (!ok) {
      if (!force) return false;
      parentGrant = 0;
    }
  }
  // The child loses only what the parent did not give: with a grant of 200, a shortfall of 100 and
  // 40 received, it grows by 140.
  grant -= std::max(0, shortfall - parentGrant);
  // A forced request never shrinks the child: what the ancestors could not give is simply
  // overflowed.
  grant = std::max(grant, 0);
  child.Bounds.Bottom += grant;
  // The skipped room was added to the table's height as well, so as an inset it takes nothing from
  // the cells, and the caller is told the grant without it.
  child.Insets.Top += skipped;
  if (granted) *granted = std::max(grant - skipped, 0);
  return force || grant == amount;
}


void TBox::StackTop() {
  int32_t y = Insets.Top;
  for (TBox* child : Children) {
    const int32_t h = child->Height();
    child->Bounds.Top = y;
    child->Bounds.Bottom = y + h;
    y += h;
  }
}

void TBox::StackBottom() {
  int32_t y = Height() - Insets.Bottom;
  for (auto it = Children.rbegin(); it != Children.rend(); ++it) {
    const int32_t h = (*it)->Height();
    (*it)->Bounds.Bottom = y;
    (*it)->Bounds.Top = y - h;
    y -= h;
  }
}

void TBox::StackCentre() {
  int32_t total = 0;
  for (const TBox* child : Children) total += child->Height();
  // Half of the free height goes above the first child: children of 500 in a content height of 900
  // start 200 below the top inset. Children taller than the content make this term negative and
  // start above the inset.
  int32_t y = Insets.Top + (ContentHeight() - total) / 2;
  for (TBox* child : Children) {
    const int32_t h = child->Height();
    child->Bounds.Top = y;
    child->Bounds.Bottom = y + h;
    y += h;
  }
}

void TCellBox::AlignContent() {
  if (Children.empty()) return;
  if (VerticalAlignment == 1)
    StackCentre();
  else if (VerticalAlignment == 2)
    StackBottom();
  else
    StackTop();
}

int32_t TBox::GetTextWidth() const { return ContentWidth(); }

void TBox::UpdateDeviceRects() {
  if (Doc) {
    DeviceBounds = Doc->TwipsRectToPixels(Bounds);
    DeviceInsets = Doc->TwipsRectToPixels(Insets);
    // Children are clamped to the device size of their parent, so a box must be converted before
    // the boxes below it. Bounds are relative to the parent, hence the comparison with its width
    // and height and not with its edges.
    if (Parent) {
      DeviceBounds.Right = std::min(DeviceBounds.Right, Parent->DeviceBounds.Width());
      DeviceBounds.Bottom = std::min(DeviceBounds.Bottom, Parent->DeviceBounds.Height());
    }
    if (Kind == TBoxKind::Table) {
      auto& table = static_cast<TTableBox&>(*this);
      table.DeviceCellExtent = Doc->TwipsRectToPixels(table.CellExtent);
    }
  }
  for (TBox* child : Children) child->UpdateDeviceRects();
}

TPoint TBox::OffsetToAncestor(const TBox* ancestor) const {
  // The root's own Bounds are not added, because the loop ends at a box without a parent. An
  // argument that is not above this box therefore gives the offset within the root.
  TPoint p{0, 0};
  for (const TBox* b = this; b && b != ancestor && b->Parent; b = b->Parent) {
    p.X += b->Bounds.Left;
    p.Y += b->Bounds.Top;
  }
  return p;
}

namespace {

struct THitSearch {
  TAreaSet Areas;
  bool IncludeEmpty = false;
  TBox* Best = nullptr;
  int32_t BestDepth = -1;
};

int32_t EdgeDistance(int32_t v, int32_t size) {
  // With a size of 100, -5 gives 5, 99 gives 0 and 102 gives 3. A size of 0 gives at least 1 for
  // any value, so a box without extent never contains the point.
  if (v < 0) return -v;
  if (v > size - 1) return v - (size - 1);
  return 0;
}

// hitDepth: depth of the deepest ancestor-or-self containing the point so far (-1: none).
void SearchNearest(TBox& box, int32_t x, int32_t y, int32_t depth, int32_t hitDepth, THitSearch& s) {
  if (box.Has(BoxFlag::HiddenCell)) return;
  if (!s.Areas.Empty() && !s.Areas.Admits(box.Area)) return;
  box.HitDX = EdgeDistance(x, box.DeviceBounds.Width());
  box.HitDY = EdgeDistance(y, box.DeviceBounds.Height());
  const bool inside = box.HitDX == 0 && box.HitDY == 0;
  if (inside) hitDepth = depth;
  // The stored depth is clamped to a byte, so -1 (no box contains the point) reads as 0; the
  // search itself compares the unclamped value.
  box.HitDepth = static_cast<uint8_t>(std::clamp(hitDepth, 0, 255));
  bool hasLines = false;
  for (const TLine* line : box.Lines) hasLines = hasLines || line;
  if (hasLines || s.IncludeEmpty) {
    // The distances of the best box are read back from the box itself, where its own visit left
    // them. On a tie the box visited later wins, and as children are walked last first, that is
    // the earlier of two siblings.
    const bool better = inside || !s.Best || hitDepth > s.BestDepth ||
                        (hitDepth == s.BestDepth && box.HitDX + box.HitDY <= s.Best->HitDX + s.Best->HitDY);
    if (better) {
      s.Best = &box;
      s.BestDepth = hitDepth;
    }
  }
  for (auto it = box.Children.rbegin(); it != box.Children.rend(); ++it)
    SearchNearest(**it, x - (*it)->DeviceBounds.Left, y - (*it)->DeviceBounds.Top, depth + 1, hitDepth, s);
}

}  // namespace

TBox* TBox::FindNearestBox(int32_t x, int32_t y, TAreaSet areas, bool includeEmpty) {
  THitSearch s;
  s.Areas = areas;
  s.IncludeEmpty = includeEmpty;
  for (auto it = Children.rbegin(); it != Children.rend(); ++it)
    SearchNearest(**it, x - (*it)->DeviceBounds.Left, y - (*it)->DeviceBounds.Top, 0, -1, s);
  return s.Best;
}

TPoint TBox::DeviceOffsetToAncestor(const TBox* ancestor) const {
  TPoint p{0, 0};
  for (const TBox* b = this; b && b != ancestor && b->Parent; b = b->Parent) {
    p.X += b->DeviceBounds.Left;
    p.Y += b->DeviceBounds.Top;
  }
  return p;
}

// --- pages ---

TPage::~TPage() {
  ClearSnapshots();
  ReleaseFragment(PendingFootnotes);
  ReleaseFragment(PendingEndnotes);
  PendingFootnotes = PendingEndnotes = nullptr;
}

void TPage::ClearSnapshots() {
  while (!Snapshots.empty()) DropSnapshot();
  Flags &= ~BoxFlag::KeepShapes;
}

void TPage::ReleaseSnapshots() {
  while (!Snapshots.empty()) DropSnapshot();
  std::vector<TSnapshot>().swap(Snapshots);
}

void TPage::Record(TBox& box, std::vector<TSnapshotEntry>& out) {
  // Only the number of lines is kept, so a restore can take away lines appended since, but cannot
  // bring back removed ones. Boxes are held by address, so a recorded box must not be released
  // while its snapshot is on the stack.
  out.push_back({&box, static_cast<int32_t>(box.Lines.size()), box.Bounds.Bottom, box.FillHeight});
  for (auto it = box.Children.rbegin(); it != box.Children.rend(); ++it) Record(**it, out);
}

void TPage::PushSnapshot() {
  TSnapshot s;
  Record(*this, s.Entries);
  s.NextFootnoteNumber = NextFootnoteNumber;
  s.NextEndnoteNumber = NextEndnoteNumber;
  s.Footnotes = PendingFootnotes ? PendingFootnotes->Clone() : nullptr;
  s.Endnotes = PendingEndnotes ? PendingEndnotes->Clone() : nullptr;
  s.Shapes = Shapes;
  Snapshots.push_back(std::move(s));
}

namespace {

void RestoreFragment(TCompoundFragment*& target, const TCompoundFragment* recorded) {
  if (!recorded) {
    ReleaseFragment(target);
    target = nullptr;
  } else if (target) {
    // The recorded fragment is copied and not handed over, because the snapshot stays on the
    // stack, still owns it and may be restored again.
    target->Assign(*recorded);
  } else {
    target = recorded->Clone();
  }
}

void PruneUnrecorded(TBox& box, const std::unordered_set<const TBox*>& recorded) {
  for (auto it = box.Children.begin(); it != box.Children.end();) {
    // A box that was not recorded joined the tree after the snapshot, so its whole subtree goes.
    // ReleaseBox does not take it out of the parent's list, which is why the erase has to follow.
    if (recorded.count(*it) == 0) {
      ReleaseBox(*it);
      it = box.Children.erase(it);
    } else {
      PruneUnrecorded(**it, recorded);
      ++it;
    }
  }
}

}  // namespace

void TPage::RestoreSnapshot() {
  if (Snapshots.empty()) return;
  const TSnapshot& s = Snapshots.back();
  NextFootnoteNumber = s.NextFootnoteNumber;
  NextEndnoteNumber = s.NextEndnoteNumber;
  RestoreFragment(PendingFootnotes, s.Footnotes);
  RestoreFragment(PendingEndnotes, s.Endnotes);
  // KeepShapes lets shapes placed since the snapshot survive the restore; ClearSnapshots takes the
  // flag off again.
  if (!Has(BoxFlag::KeepShapes)) Shapes = s.Shapes;
  std::unordered_set<const TBox*> recorded;
  for (auto it = s.Entries.rbegin(); it != s.Entries.rend(); ++it) {
    it->Box->TruncateLines(static_cast<std::size_t>(it->LineCount));
    it->Box->Bounds.Bottom = it->Bottom;
    it->Box->FillHeight = it->FillHeight;
    recorded.insert(it->Box);
  }
  PruneUnrecorded(*this, recorded);
  // The pruning may just have released these boxes. Only their addresses are compared here, and a
  // pointer that was not recorded is cleared so that it does not dangle.
  if (HeaderBox && recorded.count(HeaderBox) == 0) HeaderBox = nullptr;
  if (FooterBox && recorded.count(FooterBox) == 0) FooterBox = nullptr;
}

void TPage::DropSnapshot() {
  if (Snapshots.empty()) return;
  ReleaseFragment(Snapshots.back().Footnotes);
  ReleaseFragment(Snapshots.back().Endnotes);
  Snapshots.pop_back();
}

void TPage::DropSnapshotAt(int32_t index) {
  if (index < 0 || index >= SnapshotDepth()) return;
  TSnapshot& s = Snapshots[static_cast<std::size_t>(index)];
  ReleaseFragment(s.Footnotes);
  ReleaseFragment(s.Endnotes);
  Snapshots.erase(Snapshots.begin() + index);
}

void TPage::RollBackTo(int32_t index) {
  // With four snapshots and index 1, those at 3 and 2 are dropped without being restored, the one
  // at 1 is restored and dropped, and one remains.
  if (index < 0 || index >= SnapshotDepth()) return;
  while (SnapshotDepth() > index + 1) DropSnapshot();
  RestoreSnapshot();
  DropSnapshot();
}

int32_t TPage::GetBodyTop() const {
  const int32_t margin = Section ? Section->PageFormat.TopMargin : 0;
  return std::max(margin, HeaderBox ? HeaderBox->Bounds.Bottom : 0);
}

int32_t TPage::GetBodyBottom() const {
  const int32_t margin = Section ? Section->PageFormat.BottomMargin : 0;
  // The result is a distance up from the page's bottom edge, like the margin, and not a y: on a
  // page 16000 high, a footer starting at 14000 with a margin of 1440 gives 2000.
  return std::max(margin, FooterBox ? Height() - FooterBox->Bounds.Top : 0);
}

int32_t TPage::FirstLineOfParagraph(int32_t par) const {
  int32_t best = 0x7FFFFFFF;
  for (const TLine* line : CollectLines())
    if (line->Par && line->Par->GetIndex() == par) best = std::min(best, line->Index);
  return best;
}

int32_t TPage::GetLineIndex(const TLine& line) const {
  if (!line.Box || line.Box->Root != this) return -1;
  const bool headerSide = EffectiveArea(*line.Box) == BoxArea::HeaderFooter;
  int32_t index = 0;
  for (const TLine* l : CollectLines()) {
    if (l == &line) return index;
    if ((EffectiveArea(*l->Box) == BoxArea::HeaderFooter) == headerSide) ++index;
  }
  return -1;
}

TSection* TPage::GetSection() const {
  const TLine* line = FindFirstLine({BoxArea::Body, BoxArea::Footnotes, BoxArea::Endnotes});
  if (!line || !line->Par || !Doc) return nullptr;
  return Doc->GetSectionOfParagraph(line->Par->GetIndex());
}

// The qualifier is needed because inside the class the plain name IsEmpty finds TBox's member,
// which takes no argument.
bool TPage::HasPendingNotes() const { return !qlx::IsEmpty(PendingFootnotes) || !qlx::IsEmpty(PendingEndnotes); }

// --- pools ---

TBox* NewBox(TBox* parent, TBoxKind kind) {
  static const bool installed = (AddEnginePoolReleaser(ReleaseBoxPools), true);
  (void)installed;
  TBoxPool& pool = Pools()[static_cast<std::size_t>(kind)];
  TBox* box = nullptr;
  if (!pool.Spare.empty()) {
    box = pool.Spare.back();
    pool.Spare.pop_back();
  } else {
    box = Construct(kind);
  }
  ResetFields(*box);
  box->Parent = parent;
  // The Root of a page is null, so a box made directly under a page takes that page as its root.
  box->Root = parent ? (parent->Root ? parent->Root : parent) : nullptr;
  box->Doc = parent ? parent->Doc : nullptr;
  return box;
}

TPage* NewPage(TDoc* doc) {
  auto* page = static_cast<TPage*>(NewBox(nullptr, TBoxKind::Page));
  page->Doc = doc;
  return page;
}

void ReleaseChildBoxes(TBox& box) {
  for (auto it = box.Children.rbegin(); it != box.Children.rend(); ++it) ReleaseBox(*it);
  box.Children.clear();
}

void ReleaseBox(TBox* box) {
  if (!box) return;
  // Deleting runs the destructors, which detach the lines and free the children themselves, so the
  // steps below serve only a box that lives on in a pool.
  if (PoolsShouldFree()) {
    delete box;
    return;
  }
  DetachLines(*box);
  ReleaseChildBoxes(*box);
  if (box->Kind == TBoxKind::Page) {
    auto* page = static_cast<TPage*>(box);
    // ResetFields leaves these lists and the fragments alone, so they are emptied before the page
    // is pooled. The fragment pointers are set to null so that a reused page does not release them
    // a second time.
    page->Shapes.clear();
    page->WrapShapes.clear();
    page->ShapeRects.clear();
    page->ClearSnapshots();
    ReleaseFragment(page->PendingFootnotes);
    ReleaseFragment(page->PendingEndnotes);
    page->PendingFootnotes = page->PendingEndnotes = nullptr;
  }
  box->Parent = box->Root = nullptr;
  TBoxPool& pool = Pools()[static_cast<std::size_t>(box->Kind)];
  // The reserved room doubles when it is used up: the 65th box put into a fresh pool raises it
  // from 64 to 128.
  if (pool.Spare.size() == pool.Capacity) pool.Capacity *= 2;
  if (pool.Spare.capacity() < pool.Capacity) pool.Spare.reserve(pool.Capacity);
  pool.Spare.push_back(box);
}

int32_t PooledBoxCount(TBoxKind kind) { return static_cast<int32_t>(Pools()[static_cast<std::size_t>(kind)].Spare.size()); }

void ReleaseBoxPools() {
  for (TBoxPool& pool : Pools()) {
    for (TBox* box : pool.Spare) delete box;
    pool.Spare.clear();
    pool.Spare.shrink_to_fit();
    pool.Capacity = kInitialBoxPoolSlots;
  }
}

}  // namespace qlx
