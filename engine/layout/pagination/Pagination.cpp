#include "engine/layout/pagination/Pagination.h"

#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/CollapsedText.h"
#include "engine/layout/pagination/BoxLayout.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/pagination/LayoutFieldPages.h"
#include "engine/layout/shapes/FloatingShapeSource.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/pagination/SectionColumns.h"
#include "engine/layout/pagination/TableLayout.h"
#include "engine/layout/view/ViewGeometry.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/sections/SectionList.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/objects/RangeObjects.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace qlx {

namespace {

using namespace LayoutResult;

constexpr int32_t kDraftPageHeight = 4 * 31680;
constexpr int32_t kDraftShapesPageHeight = 31680;
constexpr int32_t kDraftTextMargin = 144;
constexpr int32_t kTailSpace = 48;
constexpr uint8_t kNoHeadersFooters = 4;

bool PrintLayout(const TDoc& doc) { return doc.ViewMode == 0; }

int32_t LastMainParagraph(const TDoc& doc) { return doc.MainParagraphCount() - 1; }

bool EndsParagraph(const TLine& line) { return line.Par && line.Start + line.Count >= line.Par->Length; }

// The paragraph a body line leaves off at: its own, or, when the line ends a collapsed
// heading, the last paragraph the heading hides (that text is passed over with it).
int32_t LastPlacedParagraph(TDoc& doc, const TLine& line) {
  const int32_t p = line.Par->GetIndex();
  int32_t first = 0, last = 0;
  return EndsParagraph(line) && HiddenUnderHeading(doc, p, first, last) ? last : p;
}

// The section whose break ended the paragraph of the last body line, when that line ends it.
TSection* SectionEndedBy(TDoc& doc, const TLine* line) {
  if (!line || !line->Par || !EndsParagraph(*line)) return nullptr;
  const TObjHandle h = doc.Paragraph(LastPlacedParagraph(doc, *line)).GetSectionBreak();
  return h != kNoObject ? doc.SectionOf(h) : nullptr;
}

bool FirstParagraphPlaced(TDoc& doc, const TSection& section) {
  if (section.FirstPar < 0 || section.FirstPar >= doc.ParagraphCount()) return false;
  const TPar& par = doc.Paragraph(section.FirstPar);
  return !par.Lines.empty() && par.Lines[0]->Box != nullptr;
}

TBox* LastBand(TPage& page) {
  for (auto it = page.Children.rbegin(); it != page.Children.rend(); ++it)
    if ((*it)->Has(BoxFlag::Band)) return *it;
  return nullptr;
}

// Puts a band into the page's child list before the footer box.
void InsertBand(TPage& page, TBox* band) {
  band->Parent = &page;
  band->Root = &page;
  band->Doc = page.Doc;
  auto at = page.Children.end();
  if (page.FooterBox) at = std::find(page.Children.begin(), page.Children.end(), page.FooterBox);
  page.Children.insert(at, band);
}

// --- notes ---

// Places pending notes of a kind (1 footnotes, 2 endnotes) in the column: 4 all placed,
// 8 some placed and the column is full, 1 nothing placed.
uint32_t PlacePendingNotes(TDocLayout& layout, TPage& page, TBox& column, uint8_t kind) {
  TCompoundFragment*& pending = kind == BoxArea::Footnotes ? page.PendingFootnotes : page.PendingEndnotes;
  if (IsEmpty(pending)) return AllPlaced;
  page.PushSnapshot();
  const int32_t snapshot = page.SnapshotDepth() - 1;
  TBox* area = column.GetAreaBox(kind);
  uint32_t result = NothingPlaced;
  bool any = false;
  bool room = true;
  if (area->Children.empty() && area->Insets.Top == 0) {
    room = column.GrowChild(*area, 270, false);
    if (room) area->Insets.Top = 270;
  }
  while (room) {
    const int32_t before = pending->GetCount();
    TDocRange r = pending->GetRange(0);
    const uint32_t placed = LayoutBox(layout, *area, r);
    if (placed & NothingPlaced) {
      result = any ? BoxFull : NothingPlaced;
      break;
    }
    any = true;
    if (IsRangeEmpty(r)) {
      if (before > 1) {
        pending->DeleteRange(0);
      } else {
        pending->Clear();
        result = AllPlaced;
        break;
      }
    } else {
      pending->GetRange(0).Start = r.Start;
      result = BoxFull;
      break;
    }
  }
  if (result == NothingPlaced) page.RestoreSnapshot();
  page.DropSnapshotAt(snapshot);
  return result;
}

// The endnotes whose reference lies in text hidden under a collapsed heading are hidden with
// it: the paragraph spans of their containers, in no particular order. Only the hidden blocks'
// own tags are read.
std::vector<std::pair<int32_t, int32_t>> EndnotesOfCollapsedText(TDoc& doc) {
  std::vector<std::pair<int32_t, int32_t>> spans;
  const int32_t end = doc.MainParagraphCount();
  int32_t first = 0, last = 0;
  for (int32_t p = 0; p < end; ++p) {
    if (!HiddenUnderHeading(doc, p, first, last)) continue;
    for (int32_t q = first; q <= last; ++q) {
      const TPar& par = doc.Paragraph(q);
      ForEachTextItem(
          par.Text.Data(), par.Text.Size(), [](std::size_t, std::size_t, int32_t) { return true; },
          [&](std::size_t, const TTag& tag, int32_t) {
            if (tag.Kind != static_cast<uint8_t>(TTagKind::RangeBegin)) return true;
            const TField* mark = doc.RangeObjectOf(tag.Value);
            const TField* note = mark && mark->Kind == TRangeKind::NoteReference ? mark->Linked() : nullptr;
            if (note && note->NoteKind == kEndnote) spans.emplace_back(note->Range.Start.Par, note->Range.End.Par);
            return true;
          });
    }
    p = last;  // collapsed headings inside the block add nothing
  }
  return spans;
}

// The endnote paragraphs first..last as runs of ranges, without the notes of collapsed text;
// empty (one empty range) when every note is hidden.
void ShownEndnoteParagraphs(TDoc& doc, int32_t first, int32_t last, TCompoundFragment& out) {
  const std::vector<std::pair<int32_t, int32_t>> hidden = EndnotesOfCollapsedText(doc);
  out.SetCount(0);
  for (int32_t p = first; p <= last; ++p) {
    const bool inHiddenNote =
        std::any_of(hidden.begin(), hidden.end(), [p](const auto& span) { return span.first <= p && p <= span.second; });
    if (inHiddenNote) continue;
    const int32_t length = doc.Paragraph(p).Length;
    if (out.GetCount() > 0 && out.LastRange().End.Par == p - 1)
      out.LastRange().End = TDocPos{p, length};
    else
      out.AppendRange(TDocRange{TDocPos{p, 0}, TDocPos{p, length}});
  }
  if (out.GetCount() == 0) out.Clear();
}

// The whole endnote story as the pending endnotes.
void CollectAllEndnotes(TDoc& doc, TPage& page) {
  const int32_t n = doc.StorySize(TStory::Endnotes);
  if (n <= 0) return;
  const int32_t first = doc.GetStoryStart(TStory::Endnotes);
  const int32_t last = first + n - 1;
  if (!page.PendingEndnotes) page.PendingEndnotes = AcquireFragment();
  if (MayHaveCollapsedText(doc))
    ShownEndnoteParagraphs(doc, first, last, *page.PendingEndnotes);
  else
    page.PendingEndnotes->SetSingleRange(first, 0, last, doc.Paragraph(last).Length);
}

// The endnotes referenced in a section (and in the directly preceding sections that pass
// theirs on) join the page's pending endnotes. Text hidden under a collapsed heading is
// skipped: its paragraphs may still hold lines from before the heading was collapsed.
void CollectSectionEndnotes(TDoc& doc, TPage& page, const TSection& section) {
  const auto& lookup = doc.SectionsInOrder();
  if (lookup.empty()) return;
  if (section.PageFormat.EndnotesNotAtSectionEnd && &section != lookup.back()) return;
  std::size_t index = static_cast<std::size_t>(std::clamp<int32_t>(section.Index, 0, static_cast<int32_t>(lookup.size()) - 1));
  while (index > 0 && lookup[index - 1]->PageFormat.EndnotesNotAtSectionEnd) --index;
  const int32_t first = std::max(lookup[index]->FirstPar, 0);
  const int32_t last = std::min(section.LastPar, doc.MainParagraphCount() - 1);
  const bool mayHide = MayHaveCollapsedText(doc);
  int32_t hiddenFirst = 0, hiddenLast = 0;
  for (int32_t p = first; p <= last; ++p) {
    if (mayHide && p == first && CollapsedBlockOf(doc, p, hiddenFirst, hiddenLast)) {
      p = hiddenLast;
      continue;
    }
    for (const TLine* line : doc.Paragraph(p).Lines) page.PendingEndnotes = line->CollectNoteRefs(kEndnote, page.PendingEndnotes);
    if (mayHide && HiddenUnderHeading(doc, p, hiddenFirst, hiddenLast)) p = hiddenLast;
  }
}

bool EndnotesAtDocumentEnd(TDoc& doc) {
  const auto& sections = doc.SectionsInOrder();
  return !PrintLayout(doc) || sections.empty() || sections.front()->Endnotes.Position == 3;
}

// Whether the band's footnote area shows a footnote referenced from the section's text in it.
bool BandHasSectionFootnote(const TBox& band, const TSection& section) {
  TCompoundFragment* references = nullptr;
  for (const TLine* line : band.CollectLines({BoxArea::Body})) {
    if (line->Par == nullptr) continue;
    const int32_t par = line->Par->GetIndex();
    if (par >= section.FirstPar && par <= section.LastPar) references = line->CollectNoteRefs(kFootnote, references);
  }
  if (references == nullptr) return false;
  bool shown = false;
  for (const TLine* line : band.CollectLines({BoxArea::Footnotes})) {
    if (line->Par == nullptr) continue;
    const int32_t par = line->Par->GetIndex();
    for (int32_t i = 0; i < references->GetCount() && !shown; ++i)
      shown = par >= references->GetRange(i).Start.Par && par <= references->GetRange(i).End.Par;
    if (shown) break;
  }
  ReleaseFragment(references);
  return shown;
}

// --- bands ---

struct TBandOutcome {
  int32_t Result = 1;
  TSection* Section = nullptr;
};

// The page's margins: with mirrored margins (set in the first section) an even page is a
// left page and swaps them.
TPageMargins MarginsOfPage(TDoc& doc, const TPage& page, const TPageFormat& pf) {
  const auto& sections = doc.SectionsInOrder();
  const bool mirrored = !sections.empty() && sections.front()->PageFormat.MirrorMargins == 1;
  return GetPageMargins(pf, mirrored && (page.PageIndex + 1) % 2 == 0);
}

TBox* NewColumn(TDocLayout& layout, TPage& page, TBox& band, const TSection& section, int32_t i, int32_t count, int32_t prevRight,
                int32_t prevGap) {
  const TPageFormat& pf = section.PageFormat;
  const TPageMargins margins = MarginsOfPage(layout.Doc, page, pf);
  TBox* column = band.Add(NewBox(&band, TBoxKind::Box));
  column->Flags = BoxFlag::Column;
  const int32_t w = band.Width();
  if (count == 1) {
    column->ColumnIndex = 255;
    column->Bounds = {0, 0, w, 0};
    if (PrintLayout(layout.Doc)) {
      column->Insets.Left = margins.Left;
      column->Insets.Right = margins.Right;
    } else {
      column->Insets.Left = column->Insets.Right = kDraftTextMargin;
    }
    return column;
  }
  TColumnGeometry g;
  CalcColumnGeometry(section.Columns, pf, i, g);
  column->ColumnIndex = static_cast<uint8_t>(i);
  const int32_t right = i == count - 1 ? w : margins.Left + g.HitRight;
  column->Bounds = {prevRight, 0, std::max(right, prevRight), 0};
  column->Insets.Left = i == 0 ? margins.Left : prevGap / 2;
  column->Insets.Right = i == count - 1 ? margins.Right : g.Gap / 2;
  return column;
}

// Note numbering at the start of a band: the document's first page takes the first
// section's start numbers; a section restarts them when it begins (each-section restart) or
// each new page (footnotes only).
void StartNoteNumbers(TDoc& doc, TPage& page, const TBox& band, const TSection& section, const TSection* ended) {
  const auto first = std::find_if(page.Children.begin(), page.Children.end(), [](const TBox* b) { return b->Has(BoxFlag::Band); });
  const bool firstBand = first != page.Children.end() && *first == &band;
  if (page.PageIndex == 0 && firstBand) {
    const auto& sections = doc.SectionsInOrder();
    const TSection& opening = sections.empty() ? section : *sections.front();
    page.NextFootnoteNumber = opening.Footnotes.Start;
    page.NextEndnoteNumber = opening.Endnotes.Start;
    return;
  }
  if ((section.Footnotes.Restart == 1 && ended) || (section.Footnotes.Restart == 2 && firstBand))
    page.NextFootnoteNumber = section.Footnotes.Start;
  if (section.Endnotes.Restart == 1 && ended) page.NextEndnoteNumber = section.Endnotes.Start;
}

TBandOutcome LayoutSectionBand(TDocLayout& layout, TPage& page, int32_t maxHeight) {
  TDoc& doc = layout.Doc;
  const bool print = PrintLayout(doc);
  TBandOutcome outcome;
  TBox* band = NewBox(&page, TBoxKind::Box);
  band->Flags = BoxFlag::Band;
  band->MaxHeight = maxHeight;
  int32_t top = page.Insets.Top;
  if (TBox* previous = LastBand(page))
    top = previous->Bounds.Bottom;
  else if (page.HeaderBox)
    top = std::max(top, page.HeaderBox->Bounds.Bottom);
  band->Bounds = {0, top, page.Width(), top};
  InsertBand(page, band);

  const TLine* lastLine = FindLastBodyLine(layout);
  TSection* ended = SectionEndedBy(doc, lastLine);
  TSection* section = nullptr;
  if (!lastLine) {
    section = doc.GetSectionOfParagraph(0);
  } else {
    const int32_t p = LastPlacedParagraph(doc, *lastLine);
    const bool next = ended && !page.HasPendingNotes() && p < LastMainParagraph(doc);
    section = doc.GetSectionOfParagraph(next ? p + 1 : p);
  }
  outcome.Section = section;
  if (!section) return outcome;

  const int32_t count = print ? std::clamp(section->Columns.ColumnCount, 1, kMaxSectionColumns) : 1;
  bool breakMet = false;
  bool sectionBreakMet = false;
  int32_t prevRight = 0;
  int32_t prevGap = 0;
  for (int32_t i = 0; i < count; ++i) {
    TBox* column = NewColumn(layout, page, *band, *section, i, count, prevRight, prevGap);
    prevRight = column->Bounds.Right;
    prevGap = column->Insets.Right * 2;

    if (i == 0 && print) StartNoteNumbers(doc, page, *band, *section, ended);
    // Notes carried over from the previous page come first.
    PlacePendingNotes(layout, page, *column, BoxArea::Footnotes);
    if (IsEmpty(page.PendingFootnotes) && (!print || ended || IsMainTextPlaced(layout)))
      PlacePendingNotes(layout, page, *column, BoxArea::Endnotes);
    const bool notesPending = page.HasPendingNotes();

    if (print && !notesPending) {
      const int32_t pageNumber = page.PageIndex + 1;
      // An even- or odd-page break leaves this page blank when its number has the wrong parity.
      if (ended && ((ended->Columns.BreakKind == qlx::SectionBreak::EvenPage && pageNumber % 2 == 1) ||
                    (ended->Columns.BreakKind == qlx::SectionBreak::OddPage && pageNumber % 2 == 0)))
        break;
      if (breakMet) break;
    }

    uint32_t columnResult = 0;
    // A column already full of continued footnotes takes no body text.
    const bool footnotesFill = !IsEmpty(page.PendingFootnotes);
    if ((!ended || !notesPending) && !footnotesFill) {
      if (IsMainTextPlaced(layout)) {
        columnResult = AllPlaced;
      } else {
        const TLine* last = FindLastBodyLine(layout);
        TDocRange range{};
        const int32_t lastPar = LastMainParagraph(doc);
        range.End = {lastPar, doc.Paragraph(lastPar).Length};
        // During a shape retry the page may have to end before a shape's anchor.
        if (layout.HasLayoutEnd && ComparePos(layout.LayoutEnd, range.End) < 0) range.End = layout.LayoutEnd;
        TDocPos afterTable{};
        if (!last)
          range.Start = {0, 0};
        else if (TableContinuation(layout, *last, afterTable))
          range.Start = afterTable;
        else if (EndsParagraph(*last))
          range.Start = {last->Par->GetIndex() + 1, 0};
        else
          range.Start = {last->Par->GetIndex(), last->Start + last->Count};
        if (ComparePos(range.Start, range.End) > 0) range.Start = range.End;
        page.PushSnapshot();
        const int32_t snapshot = page.SnapshotDepth() - 1;
        columnResult = LayoutBox(layout, *column->GetAreaBox(BoxArea::Body), range);
        if (columnResult & LayOutAgain) {
          page.DropSnapshotAt(snapshot);
          outcome.Result = 2;
          return outcome;
        }
        if (columnResult & NothingPlaced) page.RestoreSnapshot();
        page.DropSnapshotAt(snapshot);
        if (columnResult & LayoutResult::SectionBreak) sectionBreakMet = true;
        if ((columnResult & PageBreak) && !page.HasPendingNotes()) breakMet = true;
        if ((columnResult & LayoutResult::SectionBreak) && !page.HasPendingNotes()) breakMet = true;
        const bool endnotesPerSection = print && !EndnotesAtDocumentEnd(doc) && doc.StorySize(TStory::Endnotes) > 0;
        if ((columnResult & LayoutResult::SectionBreak) && endnotesPerSection) {
          // The section's endnotes follow its text.
          if (const TLine* end = FindLastBodyLine(layout); end && end->Par)
            if (TSection* closed = SectionEndedBy(doc, end)) CollectSectionEndnotes(doc, page, *closed);
          if (IsEmpty(page.PendingFootnotes)) PlacePendingNotes(layout, page, *column, BoxArea::Endnotes);
          breakMet = !page.HasPendingNotes();
        }
        if ((columnResult & AllPlaced) && IsMainTextPlaced(layout) && doc.StorySize(TStory::Endnotes) > 0 &&
            IsEmpty(page.PendingEndnotes)) {
          if (EndnotesAtDocumentEnd(doc))
            CollectAllEndnotes(doc, page);
          else if (const auto& sections = doc.SectionsInOrder(); !sections.empty())
            CollectSectionEndnotes(doc, page, *sections.back());
          if (print && IsEmpty(page.PendingFootnotes)) PlacePendingNotes(layout, page, *column, BoxArea::Endnotes);
        }
      }
    }
    if ((columnResult & NothingPlaced) || ((columnResult & AllPlaced) && !page.HasPendingNotes())) break;
    if (breakMet && !(columnResult & ColumnBreak)) break;
  }

  // A little room below each column's text keeps descenders of the last line inside it.
  for (TBox* column : band->Children) {
    TBox* body = nullptr;
    for (TBox* child : column->Children)
      if (child->Area == BoxArea::Body) body = child;
    if (body && !body->Children.empty() && body->Children.back()->Has(BoxFlag::Flow)) {
      int32_t granted = 0;
      body->GrowChild(*body->Children.back(), kTailSpace, true, &granted);
      column->TailSpace = static_cast<uint16_t>(std::max(granted, 0));
    }
  }

  outcome.Result = 1;
  const TLine* bandLast = band->FindLastLine({BoxArea::Body});
  if (sectionBreakMet && section->Columns.BreakKind == qlx::SectionBreak::Continuous && bandLast && !bandLast->EndsWithPageBreak() &&
      !page.HasPendingNotes() && !band->IsEmpty())
    outcome.Result = 0;
  // Footnotes at the page bottom would mix with the next section's on the same page: that
  // section starts a new page though a continuous break precedes it.
  if (sectionBreakMet && print) section->ForcesNextPageForFootnotes = 0;
  if (outcome.Result == 0 && print && doc.StorySize(TStory::Footnotes) > 0 && section->Footnotes.Position == 1 &&
      BandHasSectionFootnote(*band, *section)) {
    section->ForcesNextPageForFootnotes = 1;
    outcome.Result = 1;
  }
  if (section->LastPar >= LastMainParagraph(doc)) outcome.Result = 1;
  return outcome;
}

void MoveNoteAreasToColumnEnd(TDoc& doc, TBox& column, const TSection* section) {
  const bool footnotesAtBottom = PrintLayout(doc) && section && section->Footnotes.Position == 1;
  TBox* footnotes = nullptr;
  TBox* endnotes = nullptr;
  std::vector<TBox*> rest;
  for (TBox* child : column.Children) {
    if (child->Area == BoxArea::Footnotes)
      footnotes = child;
    else if (child->Area == BoxArea::Endnotes)
      endnotes = child;
    else
      rest.push_back(child);
  }
  if (footnotesAtBottom) {
    if (endnotes) rest.push_back(endnotes);
    if (footnotes) rest.push_back(footnotes);
  } else {
    if (footnotes) rest.push_back(footnotes);
    if (endnotes) rest.push_back(endnotes);
  }
  column.Children = rest;
  column.StackTop();
  if (footnotesAtBottom && footnotes) {
    // The footnote area ends at the column's bottom.
    const int32_t h = footnotes->Height();
    footnotes->Bounds.Bottom = column.Height() - column.Insets.Bottom;
    footnotes->Bounds.Top = footnotes->Bounds.Bottom - h;
  }
}

void FinishBand(TDocLayout& layout, TPage& page, TBox& band, const TSection* section, int32_t result) {
  TDoc& doc = layout.Doc;
  const bool documentEnds = IsMainTextPlaced(layout) && !page.HasPendingNotes();
  if (result != 0 && PrintLayout(doc) && !documentEnds) page.GrowChild(band, page.Height(), true);
  for (TBox* column : band.Children) {
    if (column->Height() < band.Height()) band.GrowChild(*column, band.Height() - column->Height(), true);
    MoveNoteAreasToColumnEnd(doc, *column, section);
    for (TBox* child : column->Children) child->StackTop();
  }
  if (band.Children.size() > 1 && section && section->Columns.SeparatorLine) {
    int32_t length = 0;
    for (const TBox* column : band.Children)
      if (!column->Children.empty()) length = std::max(length, column->Children.back()->Bounds.Bottom - column->TailSpace);
    band.SeparatorLength = static_cast<uint16_t>(std::clamp(length, 0, 0xFFFF));
  }
}

void StackPage(TPage& page) {
  int32_t y = page.Insets.Top;
  if (page.HeaderBox) y = std::max(y, page.HeaderBox->Bounds.Bottom);
  for (TBox* child : page.Children) {
    if (!child->Has(BoxFlag::Band)) continue;
    const int32_t h = child->Height();
    child->Bounds.Top = y;
    child->Bounds.Bottom = y + h;
    y += h;
  }
}

// --- headers and footers ---

void LayoutHeaderFooterSlot(TDocLayout& layout, TPage& page, TSection& section, bool footer, bool firstPage) {
  TDoc& doc = layout.Doc;
  const auto& lookup = doc.SectionsInOrder();
  const auto& first = lookup.empty() ? section : *lookup.front();
  const bool even = (page.PageIndex + 1) % 2 == 0;
  const THeaderFooterSlot slot =
      HeaderFooterSlotForPage(footer, firstPage, even, first.PageFormat.FacingPages != 0, section.PageFormat.DifferentFirstPage != 0);
  const int32_t handle = ResolveHeaderFooter(lookup, section, slot);
  TField* field = handle ? doc.RangeObjectOf(handle) : nullptr;
  if (!field) return;
  const TPageFormat& pf = page.Section ? page.Section->PageFormat : section.PageFormat;
  const int32_t h = page.Height();
  TBox* box = page.Add(NewBox(&page, TBoxKind::Box));
  box->Flags = BoxFlag::Area | (footer ? BoxFlag::Footer : 0);
  box->Area = BoxArea::HeaderFooter;
  const TPageMargins margins = MarginsOfPage(doc, page, pf);
  box->Insets.Left = margins.Left;
  box->Insets.Right = margins.Right;
  box->MaxHeight = std::max(0, (h - pf.HeaderDistance - pf.FooterDistance) / 3);
  const int32_t top = footer ? h - pf.BottomMargin : pf.HeaderDistance;
  box->Bounds = {0, top, page.Width(), top};
  TDocRange range = field->Range;
  PrepareHeaderFooterForPage(layout, range, page.PageIndex);
  LayoutBox(layout, *box, range);
  if (!footer) {
    box->Bounds.Bottom = std::max(box->Bounds.Bottom, pf.TopMargin);
    box->StackTop();
    page.HeaderField = field;
    page.HeaderBox = box;
    page.Insets.Top = pf.HeaderDistance;
  } else {
    box->Bounds.Bottom = std::max(box->Bounds.Bottom, h - pf.FooterDistance);
    box->StackBottom();
    const int32_t excess = box->Bounds.Bottom - (h - pf.FooterDistance);
    if (excess > 0) {
      box->Bounds.Top -= excess;
      box->Bounds.Bottom -= excess;
    }
    page.FooterField = field;
    page.FooterBox = box;
    page.Insets.Bottom = pf.FooterDistance;
  }
  box->MaxHeight = box->Height();
  // The page painter lays the header or footer out again for each page it paints, so the
  // paragraphs' lines are not held here.
  ReleaseChildBoxes(*box);
}

void ClearHeaderFooter(TPage& page) {
  for (TBox* box : {page.HeaderBox, page.FooterBox}) {
    if (!box) continue;
    page.Children.erase(std::remove(page.Children.begin(), page.Children.end(), box), page.Children.end());
    ReleaseBox(box);
  }
  page.HeaderBox = page.FooterBox = nullptr;
  page.HeaderField = page.FooterField = nullptr;
}

// --- the shape-wrap loop ---

// Whether the line holding the position lies on the page.
bool IsPlacedOnPage(TDoc& doc, const TDocPos& pos, const TPage& page) {
  if (pos.Par < 0 || pos.Par >= doc.ParagraphCount()) return false;
  for (const TLine* line : doc.Paragraph(pos.Par).Lines)
    if (pos.Offset >= line->Start && pos.Offset < line->Start + std::max(line->Count, 1))
      return line->Box && line->Box->Root == &page;
  return false;
}

bool IsPlaced(TDoc& doc, const TDocPos& pos) {
  if (pos.Par < 0 || pos.Par >= doc.ParagraphCount()) return false;
  for (const TLine* line : doc.Paragraph(pos.Par).Lines)
    if (pos.Offset >= line->Start && pos.Offset < line->Start + std::max(line->Count, 1)) return line->Box != nullptr;
  return false;
}

void RestoreKeepingShapes(TPage& page, int32_t snapshot) {
  page.Flags |= BoxFlag::KeepShapes;
  while (page.SnapshotDepth() > snapshot + 1) page.DropSnapshot();
  page.RestoreSnapshot();
  page.Flags &= ~BoxFlag::KeepShapes;
}

void FillPageAroundShapes(TDocLayout& layout, TPage& page) {
  TDoc& doc = layout.Doc;
  page.PushSnapshot();
  const int32_t snapshot = page.SnapshotDepth() - 1;
  layout.ShapesFrozen = false;
  int32_t rounds = 0;
  const TPlacedShape* noted = nullptr;
  TPlacedShape lastNoted{};
  bool movedOn = false;
  for (;;) {
    const int32_t r = FillPageBand(layout, page);
    if (r == 2) {
      // A shape was placed: lay the page out again from its start, flowing around it.
      ++rounds;
      if (!page.Shapes.empty()) {
        lastNoted = page.Shapes.back();
        noted = &lastNoted;
        page.WrapShapes.push_back(lastNoted.Shape);
      }
      // A shape that keeps asking for another round does not hold the page up forever.
      if (rounds >= layout.MaxShapeRounds) layout.ShapesFrozen = true;
      RestoreKeepingShapes(page, snapshot);
      continue;
    }
    if (r == 0) continue;
    // The text pushed the anchor of the last shape off the page: the page ends before the
    // anchor, without the shape, which the next page places with its anchor. Once per page.
    if (noted && !movedOn && !layout.ShapesFrozen && !IsPlacedOnPage(doc, noted->Anchor, page)) {
      movedOn = true;
      TDocPos end = noted->Anchor;
      if (end.Offset == 0 && end.Par > 0) end = {end.Par - 1, doc.Paragraph(end.Par - 1).Length};
      layout.LayoutEnd = end;
      layout.HasLayoutEnd = true;
      RestoreKeepingShapes(page, snapshot);
      std::erase_if(page.Shapes, [&](const TPlacedShape& s) { return s.Area != BoxArea::HeaderFooter && !IsPlaced(doc, s.Anchor); });
      continue;
    }
    break;
  }
  while (page.SnapshotDepth() > snapshot) page.DropSnapshot();
  layout.LastShapeRounds = rounds;
  layout.ShapesFrozen = false;
  layout.HasLayoutEnd = false;
  page.WrapShapes.clear();
}

bool PageHoldsContent(const TPage& page) { return page.FindFirstLine({BoxArea::Body, BoxArea::Footnotes, BoxArea::Endnotes}) != nullptr; }

bool IsPaginationAtEnd(const TDocLayout& layout) {
  if (!IsMainTextPlaced(layout)) return false;
  const TPage* last = layout.Pages.empty() ? nullptr : layout.Pages.back();
  return !last || !last->HasPendingNotes();
}

void SetPageFrame(TDocLayout& layout, TPage& page) {
  TDoc& doc = layout.Doc;
  if (PrintLayout(doc) && page.Section) {
    const TPageFormat& pf = page.Section->PageFormat;
    if (layout.HideWhiteSpace) {
      // The body keeps its height, so the text breaks into pages where it does on paper.
      page.Bounds = {0, 0, pf.PageWidth, std::max(1, pf.PageHeight - pf.TopMargin - pf.BottomMargin)};
      page.Insets = {};
      return;
    }
    page.Bounds = {0, 0, pf.PageWidth, pf.PageHeight};
    page.Insets = {0, pf.TopMargin, 0, pf.BottomMargin};
    return;
  }
  const int32_t textWidth = page.Section ? page.Section->PageFormat.TextWidth : 9360;
  const bool shapes = layout.Shapes && layout.Shapes->HasShapes();
  page.Bounds = {0, 0, textWidth + 2 * kDraftTextMargin, shapes ? kDraftShapesPageHeight : kDraftPageHeight};
  page.Insets = {};
}

}  // namespace

TLine* FindLastBodyLine(const TDocLayout& layout) {
  for (auto it = layout.Pages.rbegin(); it != layout.Pages.rend(); ++it)
    if (TLine* line = (*it)->FindLastLine({BoxArea::Body})) return line;
  return nullptr;
}

bool IsMainTextPlaced(const TDocLayout& layout) {
  const TLine* line = FindLastBodyLine(layout);
  if (!line || !line->Par || !EndsParagraph(*line)) return false;
  // Text hidden under a collapsed heading to the end is placed as far as pages go.
  return LastPlacedParagraph(layout.Doc, *line) == LastMainParagraph(layout.Doc);
}

int32_t FillPageBand(TDocLayout& layout, TPage& page) {
  page.PushSnapshot();
  const int32_t snapshot = page.SnapshotDepth() - 1;
  TBandOutcome outcome = LayoutSectionBand(layout, page, kUnlimitedHeight);
  const TSection* section = outcome.Section;
  if (outcome.Result == 0 && PrintLayout(layout.Doc) && section && section->Columns.ColumnCount > 1) {
    // Balance the columns: the smallest band height that still holds the section's end.
    TBox* band = LastBand(page);
    int32_t lo = 1;
    int32_t hi = band ? band->Height() : 1;
    layout.Balancing = true;
    for (;;) {
      const int32_t mid = (lo + hi) / 2;
      if (mid <= 0 || mid == hi) break;
      page.RestoreSnapshot();
      if (LayoutSectionBand(layout, page, mid).Result == 0)
        hi = mid;
      else
        lo = mid + 1;
    }
    layout.Balancing = false;
    page.RestoreSnapshot();
    outcome = LayoutSectionBand(layout, page, hi);
  }
  if (outcome.Result != 2) {
    TBox* band = LastBand(page);
    if (band && band->IsEmpty()) {
      page.RestoreSnapshot();
    } else if (band) {
      FinishBand(layout, page, *band, outcome.Section, outcome.Result);
    }
  }
  page.DropSnapshotAt(snapshot);
  return outcome.Result;
}

struct TEditedHeaderFooterGuard::TSaved {
  const TField* Field = nullptr;
  std::vector<std::pair<int32_t, TParLayoutState>> Pars;
};

TEditedHeaderFooterGuard::TEditedHeaderFooterGuard(TDocLayout& layout) : Layout(layout) {
  const TField* field = layout.EditedHeaderFooter;
  if (!field) return;
  TDoc& doc = layout.Doc;
  const int32_t first = field->Range.Start.Par;
  const int32_t last = field->Range.End.Par;
  if (first < 0 || last >= doc.ParagraphCount() || first > last) return;
  Saved = std::make_unique<TSaved>();
  Saved->Field = field;
  for (int32_t p = first; p <= last; ++p) Saved->Pars.emplace_back(p, doc.Paragraph(p).SaveLayoutState());
  // Laying out the pages' headers meanwhile must not find an edited copy to keep.
  layout.EditedHeaderFooter = nullptr;
}

TEditedHeaderFooterGuard::~TEditedHeaderFooterGuard() {
  if (!Saved) return;
  TDoc& doc = Layout.Doc;
  bool textBack = false;
  for (auto& [p, state] : Saved->Pars) {
    if (p >= doc.ParagraphCount()) continue;
    TPar& par = doc.Paragraph(p);
    textBack = textBack || par.Text.Size() != state.Text.Size() ||
               (state.Text.Size() > 0 && std::memcmp(par.Text.Data(), state.Text.Data(), state.Text.Size()) != 0);
    par.RestoreLayoutState(std::move(state));
  }
  Layout.EditedHeaderFooter = Saved->Field;
  // Field results of other pages came and went meanwhile: the marks take the edited text's
  // positions again.
  if (textBack) {
    RangeBook(doc).Request(Saved->Pars.front().first, Saved->Pars.back().first);
    UpdateRangeObjects(doc);
  }
}

bool PlaceEditedHeaderFooter(TDocLayout& layout) {
  const TField* field = layout.EditedHeaderFooter;
  TPage* page = field ? layout.Page(layout.EditedHeaderFooterPage) : nullptr;
  if (!page) return false;
  TBox* box = page->HeaderField == field ? page->HeaderBox : page->FooterField == field ? page->FooterBox : nullptr;
  if (!box) return false;
  TDoc& doc = layout.Doc;
  TDocRange range = field->Range;
  if (range.Start.Par < 0 || range.End.Par >= doc.ParagraphCount() || range.Start.Par > range.End.Par) return false;
  const TPar& first = doc.Paragraph(range.Start.Par);
  const TBox* standing = !first.Lines.empty() && first.Lines.front() ? first.Lines.front()->Box : nullptr;
  if (standing && (standing == box || standing->HasAncestor(box)))
    return true;  // it stands there already
  // The box keeps the size pagination gave it; only its content is laid out again.
  ReleaseChildBoxes(*box);
  const TRect bounds = box->Bounds;
  const int32_t maxHeight = box->MaxHeight;
  PrepareHeaderFooterForPage(layout, range, page->PageIndex);
  box->Bounds.Bottom = box->Bounds.Top;
  box->MaxHeight = kUnlimitedHeight;
  LayoutBox(layout, *box, range);
  box->Bounds = bounds;
  box->MaxHeight = maxHeight;
  if (box->Has(BoxFlag::Footer))
    box->StackBottom();
  else
    box->StackTop();
  page->UpdateDeviceRects();
  return true;
}

void LayoutPageHeaderFooter(TDocLayout& layout, TPage& page) {
  TDoc& doc = layout.Doc;
  const TLine* last = FindLastBodyLine(layout);
  TSection* section = nullptr;
  if (!last) {
    section = doc.GetSectionOfParagraph(0);
  } else {
    const int32_t p = LastPlacedParagraph(doc, *last);
    const bool next = EndsParagraph(*last) && p < LastMainParagraph(doc);
    section = doc.GetSectionOfParagraph(next ? p + 1 : p);
  }
  if (!section) return;
  const bool firstPage = section->PageFormat.DifferentFirstPage && !FirstParagraphPlaced(doc, *section);
  LayoutHeaderFooterSlot(layout, page, *section, false, firstPage);
  LayoutHeaderFooterSlot(layout, page, *section, true, firstPage);
}

void Paginate(TDoc& doc, int32_t from, int32_t to) {
  TDocLayout& layout = DocLayout(doc);
  const TEditedHeaderFooterGuard edited(layout);
  // Notes are laid out from their objects' ranges, which follow the marks lazily: an edit
  // that moved paragraphs (a table repair after loading, say) leaves them stale until now.
  UpdateRangeObjects(doc);
  doc.BeginGuardedOperation();
  doc.UpdateSectionBounds();
  // Notes and header/footer containers are placed by their ranges: after an edit that moved
  // their marks (an Undo among them) the ranges are read again first.
  if (RangeBook(doc).Dirty) UpdateRangeObjects(doc);
  from = std::clamp(from, 0, layout.PageCount());
  layout.ReleasePagesFrom(from);
  layout.Complete = false;
  layout.Stalled = false;
  if (doc.MainParagraphCount() <= 0) {
    // No main text (a document being built): nothing to lay out.
    layout.Complete = true;
    doc.EndGuardedOperation();
    return;
  }
  int32_t pagesWithoutContent = 0;
  for (;;) {
    if (IsPaginationAtEnd(layout)) {
      layout.Complete = true;
      if (PrintLayout(doc)) layout.CompletePageCount = layout.PageCount();
      break;
    }
    if (layout.PageCount() > to) break;
    const TPage* previous = layout.Pages.empty() ? nullptr : layout.Pages.back();
    TPage* page = NewPage(&doc);
    page->PageIndex = layout.PageCount();
    if (previous) {
      page->PendingFootnotes = previous->PendingFootnotes ? previous->PendingFootnotes->Clone() : nullptr;
      page->PendingEndnotes = previous->PendingEndnotes ? previous->PendingEndnotes->Clone() : nullptr;
      page->NextFootnoteNumber = previous->NextFootnoteNumber;
      page->NextEndnoteNumber = previous->NextEndnoteNumber;
    }
    layout.Pages.push_back(page);

    const TLine* last = FindLastBodyLine(layout);
    if (!last) {
      page->Section = doc.GetPageFormatSection(0);
    } else {
      const int32_t p = LastPlacedParagraph(doc, *last);
      const bool next = SectionEndedBy(doc, last) && !(previous && previous->HasPendingNotes()) && p < LastMainParagraph(doc);
      page->Section = doc.GetPageFormatSection(next ? p + 1 : p);
    }
    SetPageFrame(layout, *page);
    if (PrintLayout(doc) && !doc.ModeFlag(kNoHeadersFooters) && !layout.HideWhiteSpace) LayoutPageHeaderFooter(layout, *page);

    if (layout.Shapes && layout.Shapes->HasShapes()) {
      FillPageAroundShapes(layout, *page);
    } else {
      while (FillPageBand(layout, *page) == 0) {
      }
    }
    StackPage(*page);
    if (!LastBand(*page)) ClearHeaderFooter(*page);
    page->UpdateDeviceRects();

    // Content that can never be placed must not add pages for ever: a blank page may stand
    // (an odd- or even-page break), but two in a row mean nothing moves any more.
    pagesWithoutContent = PageHoldsContent(*page) ? 0 : pagesWithoutContent + 1;
    if (pagesWithoutContent >= 2) {
      layout.ReleasePagesFrom(layout.PageCount() - pagesWithoutContent);
      layout.Complete = true;
      layout.Stalled = true;
      break;
    }
  }
  doc.EndGuardedOperation();
}

void PaginateToEnd(TDoc& doc) {
  TDocLayout& layout = DocLayout(doc);
  if (!layout.Complete) Paginate(doc, layout.PageCount(), 0x7FFFFFFF);
}

}  // namespace qlx
