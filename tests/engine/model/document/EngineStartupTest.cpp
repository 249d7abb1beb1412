#include "engine/model/document/EngineStartup.h"

#include "engine/model/formats/CharFormat.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/fonts/SharedFont.h"
#include "engine/model/formats/StyleManager.h"
#include "foundation/startup/FoundationStartup.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/pictures/ServiceBitmap.h"
#include "foundation/startup/StartupTable.h"
#include "tests/support/FakeHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace qlx {
namespace {

// The program's start-up with the engine's steps, under a scratch home, with headless
// message boxes; afterwards the hooks are taken out again so other tests see a bare table.
class EngineStartupTest : public testing::Test {
 protected:
  void SetUp() override {
    OldBoxes = InstallMessageBoxBackend(std::make_unique<THeadlessMessageBoxes>());
    RegisterEngineStartupSteps();
  }
  void TearDown() override {
    StopFoundation();
    SetGlobalManagerHooks(TGlobalManager::Fonts, {});
    SetGlobalManagerHooks(TGlobalManager::MeasuringContext, {});
    SetGlobalManagerHooks(TGlobalManager::Styles, {});
    GetStartupTable().Unregister("InitEngineGlobals");
    InstallMessageBoxBackend(std::move(OldBoxes));
  }

  test::TFakeHome Home;
  std::unique_ptr<IMessageBoxBackend> OldBoxes;
};

TEST_F(EngineStartupTest, TheFontRegistryMeasuresOnTheSharedSurface) {
  // Twice in one process: the second run gets a new registry and a new surface.
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    RegisterEngineStartupSteps();  // registering again is harmless
    StartFoundation({});
    TFontManager* fonts = GetFontManager();
    TServiceBitmap* bitmap = GetServiceBitmap();
    ASSERT_NE(fonts, nullptr);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(fonts->MeasuringCanvas(), &bitmap->Canvas());
    EXPECT_NE(fonts->ArialFont(), kNoFont);

    // Measuring selects the font into the surface's canvas.
    TCharFormat format;
    format.Props.fill(0);
    format[TCharProp::Font] = fonts->ArialFont();
    format[TCharProp::Size] = 24;
    format[TCharProp::HScale] = 100;
    TSharedFont& font = fonts->SelectSharedFont(format, -20, false, nullptr);
    EXPECT_GT(font.GetCharWidth(U'x'), 0);
    EXPECT_EQ(bitmap->Canvas().Font(), font.CanvasFont());

    // A surface made anew is announced to the registry through the hook.
    fonts->SetMeasuringCanvas(nullptr);
    ASSERT_TRUE(bitmap->RecreateSurface());
    EXPECT_EQ(fonts->MeasuringCanvas(), &bitmap->Canvas());

    StopFoundation();
    EXPECT_EQ(GetFontManager(), nullptr);
    EXPECT_EQ(GetServiceBitmap(), nullptr);
  }
}

TEST_F(EngineStartupTest, StylesAndEngineGlobalsComeAndGoWithTheStartUp) {
  // The engine's defaults run in their own slot, before the shared registries exist.
  std::vector<std::string> order;
  for (const TStartupStep* step : GetStartupTable().OrderedSteps()) order.push_back(step->Name);
  const auto engine = std::find(order.begin(), order.end(), "InitEngineGlobals");
  ASSERT_NE(engine, order.end());
  EXPECT_LT(engine, std::find(order.begin(), order.end(), "GlobalManagers"));

  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    StartFoundation({});
    EXPECT_TRUE(EngineGlobalsReady());
    TStyleManager* styles = GetStyleManager();
    ASSERT_NE(styles, nullptr);
    ASSERT_GT(styles->DefaultStyles().Count(), 0);
    // "Normal" takes the registry's Arial, so the styles were made after the fonts.
    const TStyle& normal = styles->DefaultStyles()[0];
    EXPECT_EQ(normal.Name, u"Normal");
    EXPECT_EQ(normal.CharFormat[TCharProp::Font], GetFontManager()->ArialFont());
    EXPECT_NE(normal.CharFormat[TCharProp::Font], kNoFont);

    StopFoundation();
    EXPECT_EQ(GetStyleManager(), nullptr);
  }
}

}  // namespace
}  // namespace qlx
