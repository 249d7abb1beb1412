/*
 * Ties a pooled selection fragment to the record's lifetime; clearing empties it in place and
 * keeps Caret, ScrollY and Anchor.
 */
#include "engine/model/document/PostActions.h"

namespace qlx {

TPostActions::TPostActions() : Selection(AcquireFragment()) { Clear(); }

TPostActions::~TPostActions() { ReleaseFragment(Selection); }

void TPostActions::Clear() {
  FirstParagraph = kUndefined32;
  FirstPage = kUndefined32;
  ScrollX = kUndefined32;
  ClearRange(RepaintRange);
  Selection->Clear();
}

}  // namespace qlx
