/*
 * Keeps one mark per list item and an anchor from which Shift runs are measured. Clicks, key moves
 * and Space all end in Only, Run or Toggle; Only and Toggle move the anchor, while Run keeps a
 * valid one. Public calls ignore an index outside the list.
 */
#include "ui/panels/selection/ItemHighlights.h"

#include <algorithm>

namespace qlx {

void TItemHighlights::Reset(int32_t count) {
  Marks.assign(static_cast<std::size_t>(std::max(0, count)), false);
  Anchor = -1;
}

void TItemHighlights::Resize(int32_t count) {
  Marks.resize(static_cast<std::size_t>(std::max(0, count)), false);
  if (!Valid(Anchor)) Anchor = -1;
}

void TItemHighlights::SetMultiple(bool multiple, int32_t current) {
  if (Multiple_ == multiple) return;
  Multiple_ = multiple;
  // If the current item is not highlighted, -1 clears everything instead of highlighting it.
  if (!multiple) Only(IsHighlighted(current) ? current : -1);
}

void TItemHighlights::Only(int32_t index) {
  std::fill(Marks.begin(), Marks.end(), false);
  if (Valid(index)) Marks[static_cast<std::size_t>(index)] = true;
  Anchor = Valid(index) ? index : -1;
}

// The anchor stays where the run started, so a second Shift+click reshapes the run.
void TItemHighlights::Run(int32_t index) {
  // The index itself is not checked here, so callers must. With the anchor at 2, index 5 marks 2
  // to 5, and then index 0 marks 0 to 2.
  if (!Valid(Anchor)) Anchor = index;
  std::fill(Marks.begin(), Marks.end(), false);
  for (int32_t i = std::min(Anchor, index); i <= std::max(Anchor, index); ++i) Marks[static_cast<std::size_t>(i)] = true;
}

void TItemHighlights::Click(int32_t index, platform::TShiftState shift) {
  if (!Valid(index)) return;
  if (!Multiple_) {
    Only(index);
  } else if (shift & platform::ShiftState::Shift) {
    Run(index);
  } else if (shift & platform::ShiftState::Ctrl) {
    Toggle(index);
  } else {
    Only(index);
  }
}

void TItemHighlights::MovedTo(int32_t index, platform::TShiftState shift) {
  if (!Valid(index)) return;
  if (Multiple_ && (shift & platform::ShiftState::Shift)) Run(index);
  else if (!Multiple_ || !(shift & platform::ShiftState::Ctrl)) Only(index);
}

void TItemHighlights::Toggle(int32_t index) {
  if (!Valid(index)) return;
  if (!Multiple_) {
    Only(index);
    return;
  }
  Marks[static_cast<std::size_t>(index)] = !Marks[static_cast<std::size_t>(index)];
  // Taking an item away moves the anchor too.
  Anchor = index;
}

bool TItemHighlights::IsHighlighted(int32_t index) const { return Valid(index) && Marks[static_cast<std::size_t>(index)]; }

std::vector<int32_t> TItemHighlights::Highlighted() const {
  std::vector<int32_t> out;
  for (std::size_t i = 0; i < Marks.size(); ++i)
    if (Marks[i]) out.push_back(static_cast<int32_t>(i));
  return out;
}

}  // namespace qlx
