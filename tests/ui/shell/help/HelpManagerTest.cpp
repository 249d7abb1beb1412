#include "ui/shell/help/HelpManager.h"

#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "ui/document/commands/ViewWindowHelpCommands.h"
#include "ui/shell/startup/SoundEvents.h"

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
  EXPECT_EQ(opened[1], folder + "index.htm");  // the lists page is not written yet
  EXPECT_EQ(opened[2], folder + "index.htm");
  const auto page = platform::ReadWholeFile(platform::Utf8ToUtf16(home.Home + "/state/Quillora/tmp/help/sounds.htm"));
  ASSERT_TRUE(page);
  EXPECT_NE(page->find("<title>Sounds</title>"), std::string::npos);
}

}  // namespace
}  // namespace qlx
