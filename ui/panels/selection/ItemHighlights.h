// Which items of a list are highlighted, as mouse and keys change it: in a single-choice list
// one item at most; in a multiple-choice list a click highlights one item, Ctrl+click adds or
// takes away one, Shift+click highlights the run from the last clicked item, and the keys do
// the same with the arrow keys (Shift extends, Ctrl moves without changing, Space toggles).
// It holds no window, so a list of any look can use it.
#pragma once

#include "platform/Keys.h"

#include <cstdint>
#include <vector>

namespace qlx {

class TItemHighlights {
 public:
  // A new list: nothing highlighted.
  void Reset(int32_t count);
  // The list kept its items but not their number: items past the end go.
  void Resize(int32_t count);
  // Whether several items may be highlighted; going back to one keeps only the current.
  void SetMultiple(bool multiple, int32_t current);
  bool Multiple() const { return Multiple_; }

  // A click on an item with the modifier keys held.
  void Click(int32_t index, platform::TShiftState shift);
  // The current item was moved to `index` by a key with the modifier keys held.
  void MovedTo(int32_t index, platform::TShiftState shift);
  // Space on the current item.
  void Toggle(int32_t index);

  bool IsHighlighted(int32_t index) const;
  // The highlighted items in list order.
  std::vector<int32_t> Highlighted() const;

 private:
  void Only(int32_t index);
  void Run(int32_t index);
  bool Valid(int32_t index) const { return index >= 0 && index < static_cast<int32_t>(Marks.size()); }

  std::vector<bool> Marks;
  int32_t Anchor = -1;
  bool Multiple_ = false;
};

}  // namespace qlx
