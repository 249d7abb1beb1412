/*
 * Pairs undo steps in one map shared by all documents, holding each pair from both sides so that
 * either step finds its partner by a single lookup. The map owns no steps.
 */
#include "engine/operations/undo/LinkedSteps.h"

#include "engine/operations/undo/Operation.h"

#include <map>
#include <utility>

namespace qlx {

namespace {

// Both directions of every link; steps are unlinked as they are destroyed.
std::map<const TOperation*, TOperation*>& StepLinks() {
  static std::map<const TOperation*, TOperation*> links;
  return links;
}

TDoc*& PendingDocumentToActivate() {
  static TDoc* doc = nullptr;
  return doc;
}

}  // namespace

void NoteDocumentToActivate(TDoc& doc) { PendingDocumentToActivate() = &doc; }

TDoc* TakeDocumentToActivate() { return std::exchange(PendingDocumentToActivate(), nullptr); }

void LinkSteps(TOperation& a, TOperation& b) {
  // A self-link would make ForgetLinkedStep erase the same entry twice.
  if (&a == &b) return;
  // Old pairs go first: if a was linked to c, c's entry would otherwise still point at a.
  ForgetLinkedStep(a);
  ForgetLinkedStep(b);
  StepLinks()[&a] = &b;
  StepLinks()[&b] = &a;
}

TOperation* LinkedStepOf(const TOperation& op) {
  const auto it = StepLinks().find(&op);
  return it == StepLinks().end() ? nullptr : it->second;
}

void ForgetLinkedStep(const TOperation& op) {
  auto& links = StepLinks();
  const auto it = links.find(&op);
  if (it == links.end()) return;
  // The partner's entry goes first, while the iterator that names it is still valid.
  links.erase(it->second);
  links.erase(it);
}

TOperation* LastAppliedStep(TDoc& doc) {
  TUndoHistory& h = History(doc);
  if (h.Current < 0 || h.Current >= static_cast<int32_t>(h.List.size())) return nullptr;
  return h.List[static_cast<std::size_t>(h.Current)].get();
}

}  // namespace qlx
