// Menus built at run time from the program's compact menu resources (type "_MENU"): a tree of
// items that carry command identifiers, which the command system binds, refreshes and shows.
// Also finding an item by command and copying items between menus.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qlx {

// One menu item, or the root of a menu. Captions are UTF-8; "&" marks the access key, "&&" is
// a literal ampersand, a tab separates the hot-key text, and "-" is a separator.
struct TMenuNode {
  std::string Caption;
  int32_t Command = 0;
  bool Checked = false;
  bool Enabled = true;
  bool Default = false;
  bool Visible = true;
  bool RadioItem = false;
  bool BreakColumn = false;  // the item starts a new column of its menu
  int32_t ImageIndex = -1;
  std::function<void(TMenuNode&)> OnClick;
  std::vector<std::unique_ptr<TMenuNode>> Items;
  TMenuNode* Parent = nullptr;
  bool IsPopupRoot = false;  // the root of a pop-up menu, not of the main menu bar

  bool IsSeparator() const { return Caption == "-"; }
  TMenuNode& Add(std::string caption, int32_t command);
  // Inserts a detached item at the index (clamped to the end) and returns it.
  TMenuNode& Insert(size_t index, std::unique_ptr<TMenuNode> item);
  std::unique_ptr<TMenuNode> Remove(size_t index);
  void Clear() { Items.clear(); }
  size_t IndexOf(const TMenuNode* item) const;
  // The root this item hangs under.
  const TMenuNode& Root() const;
};

// The commands whose items become shared sub-menus filled from a resource of their own.
inline constexpr int32_t kPasteOptionsCommand = 3370;
inline constexpr int32_t kCellAlignmentCommand = 16119;

// Appends the items of the resource to the menu's top level. A shared sub-menu that brought
// children of its own in the resource keeps only those of its shared resource; the result says
// whether such extra children were dropped. A missing resource leaves the menu as it was.
bool LoadMenuResource(TMenuNode& menu, std::string_view name);
// Reads items from menu resource data into the parent; returns the bytes used. Data that runs
// past its end stops the reading with what was complete.
size_t BuildMenuItems(TMenuNode& parent, std::string_view data);
// Moves the top-level items of the resource, in order, into the item.
void LoadMenuResourceInto(TMenuNode& item, std::string_view name);
// Depth first, last child to first, each item's children before the item itself.
TMenuNode* FindMenuItemByCommand(TMenuNode& menu, int32_t command);
// Appends a copy of the source (states, handlers, children) to the parent; returns the
// number of items copied.
int CloneMenuItem(TMenuNode& parent, const TMenuNode& source);

}  // namespace qlx
