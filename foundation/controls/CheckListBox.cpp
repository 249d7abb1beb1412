/*
 * Keeps a check state per item index and ties an optional companion box to those states. Clicks,
 * Space and Ctrl+A end in changed entries of FStates, followed by a recount that ticks the
 * companion when all items are checked. FSyncEnabled is false until the companion is added, and
 * again while the companion's click or a recount runs, so the two sides cannot set each other off
 * in a loop.
 */
#include "foundation/controls/CheckListBox.h"

#include <algorithm>

namespace qlx {

TCheckListBox::TCheckListBox(int32_t checkWidth, int32_t checkHeight)
    : FCheckWidth(checkWidth), FCheckHeight(checkHeight) {}

void TCheckListBox::SetItemCount(int32_t count) {
  // States past the new count stay in FStates, so they show again if the count grows back.
  FItemCount = std::max(count, 0);
  UpdateSelectAllBox();
}

uint8_t TCheckListBox::GetState(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= FStates.size()) return CheckState::Unchecked;
  return FStates[static_cast<size_t>(index)];
}

void TCheckListBox::SetState(int32_t index, uint8_t state) {
  if (index < 0) return;
  // The index is not held to FItemCount, so a state can be set before its item exists; the gap is
  // filled with unchecked.
  if (static_cast<size_t>(index) >= FStates.size()) FStates.resize(static_cast<size_t>(index) + 1, 0);
  if (FStates[static_cast<size_t>(index)] != state) {
    FStates[static_cast<size_t>(index)] = state;
    if (OnRepaint) OnRepaint(index);
  }
  UpdateSelectAllBox();
}

void TCheckListBox::ToggleState(int32_t index) {
  SetState(index, GetState(index) == CheckState::Unchecked ? CheckState::Checked : CheckState::Unchecked);
  if (OnClickCheck) OnClickCheck();
}

void TCheckListBox::MouseDown(int32_t index, bool inCheckColumn, platform::TShiftState shift, int32_t anchor) {
  if (index < 0 || index >= FItemCount) return;
  bool withShift = (shift & platform::ShiftState::Shift) != 0;
  bool withCtrl = (shift & platform::ShiftState::Ctrl) != 0;
  // A plain click on the text only selects the item.
  if (!inCheckColumn && !withShift && !withCtrl) return;
  int32_t first = index;
  int32_t last = index;
  // The range runs either way: anchor 5 and a click on 2 give 2 to 5. Without a usable anchor it
  // stays one item, which is toggled.
  if (withShift && anchor >= 0 && anchor < FItemCount) {
    first = std::min(index, anchor);
    last = std::max(index, anchor);
  }
  if (first == last) {
    ToggleState(index);
    return;
  }
  for (int32_t i = first; i <= last; ++i) {
    // Shift alone checks the whole range; with Ctrl each item goes by its own state. Writing
    // FStates directly leaves one repaint and one recount for the range.
    bool check = !withCtrl || GetState(i) != CheckState::Checked;
    if (static_cast<size_t>(i) >= FStates.size()) FStates.resize(static_cast<size_t>(i) + 1, 0);
    FStates[static_cast<size_t>(i)] = check ? CheckState::Checked : CheckState::Unchecked;
  }
  if (OnRepaint) OnRepaint(-1);
  UpdateSelectAllBox();
  if (OnClickCheck) OnClickCheck();
}

void TCheckListBox::KeySpace(int32_t current) {
  if (current >= 0 && current < FItemCount) ToggleState(current);
}

bool TCheckListBox::SelectAll() {
  if (!FHasSelectAll) return false;
  uint8_t state = GetState(0) == CheckState::Unchecked ? CheckState::Checked : CheckState::Unchecked;
  for (int32_t i = 0; i < FItemCount; ++i) SetState(i, state);
  return true;
}

void TCheckListBox::AddSelectAllBox() {
  FHasSelectAll = true;
  FSyncEnabled = true;
  UpdateSelectAllBox();
}

TPoint TCheckListBox::SelectAllBoxPosition(const TRect& listBounds, int32_t spacing) {
  return {listBounds.Left + spacing + 1, listBounds.Bottom + spacing};
}

void TCheckListBox::SelectAllBoxClick(bool ticked) {
  if (!FHasSelectAll || !FSyncEnabled) return;
  FSelectAllTicked = ticked;
  FSyncEnabled = false;  // the items' changes must not re-tick the box half way
  for (int32_t i = 0; i < FItemCount; ++i) SetState(i, ticked ? CheckState::Checked : CheckState::Unchecked);
  FSyncEnabled = true;
  if (OnClickCheck) OnClickCheck();
  UpdateSelectAllBox();
}

void TCheckListBox::UpdateSelectAllBox() {
  if (!FHasSelectAll || !FSyncEnabled) return;
  FSyncEnabled = false;
  int32_t checked = 0;
  for (int32_t i = 0; i < FItemCount; ++i)
    if (GetState(i) == CheckState::Checked) ++checked;
  // An empty list counts as all checked, since 0 equals 0; one grayed item keeps the tick off.
  bool ticked = checked == FItemCount;
  if (ticked != FSelectAllTicked) {
    FSelectAllTicked = ticked;
    if (OnSelectAllBoxChange) OnSelectAllBoxChange(ticked);
  }
  FSyncEnabled = true;
}

}  // namespace qlx
