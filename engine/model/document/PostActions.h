// TPostActions: what an editing operation leaves to be done when it ends (re-layout from a
// paragraph, a repaint, the caret, selection and scroll origin to restore). One record per
// document and nesting level; its selection is a pooled fragment.
#pragma once

#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/DocPos.h"
#include "engine/model/document/ModelConstants.h"

#include <cstdint>

namespace qlx {

class TPostActions {
 public:
  TPostActions();  // acquires its fragment and clears
  TPostActions(const TPostActions&) = delete;
  TPostActions& operator=(const TPostActions&) = delete;
  ~TPostActions();  // releases its fragment to the pool

  // First paragraph and scroll x to "none", repaint range and selection cleared.
  void Clear();

  int32_t FirstParagraph = kUndefined32;  // first paragraph to lay out again
  int32_t FirstPage = kUndefined32;       // first page to paginate again
  TDocRange RepaintRange{};               // empty: repaint what changed as a whole
  TDocPos Caret{};
  TCompoundFragment* Selection = nullptr;  // owned: acquired from the pool
  int32_t ScrollX = kUndefined32;          // twips
  int32_t ScrollY = kUndefined32;
  TDocPos Anchor{};                        // the position whose on-screen place is kept
};

}  // namespace qlx
