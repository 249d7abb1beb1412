#include "ui/commands/CommandHints.h"

#include "platform/Locale.h"
#include "ui/commands/CommandManager.h"
#include "ui/commands/HotKeyManager.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

class CommandHintsTest : public testing::Test {
 protected:
  void SetUp() override {
    CreateCommandManager();
    CreateHotKeyManager();
  }
  void TearDown() override {
    FreeHotKeyManager();
    FreeCommandManager();
  }
};

TEST_F(CommandHintsTest, ShortHintsWithTheirFlags) {
  const struct {
    int32_t Id;
    uint32_t Flags;
    const char* Hint;
  } cases[] = {
      {100, 0, "Create a new document"},
      {100, HintFlag::AppendCategory, "Create a new document (Category: File)"},
      {100, HintFlag::AppendHotKey, "Create a new document (Ctrl+N)"},
      {99, 0, "Unknown command"},
      {99, HintFlag::EmptyWhenUnknown, ""},
      // Listed under Paragraph and a context category: the first by index is told.
      {9320, HintFlag::AppendCategory, "Bullets (Category: Paragraph)"},
      // Categories with a line break in their name show a space.
      {4546, HintFlag::AppendCategory, "Back (Category: Hyperlink History)"},
      // Texts stored in Windows-1252 come out as UTF-8.
      {3004, 0, "Copyright (\xC2\xA9)"},
      // Commands that share another's hint.
      {4537, 0, "New bookmark"},
      {4226, 0, "Next find"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Id);
    EXPECT_EQ(GetCommandHint(c.Id, c.Flags), c.Hint);
  }
  // Names fall back to the caption of menus.
  EXPECT_EQ(GetCommandName(1500), "&Compact button spacing");
  EXPECT_EQ(GetCommandName(100), "Create a new document");
  // The zoom box shares its hot key with the command that opens it.
  EXPECT_EQ(GetHotKeyText(206100), GetHotKeyText(6160));
  EXPECT_FALSE(GetHotKeyText(6160).empty());
}

TEST_F(CommandHintsTest, RichHintTakesHelpTopicOffTheTextAndSaysWhyACommandIsRefused) {
  int32_t help = -1;
  // No executor for the file range: the command is refused with the reason that says so.
  const std::string backups = GetRichHint(122, help);
  EXPECT_EQ(help, 31000);
  EXPECT_EQ(backups.find("#31000"), std::string::npos);
  EXPECT_EQ(backups.rfind("^bView Backups^d", 0), 0u);
  EXPECT_NE(backups.find("^p^p^DThis command is currently unavailable because the part of the program that carries it "
                         "out is not available in this version.^A"),
            std::string::npos);
  EXPECT_TRUE(backups.ends_with("^p^pPress ^bF1^d for more details."));

  // Without an extended hint there is no help line, but the refusal is still told.
  const std::string plain = GetRichHint(105, help);
  EXPECT_EQ(help, 0);
  EXPECT_TRUE(plain.ends_with("in this version.^A"));
  // The hot key follows the hint in bold colour.
  EXPECT_EQ(GetRichHint(100, help).rfind("^bCreate a new document^d     ^b^CCtrl+N^d^p^p", 0), 0u);

  // The proofing tools are built: none is refused for want of a checker.
  EXPECT_EQ(GetRichHint(890, help).find("checker"), std::string::npos);

  // While toolbars are customised no refusal is added.
  GetCommandManager()->SetCustomizingToolbars(true);
  EXPECT_EQ(GetRichHint(105, help).find("unavailable"), std::string::npos);
  GetCommandManager()->SetCustomizingToolbars(false);

  // The font-size hint writes the user's decimal separator.
  const std::string size = GetRichHint(212200, help);
  const std::string separator(1, char(platform::DecimalSeparator()));
  EXPECT_NE(size.find("8" + separator + "5"), std::string::npos);
}

TEST(CommandCategoriesTest, ToolbarNumbersMapToCategories) {
  const struct {
    int Number;
    uint8_t Category;
  } cases[] = {{1, 0}, {13, 12}, {28, 13}, {14, 14}, {20, 20}, {29, 21}, {21, 22}, {24, 25},
               {30, 26}, {31, 27}, {32, 28}, {25, 29}, {27, 31}, {0, 255}, {33, 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Number);
    EXPECT_EQ(CategoryOfToolbar(c.Number), c.Category);
  }
  EXPECT_TRUE(CategoryCommands(7).empty());
  EXPECT_EQ(CategoryCommands(27), (std::vector<int32_t>{8126, 8133, 8127, 8128}));

  std::vector<TCommandListEntry> list = {{"Bold", 12120}};
  AddCategoryCommands(list, (1u << 26) | (1u << 2));
  EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const auto& e) { return e.Command == 12120; }), 1);
  EXPECT_EQ(list.back().Command, 8122);
}

}  // namespace
}  // namespace qlx
