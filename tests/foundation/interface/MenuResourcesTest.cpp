/*
 * Checks how a menu tree is built from packed bytes, loaded by name, searched by command and
 * copied. TMenuData writes the bytes through chained calls, and the builder turns them into a tree
 * of TMenuNode. Dump then flattens that tree into one string, so a whole menu is compared in a
 * single check.
 */
#include "foundation/interface/MenuResources.h"

#include <gtest/gtest.h>

#include <string>

namespace qlx {
namespace {

// Menu resource data written item by item.
class TMenuData {
 public:
  // The length goes before the caption as one byte, and the command follows with its low byte
  // first: 3980 is 0x0F8C and is written 8C 0F 00 00. At 254 or 255 bytes a caption's length would
  // be the same byte that Open or Close writes.
  TMenuData& Item(const std::string& caption, int32_t command) {
    Data += char(caption.size());
    Data += caption;
    for (int i = 0; i < 4; ++i) Data += char(uint32_t(command) >> (8 * i));
    return *this;
  }
  TMenuData& Open() { return Byte(254); }
  TMenuData& Close() { return Byte(255); }
  TMenuData& Byte(uint8_t b) {
    Data += char(b);
    return *this;
  }
  std::string Data;
};

// The tree as text: captions with their commands, sub-menus in brackets.
std::string Dump(const TMenuNode& node) {
  // The node's own caption is left out, so the root adds nothing. An opened sub-menu without items
  // prints like a plain item.
  std::string out;
  for (const auto& item : node.Items) {
    if (!out.empty()) out += ' ';
    out += item->Caption + ":" + std::to_string(item->Command);
    if (!item->Items.empty()) out += "[" + Dump(*item) + "]";
  }
  return out;
}

// The item cut short claims five caption bytes and supplies two. Its literal is split because
// \x05ab would be read as one hex escape.
TEST(MenuResourcesTest, BuildsNestedSubmenusAndStopsWhereTheDataEnds) {
  const struct {
    const char* What;
    std::string Data;
    const char* Tree;
  } cases[] = {
      {"flat", TMenuData().Item("&Uppercase", 3980).Item("-", 0).Item("&Heading", 4030).Close().Data,
       "&Uppercase:3980 -:0 &Heading:4030"},
      {"bytes after the top-level end are ignored", TMenuData().Item("A", 1).Close().Item("B", 2).Data, "A:1"},
      {"three levels deep",
       TMenuData().Item("File", 0).Open().Item("Sub", 0).Open().Item("Deep", 7).Close().Item("After", 8).Close()
           .Item("Top", 9).Close().Data,
       "File:0[Sub:0[Deep:7] After:8] Top:9"},
      {"data that ends without a close", TMenuData().Item("A", 1).Item("B", 2).Data, "A:1 B:2"},
      {"an item cut short", TMenuData().Item("A", 1).Data + std::string("\x05" "ab", 3), "A:1"},
      {"a sub-menu with nothing to hang on", TMenuData().Open().Item("X", 1).Close().Data, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TMenuNode menu;
    BuildMenuItems(menu, c.Data);
    EXPECT_EQ(Dump(menu), c.Tree);
  }
}

TEST(MenuResourcesTest, SharedSubmenuTakesItsOwnResourceOnly) {
  TMenuNode menu;
  ASSERT_FALSE(LoadMenuResource(menu, "CASE"));
  EXPECT_EQ(Dump(menu), "&Uppercase:3980 &Lowercase:4000 &Invert Case:4020 -:0 &Sentence:4025 &Heading:4030");

  // The main menu's paste-options item gets the shared items under its shared caption.
  TMenuNode main;
  LoadMenuResource(main, "MAIN");
  TMenuNode* paste = FindMenuItemByCommand(main, kPasteOptionsCommand);
  ASSERT_NE(paste, nullptr);
  EXPECT_EQ(paste->Caption, "Pa&ste Options");
  ASSERT_FALSE(paste->Items.empty());
  EXPECT_EQ(paste->Items.front()->Command, 3380);

  // Children given inline in the resource are dropped, and the loader says so.
  TMenuNode inlineChildren;
  BuildMenuItems(inlineChildren, TMenuData().Item("x", kPasteOptionsCommand).Open().Item("extra", 5).Close().Close().Data);
  ASSERT_EQ(inlineChildren.Items.size(), 1u);
  EXPECT_EQ(inlineChildren.Items[0]->Items.back()->Caption, "extra");  // the builder alone keeps them
}

TEST(MenuResourcesTest, FindVisitsLastItemsAndChildrenFirst) {
  TMenuNode menu;
  TMenuNode& first = menu.Add("first", 5);
  first.Add("first child", 5);
  TMenuNode& second = menu.Add("second", 5);
  second.Add("second child", 5);
  // All four items carry command 5, so the answer shows the order: the last item is entered first,
  // and its child is tested before the item itself.
  EXPECT_EQ(FindMenuItemByCommand(menu, 5)->Caption, "second child");
  EXPECT_EQ(FindMenuItemByCommand(menu, 6), nullptr);

  TMenuNode copy;
  // The count covers the copied item and its child.
  EXPECT_EQ(CloneMenuItem(copy, first), 2);
  EXPECT_EQ(Dump(copy), "first:5[first child:5]");
}

}  // namespace
}  // namespace qlx
