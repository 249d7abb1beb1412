/*
 * Works out which paragraphs are hidden under collapsed headings and keeps the selection and caret
 * off them. The Collapsed property of each heading is the stored state. The hidden ranges are
 * computed afresh from it and the outline levels on each query, so an edit leaves no cached list
 * to refresh. Toggling or expanding changes that property, marks the layout stale and then
 * rebuilds the selection from its unfiltered form. InstallCollapsedHeadings must run before the
 * selection and text boundary services can ask about hidden text.
 */
#include "engine/operations/selection/CollapsedHeadings.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/text/TextBoundaries.h"

#include <algorithm>

namespace qlx {

namespace {

// An unset level counts as 9, below the heading levels 0-8, so plain text ends no heading's range.
int32_t OutlineOf(const TPar& par) {
  const int32_t v = GetParFormatField(par.Format, TParProp::OutlineLevel);
  return v == kUndefined32 ? 9 : v;
}

bool CollapsedFlagOf(const TPar& par) {
  const int32_t v = GetParFormatField(par.Format, TParProp::Collapsed);
  return v != kUndefined32 && v != 0;
}

// Without a window nothing counts as hidden, even if paragraphs carry the collapsed flag.
bool HasWindowForCollapse(TDoc& doc) { return History(doc).HasWindow; }

// The range a collapsed heading hides, when it hides anything: (first, last); the walk ends
// at the paragraph returned in `next`.
bool RangeUnder(TDoc& doc, int32_t heading, int32_t end, int32_t& last, int32_t& next) {
  // A heading of the same or a higher rank ends the range. With levels 0, 9, 1, 9, 0 and the
  // heading at paragraph 0, the walk stops at 4, giving last = 3 and next = 4. A heading directly
  // followed by its equal hides nothing, and the result is false.
  const int32_t level = OutlineOf(doc.Paragraph(heading));
  int32_t p = heading + 1;
  while (p < end) {
    if (IsTableParagraph(doc, p)) {
      p = TableRangeOfParagraph(doc, p).End.Par + 1;  // tables are hidden whole
      continue;
    }
    if (OutlineOf(doc.Paragraph(p)) <= level) break;
    ++p;
  }
  next = p;
  last = p - 1;
  return last > heading;
}

void SetCollapsedFlag(TDoc& doc, int32_t par, bool on) {
  SetParFormatField(doc.Paragraph(par).EditFormat(), TParProp::Collapsed, on ? 1 : 0);
  // The mode flag is raised here but not lowered on expanding. It merely lets CollapsedRanges skip
  // its walk, so a leftover flag costs time and hides nothing.
  if (on) doc.SetModeFlag(DocMode::HasCollapsedHeadings, true);
  // The view state changes, not the text: no undo record, but the layout must see it.
  doc.Paragraph(par).Flags &= static_cast<uint16_t>(~ParFlag::LaidOut);
  MarkRelayoutFrom(doc, par);
}

}  // namespace

// One value shared by all documents. At 2 no further heading can be collapsed, but those already
// collapsed stay so and can still be opened.
int32_t& CollapsibleHeadingsOption() {
  static int32_t option = 0;
  return option;
}

bool IsCollapsibleHeading(TDoc& doc, int32_t par) {
  if (CollapsibleHeadingsOption() == 2) return false;
  if (par < 0 || par >= doc.MainParagraphCount() - 1 || IsTableParagraph(doc, par)) return false;
  const int32_t own = OutlineOf(doc.Paragraph(par));
  // A table directly below counts as content whatever its paragraphs' levels, provided the
  // paragraph itself is a heading (level under 9).
  return OutlineOf(doc.Paragraph(par + 1)) > own || (own < 9 && IsTableParagraph(doc, par + 1));
}

// Returns inclusive ranges in ascending order that do not overlap; each starts right after its
// heading, which callers rely on when they take first - 1 as the heading.
std::vector<std::pair<int32_t, int32_t>> CollapsedRanges(TDoc& doc) {
  std::vector<std::pair<int32_t, int32_t>> out;
  if (!HasWindowForCollapse(doc) || !doc.ModeFlag(DocMode::HasCollapsedHeadings)) return out;
  const int32_t end = doc.MainParagraphCount();
  for (int32_t p = 0; p < end;) {
    const TPar& par = doc.Paragraph(p);
    if (!CollapsedFlagOf(par) || OutlineOf(par) > 8 || IsTableParagraph(doc, p)) {
      ++p;
      continue;
    }
    int32_t last = 0, next = 0;
    if (RangeUnder(doc, p, end, last, next)) out.push_back({p + 1, last});
    // Resuming at `next` passes over collapsed headings nested in the hidden range, so the
    // outermost one alone yields a range. The max keeps the walk advancing.
    p = std::max(next, p + 1);
  }
  return out;
}

// Gives -1 in both outputs when the paragraph is not under a collapsed heading; callers test first
// >= 0.
void CollapsedRangeOf(TDoc& doc, int32_t par, int32_t& first, int32_t& last) {
  first = -1;
  last = -1;
  const auto ranges = CollapsedRanges(doc);
  for (auto it = ranges.rbegin(); it != ranges.rend(); ++it)
    if (it->first <= par && par <= it->second) {
      first = it->first;
      last = it->second;
      return;
    }
}

// Ranges cover the main text, so a note is judged by the paragraph its container links to. Where
// no linked container is found at a paragraph's start, the one before it in the note story is
// tried, and the first found decides.
bool IsNoteOfCollapsedText(TDoc& doc, int32_t par) {
  if (par < 0 || par >= doc.ParagraphCount() || !doc.IsInNoteStory(par) || CollapsedRanges(doc).empty()) return false;
  UpdateRangeObjects(doc);
  for (int32_t p = par; p >= 0 && doc.IsInNoteStory(p); --p) {
    TField* container = FindFieldOfClassAt(doc, TDocPos{p, 0}, static_cast<uint8_t>(TRangeKind::NoteContainer));
    if (container == nullptr || container->Linked() == nullptr) continue;
    int32_t first = 0, last = 0;
    CollapsedRangeOf(doc, container->Linked()->Range.Start.Par, first, last);
    return first >= 0;
  }
  return false;
}

bool IsParagraphHidden(TDoc& doc, int32_t par) {
  if (par < 0 || par >= doc.ParagraphCount()) return false;
  if (IsTableParagraph(doc, par) && IsMergedCellContinuation(doc, par)) return true;
  int32_t first = 0, last = 0;
  CollapsedRangeOf(doc, par, first, last);
  return first >= 0 || IsNoteOfCollapsedText(doc, par);
}

int32_t VisibleParagraphFor(TDoc& doc, int32_t par) {
  int32_t first = 0, last = 0;
  CollapsedRangeOf(doc, par, first, last);
  // The paragraph before the range is the collapsed heading itself, which stays visible.
  if (first >= 0) return first - 1;
  while (par > 0 && IsNoteOfCollapsedText(doc, par)) --par;
  return par;
}

// A hidden position moves to the end of the paragraph shown in its place. One in a merged cell
// continuation is returned unchanged, although IsParagraphHidden reports it as hidden.
TDocPos VisiblePosFor(TDoc& doc, const TDocPos& pos) {
  if (!IsParagraphHidden(doc, pos.Par) || IsMergedCellContinuation(doc, pos.Par)) return pos;
  const int32_t shown = VisibleParagraphFor(doc, pos.Par);
  return TDocPos{shown, doc.Paragraph(shown).Length};
}

bool ToggleCollapsedHeading(TDoc& doc, int32_t par) {
  // A paragraph already flagged can be opened even if it no longer qualifies as collapsible, for
  // example after the text below it was deleted.
  const bool collapsed = par >= 0 && par < doc.ParagraphCount() && CollapsedFlagOf(doc.Paragraph(par));
  if (!collapsed && !IsCollapsibleHeading(doc, par)) return false;
  SetCollapsedFlag(doc, par, !collapsed);
  // The selection as made (collapsed text included) is shown again without what is hidden now.
  TCompoundFragment full(SelectionStateOf(doc).Unfiltered.GetCount() > 0 ? SelectionStateOf(doc).Unfiltered : doc.Selection());
  RemoveCollapsedRanges(doc, full);
  doc.Selection() = full;
  doc.Caret = VisiblePosFor(doc, doc.Caret);
  return true;
}

bool ExpandCollapsedHeadingsIn(TDoc& doc, const TCompoundFragment& fragment) {
  if (CollapsedRanges(doc).empty() || fragment.GetCount() == 0) return false;
  bool expanded = false;
  for (int32_t r = fragment.GetCount() - 1; r >= 0; --r) {
    const TDocRange& range = fragment.GetRange(r);
    for (int32_t p = range.End.Par; p >= range.Start.Par; --p) {
      int32_t target = p;
      // A note whose reference is hidden opens the heading that hides the reference.
      if (doc.IsInNoteStory(p) && IsNoteOfCollapsedText(doc, p)) {
        UpdateRangeObjects(doc);
        for (int32_t q = p; q >= 0 && doc.IsInNoteStory(q); --q)
          if (TField* c = FindFieldOfClassAt(doc, TDocPos{q, 0}, static_cast<uint8_t>(TRangeKind::NoteContainer));
              c != nullptr && c->Linked() != nullptr) {
            target = c->Linked()->Range.Start.Par;
            break;
          }
      }
      // Each pass opens the outermost heading still hiding the target, which may reveal a
      // collapsed one nested inside, so the range is looked up again. Nested headings have
      // strictly rising levels from 0 to 8, so nine passes at most are needed and 16 is ample.
      for (int guard = 0; guard < 16; ++guard) {
        int32_t first = 0, last = 0;
        CollapsedRangeOf(doc, target, first, last);
        if (first < 0) break;
        SetCollapsedFlag(doc, first - 1, false);
        expanded = true;
      }
    }
  }
  if (expanded) {
    TCompoundFragment full(SelectionStateOf(doc).Unfiltered.GetCount() > 0 ? SelectionStateOf(doc).Unfiltered : doc.Selection());
    doc.Selection() = full;
  }
  return expanded;
}

void InstallCollapsedHeadings() {
  SelectionServices().CollapsedBlocks = [](TDoc& doc) { return CollapsedRanges(doc); };
  TextBoundaryServices().IsParagraphHidden = [](TDoc& doc, int32_t par) { return IsParagraphHidden(doc, par); };
}

}  // namespace qlx
