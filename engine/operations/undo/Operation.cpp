#include "engine/operations/undo/Operation.h"
#include "engine/model/document/DocSearchState.h"
#include "platform/HookRegistry.h"

#include "engine/operations/undo/LinkedSteps.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/PostActions.h"
#include "engine/operations/undo/InPlaceEdits.h"
#include "engine/operations/undo/OperationModes.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/tables/TableQueries.h"

#include <algorithm>
#include <cstdlib>

namespace qlx {

void TUndoHistoryDeleter::operator()(TUndoHistory* history) const { delete history; }

namespace {

uint32_t gOperationCounter = 0;
THook<IPostActionsHandler*> gPostActionsHandler{"undo: re-layout after edits", THookFiller::Engine};
bool gUndoTypingByWord = true;

bool Has(const TOperation& op, uint8_t flag) { return (op.Flags & flag) != 0; }

// Carets after of two typing steps lie next to each other in one paragraph.
bool CaretsAdjacent(const TOperation& a, const TOperation& b) {
  return a.CaretAfter.Par == b.CaretAfter.Par && std::abs(a.CaretAfter.Offset - b.CaretAfter.Offset) <= 1;
}

// Whether undoing continues from `done` (just undone) to the previous operation `prev`:
// a word goes together with the space typed before it, and chained steps go as one.
bool UndoContinues(const TOperation& done, const TOperation* prev, int n, int s) {
  if (prev == nullptr) return false;
  if (gUndoTypingByWord && prev->Kind == done.Kind && CaretsAdjacent(*prev, done)) {
    const bool pc = Has(*prev, OpFlag::TypedChar), ps = Has(*prev, OpFlag::TypedSpace);
    const bool dc = Has(done, OpFlag::TypedChar), ds = Has(done, OpFlag::TypedSpace);
    if ((pc && dc) || (pc && ds && n == 1 && s == 1) || (ps && dc && s == 0)) return true;
  }
  return Has(done, OpFlag::Chained);
}

// The mirror for redo: `done` was just redone, `next` would follow.
bool RedoContinues(const TOperation& done, const TOperation* next, int n, int s) {
  if (next == nullptr) return false;
  if (gUndoTypingByWord && next->Kind == done.Kind && CaretsAdjacent(*next, done)) {
    const bool dc = Has(done, OpFlag::TypedChar), ds = Has(done, OpFlag::TypedSpace);
    const bool nc = Has(*next, OpFlag::TypedChar), ns = Has(*next, OpFlag::TypedSpace);
    if ((dc && nc) || (dc && ns && s == 0) || (ds && nc && n == 1 && s == 1)) return true;
  }
  return Has(*next, OpFlag::Chained);
}

// The modified state and the automatic-save state follow from the markers.
void SettleStateAfterUndoRedo(TDoc& doc, TUndoHistory& h) {
  doc.SetModified(h.Current != h.SavedMarker);
  doc.SetModeFlag(OpMode::ChangedSinceAutoSave, h.Current != h.AutoSaveMarker);
  doc.SetModeFlag(OpMode::UntouchedNewDocument, false);
}

// The view stays where it is unless the last step processed followed the caret.
void ApplyPostActionsAfterSteps(TDoc& doc, const TOperation* last) {
  const bool keep = last == nullptr || !Has(*last, OpFlag::FollowedCaret);
  if (keep) doc.PushModeFlagOn(OpMode::KeepView);
  ApplyPostActions(doc);
  if (keep) doc.PopModeFlag();
}

}  // namespace

void SetUndoTypingByWord(bool on) { gUndoTypingByWord = on; }
bool UndoTypingByWord() { return gUndoTypingByWord; }

TOperation::TOperation(TDoc& doc, uint8_t undoName)
    : Id(++gOperationCounter),
      UndoName(undoName),
      SelectionBefore(doc.Selection().Clone()),
      SelectionAfter(AcquirePooledFragment()),
      CaretBefore(doc.Caret),
      Doc(doc) {}

TOperation::~TOperation() { ForgetLinkedStep(*this); }

void TOperation::Undo() {
  // FIXME: field results of an open header or footer, the progress display of long steps
  // and linked steps of another document join with the window and the status bar.
  for (auto it = Subs.rbegin(); it != Subs.rend(); ++it) {
    CurrentPostActions(Doc).ScrollX = kUndefined32;
    (*it)->Undo();
  }
  ClearTableCaches(Doc);
  TPostActions& pa = CurrentPostActions(Doc);
  pa.Selection->Assign(*SelectionBefore);
  pa.Selection->Block = SelectionBefore->Block;
  pa.Caret = CaretBefore;
  History(Doc).RestorePending = true;
}

void TOperation::Redo() {
  for (auto& sub : Subs) sub->Redo();
  ClearTableCaches(Doc);
  TPostActions& pa = CurrentPostActions(Doc);
  pa.Selection->Assign(*SelectionAfter);
  pa.Selection->Block = SelectionAfter->Block;
  pa.Caret = CaretAfter;
  History(Doc).RestorePending = true;
}

TUndoHistory& History(TDoc& doc) {
  if (!doc.UndoHistory) doc.UndoHistory.reset(new TUndoHistory);
  return *doc.UndoHistory;
}

void SetDocumentHasWindow(TDoc& doc, bool hasWindow) {
  History(doc).HasWindow = hasWindow;
  // The lists the document came with belong to it, not to its first step.
  doc.TakeAddedLists();
}

TOperation& BeginOperation(TDoc& doc, uint8_t undoName) {
  ++History(doc).OperationsBegun;
  auto& stack = History(doc).OpenStack;
  stack.push_back(std::make_unique<TOperation>(doc, undoName));
  return *stack.back();
}

void SuspendRecording(TDoc& doc) {
  ++History(doc).OperationsBegun;
  History(doc).OpenStack.push_back(nullptr);
}

std::unique_ptr<TOperation> EndOperation(TDoc& doc) {
  auto& stack = History(doc).OpenStack;
  if (stack.empty()) return nullptr;
  std::unique_ptr<TOperation> op = std::move(stack.back());
  stack.pop_back();
  return op;
}

void AddSubOperation(TDoc& doc, std::unique_ptr<TSubOperation> sub) {
  if (TOperation* op = History(doc).OpenOperation()) op->Add(std::move(sub));
}

void CommitOperation(TDoc& doc, std::unique_ptr<TOperation> op) {
  if (!op || op->IsEmpty()) return;
  TUndoHistory& h = History(doc);
  doc.SetModified(true);
  op->SelectionAfter->Assign(doc.Selection());
  op->SelectionAfter->Block = doc.Selection().Block;
  op->CaretAfter = doc.Caret;
  if (!doc.ModeFlag(OpMode::KeepView)) op->Flags |= OpFlag::FollowedCaret;
  // States named by markers in the redo tail are about to become unreachable.
  for (int32_t* m : h.StateMarkers())
    if (*m != kUndefined32 && *m > h.Current) *m = kUndefined32;
  ++h.Current;
  h.List.erase(h.List.begin() + h.Current, h.List.end());
  h.List.push_back(std::move(op));
  doc.SetModeFlag(OpMode::ChangedSinceAutoSave, true);
  doc.SetModeFlag(OpMode::UntouchedNewDocument, false);
}

TPostActions& CurrentPostActions(TDoc& doc) {
  const TUndoHistory& h = History(doc);
  if (!h.OpenStack.empty() && h.OpenStack.back() == nullptr) return doc.NestedPostActions;
  return doc.OuterPostActions;
}

void KeepCaretAfterStep(TDoc& doc, bool keepSelection) {
  TPostActions& pa = CurrentPostActions(doc);
  pa.Caret = doc.Caret;
  if (keepSelection) {
    pa.Selection->Assign(doc.Selection());
    pa.Selection->Block = doc.Selection().Block;
  } else {
    pa.Selection->SetSingleRange(doc.Caret.Par, doc.Caret.Offset, doc.Caret.Par, doc.Caret.Offset);
  }
  History(doc).RestorePending = true;
}

void MarkRelayoutFrom(TDoc& doc, int32_t par) {
  doc.SetModeFlag(kHeadingsChangedModeFlag, true);
  ForgetHeadingEditedInPlace(&doc);
  // The loader's fix-ups and its first numbering of the lists change a document whose layout
  // is yet to be built whole; a request kept from them would have the first keystroke lay out
  // again every page from the first list on.
  if (doc.ModeFlag(DocMode::NoPostActions)) return;
  TPostActions& pa = CurrentPostActions(doc);
  if (pa.FirstParagraph == kUndefined32 || par < pa.FirstParagraph) pa.FirstParagraph = par;
  pa.RepaintRange = TDocRange{};
  NoteOtherRelayout(pa);
}

void RequestListRenumbering(TDoc& doc) {
  History(doc).RenumberPending = true;
  doc.MarkListNumberingStale();
}

void SetPostActionsHandler(IPostActionsHandler* handler) { gPostActionsHandler = handler; }
IPostActionsHandler* PostActionsHandler() { return gPostActionsHandler; }

void ApplyPostActions(TDoc& doc) {
  TUndoHistory& h = History(doc);
  TPostActions& pa = doc.OuterPostActions;
  if (h.RenumberPending) {
    h.RenumberPending = false;
    doc.RefreshListNumbering();
  }
  if (h.RestorePending) {
    h.RestorePending = false;
    doc.Caret = pa.Caret;
    doc.Selection().Assign(*pa.Selection);
    doc.Selection().Block = pa.Selection->Block;
  }
  const bool keepView = doc.ModeFlag(OpMode::KeepView) != 0;
  const bool single = doc.ModeFlag(OpMode::SingleTypingStep) != 0;
  // The find panel's matches were found in the text as it stood: the panel looks for them
  // again, and their tints, which no longer sit on the matched text, go at once.
  const bool findTintsShown = ClearPanelResults(doc);
  if (gPostActionsHandler != nullptr)
    gPostActionsHandler->ApplyPostActions(doc, pa, keepView, single);
  else
    pa.Clear();
  if (findTintsShown && SelectionServices().RepaintAll) SelectionServices().RepaintAll(doc);
  TakeInPlaceEdit(pa);  // what the handler did not take goes with the applied requests
  // Edits, undo and redo may have changed words anywhere: the background scan starts over
  // (it skips unchanged paragraphs in bulk).
  RestartBackgroundSpellcheck(doc);
}

void UndoStep(TDoc& doc, bool applyPostActions) {
  TUndoHistory& h = History(doc);
  doc.BeginGuardedOperation();
  doc.SetModeFlag(OpMode::UndoInProgress, true);
  doc.SetModeFlag(OpMode::UndoOrRedoInProgress, true);
  int n = 0, s = 0;
  const TOperation* last = nullptr;
  std::vector<TOperation*> linked;
  while (h.Current != -1) {
    TOperation& op = *h.List[static_cast<std::size_t>(h.Current)];
    op.Undo();
    --h.Current;
    if (TOperation* other = LinkedStepOf(op)) linked.push_back(other);
    ++n;
    if (Has(op, OpFlag::TypedSpace)) ++s;
    last = &op;
    const TOperation* prev = h.Current >= 0 ? h.List[static_cast<std::size_t>(h.Current)].get() : nullptr;
    if (!UndoContinues(op, prev, n, s)) break;
  }
  if (n == 1 && (last->Flags & (OpFlag::TypedChar | OpFlag::TypedSpace)) != 0)
    doc.SetModeFlag(OpMode::SingleTypingStep, true);
  if (applyPostActions) ApplyPostActionsAfterSteps(doc, last);
  doc.SetModeFlag(OpMode::UndoInProgress, false);
  doc.SetModeFlag(OpMode::UndoOrRedoInProgress, false);
  doc.SetModeFlag(OpMode::SingleTypingStep, false);
  if (applyPostActions) doc.SetModified(h.Current != h.SavedMarker);
  doc.SetModeFlag(OpMode::ChangedSinceAutoSave, h.Current != h.AutoSaveMarker);
  doc.SetModeFlag(OpMode::UntouchedNewDocument, false);
  doc.EndGuardedOperation();
  // The other document's half of the action goes too, while nothing was done there since.
  for (TOperation* other : linked)
    if (LastAppliedStep(other->Document()) == other) {
      UndoStep(other->Document(), applyPostActions);
      NoteDocumentToActivate(doc);
    }
}

void RedoStep(TDoc& doc) {
  TUndoHistory& h = History(doc);
  doc.BeginGuardedOperation();
  doc.SetModeFlag(OpMode::UndoOrRedoInProgress, true);
  int n = 0, s = 0;
  const TOperation* last = nullptr;
  const auto count = static_cast<int32_t>(h.List.size());
  std::vector<TOperation*> linked;
  while (h.Current + 1 < count) {
    TOperation& op = *h.List[static_cast<std::size_t>(h.Current + 1)];
    op.Redo();
    ++h.Current;
    if (TOperation* other = LinkedStepOf(op)) linked.push_back(other);
    ++n;
    if (Has(op, OpFlag::TypedSpace)) ++s;
    last = &op;
    const TOperation* next = h.Current + 1 < count ? h.List[static_cast<std::size_t>(h.Current + 1)].get() : nullptr;
    if (!RedoContinues(op, next, n, s)) break;
  }
  if (n == 1 && (last->Flags & (OpFlag::TypedChar | OpFlag::TypedSpace)) != 0)
    doc.SetModeFlag(OpMode::SingleTypingStep, true);
  ApplyPostActionsAfterSteps(doc, last);
  doc.SetModeFlag(OpMode::UndoOrRedoInProgress, false);
  doc.SetModeFlag(OpMode::SingleTypingStep, false);
  SettleStateAfterUndoRedo(doc, h);
  doc.EndGuardedOperation();
  for (TOperation* other : linked) {
    TUndoHistory& there = History(other->Document());
    const std::size_t next = static_cast<std::size_t>(there.Current + 1);
    if (next < there.List.size() && there.List[next].get() == other) {
      RedoStep(other->Document());
      NoteDocumentToActivate(doc);
    }
  }
}

void UndoAll(TDoc& doc) {
  TUndoHistory& h = History(doc);
  doc.BeginGuardedOperation();
  doc.SetModeFlag(OpMode::UndoInProgress, true);
  doc.SetModeFlag(OpMode::UndoOrRedoInProgress, true);
  const TOperation* last = nullptr;
  for (; h.Current >= 0; --h.Current) {
    last = h.List[static_cast<std::size_t>(h.Current)].get();
    h.List[static_cast<std::size_t>(h.Current)]->Undo();
  }
  ApplyPostActionsAfterSteps(doc, last);
  doc.SetModeFlag(OpMode::UndoInProgress, false);
  doc.SetModeFlag(OpMode::UndoOrRedoInProgress, false);
  SettleStateAfterUndoRedo(doc, h);
  doc.EndGuardedOperation();
}

void RedoAll(TDoc& doc) {
  TUndoHistory& h = History(doc);
  doc.BeginGuardedOperation();
  doc.SetModeFlag(OpMode::UndoOrRedoInProgress, true);
  const TOperation* last = nullptr;
  while (h.Current + 1 < static_cast<int32_t>(h.List.size())) {
    ++h.Current;
    last = h.List[static_cast<std::size_t>(h.Current)].get();
    h.List[static_cast<std::size_t>(h.Current)]->Redo();
  }
  ApplyPostActionsAfterSteps(doc, last);
  doc.SetModeFlag(OpMode::UndoOrRedoInProgress, false);
  SettleStateAfterUndoRedo(doc, h);
  doc.EndGuardedOperation();
}

bool CanUndo(TDoc& doc) { return History(doc).Current >= 0; }
bool CanRedo(TDoc& doc) {
  const TUndoHistory& h = History(doc);
  return h.Current + 1 < static_cast<int32_t>(h.List.size());
}

void ClearUndoHistory(TDoc& doc) {
  TUndoHistory& h = History(doc);
  // Markers in the redo tail keep naming their state after the undone part goes.
  for (int32_t* m : h.StateMarkers()) {
    if (*m == kUndefined32) continue;
    *m = *m > h.Current ? *m - h.Current - 1 : kUndefined32;
  }
  h.List.erase(h.List.begin(), h.List.begin() + (h.Current + 1));
  h.Current = -1;
  FreeOrphanedRangeObjects(doc);
}

void ClearRedoHistory(TDoc& doc) {
  TUndoHistory& h = History(doc);
  for (int32_t* m : h.StateMarkers())
    if (*m != kUndefined32 && *m > h.Current) *m = kUndefined32;
  h.List.erase(h.List.begin() + (h.Current + 1), h.List.end());
  FreeOrphanedRangeObjects(doc);
}

void MarkSaved(TDoc& doc) {
  TUndoHistory& h = History(doc);
  h.SavedMarker = h.Current;
  doc.SetModified(false);
}

uint32_t LastOperationId(TDoc& doc) {
  const TUndoHistory& h = History(doc);
  return h.List.empty() ? 0 : h.List.back()->Id;
}

uint32_t NextRedoOperationId(TDoc& doc) {
  const TUndoHistory& h = History(doc);
  const auto next = static_cast<std::size_t>(h.Current + 1);
  return next < h.List.size() ? h.List[next]->Id : 0;
}

int32_t CountOperationsAfter(TDoc& doc, uint32_t id) {
  const TUndoHistory& h = History(doc);
  const auto count = static_cast<int32_t>(h.List.size());
  for (int32_t i = 0; i < count; ++i)
    if (h.List[static_cast<std::size_t>(i)]->Id == id) return count - i - 1;
  return count;
}

void NameAndChainStepsAfter(TDoc& doc, uint32_t id, uint8_t undoName) {
  TUndoHistory& h = History(doc);
  size_t first = 0;
  for (size_t i = 0; i < h.List.size(); ++i)
    if (id != 0 && h.List[i]->Id == id) first = i + 1;
  for (size_t i = first; i < h.List.size(); ++i) {
    h.List[i]->UndoName = undoName;
    if (i > first) h.List[i]->Flags |= OpFlag::Chained;
  }
}

void ChainLastOperation(TDoc& doc) {
  TUndoHistory& h = History(doc);
  if (doc.ModeFlag(OpMode::LastOperationRecorded) != 0) {
    if (!h.List.empty()) h.List.back()->Flags |= OpFlag::Chained;
  } else {
    // The outer command still counts as having recorded something.
    doc.SetModeFlag(OpMode::LastOperationRecorded, true);
  }
}

}  // namespace qlx
