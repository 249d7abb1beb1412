// Dragging an item of a form's tree control onto another item of the same tree: the pointer
// shows whether the item under it takes the drop, and a release there hands both items to
// the owner. Items are numbered as the form's Value numbers them (depth first, in order).
#pragma once

#include "platform/Forms.h"

#include <cstdint>
#include <functional>
#include <string>

namespace qlx::platform {

struct TTreeItemDrag {
  std::function<bool(int32_t item, int32_t target)> CanDrop;
  // Runs once the release is over, so it may refill the tree.
  std::function<void(int32_t item, int32_t target)> Drop;
};

// The left button dragging an item of the tree `name` onto another asks CanDrop; the tree's
// current item stays the dragged one meanwhile. Nothing when the form has no such tree.
void EnableTreeItemDrag(TForm& form, const std::string& name, TTreeItemDrag drag);

}  // namespace qlx::platform
