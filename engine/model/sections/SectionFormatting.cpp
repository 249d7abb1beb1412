/*
 * Applies column, page or note settings to the sections that a dialog scope stands for.
 * ApplySectionFormat opens one undoable operation, turns the caller's range or each range of a
 * cloned selection into a paragraph span, and hands the span to ApplyToSections.
 * SectionTargetOfScope may insert section breaks while it works out the span, so that the settings
 * then land on the sections just cut off. The changes go through the installed ISectionEditing;
 * without one the call returns false and does nothing.
 */
#include "engine/model/sections/SectionFormatting.h"
#include "platform/HookRegistry.h"

#include "engine/model/document/Doc.h"

#include <algorithm>

namespace qlx {

namespace {
THook<ISectionEditing*> gEditing{"sections: undoable page and section settings", THookFiller::Engine};
}  // namespace

void SetSectionEditing(ISectionEditing* editing) { gEditing = editing; }
ISectionEditing* SectionEditing() { return gEditing; }

bool TDoc::ApplySectionFormat(TApplyScope scope, const TDocRange* range, const TSectColumns* columns,
                              const TPageFormat* pageFormat, TSectionApplyMode mode, const TNoteFormatting* notes) {
  ISectionEditing* editing = SectionEditing();
  if (!editing) return false;
  // The early return lies before both Begin calls, and nothing returns between here and the two
  // End calls, so the pairs stay balanced and nested.
  BeginGuardedOperation();
  editing->BeginOperation(*this, mode);
  TPooledFragment work(Selection().Clone());
  if (scope == TApplyScope::SelectedText)
    for (int32_t i = 0; i < work->GetCount(); ++i) editing->MoveRangeOutOfTables(*this, work->GetRange(i));
  // Last range first: breaks inserted for a later range leave earlier paragraphs in place.
  const int32_t count = range ? 1 : work->GetCount();
  for (int32_t i = count - 1; i >= 0; --i) {
    // Read again on each pass, because breaks inserted for the previous range may have added
    // paragraphs. With 10 main paragraphs a caller's range of 3 to 12 becomes 3 to 9.
    const int32_t last = MainParagraphCount() - 1;
    TParSpan target = range ? TParSpan{std::clamp(range->Start.Par, 0, last), std::clamp(range->End.Par, 0, last)}
                            : SectionTargetOfScope(scope, work->GetRange(i), *editing);
    // A negative First means that no section was found or no break could be inserted; that range
    // is skipped and the others still apply.
    if (target.First >= 0) ApplyToSections(target, columns, pageFormat, notes, mode, *editing);
  }
  work.reset();
  const bool changed = editing->EndOperation(*this);
  EndGuardedOperation();
  return changed;
}

TParSpan TDoc::SectionTargetOfScope(TApplyScope scope, const TDocRange& selected, ISectionEditing& editing) {
  const auto lastMain = [this] { return MainParagraphCount() - 1; };
  const auto clampMain = [&](int32_t par) { return std::clamp(par, 0, lastMain()); };
  const auto atSectionStart = [this](const TDocPos& pos) {
    const TSection* s = GetSectionOfParagraph(pos.Par);
    return s && pos.Offset == 0 && pos.Par == s->FirstPar;
  };
  // Before the final break or mark of the section's last paragraph counts as its end.
  const auto atSectionEnd = [this](const TDocPos& pos) {
    const TSection* s = GetSectionOfParagraph(pos.Par);
    const TPar* par = ParagraphAt(pos.Par);
    return s && par && pos.Par == s->LastPar && pos.Offset >= par->Length - 1;
  };
  TDocRange r = selected;
  if (ComparePos(r.End, r.Start) < 0) std::swap(r.Start, r.End);

  switch (scope) {
    case TApplyScope::WholeDocument:
      return {0, lastMain()};
    case TApplyScope::ThisPointForward: {
      // Comes before Caret is read, so the test and the break below use the caret as the table
      // split leaves it.
      editing.SplitTableBeforeCaretRow(*this);
      if (atSectionStart(Caret)) return {clampMain(Caret.Par), lastMain()};
      const int32_t first = editing.InsertSectionBreak(*this, Caret);
      return first < 0 ? TParSpan{-1, -1} : TParSpan{clampMain(first), lastMain()};
    }
    case TApplyScope::SelectedText: {
      r.Start.Par = clampMain(r.Start.Par);
      r.End.Par = clampMain(r.End.Par);
      // The end first, so that the start's paragraph index still holds.
      if (!atSectionEnd(r.End)) editing.InsertSectionBreak(*this, r.End);
      TParSpan span{r.Start.Par, r.End.Par};
      if (!atSectionStart(r.Start)) {
        const int32_t first = editing.InsertSectionBreak(*this, r.Start);
        if (first >= 0) {
          // The start break pushes the selected text down, so both ends move by the same amount.
          // For paragraphs 4 to 6 and a returned 5, the span becomes 5 to 7.
          span.Last += first - r.Start.Par;
          span.First = first;
        }
      }
      return {clampMain(span.First), clampMain(span.Last)};
    }
    case TApplyScope::ThisSection: {
      const TSection* s = GetSectionOfParagraph(Caret.Par);
      // One paragraph is enough to name the section, since ApplyToSections looks up the sections
      // that the span touches.
      return s ? TParSpan{s->FirstPar, s->FirstPar} : TParSpan{-1, -1};
    }
    case TApplyScope::SelectedSections:
      return {clampMain(r.Start.Par), clampMain(r.End.Par)};
  }
  return {-1, -1};
}

void TDoc::ApplyToSections(TParSpan target, const TSectColumns* columns, const TPageFormat* pageFormat,
                           const TNoteFormatting* notes, TSectionApplyMode mode, ISectionEditing& editing) {
  TDocRange range;
  const TPar* last = ParagraphAt(target.Last);
  MakeRange(target.First, 0, target.Last, last ? last->Length : 0, range);
  const std::vector<TSection*> sections = GetSectionsInRange(range);
  if (sections.empty()) return;
  if (mode == TSectionApplyMode::Notes) {
    if (notes) editing.FormatNotes(*this, *notes, range);
    return;
  }
  // The sections' Index values serve as positions in SectionLookup here, so the section bounds
  // must be up to date. A null pageFormat leaves the page settings alone.
  if (pageFormat && mode != TSectionApplyMode::SectionSettings) {
    // Decided before the change: whether the new settings differ from the old ones.
    const std::vector<TSection*> splits =
        BreaksToSplitForPageChange(SectionLookup, static_cast<std::size_t>(sections.front()->Index),
                                   static_cast<std::size_t>(sections.back()->Index), *pageFormat);
    editing.ChangePageSettings(*this, *pageFormat, range);
    // A section's break sits on its LastPar. Without this step a neighbour outside the target
    // would stay in one continuous run with sections that now have other page settings.
    for (TSection* s : splits) editing.ChangeSectionBreak(*this, s->LastPar, SectionBreak::NewPage);
  }
  if (columns && mode != TSectionApplyMode::PageSettings) editing.FormatSections(*this, *columns, range);
}

}  // namespace qlx
