/*
 * Decodes the byte format of menu resources into a tree of owned nodes, and edits, searches and
 * copies such trees. Items are read recursively, one call for each nested sub-menu. Certain
 * commands pull in a second resource while the first is still being read, so loading re-enters
 * itself through a temporary root. Every node reaches its parent through Insert, which keeps the
 * back pointers right.
 */
#include "foundation/interface/MenuResources.h"

#include "foundation/interface/Resources.h"
#include "platform/CodePages.h"
#include "platform/Unicode.h"

#include <utility>

namespace qlx {
namespace {

// These two values share the byte that otherwise gives a caption's length, so a caption has at
// most 253 bytes.
constexpr uint8_t kOpenSubmenu = 254, kCloseSubmenu = 255;
constexpr const char* kMenuResourceType = "_MENU";

struct TSharedSubmenu {
  int32_t Command;
  const char* Caption;
  const char* Resource;
};
constexpr TSharedSubmenu kSharedSubmenus[] = {
    {kPasteOptionsCommand, "Pa&ste Options", "PASTEOPTIONS"},
    {kCellAlignmentCommand, "Cell Alignment", "CELLALIGN"},
};

// Shared sub-menus met while building, with the number of items their resource gave them.
struct TSharedFill {
  TMenuNode* Item;
  size_t Count;
};

// Little-endian; the caller checks that four bytes are there. The bytes 2A 0D 00 00 give 0x0D2A,
// which is 3370.
int32_t ReadInt32(std::string_view data, size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(data.data() + at);
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

std::string AnsiToUtf8(std::string_view bytes) {
  return platform::Utf16ToUtf8(platform::DecodeCodePage(1252, bytes));
}

// An item is a length byte, the caption in code page 1252 and a four-byte command. An open marker
// fills the item read just before it. The result is the position of the close marker, or the
// data's length when an item is cut short.
size_t BuildItems(TMenuNode& parent, std::string_view data, std::vector<TSharedFill>& shared) {
  size_t p = 0;
  while (p < data.size()) {
    const uint8_t b = uint8_t(data[p]);
    if (b == kOpenSubmenu) {
      if (parent.Items.empty()) return data.size();  // nothing to hang it on: malformed
      const size_t used = BuildItems(*parent.Items.back(), data.substr(p + 1), shared);
      // The nested call counts from after the open marker and stops on the close marker; the 2
      // steps over both.
      p += used + 2;
      continue;
    }
    if (b == kCloseSubmenu) return p;
    // A three-byte caption needs 1 + 3 + 4 = 8 bytes, the same amount p advances by below.
    if (p + 1 + b + 4 > data.size()) return data.size();
    TMenuNode& item = parent.Add(AnsiToUtf8(data.substr(p + 1, b)), ReadInt32(data, p + 1 + b));
    for (const TSharedSubmenu& sub : kSharedSubmenus) {
      if (item.Command != sub.Command) continue;
      item.Caption = sub.Caption;
      LoadMenuResourceInto(item, sub.Resource);
      // The count is taken before any inline children are read; those are appended behind it,
      // which lets LoadMenuResource tell them apart.
      shared.push_back({&item, item.Items.size()});
    }
    p += size_t(b) + 5;
  }
  return p;
}

}  // namespace

TMenuNode& TMenuNode::Add(std::string caption, int32_t command) {
  auto item = std::make_unique<TMenuNode>();
  item->Caption = std::move(caption);
  item->Command = command;
  return Insert(Items.size(), std::move(item));
}

TMenuNode& TMenuNode::Insert(size_t index, std::unique_ptr<TMenuNode> item) {
  // The item must not be null. The back pointer is a plain address, so a node has to stay in place
  // while it has children.
  item->Parent = this;
  TMenuNode& placed = *item;
  Items.insert(Items.begin() + std::min(index, Items.size()), std::move(item));
  return placed;
}

std::unique_ptr<TMenuNode> TMenuNode::Remove(size_t index) {
  if (index >= Items.size()) return nullptr;
  std::unique_ptr<TMenuNode> item = std::move(Items[index]);
  Items.erase(Items.begin() + index);
  item->Parent = nullptr;
  return item;
}

size_t TMenuNode::IndexOf(const TMenuNode* item) const {
  // An absent item gives the size, an index for which Remove returns null.
  for (size_t i = 0; i < Items.size(); ++i)
    if (Items[i].get() == item) return i;
  return Items.size();
}

const TMenuNode& TMenuNode::Root() const {
  const TMenuNode* node = this;
  while (node->Parent) node = node->Parent;
  return *node;
}

size_t BuildMenuItems(TMenuNode& parent, std::string_view data) {
  // The list is discarded here, so inline children of a shared sub-menu stay, unlike in
  // LoadMenuResource.
  std::vector<TSharedFill> shared;
  return BuildItems(parent, data, shared);
}

bool LoadMenuResource(TMenuNode& menu, std::string_view name) {
  const std::optional<std::string_view> data = FindResource(kMenuResourceType, name);
  if (!data) return false;
  std::vector<TSharedFill> shared;
  BuildItems(menu, *data, shared);
  // Children the resource gave a shared sub-menu inline come after the shared ones.
  bool dropped = false;
  for (const TSharedFill& fill : shared)
    if (fill.Item->Items.size() > fill.Count) {
      // With 4 shared children and 2 inline ones, the size goes from 6 back to 4.
      fill.Item->Items.resize(fill.Count);
      dropped = true;
    }
  return dropped;
}

void LoadMenuResourceInto(TMenuNode& item, std::string_view name) {
  TMenuNode temporary;
  LoadMenuResource(temporary, name);
  while (!temporary.Items.empty()) item.Insert(item.Items.size(), temporary.Remove(0));
}

TMenuNode* FindMenuItemByCommand(TMenuNode& menu, int32_t command) {
  // Of two siblings with the same command the later one wins. The menu passed in is not itself
  // compared.
  for (size_t i = menu.Items.size(); i-- > 0;) {
    TMenuNode& item = *menu.Items[i];
    if (TMenuNode* found = FindMenuItemByCommand(item, command)) return found;
    if (item.Command == command) return &item;
  }
  return nullptr;
}

// The parent must not be the source or lie below it, or the copy would be among the children still
// to be copied. A source with two childless children returns 3.
int CloneMenuItem(TMenuNode& parent, const TMenuNode& source) {
  TMenuNode& copy = parent.Add(source.Caption, source.Command);
  copy.Checked = source.Checked;
  copy.Enabled = source.Enabled;
  copy.Default = source.Default;
  copy.Visible = source.Visible;
  copy.RadioItem = source.RadioItem;
  copy.BreakColumn = source.BreakColumn;
  copy.ImageIndex = source.ImageIndex;
  copy.OnClick = source.OnClick;
  int count = 1;
  for (const auto& child : source.Items) count += CloneMenuItem(copy, *child);
  return count;
}

}  // namespace qlx
