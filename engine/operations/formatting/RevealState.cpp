#include "engine/operations/formatting/RevealState.h"

#include "engine/model/document/Doc.h"

namespace qlx {

void TRevealStateDeleter::operator()(TRevealState* state) const { delete state; }

TRevealState& RevealStateOf(TDoc& doc) {
  if (!doc.RevealState) doc.RevealState.reset(new TRevealState());
  return *doc.RevealState;
}

}  // namespace qlx
