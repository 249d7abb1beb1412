#include "engine/layout/pagination/PageList.h"

#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/BoxLayout.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/shapes/FloatingShapeSource.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/layout/lines/ParagraphLineSource.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/undo/InPlaceEdits.h"
#include "engine/operations/undo/Operation.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace qlx {

namespace {

constexpr int32_t kEagerPages = 5;

const TPage* PageOfLine(const TLine& line) {
  if (!line.Box) return nullptr;
  const TBox* root = line.Box->Root ? line.Box->Root : line.Box;
  return root->Kind == TBoxKind::Page ? static_cast<const TPage*>(root) : nullptr;
}

// Lines of one width, none of them beside shapes or joined to a neighbour.
bool HasUniformLines(const TPar& par) {
  constexpr uint32_t kIrregular = LineFlag::SectionBreak | LineFlag::JoinedNext | LineFlag::JoinedPrev;
  for (const TLine* line : par.Lines)
    if (line->MaxWidth != par.Lines.front()->MaxWidth || (line->Flags & kIrregular)) return false;
  return true;
}

// What the window will paint after the step: the paragraph laid out in place from the offset
// on, or (-1) the whole view.
void NoteRelaid(TDocLayout& layout, int32_t paragraph, int32_t from) {
  TDocLayout::TRelaidSince& relaid = layout.Relaid;
  if (paragraph < 0) {
    relaid.AllInPlace = false;
  } else if (relaid.Steps == 0) {
    // To the paragraphs' ends, every line of them.
    MakeRange(paragraph, from, paragraph, INT32_MAX, relaid.Paragraphs);
  } else {
    // Several steps: their paragraphs from the first one's start.
    if (paragraph == relaid.Paragraphs.Start.Par) relaid.Paragraphs.Start.Offset = std::min(relaid.Paragraphs.Start.Offset, from);
    else if (paragraph < relaid.Paragraphs.Start.Par) MakePos(paragraph, from, relaid.Paragraphs.Start);
    relaid.Paragraphs.End.Par = std::max(relaid.Paragraphs.End.Par, paragraph);
  }
  ++relaid.Steps;
}

// Where the lines laid out again in place start to differ from the old ones: lines wholly
// before the edited text that kept their start and length show what they showed. The line
// before the first changed one goes with it, since a word joined or split at its end
// changes its marks there too.
int32_t FirstChangedLineStart(const TPar& par, const std::vector<std::pair<int32_t, int32_t>>& oldLines, int32_t from) {
  std::size_t changed = 0;
  while (changed < par.Lines.size() && changed < oldLines.size()) {
    const TLine& line = *par.Lines[changed];
    const bool same = line.Start == oldLines[changed].first && line.Count == oldLines[changed].second;
    if (!same || line.Start + line.Count >= from) break;
    ++changed;
  }
  if (changed > 0) --changed;
  return changed < par.Lines.size() ? par.Lines[changed]->Start : 0;
}

void FreeParagraphLines(TPar& par) {
  par.Flags &= static_cast<uint16_t>(~ParFlag::TagsNormalized);
  ResetLines(par, false, 0);
}

class TLayoutPostActions final : public IPostActionsHandler {
 public:
  void ApplyPostActions(TDoc& doc, TPostActions& actions, bool, bool) override {
    if (doc.Layout) {
      // Typing inside one paragraph: when its lines keep their heights they take the old
      // lines' places and every page stays; otherwise the restart page it records stands.
      int32_t editedFrom = 0;
      const int32_t edited = TakeInPlaceEdit(actions, &editedFrom);
      bool inPlace = false;
      int32_t repaintFrom = 0;
      if (actions.FirstPage == static_cast<int32_t>(kUndefined32) && edited != static_cast<int32_t>(kUndefined32) &&
          edited == actions.FirstParagraph && edited >= 0 && edited < doc.ParagraphCount()) {
        TPar& par = doc.Paragraph(edited);
        std::vector<std::pair<int32_t, int32_t>> oldLines;
        oldLines.reserve(par.Lines.size());
        for (const TLine* line : par.Lines) oldLines.emplace_back(line->Start, line->Count);
        if (RelayoutParagraph(doc, edited, editedFrom)) {
          actions.FirstParagraph = kUndefined32;
          inPlace = actions.FirstPage == static_cast<int32_t>(kUndefined32);
          repaintFrom = FirstChangedLineStart(par, oldLines, editedFrom);
        }
      }
      NoteRelaid(*doc.Layout, inPlace ? edited : -1, repaintFrom);
      if (actions.FirstPage == static_cast<int32_t>(kUndefined32) && actions.FirstParagraph != static_cast<int32_t>(kUndefined32)) {
        // A paragraph that is not placed yet (new text) restarts from the placed one before it.
        int32_t p = std::min(actions.FirstParagraph, doc.ParagraphCount() - 1);
        while (p > 0 && !IsPaginated(doc.Paragraph(p))) --p;
        const int32_t page = p >= 0 ? RestartPageFor(doc, p) : -1;
        actions.FirstPage = std::max(page, 0);
      }
      if (actions.FirstPage != static_cast<int32_t>(kUndefined32)) {
        const int32_t from = actions.FirstPage;
        // Draft pages of documents with floating shapes are short; no pages ahead then.
        const bool shortPages = doc.ViewMode != 0 && doc.Layout->Shapes && doc.Layout->Shapes->HasShapes();
        Paginate(doc, from, std::max(from, doc.Layout->LastVisiblePage) + (shortPages ? 0 : kEagerPages));
      }
    }
    actions.Clear();
  }
};

}  // namespace

void FreeLayout(TDoc& doc) {
  ClearParagraphLayouts(doc);
  if (!doc.Layout) return;
  doc.Layout->ReleasePagesFrom(0);
  // With no page left nothing is placed: pagination must run again when asked.
  doc.Layout->Complete = false;
  doc.Layout->Stalled = false;
  doc.Layout->CompletePageCount = 0;
}

void ClearParagraphLayouts(TDoc& doc) {
  for (int32_t i = doc.ParagraphCount() - 1; i >= 0; --i) ResetLines(doc.Paragraph(i), false, 0);
}

namespace {

// Lines are placed in order, so a paragraph whose last line stands before the page was
// placed wholly before it (its first lines may be on pages already given back).
bool IsPlacedBeforePage(const TPar& par, int32_t end) {
  const TLine* last = par.Lines.empty() ? nullptr : par.Lines.back();
  const TPage* page = last ? PageOfLine(*last) : nullptr;
  return page && page->PageIndex < end;
}

bool HoldsContinuedTablePart(const TBox& box) {
  if (box.Kind == TBoxKind::Table && !box.Has(BoxFlag::TableStart)) return true;
  return std::any_of(box.Children.begin(), box.Children.end(),
                     [](const TBox* child) { return child && HoldsContinuedTablePart(*child); });
}

}  // namespace

void ReleasePageContents(TDoc& doc, int32_t end) {
  if (!doc.Layout) return;
  TDocLayout& layout = *doc.Layout;
  end = std::clamp(end, 0, layout.PageCount());
  for (int32_t i = 0; i < end; ++i) {
    TPage& page = *layout.Page(i);
    if (page.Children.empty()) continue;
    // Paragraphs first, their lines after: freeing a line frees its slot in the box.
    std::vector<TPar*> placed;
    for (const TLine* line : page.CollectLines({BoxArea::Body, BoxArea::Footnotes, BoxArea::Endnotes}))
      if (line->Par && (placed.empty() || placed.back() != line->Par)) placed.push_back(line->Par);
    for (TPar* par : placed)
      if (IsPlacedBeforePage(*par, end)) ResetLines(*par, false, 0);
    ReleaseChildBoxes(page);
    page.HeaderBox = page.FooterBox = nullptr;
    // The page's snapshots record the boxes just released: nothing can go back to them.
    page.ReleaseSnapshots();
  }
}

int32_t FirstPageReadByNextPage(TDoc& doc) {
  if (!doc.Layout || doc.Layout->PageCount() == 0) return 0;
  const TDocLayout& layout = *doc.Layout;
  int32_t first = layout.PageCount() - 1;
  while (first > 0 && !layout.Page(first)->FindLastLine({BoxArea::Body})) --first;
  while (first > 0 && HoldsContinuedTablePart(*layout.Page(first))) --first;
  return first;
}

bool IsPaginated(const TPar& par) {
  return std::any_of(par.Lines.begin(), par.Lines.end(), [](const TLine* line) { return line && line->Box; });
}

int32_t PageOfParagraph(TDoc& doc, int32_t par) {
  if (par < 0 || par >= doc.ParagraphCount()) return -1;
  for (const TLine* line : doc.Paragraph(par).Lines)
    if (const TPage* page = line ? PageOfLine(*line) : nullptr) return page->PageIndex;
  return -1;
}

int32_t RestartPageFor(TDoc& doc, int32_t par) {
  if (!doc.Layout || par < 0 || par >= doc.ParagraphCount()) return -1;
  const TDocLayout& layout = *doc.Layout;
  int32_t page = -1;
  if (doc.GetStoryOfParagraph(par) == TStory::HeadersFooters) {
    // The first page showing the header or footer that holds the paragraph.
    for (const TPage* p : layout.Pages) {
      for (const TField* f : {p->HeaderField, p->FooterField})
        if (f && par >= f->Range.Start.Par && par <= f->Range.End.Par) {
          page = p->PageIndex;
          break;
        }
      if (page >= 0) break;
    }
  } else {
    // A chain of keep-with-next paragraphs moves as one, so its start decides.
    const int32_t storyStart = doc.GetStoryStart(doc.GetStoryOfParagraph(par));
    int32_t p = par;
    while (p > storyStart && KeepsWithNext(doc.Paragraph(p - 1)) && IsPaginated(doc.Paragraph(p - 1))) --p;
    page = PageOfParagraph(doc, p);
  }
  if (page < 0) return -1;
  page = std::max(page - 1, 0);
  // Notes continued from the page before come from that page's layout.
  while (page > 0 && layout.Page(page - 1)->HasPendingNotes()) --page;
  return page;
}

void MarkRelayoutFromPage(TDoc& doc, TPostActions& actions, int32_t par) {
  const int32_t page = RestartPageFor(doc, par);
  if (page < 0) return;
  if (actions.FirstPage == static_cast<int32_t>(kUndefined32) || page < actions.FirstPage) actions.FirstPage = page;
  ClearRange(actions.RepaintRange);
}

bool EnsureParagraphPaginated(TDoc& doc, int32_t par) {
  if (par < 0 || par >= doc.ParagraphCount()) return false;
  TDocLayout& layout = DocLayout(doc);
  // One page at a time, so that no more is laid out than the caller needs.
  while (!IsPaginated(doc.Paragraph(par)) && !layout.Complete) {
    const int32_t before = layout.PageCount();
    Paginate(doc, before, before);
    if (layout.PageCount() == before && !layout.Complete) break;
  }
  return IsPaginated(doc.Paragraph(par));
}

bool RelayoutParagraph(TDoc& doc, int32_t index, int32_t editedFrom) {
  TPostActions& actions = CurrentPostActions(doc);
  TPar& par = doc.Paragraph(index);
  if (actions.FirstPage != static_cast<int32_t>(kUndefined32)) {
    MarkRelayoutFromPage(doc, actions, index);
    FreeParagraphLines(par);
    return false;
  }
  if (!IsPaginated(par) || !doc.Layout || !doc.Layout->LineBuilder) {
    FreeParagraphLines(par);
    return false;
  }
  const TDocRange changed = actions.RepaintRange;
  MarkRelayoutFromPage(doc, actions, index);
  // Lines beside a drop cap are laid out around its box, which only pagination places.
  const bool quick = !(par.Flags & (ParFlag::FlowsAroundShapes | ParFlag::StartsWithDropCap)) && !par.EndsWithBreak(false) && HasUniformLines(par) &&
                     !par.HasAutoNoteNumber() && IsRangeEmpty(changed);
  if (!quick) {
    FreeParagraphLines(par);
    return false;
  }
  std::vector<TPaginatedLineInfo> saved;
  bool oldFlag4 = false;
  for (const TLine* line : par.Lines) {
    saved.push_back(TPaginatedLineInfo::Create(*line));
    oldFlag4 = oldFlag4 || line->Has(LineFlag::FittedPicture);
  }
  const TBox* box = par.Lines.front()->Box;
  int32_t rightIndent = ParProp(par, static_cast<int>(TParProp::RightIndent));
  if (doc.ViewMode != 0 && rightIndent < 0) rightIndent = 0;
  const int32_t width = (box ? box->GetTextWidth() : par.Lines.front()->MaxWidth + rightIndent) - rightIndent;
  // An object edited in place (an inline picture resized) changes no text: its paragraph is
  // laid out whole.
  if (editedFrom > 0)
    doc.Layout->LineBuilder->RebuildAfterTextEdit(par, width);
  else
    doc.Layout->LineBuilder->BuildLines(par, 0, width, TLineExclusions{});

  bool same = par.Lines.size() == saved.size() && !oldFlag4;
  for (std::size_t i = 0; same && i < par.Lines.size(); ++i)
    same = par.Lines[i]->Height == saved[i].Height && !par.Lines[i]->Has(LineFlag::FittedPicture);
  if (!same) return false;  // the restart page stands; pagination places the new lines
  for (std::size_t i = 0; i < par.Lines.size(); ++i) {
    const TPaginatedLineInfo& info = saved[i];
    if (!info.Box) break;
    TLine& line = *par.Lines[i];
    RestoreLinePlacement(info, line);
    if (info.BoxIndex < info.Box->Lines.size()) info.Box->Lines[info.BoxIndex] = &line;
  }
  MakeRange(index, 0, index, par.Length, actions.RepaintRange);
  actions.FirstPage = kUndefined32;
  // A cell's range ends with its paragraphs, whose length may have changed.
  if (TBox* cellBox = par.Lines.front()->Box ? par.Lines.front()->Box->GetCellBox() : nullptr) {
    auto& cell = static_cast<TCellBox&>(*cellBox);
    if (cell.CellRange.End.Par == index) cell.CellRange.End.Offset = par.Length;
  }
  return true;
}

namespace {

// The row holding y: its top at or above y and the next row's top at or below it, else the
// last row; -1 when no row qualifies.
int32_t RowAt(const std::vector<int32_t>& tops, int32_t y) {
  if (tops.empty() || y < tops.front()) return -1;
  const auto it = std::upper_bound(tops.begin(), tops.end(), y);
  return static_cast<int32_t>(it - tops.begin()) - 1;
}

}  // namespace

int32_t GetFirstVisiblePage(const TPageArrangement& arrangement, int32_t scrollY) {
  const int32_t row = RowAt(arrangement.RowTops, scrollY);
  if (row < 0) return 0;
  const int32_t page = row * arrangement.PagesPerRow - (arrangement.BlankTitleSlot ? 1 : 0);
  return std::max(page, 0);
}

int32_t GetLastVisiblePage(const TPageArrangement& arrangement, int32_t scrollY, int32_t clientHeight) {
  const auto& tops = arrangement.RowTops;
  int32_t row = std::max(RowAt(tops, scrollY), 0);
  if (tops.empty()) return 0;
  const int32_t bottom = scrollY + clientHeight;
  while (row + 1 < static_cast<int32_t>(tops.size()) && tops[static_cast<std::size_t>(row + 1)] < bottom) ++row;
  int32_t page = (row + 1) * arrangement.PagesPerRow - 1;
  if (arrangement.BlankTitleSlot && page >= 2) --page;
  return page;
}

int32_t GetCurrentPage(const TPageArrangement& arrangement, int32_t scrollY, int32_t clientHeight) {
  const int32_t first = GetFirstVisiblePage(arrangement, scrollY);
  const int32_t last = GetLastVisiblePage(arrangement, scrollY, clientHeight);
  if (last < first) return first;
  const int32_t windowBottom = scrollY + clientHeight;
  int32_t best = first;
  int64_t bestScore = INT64_MAX;
  for (int32_t i = first; i <= last; ++i) {
    const TRect r = GetPageRect(arrangement, i);
    const int64_t score = std::abs(int64_t{r.Top} - scrollY) + std::abs(int64_t{r.Bottom} - windowBottom);
    if (score < bestScore) {
      bestScore = score;
      best = i;
      if (r.Top >= scrollY && r.Bottom < windowBottom) return i;
    }
  }
  return best;
}

TRect GetPageRect(const TPageArrangement& arrangement, int32_t index) {
  if (index < 0) return {};
  const auto count = static_cast<int32_t>(arrangement.PageRects.size());
  if (index < count) return arrangement.PageRects[static_cast<std::size_t>(index)];
  const auto& reserved = arrangement.ReservedRects;
  if (reserved.empty()) return {};
  const auto slot = static_cast<std::size_t>(std::min<int64_t>(int64_t{index} - count, static_cast<int64_t>(reserved.size()) - 1));
  return reserved[slot];
}

IPostActionsHandler& LayoutPostActionsHandler() {
  static TLayoutPostActions handler;
  return handler;
}

}  // namespace qlx
