#include "engine/model/EngineStartup.h"

#include "engine/model/CharFormat.h"
#include "engine/model/FontRegistry.h"
#include "engine/model/SharedFont.h"
#include "foundation/FoundationStartup.h"
#include "foundation/GlobalManagers.h"
#include "foundation/MessageDialogs.h"
#include "foundation/ServiceBitmap.h"
#include "tests/support/FakeHome.h"

#include <gtest/gtest.h>

#include <memory>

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

}  // namespace
}  // namespace qlx
