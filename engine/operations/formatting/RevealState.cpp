/*
 * Creates a document's panel state on first request and numbers link fragments by their position
 * in one pointer list, whether referred to or copied.
 */
#include "engine/operations/formatting/RevealState.h"

#include "engine/model/document/Doc.h"

namespace qlx {

void TRevealStateDeleter::operator()(TRevealState* state) const { delete state; }

TRevealState& RevealStateOf(TDoc& doc) {
  if (!doc.RevealState) doc.RevealState.reset(new TRevealState());
  return *doc.RevealState;
}

int32_t TRevealLinkFragments::Refer(const TCompoundFragment& held) {
  Fragments.push_back(&held);
  return static_cast<int32_t>(Fragments.size()) - 1;
}

int32_t TRevealLinkFragments::Copy(const TCompoundFragment& fragment) {
  // Refer must get the stored copy, as the argument may not outlive this call.
  Copies.push_back(fragment);
  return Refer(Copies.back());
}

void TRevealLinkFragments::clear() {
  Fragments.clear();
  Copies.clear();
  Owners.clear();
}

}  // namespace qlx
