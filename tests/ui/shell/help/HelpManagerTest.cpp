#include "ui/shell/help/HelpManager.h"

#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "ui/shell/help/HelpCommands.h"
#include "ui/commands/CommandHints.h"
#include "ui/commands/HotKeyManager.h"
#include "ui/sounds/SoundEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qlx {
namespace {

using namespace std::chrono_literals;

TEST(HelpManagerTest, TopicsNameTheirPagesWithAnchors) {
  const struct {
    uint32_t Topic;
    const char* Page;
  } cases[] = {{21900, "customize_hotkeys.htm"}, {15010, "lists_2.htm#_2_3"}, {2500, "_doc_formats.htm"},
               {300000, "hotkeys_cursor.htm"},   {23000, "_sound_settings.htm"}, {1, ""}, {23001, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Topic);
    EXPECT_EQ(THelpManager::PageOfTopic(c.Topic), c.Page);
  }
}

// The pages open from the user's private folder; a page the help does not hold opens the start
// page; a second request within three seconds opens nothing.
TEST(HelpManagerTest, PagesOpenLocallyAndOncePerThreeSeconds) {
  test::TFakeHome home;
  auto now = std::chrono::steady_clock::time_point{} + 1h;
  THelpManager help([&] { return now; });
  std::vector<std::string> opened;
  SetAddressOpener([&](const String& address) {
    opened.push_back(platform::Utf16ToUtf8(address));
    return true;
  });
  EXPECT_TRUE(help.ShowHelpTopic(23000));
  now += 2999ms;
  EXPECT_FALSE(help.ShowHelpTopic(23000));
  now += 1ms;
  EXPECT_FALSE(help.ShowHelpTopic(1));  // not in the index: nothing, and no wait starts
  EXPECT_TRUE(help.ShowHelpTopic(15010));
  now += 5s;
  EXPECT_TRUE(help.ShowHelpIndex());
  SetAddressOpener({});
  ASSERT_EQ(opened.size(), 3u);
  const std::string folder = "file://" + home.Home + "/state/Quillora/tmp/help/";
  EXPECT_EQ(opened[0], folder + "_sound_settings.htm");
  EXPECT_EQ(opened[1], folder + "lists_2.htm#_2_3");
  EXPECT_EQ(opened[2], folder + "index.htm");
  const auto page = platform::ReadWholeFile(platform::Utf8ToUtf16(home.Home + "/state/Quillora/tmp/help/sounds.htm"));
  ASSERT_TRUE(page);
  EXPECT_NE(page->find("<title>Sounds</title>"), std::string::npos);
}

// Every topic of the index opens a page of its own, written with the program, whose links all
// lead to pages the help holds.
TEST(HelpManagerTest, EveryTopicHasItsOwnPageAndItsLinksWork) {
  test::TFakeHome home;
  THelpManager help;
  const std::string folder = home.Home + "/state/Quillora/tmp/help/";
  std::vector<uint32_t> topics;
  for (uint32_t topic = 1; topic <= 300000; ++topic)
    if (!THelpManager::PageOfTopic(topic).empty()) topics.push_back(topic);
  // The topics of the help's table, and a place on the wizard's page for each of its nine steps.
  EXPECT_EQ(topics.size(), 149u + 9u);
  for (const uint32_t topic : topics) {
    const std::string page = THelpManager::PageOfTopic(topic);
    SCOPED_TRACE(std::to_string(topic) + " " + page);
    EXPECT_EQ(platform::Utf16ToUtf8(help.PageAddress(page)), "file://" + folder + page);
    const std::string file = page.substr(0, page.find('#'));
    const auto text = platform::ReadWholeFile(platform::Utf8ToUtf16(folder + file));
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("<h1>"), std::string::npos);
    for (size_t at = text->find("href=\""); at != std::string::npos; at = text->find("href=\"", at + 1)) {
      const size_t end = text->find_first_of("\"#", at + 6);
      const std::string target = text->substr(at + 6, end - at - 6);
      EXPECT_TRUE(platform::FileExists(platform::Utf8ToUtf16(folder + target))) << target;
    }
  }
}

// Help - Hot Keys lists the keys as they are set now, the user's own included.
TEST(HelpManagerTest, TheHotKeyPageShowsTheKeysInForce) {
  test::TFakeHome home;
  CreateHotKeyManager();
  GetHotKeyManager()->SetCommandHotKeys(100, {MakeHotKey(4 | 1, 'J')});  // New document: Ctrl+Shift+J
  THelpManager help;
  ASSERT_FALSE(help.PageAddress("hotkeys.htm").empty());
  const auto text = platform::ReadWholeFile(platform::Utf8ToUtf16(home.Home + "/state/Quillora/tmp/help/hotkeys.htm"));
  FreeHotKeyManager();
  ASSERT_TRUE(text);
  const size_t row = text->find("<td>" + GetCommandName(100) + "</td>");
  ASSERT_NE(row, std::string::npos);
  const size_t end = text->find("</tr>", row);
  EXPECT_NE(text->substr(row, end - row).find("Ctrl+Shift+J"), std::string::npos);
  EXPECT_EQ(text->substr(row, end - row).find("Ctrl+N"), std::string::npos);
  EXPECT_NE(text->find("<td>" + GetCommandName(3840) + "</td>"), std::string::npos);  // Undo keeps its keys
}

}  // namespace
}  // namespace qlx
