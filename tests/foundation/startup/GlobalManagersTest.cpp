#include "foundation/startup/GlobalManagers.h"

#include "foundation/colors/ColorManager.h"
#include "foundation/interface/Resources.h"
#include "foundation/pictures/ServiceBitmap.h"
#include "platform/CodePages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qlx {
namespace {

// Hooks that log what they do and what already exists at that moment, so that the order of
// creation and freeing is visible.
class GlobalManagersTest : public testing::Test {
 protected:
  void SetUp() override {
    for (auto [which, name] : {std::pair{TGlobalManager::MeasuringContext, "measuring"}, std::pair{TGlobalManager::Fonts, "fonts"},
                               std::pair{TGlobalManager::Styles, "styles"}, std::pair{TGlobalManager::KeyboardLayouts, "layouts"}}) {
      const std::string label = name;
      SetGlobalManagerHooks(which, {[this, label] { Log.push_back("+" + label + State()); },
                                    [this, label] { Log.push_back("-" + label + State()); }});
    }
  }
  void TearDown() override {
    FreeGlobalManagers();
    for (auto which : {TGlobalManager::MeasuringContext, TGlobalManager::Fonts, TGlobalManager::Styles, TGlobalManager::KeyboardLayouts})
      SetGlobalManagerHooks(which, {});
  }
  // Which of the foundation's own objects exist: s(urface) c(olours) t(abs) g(lyphs).
  static std::string State() {
    std::string state = " ";
    state += GetServiceBitmap() ? 's' : '.';
    state += GetColorManager() ? 'c' : '.';
    state += GetTabManager() ? 't' : '.';
    state += GetGlyphStrip() ? 'g' : '.';
    return state;
  }

  std::vector<std::string> Log;
};

TEST_F(GlobalManagersTest, CreatedAndFreedInTheirOrder) {
  CreateGlobalManagers();
  EXPECT_EQ(Log, (std::vector<std::string>{"+measuring s...", "+fonts s...", "+styles sc..", "+layouts sct."}));
  EXPECT_TRUE(GlobalManagersExist());

  Log.clear();
  FreeGlobalManagers();
  // The measuring context is let go while the surface still exists; the fonts go after the
  // surface and the colours, before the glyph strip; styles, tabs and layouts go last.
  EXPECT_EQ(Log, (std::vector<std::string>{"-measuring sctg", "-fonts ..tg", "-styles ..t.", "-layouts ...."}));
  EXPECT_FALSE(GlobalManagersExist());
  EXPECT_EQ(GetWorkBuffer(), nullptr);
  EXPECT_EQ(GetSharedBitmap32(), nullptr);

  // Freeing twice does nothing.
  Log.clear();
  FreeGlobalManagers();
  EXPECT_TRUE(Log.empty());
}

TEST_F(GlobalManagersTest, TheSharedObjectsAreReady) {
  SetPrimaryMonitorSize({800, 600});
  CreateGlobalManagers();
  SetPrimaryMonitorSize({1920, 1080});

  ASSERT_NE(GetWorkBuffer(), nullptr);
  EXPECT_EQ(GetWorkBuffer()->Size(), 1024u);
  // The surface is the monitor plus 32 each way, with pixels to draw on.
  ASSERT_NE(GetServiceBitmap(), nullptr);
  EXPECT_EQ(GetServiceBitmap()->Width(), 832);
  EXPECT_EQ(GetServiceBitmap()->Height(), 632);
  // Its pixels (megabytes) wait until something draws; a run that only prints never does.
  EXPECT_FALSE(GetServiceBitmap()->HasPixels());
  EXPECT_EQ(GetServiceBitmap()->Surface().Width(), 832);
  EXPECT_TRUE(GetServiceBitmap()->HasPixels());
  ASSERT_NE(GetSharedBitmap32(), nullptr);
  EXPECT_EQ(GetSharedBitmap32()->BitsPerPixel(), 32);
  ASSERT_NE(GetColorManager(), nullptr);
  EXPECT_EQ(GetColorManager()->AdaptColorToBackgroundOf(0xFFFFFF, 0x202020), 0x202020u);
  ASSERT_NE(GetTabManager(), nullptr);
  EXPECT_EQ(GetTabManager()->Count(), 1);  // the work table only

  // The glyph strip is the embedded picture, or empty while the program has none.
  ASSERT_NE(GetGlyphStrip(), nullptr);
  const auto resource = FindResource("PNG", kGlyphStripResource);
  if (resource) {
    TPNGImage expected;
    ASSERT_TRUE(expected.LoadFromStream(*resource).Ok());
    EXPECT_EQ(static_cast<const platform::TBitmap&>(*GetGlyphStrip()), static_cast<const platform::TBitmap&>(expected));
  } else {
    EXPECT_TRUE(GetGlyphStrip()->IsEmpty());
  }
}

TEST_F(GlobalManagersTest, CreatingAgainBeginsAfresh) {
  CreateGlobalManagers();
  const TTabTable table = {EncodeTabStop(720, 0, 0)};
  ASSERT_EQ(GetTabManager()->InternTable(table), 1);
  Log.clear();
  CreateGlobalManagers();
  // The running set is freed first, so nothing is leaked or left over.
  ASSERT_FALSE(Log.empty());
  EXPECT_EQ(Log.front(), "-measuring sctg");
  EXPECT_EQ(GetTabManager()->Count(), 1);
}

TEST_F(GlobalManagersTest, PlainTextCodeFollowsTheAnsiCodePage) {
  const struct {
    int CodePage;
    int32_t Code;
  } cases[] = {{1250, 4}, {1251, 5}, {1252, 6}, {1257, 11}, {1249, 6}, {1258, 6}, {932, 6}, {0, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.CodePage);
    EXPECT_EQ(PlainTextCodeForAnsiCodePage(c.CodePage), c.Code);
  }

  const int saved = platform::SystemAnsiCodePage();
  platform::SetSystemAnsiCodePage(1251);
  CreateGlobalManagers();
  platform::SetSystemAnsiCodePage(saved);
  EXPECT_EQ(DefaultPlainTextCode(), 5);
  FreeGlobalManagers();
  EXPECT_EQ(DefaultPlainTextCode(), 6);
}

}  // namespace
}  // namespace qlx
