/*
 * Runs the edit commands that depend on how the text is laid out: deleting a line or part of it,
 * selecting a line or page, centring the view and returning to recent edits. An executor placed in
 * front of the edit commands claims their ids, checks them and passes each to its function. The
 * line commands share LaidOutLineAt, which brings the layout up to the position before reading the
 * paragraph's lines. Selecting a page and centring need the document's window and do nothing
 * without one.
 */
#include "ui/document/keys/CaretPlaceCommands.h"

#include "engine/layout/view/CaretPlacement.h"
#include "engine/layout/view/DocView.h"
#include "engine/layout/pagination/LayoutFieldPages.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/selection/RecentEditPositions.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/text/TextEditing.h"
#include "engine/operations/selection/ViewStates.h"
#include "foundation/forms/MessageDialogs.h"
#include "ui/document/commands/DocCommandSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/commands/AvailabilityReasons.h"
#include "ui/commands/ExecutorLayers.h"
#include "ui/sounds/SoundEvents.h"

#include <algorithm>

namespace qlx {
namespace {

constexpr int32_t kDeleteLine = 3280, kDeleteToLineStart = 3300, kDeleteToLineEnd = 3320;
constexpr int32_t kSelectLine = 3780, kSelectPage = 3805, kRecentLocations = 3820, kCentreHorizontally = 4220;
constexpr int32_t kDeleteSound = 2300;

constexpr const char* kNoteLastMarkMessage =
    "The last paragraph mark of a footnote/endnote cannot be deleted.\rTo remove a whole footnote/endnote, you must "
    "delete the corresponding footnote/endnote reference mark in the document main text. The note itself will be "
    "removed automatically.";

TDocForm* PlaceFormOf(TDoc& doc) {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  return dispatcher ? dispatcher->FormOf(doc) : nullptr;
}

// Deletes part of the caret's line: a selection gives way to a caret at its start first.
void DeleteLinePart(TDoc& doc, int32_t id) {
  // With a selection, its start decides which line is meant, even when the selection covers
  // several lines.
  const TDocPos from = GetSelectionStartOrCaret(doc);
  TLineSpan line;
  if (!LaidOutLineAt(doc, from, line)) return;
  TDocPos start{line.Par, line.Start}, end{line.Par, line.End};
  if (id == kDeleteToLineStart) end.Offset = from.Offset;
  if (id == kDeleteToLineEnd) {
    start.Offset = from.Offset;
    // The paragraph's mark and a closing break stay.
    const int32_t mark = doc.Paragraph(line.Par).Length - 1;
    if (end.Offset > mark)
      end.Offset = mark;
    else if (line.EndsWithBreak)
      --end.Offset;
  }
  // Nothing lies between the caret and that end of the line, so the command ends without a sound
  // or an undo step.
  if (end.Offset <= start.Offset) return;
  // Tested before the selection is dropped, so a refused command leaves both selection and caret
  // as they were.
  if (RangeHasNoteEndMark(doc, TDocRange{start, end})) {
    ShowInformation(kNoteLastMarkMessage);
    return;
  }
  if (HasSelection(doc)) {
    doc.Caret = from;
    ClearSelection(doc, SelectFlag::NoUiRefresh);
  }
  const TDocPos former = doc.Caret;
  TDeleteTextArgs args;
  args.Start = start;
  args.End = end;
  args.Flags = id == kDeleteLine ? 0 : DeleteFlag::MayTakeLastMark;
  PerformOperation(doc, OpCode::DeleteText, args);
  // After a whole line is deleted the caret keeps its paragraph number and offset, held in front
  // of the mark of the paragraph now standing there. If the deleted line was the last paragraph,
  // that number may no longer exist, and the caret stays where the operation left it.
  if (id == kDeleteLine && former.Par < doc.ParagraphCount())
    doc.Caret = TDocPos{former.Par, std::min(former.Offset, doc.Paragraph(former.Par).Length - 1)};
  PlaySoundEvent(kDeleteSound);
}

// After a selection command: the caret moves to the selection's start and the other places
// that hold the selected text light up.
void SelectSpanFromCommand(TDoc& doc, const TDocPos& start, const TDocPos& end) {
  // An empty span leaves the present selection alone. Note the argument order of SetSelection
  // below: the end's offset comes before its paragraph.
  if (SamePos(start, end)) return;
  SetSelection(doc, start.Par, start.Offset, 0, end.Offset, end.Par);
  MoveCaretToSelectionStart(doc);
  StartMatchHighlight(doc);
}

void SelectLineAtCaret(TDoc& doc) {
  TLineSpan line;
  if (!LaidOutLineAt(doc, GetSelectionStartOrCaret(doc), line)) return;
  SelectSpanFromCommand(doc, {line.Par, line.Start}, {line.Par, line.End});
}

// Gives -1 unless the document's paragraph at the reported index is this very object, so a line
// from a paragraph held elsewhere cannot be mistaken for one of the main list.
int32_t IndexOfLineParagraph(TDoc& doc, const TLine& line) {
  if (!line.Par) return -1;
  const int32_t index = line.Par->GetIndex();
  return index >= 0 && index < doc.ParagraphCount() && &doc.Paragraph(index) == line.Par ? index : -1;
}

// From the first to the last line of the body of the caret's page.
void SelectPageAtCaret(TDoc& doc) {
  TDocForm* form = PlaceFormOf(doc);
  if (!form) return;
  TDocPos at = GetSelectionStartOrCaret(doc);
  // Fills in the page of the position, which PageLines needs on the next line.
  if (!LocatePos(form->View(), at)) return;
  const std::vector<TLinePlace> lines = PageLines(form->View(), at.Page, {0});
  if (lines.empty()) return;
  const TLine& first = *lines.front().Line;
  const TLine& last = *lines.back().Line;
  const int32_t firstPar = IndexOfLineParagraph(doc, first), lastPar = IndexOfLineParagraph(doc, last);
  if (firstPar < 0 || lastPar < 0) return;
  SelectSpanFromCommand(doc, {firstPar, first.Start}, {lastPar, last.Start + last.Count});
}

// The view's left edge moves so that the document's middle stands in the window's middle.
void CentreHorizontally(TDoc& doc) {
  TDocForm* form = PlaceFormOf(doc);
  if (!form) return;
  TDocView& view = form->View();
  // The arrangement must be current before its width is read.
  view.Rearrange();
  // A width of 1000 in a window of 600 gives 200, leaving equal parts hidden on both sides. A
  // narrower document gives a negative value. The vertical position is kept.
  const int32_t x = (view.Arrangement().TotalWidth - view.Area.Width) / 2;
  view.ScrollTo({x, view.Scroll.Y});
  form->RepaintView();
}

// The next of the recent edit positions, which may be another open document's.
void GoToRecentEditPosition(TDoc& doc) {
  const TEditPositionEntry next = NextRecentLocation(doc);
  // A key of 0 means there is no recent position.
  if (next.DocKey == 0) return;
  TDocDispatcher* dispatcher = GetDocDispatcher();
  TDoc* target = &doc;
  if (next.DocKey != doc.SerialNumber()) {
    // Positions name their document by serial number, not by pointer, so one whose document has
    // been closed finds no match and the command does nothing.
    target = nullptr;
    if (dispatcher)
      for (TDoc* open : dispatcher->Documents())
        if (open->SerialNumber() == next.DocKey) target = open;
  }
  if (!target || next.Pos.Par >= target->ParagraphCount()) return;
  ClearSelection(*target, SelectFlag::NoUiRefresh);
  // The text may have been shortened since the edit, so the offset is held between 0 and the
  // paragraph mark; a paragraph that no longer exists was turned away above.
  target->Caret = TDocPos{next.Pos.Par, std::clamp(next.Pos.Offset, 0, target->Paragraph(next.Pos.Par).Length - 1)};
  if (target != &doc && dispatcher) dispatcher->ActivateDocument(*target);
  RefreshFormAfterCommand(*target);
}

// Each id listed here needs its own case in Run, unless it is a deletion: an id without one falls
// to DeleteLinePart, which takes the whole line for an id it does not know.
bool IsCaretPlaceCommand(int32_t id) {
  return id == kDeleteLine || id == kDeleteToLineStart || id == kDeleteToLineEnd || id == kSelectLine ||
         id == kSelectPage || id == kRecentLocations || id == kCentreHorizontally;
}

class TCaretPlaceCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override { return IsCaretPlaceCommand(id); }
  bool Allowed(int32_t id) override {
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return false;  // reason 0: no document
    // Refused in advance with a reason, so that the command is not offered when there is nowhere
    // to go.
    if (id == kRecentLocations && NextRecentLocation(*doc).DocKey == 0) {
      RefuseCommand(Reason::NoObjectAtSelection);
      return false;
    }
    return true;
  }
  void Run(int32_t id, const TVarCommandParam*) override {
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return;
    doc->OvertypeMulSelection = false;
    switch (id) {
      case kSelectLine: SelectLineAtCaret(*doc); break;
      case kSelectPage: SelectPageAtCaret(*doc); break;
      // This command and the next return early because they repaint or refresh by themselves; the
      // recent position may also belong to another document than this one.
      case kCentreHorizontally: CentreHorizontally(*doc); return;
      case kRecentLocations: GoToRecentEditPosition(*doc); return;
      default: DeleteLinePart(*doc, id); break;
    }
    RefreshFormAfterCommand(*doc);
  }
};

}  // namespace

bool LaidOutLineAt(TDoc& doc, const TDocPos& pos, TLineSpan& out) {
  if (pos.Par < 0 || pos.Par >= doc.ParagraphCount()) return false;
  TDocPos at = pos;
  // With a window, the layout is taken from its view. Without one the whole document is paginated,
  // since otherwise the paragraph might have no lines yet.
  if (TDocForm* form = PlaceFormOf(doc)) {
    if (!LocatePos(form->View(), at)) return false;
  } else {
    PaginateToEnd(doc);
  }
  const TPar& par = doc.Paragraph(at.Par);
  if (par.Lines.empty()) return false;
  const TLine* line = par.Lines.back();
  for (const TLine* candidate : par.Lines)
    if (at.Offset < candidate->Start + candidate->Count) {
      line = candidate;
      break;
    }
  out.Par = at.Par;
  out.Start = line->Start;
  out.End = std::min(line->Start + line->Count, par.Length);
  out.LastOfParagraph = line == par.Lines.back();
  out.EndsWithBreak = line->EndsWithBreak();
  return true;
}

void InstallCaretPlaceCommands(TCommandManager& manager) {
  PutExecutorInFront<TCaretPlaceCommands>(manager, TCommandRange::EditInsert);
}

}  // namespace qlx
