/*
 * Changes page setup, columns, headers and footers, and note options section by section, and
 * merges or deletes whole sections. A request is a sparse format in which an undefined field means
 * keep; it is merged with each section's present values, and the result goes into an operation
 * object that is run through Execute, but only when something differs. Merging and deleting work
 * on the text as well, because a section ends at a break character, so they refresh the section
 * bounds before reading paragraph numbers from them. The same functions are reached through
 * registered operation codes and through the provider object that a dialog's scope uses.
 */
#include "engine/operations/formatting/SectionOperations.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/sections/SectionFormatting.h"
#include "engine/operations/formatting/DocumentSettingsOperations.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/undo/InPlaceEdits.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationModes.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/undo/SubOperation.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/text/TextEditing.h"

#include <algorithm>

namespace qlx {

namespace {

// Twips, an eighth of an inch. It limits margins that are requested without the complete set of
// extent and both margins.
constexpr int32_t kMinTextExtent = 180;
constexpr uint8_t kUndoFormatSections = 41;
constexpr uint8_t kUndoNotes = 59;  // "footnotes/endnotes"

// The undefined marker stands for "not asked for", so zero is a real request, such as a margin of
// 0.
bool Given32(int32_t v) { return v != kUndefined32; }
bool Given8(int8_t v) { return v != kUndefined8; }

// One direction of the page: a given extent and margins, keeping at least 180 twips of text.
void ApplyExtent(int32_t& extent, int32_t& low, int32_t& high, int32_t reqExtent, int32_t reqLow, int32_t reqHigh) {
  // A complete set replaces the old values as it stands, with no clamping, since no old value is
  // left for it to clash with.
  if (Given32(reqExtent) && Given32(reqLow) && Given32(reqHigh)) {
    extent = reqExtent;
    low = reqLow;
    high = reqHigh;
    return;
  }
  if (Given32(reqExtent)) extent = reqExtent;
  // The low margin is limited against the high one still in force, and the high one below against
  // the low one just set, so the order matters when both are given. With an extent of 12240 and a
  // high margin of 1800, a requested low margin of 11000 becomes 12240 - 1800 - 180 = 10260. The
  // outer max yields 0 where the page has no room at all.
  if (Given32(reqLow)) low = std::max(0, std::min(reqLow, extent - high - kMinTextExtent));
  if (Given32(reqHigh)) high = std::max(0, std::min(reqHigh, extent - low - kMinTextExtent));
}

// Works on a copy of the section's format and returns it, so the caller can compare the result
// with the original before anything changes. The extents are merged first because the header and
// footer limits depend on the resulting height.
TPageFormat MergePageRequest(TPageFormat f, const TPageFormat& r) {
  ApplyExtent(f.PageWidth, f.LeftMargin, f.RightMargin, r.PageWidth, r.LeftMargin, r.RightMargin);
  ApplyExtent(f.PageHeight, f.TopMargin, f.BottomMargin, r.PageHeight, r.TopMargin, r.BottomMargin);
  // Header and footer distances may take at most 40 percent of the page height: 15840 gives 6336.
  // The product is formed in 64 bits so that a large height cannot overflow.
  const int32_t distanceLimit = static_cast<int32_t>(static_cast<int64_t>(f.PageHeight) * 40 / 100);
  if (Given32(r.HeaderDistance)) f.HeaderDistance = std::min(r.HeaderDistance, distanceLimit);
  if (Given32(r.FooterDistance)) f.FooterDistance = std::min(r.FooterDistance, distanceLimit);
  if (Given8(r.MirrorMargins)) f.MirrorMargins = r.MirrorMargins;
  if (Given8(r.FacingPages)) f.FacingPages = r.FacingPages;
  if (Given8(r.DifferentFirstPage)) f.DifferentFirstPage = r.DifferentFirstPage;
  if (Given8(r.EndnotesNotAtSectionEnd)) f.EndnotesNotAtSectionEnd = r.EndnotesNotAtSectionEnd;
  if (Given32(r.LineNumberingCountBy)) f.LineNumberingCountBy = r.LineNumberingCountBy;
  if (Given32(r.LineNumberingDistance)) f.LineNumberingDistance = r.LineNumberingDistance;
  if (Given32(r.LineNumberingStart)) f.LineNumberingStart = r.LineNumberingStart;
  if (Given8(r.LineNumberingRestart)) f.LineNumberingRestart = r.LineNumberingRestart;
  if (Given8(r.Landscape)) {
    f.Landscape = r.Landscape;
    if (!Given32(r.PageWidth) || !Given32(r.PageHeight)) {
      // The page turns only if its shape contradicts the requested orientation: 12240 by 15840
      // asked to be landscape becomes 15840 by 12240, while a square page stays as it is. Where
      // the request gives both extents, they are trusted to suit the orientation and this step is
      // passed over.
      const bool contradicts = f.Landscape ? f.PageWidth < f.PageHeight : f.PageHeight < f.PageWidth;
      if (contradicts) {
        // The page turns: its extents and the margins that go with them.
        std::swap(f.PageWidth, f.PageHeight);
      }
      ClampPageFormat(f);
    }
  }
  return f;
}

// The column count decides the base. With a count, the request's block is taken whole, spacing and
// widths included; without one, the section's own block is the base and only the equal-columns
// setting, the separator line and the break kind of the request are looked at.
TSectColumns MergeColumnRequest(TDoc& doc, const TSection& section, const TSectColumns& r) {
  const bool countGiven = Given32(r.ColumnCount);
  TSectColumns c = countGiven ? r : section.Columns;
  const bool sectionEqual = section.Columns.EqualColumns != 0;
  // The text width comes from the section that governs the page format at this section's first
  // paragraph, which need not be this section; its own format serves only when none is found.
  const int32_t textWidth = [&] {
    const TSection* governing = doc.GetPageFormatSection(section.FirstPar);
    const TPageFormat& pf = (governing ? *governing : section).PageFormat;
    return pf.PageWidth - pf.LeftMargin - pf.RightMargin;
  }();
  if (!Given32(r.EqualColumns)) {
    c.EqualColumns = section.Columns.EqualColumns;
  } else if (r.EqualColumns == kEvenOutColumns) {
    // The even-out request depends on the present state. Columns that are not yet equal, or a
    // count below two, get equal widths written out with the flag at 0; two or more columns in a
    // section already marked equal keep the flag at 1.
    if (c.ColumnCount < 2 || !sectionEqual) {
      c.EqualColumns = 0;
      FillEqualColumnWidths(c, textWidth);
    } else {
      c.EqualColumns = 1;
    }
  } else {
    c.EqualColumns = r.EqualColumns;
    // Turning equal columns off without a new count needs explicit widths to start from, so the
    // equal ones are written out. A request with a count brings its own widths, and a section that
    // was already unequal keeps those it has.
    if (c.EqualColumns == 0 && !countGiven && sectionEqual) FillEqualColumnWidths(c, textWidth);
  }
  c.SeparatorLine = Given32(r.SeparatorLine) ? r.SeparatorLine : section.Columns.SeparatorLine;
  // Only the low byte is compared with the keep marker, so higher bits in the request do not hide
  // it.
  if ((r.BreakKind & 0xFF) == kKeepBreakKind || !Given32(r.BreakKind)) c.BreakKind = section.Columns.BreakKind;
  return c;
}

// Compares the fields that MergePageRequest can set. A field added to the merge has to be added
// here too, or a request that changes only that field would be dropped as no change.
bool SamePageSettings(const TPageFormat& a, const TPageFormat& b) {
  return a.PageWidth == b.PageWidth && a.PageHeight == b.PageHeight && a.Landscape == b.Landscape &&
         a.LeftMargin == b.LeftMargin && a.RightMargin == b.RightMargin && a.TopMargin == b.TopMargin &&
         a.BottomMargin == b.BottomMargin && a.HeaderDistance == b.HeaderDistance &&
         a.FooterDistance == b.FooterDistance && a.MirrorMargins == b.MirrorMargins && a.FacingPages == b.FacingPages &&
         a.DifferentFirstPage == b.DifferentFirstPage && a.EndnotesNotAtSectionEnd == b.EndnotesNotAtSectionEnd &&
         a.LineNumberingCountBy == b.LineNumberingCountBy && a.LineNumberingDistance == b.LineNumberingDistance &&
         a.LineNumberingStart == b.LineNumberingStart && a.LineNumberingRestart == b.LineNumberingRestart;
}

bool SameNoteOptions(const TNoteOptions& a, const TNoteOptions& b) {
  return a.Position == b.Position && a.NumberFormat == b.NumberFormat && a.Start == b.Start && a.Restart == b.Restart;
}

// The reference marks of a note class and the number marks of its story take the format.
void FormatNoteMarks(TDoc& doc, uint8_t noteKind, const TCharFormat& format) {
  // The range objects are brought up to date first, since their positions are used directly as the
  // ranges to format.
  UpdateRangeObjects(doc);
  const TStory story = noteKind == kFootnote ? TStory::Footnotes : TStory::Endnotes;
  std::vector<TDocRange> ranges;
  for (const auto& f : doc.RangeObjects()) {
    // A reference mark stands in the text and is told apart by the kind of the note it links to; a
    // note's own mark is told apart by the story its paragraph lies in. Unlinked references and
    // empty ranges are left out.
    const bool reference = f->Kind == TRangeKind::NoteReference && f->Linked() && f->Linked()->NoteKind == noteKind;
    const bool number = f->Kind == TRangeKind::NoteOwnMark && doc.GetStoryOfParagraph(f->Range.Start.Par) == story;
    if ((reference || number) && ComparePos(f->Range.Start, f->Range.End) < 0) ranges.push_back(f->Range);
  }
  if (!ranges.empty()) FormatFontInRanges(doc, ranges, format, 0);
}

// ---- the provider that applying a dialog's scope calls ----

class TSectionEditingProvider final : public ISectionEditing {
 public:
  void BeginOperation(TDoc& doc, TSectionApplyMode mode) override {
    qlx::BeginOperation(doc, mode == TSectionApplyMode::Notes ? kUndoNotes : kUndoFormatSections);
  }

  // Answers whether the operation recorded anything. With a window, the post actions are applied
  // before the commit to the undo history; without one, the recorded operation is released on
  // return instead of committed, and the outer post actions are reset, yet the answer is still
  // true.
  bool EndOperation(TDoc& doc) override {
    std::unique_ptr<TOperation> op = qlx::EndOperation(doc);
    const bool recorded = op && !op->IsEmpty();
    TUndoHistory& h = History(doc);
    if (recorded && h.HasWindow) {
      ApplyPostActions(doc);
      CommitOperation(doc, std::move(op));
    } else if (recorded) {
      doc.OuterPostActions.Clear();
      TakeInPlaceEdit(doc.OuterPostActions);
    }
    return recorded;
  }

  void SplitTableBeforeCaretRow(TDoc& doc) override {
    // A section break cannot stand inside a table: the caret moves to the table's start,
    // where the break goes.
    TDocRange r{doc.Caret, doc.Caret};
    MoveRangeOutOfTables(doc, r);
    doc.Caret = r.Start;
  }

  // Widens each end that lies in a table to the table's edge; an end outside tables stays put.
  // With a table in paragraphs 5 to 9, a range from 7 to 8 becomes {5, 0} to {10, 0}. Neighbouring
  // paragraphs with a table level count as one table, so tables that touch are crossed together.
  void MoveRangeOutOfTables(TDoc& doc, TDocRange& range) override {
    const auto tableStart = [&](int32_t par) {
      while (par > 0 && GetParFormatField(doc.Paragraph(par - 1).Format, TParProp::TableLevel) > 0) --par;
      return par;
    };
    const auto tableEnd = [&](int32_t par) {
      const int32_t last = doc.MainParagraphCount() - 1;
      while (par < last && GetParFormatField(doc.Paragraph(par + 1).Format, TParProp::TableLevel) > 0) ++par;
      return par;
    };
    if (InTable(doc, range.Start.Par)) range.Start = TDocPos{tableStart(range.Start.Par), 0};
    if (InTable(doc, range.End.Par)) {
      const int32_t last = tableEnd(range.End.Par);
      // The end is the start of the paragraph after the table, held to the last main paragraph so
      // that it stays inside the main text.
      range.End = TDocPos{std::min(last + 1, doc.MainParagraphCount() - 1), 0};
    }
  }

  // Answers the index of the paragraph that follows the new break, or -1 when the position is
  // outside the main text or nothing was inserted.
  int32_t InsertSectionBreak(TDoc& doc, const TDocPos& at) override {
    if (at.Par < 0 || at.Par >= doc.MainParagraphCount()) return -1;
    const int32_t before = doc.ParagraphCount();
    const String breakText{u'\x0C', u'\0', static_cast<char16_t>(SectionBreak::NewPage)};
    InsertPlainText(doc, breakText, at, 0);
    // The insertion's success is read from the paragraph count: a break ends its paragraph, so the
    // count must have grown.
    return doc.ParagraphCount() > before ? at.Par + 1 : -1;
  }

  void ChangePageSettings(TDoc& doc, const TPageFormat& format, const TDocRange& range) override {
    qlx::ChangePageSettings(doc, format, range);
  }

  void ChangeSectionBreak(TDoc& doc, int32_t paragraph, int32_t kind) override {
    TSectionBreakArgs a;
    a.Par = paragraph;
    a.Kind = static_cast<uint8_t>(kind);
    qlx::ChangeSectionBreak(doc, a);
  }

  void FormatSections(TDoc& doc, const TSectColumns& columns, const TDocRange& range) override {
    qlx::FormatSections(doc, range, columns);
  }

  void FormatNotes(TDoc& doc, const TNoteFormatting& notes, const TDocRange& range) override {
    qlx::FormatNotes(doc, range, notes.Footnotes, notes.Endnotes, notes.FootnoteReference, notes.EndnoteReference);
  }

 private:
  static bool InTable(TDoc& doc, int32_t par) {
    return par >= 0 && par < doc.ParagraphCount() && GetParFormatField(doc.Paragraph(par).Format, TParProp::TableLevel) > 0;
  }
};

TSectionEditingProvider& Provider() {
  // A function-local static lives until the program ends, so the pointer handed out at
  // registration stays valid.
  static TSectionEditingProvider provider;
  return provider;
}

}  // namespace

TPageFormat KeepAllPageRequest() {
  TPageFormat f;
  MakePageFormatUndefined(f);
  return f;
}

// The undefined count makes MergeColumnRequest start from the section's own columns, so the zeroed
// column geometry here is not read.
TSectColumns KeepAllColumnsRequest() {
  TSectColumns c{};
  c.BreakKind = kKeepBreakKind;
  c.ColumnCount = kUndefined32;
  c.EqualColumns = kUndefined32;
  c.ColumnSpacing = kUndefined32;
  c.SeparatorLine = kUndefined32;
  return c;
}

// Writes out X, width and gap for each column. A text width of 9360 with 2 columns and spacing 720
// gives (9360 - 720) / 2 = 4320, at X 0 and 5040; the division drops any remainder, and the last
// column has no gap.
void FillEqualColumnWidths(TSectColumns& columns, int32_t textWidth) {
  const int32_t n = std::clamp(columns.ColumnCount, 1, kMaxSectionColumns);
  const int32_t spacing = std::max(0, columns.ColumnSpacing);
  const int32_t width = std::max(0, (textWidth - spacing * (n - 1)) / n);
  int32_t x = 0;
  for (int32_t i = 0; i < kMaxSectionColumns; ++i) {
    TColumnGeometry& col = columns.Columns[static_cast<std::size_t>(i)];
    // Slots beyond the count are reset as well, so no geometry of an earlier, larger count stays
    // behind.
    col = TColumnGeometry{};
    if (i >= n) continue;
    col.X = x;
    col.Width = width;
    col.Gap = i + 1 < n ? spacing : 0;
    x += width + col.Gap;
  }
}

void ChangePageSettings(TDoc& doc, const TPageFormat& request, const TDocRange& range) {
  auto op = std::make_unique<TChangePageParamsOperation>(doc);
  const std::vector<TSection*> inRange = doc.GetSectionsInRange(range);
  // Mirror margins and different odd and even pages hold for the whole document (the files
  // keep them once): the sections outside the range take these two as well.
  TPageFormat documentWide = KeepAllPageRequest();
  documentWide.MirrorMargins = request.MirrorMargins;
  documentWide.FacingPages = request.FacingPages;
  for (TSection* s : doc.SectionsInOrder()) {
    const bool inside = std::find(inRange.begin(), inRange.end(), s) != inRange.end();
    const TPageFormat merged = MergePageRequest(s->PageFormat, inside ? request : documentWide);
    // Unchanged sections are left out, and Sections and Formats grow together, so entry i of one
    // belongs to entry i of the other. If none remains, no operation is run.
    if (SamePageSettings(merged, s->PageFormat)) continue;
    op->Sections.push_back(doc.HandleOf(s));
    op->Formats.push_back(merged);
  }
  if (op->Sections.empty()) return;
  Execute(std::move(op));
  KeepCaretAfterStep(doc, true);
}

void FormatSections(TDoc& doc, const TDocRange& range, const TSectColumns& request) {
  auto op = std::make_unique<TFormatSectOperation>(doc);
  bool changes = false;
  for (TSection* s : doc.GetSectionsInRange(range)) {
    const TSectColumns block = MergeColumnRequest(doc, *s, request);
    // Unlike the page settings, every section of the range is put into the operation, changed or
    // not; a single difference is enough to run it.
    changes = changes || !SectColumnsEqual(block, s->Columns);
    op->Sections.push_back(doc.HandleOf(s));
    op->Columns.push_back(block);
  }
  if (!changes) return;
  Execute(std::move(op));
  KeepCaretAfterStep(doc, true);
}

void SetSectionHeadersFooters(TDoc& doc, TObjHandle section, const std::array<int32_t, kHeaderFooterSlotCount>& slots) {
  const TSection* s = doc.SectionOf(section);
  if (!s || s->HeaderFooter == slots) return;
  auto op = std::make_unique<TChangeSectHeadersOperation>(doc);
  op->Section = section;
  op->HeaderFooter = slots;
  Execute(std::move(op));
}

void FormatNotes(TDoc& doc, const TDocRange& range, const TNoteOptions& footnotes, const TNoteOptions& endnotes,
                 const TCharFormat& footnoteReference, const TCharFormat& endnoteReference) {
  // The marks already in the text are formatted only when the reference format differs from the
  // document's, which has to be tested before the operation below is executed with the new
  // formats.
  if (!CharFormatsEqual(footnoteReference, doc.FootnoteReferenceFormat))
    FormatNoteMarks(doc, kFootnote, footnoteReference);
  if (!CharFormatsEqual(endnoteReference, doc.EndnoteReferenceFormat)) FormatNoteMarks(doc, kEndnote, endnoteReference);
  auto op = std::make_unique<TFormatNotesOperation>(doc);
  op->FirstPar = range.Start.Par;
  op->LastPar = range.End.Par;
  bool changes = !CharFormatsEqual(footnoteReference, doc.FootnoteReferenceFormat) ||
                 !CharFormatsEqual(endnoteReference, doc.EndnoteReferenceFormat);
  for (TSection* s : doc.SectionsInOrder()) {
    // The operation receives a paragraph span and no section handles, so its entries are tied to
    // sections by document order and this overlap test. Both ends count: a section of paragraphs
    // 10 to 20 is included for a span of 5 to 10, but not for 5 to 9.
    if (s->LastPar < op->FirstPar || s->FirstPar > op->LastPar) continue;
    op->Footnotes.push_back(footnotes);
    op->Endnotes.push_back(endnotes);
    changes = changes || !SameNoteOptions(s->Footnotes, footnotes) || !SameNoteOptions(s->Endnotes, endnotes);
  }
  op->FootnoteReference = footnoteReference;
  op->EndnoteReference = endnoteReference;
  if (!changes) return;
  Execute(std::move(op));
  KeepCaretAfterStep(doc, true);
}

// The formatting assignment comes first, while both sections still exist; only then is the break
// between them removed. An unknown handle, or the same section twice, changes nothing.
void MergeSections(TDoc& doc, TObjHandle target, TObjHandle source) {
  doc.UpdateSectionBounds();
  const TSection* t = doc.SectionOf(target);
  const TSection* s = doc.SectionOf(source);
  if (!t || !s || t == s) return;
  auto assign = std::make_unique<TAssignSectOperation>(doc);
  assign->Target = target;
  assign->Source = source;
  Execute(std::move(assign));
  // The break of the earlier section goes: a paragraph mark takes its place, and the break,
  // which then starts a paragraph of its own, is deleted with it.
  doc.UpdateSectionBounds();
  const TSection* earlier = t->FirstPar < s->FirstPar ? t : s;
  const int32_t breakPar = earlier->LastPar;
  // Without a break at the end of the earlier section there is nothing to remove, and the merge
  // ends with the assignment.
  if (breakPar >= doc.MainParagraphCount() - 1 || doc.Paragraph(breakPar).GetSectionBreak() == kNoObject) return;
  // Covers both the insertion and the deletion, which together make one change; the flag has to be
  // popped on every path added between them.
  doc.PushModeFlagOn(EditMode::TableNormalizationSuspended);
  // The break is the last character of its paragraph. If paragraph 12 holds "abc" and the break,
  // its length is 4 and the mark goes to {12, 3}; the break then stands alone in paragraph 13,
  // where the deletion takes characters 0 to 1.
  const TDocPos markAt{breakPar, doc.Paragraph(breakPar).Length - 1};
  UpdateInsertionFormat(doc, markAt, true);
  InsertPlainText(doc, u"\r", markAt, 0);
  DeleteText(doc, nullptr, TDocPos{breakPar + 1, 0}, TDocPos{breakPar + 1, 1}, DeleteFlag::KeepNotes);
  doc.PopModeFlag();
}

namespace {

// The section keeps its break kind and takes the rest of the other's formatting.
void GiveSectionFormatting(TDoc& doc, TSection& to, const TSectFormatting& formatting) {
  auto op = std::make_unique<TExchangeSectFormattingOperation>(doc);
  op->Section = doc.HandleOf(&to);
  op->Held = formatting;
  op->Held.Columns.BreakKind = to.Columns.BreakKind;
  Execute(std::move(op));
}

}  // namespace

// Answers false without touching the text when the section is unknown or the only one, as a
// document keeps at least one. Otherwise true means that the text was deleted and no part of it
// refused.
bool DeleteSection(TDoc& doc, TObjHandle section) {
  doc.UpdateSectionBounds();
  const std::vector<TSection*> all = doc.SectionsInOrder();
  TSection* s = doc.SectionOf(section);
  if (all.size() < 2 || !s || std::find(all.begin(), all.end(), s) == all.end()) return false;
  bool refused = false;
  if (s != all.back()) {
    const TDocPos start{s->FirstPar, 0};
    // Ends at the start of the next section, so the section's own break goes with its text.
    const bool deleted = DeleteText(doc, nullptr, start, TDocPos{s->LastPar + 1, 0}, 0, &refused);
    doc.Caret = start;
    return deleted && !refused;
  }
  TSection& previous = *all[all.size() - 2];
  // Copied before the first exchange overwrites it. The last section has no following section to
  // run up to, so the deletion takes the previous section's break instead; swapping the formatting
  // first lets the text that remains keep the look of the previous section.
  const TSectFormatting previousFormatting = GetSectFormatting(previous);
  GiveSectionFormatting(doc, previous, GetSectFormatting(*s));
  GiveSectionFormatting(doc, *s, previousFormatting);
  doc.UpdateSectionBounds();
  const int32_t previousEnd = previous.LastPar;
  // From the previous section's break up to, but not including, the final paragraph mark. If
  // paragraph 12 has length 4 and the last paragraph, 20, has length 6, the deletion runs from
  // {12, 3} to {20, 5}, and the text before the break joins the final mark.
  const TDocPos start{previousEnd, std::max(0, doc.Paragraph(previousEnd).Length - 1)};
  const int32_t last = s->LastPar;
  const TDocPos end{last, std::max(0, doc.Paragraph(last).Length - 1)};
  // The exchange settled the formatting and the headers and footers: the deletion's own
  // rules for them would undo it where the previous section is the first.
  const bool deleted = DeleteText(doc, nullptr, start, end, DeleteFlag::KeepSections, &refused);
  doc.Caret = start;
  return deleted && !refused;
}

// Has to run before these operation codes are dispatched or a dialog's scope is applied. The
// handlers only unpack their arguments, so both routes end in the same functions.
void RegisterSectionOperations() {
  SetSectionEditing(&Provider());
  RegisterOperation<TPageSettingsArgs>(OpCode::ChangePageSettings, [](TDoc& doc, const TPageSettingsArgs& a) {
    ChangePageSettings(doc, a.Request, a.Range);
  });
  RegisterOperation<TFormatSectionsArgs>(OpCode::FormatSections, [](TDoc& doc, const TFormatSectionsArgs& a) {
    FormatSections(doc, a.Range, a.Request);
  });
  RegisterOperation<TMergeSectionsArgs>(OpCode::MergeSections, [](TDoc& doc, const TMergeSectionsArgs& a) {
    MergeSections(doc, a.Target, a.Source);
  });
}

}  // namespace qlx
