// TOperation and the undo history of a document. An operation is one undoable user step:
// the sub-operations one command recorded, the selection and caret before and after, its
// name for the user and the flags that group steps when the user undoes. The history is a
// list of operations with a current index, a stack of open operations while a step is
// being recorded, and saved-state markers from which the modified state follows. Every
// change asks for re-layout and caret restoring through the document's post-actions, which
// the layout carries out through an installed handler.
#pragma once

#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/DocPos.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/operations/undo/SubOperation.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace qlx {

class TDoc;
class TPostActions;

namespace OpFlag {
inline constexpr uint8_t TypedChar = 1;        // typed (or deleted by key) one non-space character
inline constexpr uint8_t TypedSpace = 2;       // typed (or deleted by key) a space
inline constexpr uint8_t Chained = 4;          // undone and redone together with the step before
inline constexpr uint8_t FollowedCaret = 8;    // recorded while the view followed the caret
}  // namespace OpFlag

namespace TypingKind {
inline constexpr uint8_t Typing = 0;
inline constexpr uint8_t DeletingByKey = 1;
}  // namespace TypingKind

class TOperation {
 public:
  // Takes the next id of the program run, a copy of the selection and the caret.
  TOperation(TDoc& doc, uint8_t undoName);
  ~TOperation();
  TOperation(const TOperation&) = delete;
  TOperation& operator=(const TOperation&) = delete;

  void Add(std::unique_ptr<TSubOperation> sub) { Subs.push_back(std::move(sub)); }
  int32_t Count() const { return static_cast<int32_t>(Subs.size()); }
  bool IsEmpty() const { return Subs.empty(); }
  // Long steps show their progress while they are undone or redone.
  bool IsLong() const { return Subs.size() > 49; }
  // "lock/unlock selection" and "fast navigation" steps change nothing the user would save.
  bool IsNavigationStep() const { return UndoName == 64 || UndoName == 66; }

  // Last sub-operation to first; the selection and caret before become the ones to restore.
  void Undo();
  // First to last; the selection and caret after become the ones to restore.
  void Redo();

  TDoc& Document() const { return Doc; }

  uint32_t Id = 0;
  uint8_t Flags = 0;
  uint8_t Kind = TypingKind::Typing;
  uint8_t UndoName = 0;
  TPooledFragment SelectionBefore;
  TPooledFragment SelectionAfter;
  TDocPos CaretBefore{};
  TDocPos CaretAfter{};

 private:
  TDoc& Doc;
  std::vector<std::unique_ptr<TSubOperation>> Subs;
};

inline constexpr uint8_t kNoPendingUndoName = 255;

// The history fields of a document.
class TUndoHistory {
 public:
  std::vector<std::unique_ptr<TOperation>> List;  // oldest first
  int32_t Current = -1;                            // last applied; -1 = nothing to undo
  int32_t SavedMarker = -1;
  int32_t AutoSaveMarker = kUndefined32;
  int32_t BackupMarker = kUndefined32;
  // The state each write made in slices holds while it runs (a timed backup, a
  // safe copy: TSnapshotWriteKind), kept as the markers above are, so that the write's end
  // knows whether the document is still in that state, undos and new steps meanwhile seen.
  std::array<int32_t, 2> SnapshotMarkers{kUndefined32, kUndefined32};
  // Operations begun on the document, recorded or not: an edit between two slices of such a
  // write shows here even when it leaves no step.
  uint64_t OperationsBegun = 0;
  // Open operations, innermost last; a null entry suspends recording.
  std::vector<std::unique_ptr<TOperation>> OpenStack;
  // Only documents shown in a window keep a history; scratch documents run operations
  // but drop every step.
  bool HasWindow = false;
  uint8_t PendingUndoName = kNoPendingUndoName;
  bool RenumberPending = false;    // list labels must be renumbered by the post-actions
  bool RestorePending = false;     // an undo or redo set the caret and selection to restore
  bool Refused = false;            // the running operation refused what it was asked to do

  TOperation* OpenOperation() const { return OpenStack.empty() ? nullptr : OpenStack.back().get(); }
  // Every marker that names a state of the list, for the edits that move or drop states.
  std::array<int32_t*, 5> StateMarkers() {
    return {&SavedMarker, &AutoSaveMarker, &BackupMarker, &SnapshotMarkers[0], &SnapshotMarkers[1]};
  }
};

// The document's history, made on first use.
TUndoHistory& History(TDoc& doc);
void SetDocumentHasWindow(TDoc& doc, bool hasWindow);

// Opens a new operation on top of the stack and returns it (owned by the stack).
TOperation& BeginOperation(TDoc& doc, uint8_t undoName);
// Pushing nothing suspends recording: sub-operations are applied and dropped, and their
// requests go to the scratch post-actions.
void SuspendRecording(TDoc& doc);
// Pops the top of the stack and hands it to the caller (nullptr for a suspension).
std::unique_ptr<TOperation> EndOperation(TDoc& doc);
// Appends to the open operation; drops the sub-operation when none is open.
void AddSubOperation(TDoc& doc, std::unique_ptr<TSubOperation> sub);
// Stores a finished top-level operation in the history (dropping the redo tail and the
// markers that pointed into it); an empty operation is freed and nothing else happens.
void CommitOperation(TDoc& doc, std::unique_ptr<TOperation> op);

TPostActions& CurrentPostActions(TDoc& doc);
// For steps that move no text: the caret, and unless cleared the selection, come back as
// they were once the step is over (also after its undo and redo).
void KeepCaretAfterStep(TDoc& doc, bool keepSelection);
// Asks for re-layout from a paragraph: the lowest paragraph asked for wins.
void MarkRelayoutFrom(TDoc& doc, int32_t par);
// The edit changes list numbers: the labels are stale until the post-actions renumber them.
void RequestListRenumbering(TDoc& doc);

// What the layout does once a step is over: re-layout from the first changed paragraph,
// repaint, put the caret and selection back and scroll. Installed at start-up (not owned).
class IPostActionsHandler {
 public:
  virtual ~IPostActionsHandler() = default;
  // keepView: the view must not scroll to the restored caret; singleTypingStep: the step
  // was one keystroke. The handler clears the post-actions when done.
  virtual void ApplyPostActions(TDoc& doc, TPostActions& actions, bool keepView, bool singleTypingStep) = 0;
};
void SetPostActionsHandler(IPostActionsHandler* handler);
IPostActionsHandler* PostActionsHandler();
// Renumbers lists when asked, restores caret and selection after undo or redo, then hands
// over to the installed handler (or clears the post-actions without one).
void ApplyPostActions(TDoc& doc);

// Undo and redo of one user step (several operations when chained or merged as typing).
void UndoStep(TDoc& doc, bool applyPostActions);
void RedoStep(TDoc& doc);
void UndoAll(TDoc& doc);
void RedoAll(TDoc& doc);
bool CanUndo(TDoc& doc);
bool CanRedo(TDoc& doc);

void ClearUndoHistory(TDoc& doc);
void ClearRedoHistory(TDoc& doc);
// After a save: the current state is the saved one.
void MarkSaved(TDoc& doc);

uint32_t LastOperationId(TDoc& doc);
uint32_t NextRedoOperationId(TDoc& doc);
int32_t CountOperationsAfter(TDoc& doc, uint32_t id);
// Marks the newest operation as chained to the one before (a follow-up of one command).
void ChainLastOperation(TDoc& doc);
// Makes the steps recorded after the step `id` (0: from the start) one step for Undo under
// one name: each takes the name, all but the first are chained to the one before.
void NameAndChainStepsAfter(TDoc& doc, uint32_t id, uint8_t undoName);

// The option to undo typing word by word (editing options); on by default.
void SetUndoTypingByWord(bool on);
bool UndoTypingByWord();

}  // namespace qlx
