// The Spotlight Settings dialog on its working values: one dimming level at most, the
// paragraph choice, the minimum height (16 to the screen height; the box takes 72 scaled when
// the edit holds nothing valid), and the first-use bit that is cleared however it ends.
#include "ui/dialogs/writing/SpotlightSettingsDialog.h"

#include "foundation/forms/MessageDialogs.h"
#include "foundation/units/Scaling.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/ui/support/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace qlx {
namespace {

class SpotlightSettingsDialogTest : public testing::Test {
 protected:
  // A fresh shell for each test means that settings touched by one case cannot leak into the next.
  // Boxes records the message boxes, so the tests can read what would have been shown.
  void SetUp() override {
    Session = test::StartTestShell({u"-dss"});
    Boxes = test::InstallHeadlessBoxes();
  }
  // The runner is set through a free function and outlives the test body, while its lambdas may
  // hold references to the body's locals. It is cleared first, before the session goes.
  void TearDown() override {
    SetSpotlightFormRunner(nullptr);
    test::StopTestShell(std::move(Session));
  }
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
};

// Each row starts from Flags and Height, lets Act work the controls and compares what comes back.
// Level bits replace each other: 0x0005 with heavy chosen gives 0x0011, so 0x0004 goes, 0x0010
// comes and 0x0001 stays. A height of 0 opens with the box unchecked, so a click checks it; from
// 30 the same click unchecks it.
TEST_F(SpotlightSettingsDialogTest, EveryChoiceLandsInTheFlagsAndHeight) {
  const struct {
    const char* Name;
    uint16_t Flags;
    int32_t Height;
    std::function<void(platform::TForm&)> Act;
    bool PressOk;
    bool Accepted;
    uint16_t WantFlags;
    int32_t WantHeight;
  } cases[] = {
      {"heavy dimming alone of the levels", 0x0005, 0, [](platform::TForm& f) { f.SetValue("DimCmbBx", 3); f.NotifyChange("DimCmbBx"); }, true, true, 0x0011, 0},
      {"dimming off clears every level", 0x0009, 0, [](platform::TForm& f) { f.Click("DimChkBx"); }, true, true, 0x0001, 0},
      {"dimming on starts at strong", 0x0001, 0, [](platform::TForm& f) { f.Click("DimChkBx"); }, true, true, 0x0009, 0},
      {"the paragraph instead of the line", 0x0000, 0, [](platform::TForm& f) { f.Click("ParRBtn"); }, true, true, 0x0020, 0},
      {"centring and the hidden cursor", 0x0000, 0, [](platform::TForm& f) { f.Click("CenterChkBx"); f.Click("HideCaretChkBx"); }, true, true, 0x0140, 0},
      {"a typed height", 0x0000, 0, [](platform::TForm& f) { f.Click("HeightChkBx"); f.SetText("HeightEdt", "40"); }, true, true, 0x0000, 40},
      {"a height below 16 keeps the dialog open", 0x0000, 0, [](platform::TForm& f) { f.Click("HeightChkBx"); f.SetText("HeightEdt", "10"); }, true, false, 0x0000, 0},
      {"unchecking the height means none", 0x0000, 30, [](platform::TForm& f) { f.Click("HeightChkBx"); }, true, true, 0x0000, 0},
      {"cancel on first use still clears the bit", 0x00C9, 72, [](platform::TForm&) {}, false, false, 0x0049, 72},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The return value stands for the button: true is OK, false is Cancel. OK alone does not mean
    // acceptance, as the row with height 10 shows: it returns true, yet the call yields false and
    // both values stay as they were.
    SetSpotlightFormRunner([&](TSpotlightForm& form) {
      c.Act(form.Form());
      return c.PressOk;
    });
    // The dialog writes through references, so it gets copies and the row stays intact. Even a
    // cancelled run may change the flags: 0x00C9 comes back as 0x0049, with 0x0080 cleared.
    uint16_t flags = c.Flags;
    int32_t height = c.Height;
    EXPECT_EQ(ExecuteSpotlightSettingsDialog(flags, height, 768), c.Accepted);
    EXPECT_EQ(flags, c.WantFlags);
    EXPECT_EQ(height, c.WantHeight);
  }
}

TEST_F(SpotlightSettingsDialogTest, CheckingTheHeightTakesTheDefaultAndTheFirstUseSaysWhy) {
  uint16_t flags = 0x00C9;
  int32_t height = 0;
  SetSpotlightFormRunner([](TSpotlightForm& form) {
    // Nothing is typed after the click, so the height can only come from the default.
    form.Form().Click("HeightChkBx");
    return true;
  });
  ASSERT_TRUE(ExecuteSpotlightSettingsDialog(flags, height, 768));
  EXPECT_EQ(height, ScaleDesignPixels(72));
  ASSERT_EQ(Boxes->Shown.size(), 1u);
  EXPECT_EQ(Boxes->Shown[0].Text, "Before using it for the first time, please choose your desired settings for the Spotlight mode.");
  // Emptied so that the last check sees the second run alone. That run reuses flags, from which
  // the first one cleared 0x0080.
  Boxes->Shown.clear();
  ASSERT_TRUE(ExecuteSpotlightSettingsDialog(flags, height, 768));
  EXPECT_TRUE(Boxes->Shown.empty()) << "said once only";
}

}  // namespace
}  // namespace qlx
