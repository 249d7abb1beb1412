// Steps of two documents that make one user action, such as text dragged from one window
// into another: undoing (or redoing) either step brings the other along while that one is
// still its document's newest step (or next to redo). A link goes with either step.
#pragma once

namespace qlx {

class TDoc;
class TOperation;

void LinkSteps(TOperation& a, TOperation& b);
// The step linked to op; nullptr when it has none.
TOperation* LinkedStepOf(const TOperation& op);
// Drops the link of a step that goes away.
void ForgetLinkedStep(const TOperation& op);

// When Undo or Redo in one document took the linked step of another along, that other
// document's window may have come forward: the document the user acted in is remembered so
// that the shell can bring its window back once it is idle. Taking it clears it.
void NoteDocumentToActivate(TDoc& doc);
TDoc* TakeDocumentToActivate();

// The document's newest applied step; nullptr when there is nothing to undo.
TOperation* LastAppliedStep(TDoc& doc);

}  // namespace qlx
