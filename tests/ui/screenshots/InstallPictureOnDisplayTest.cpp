// "Install to Removable Drive" opened from the Tools menu by its keys on a real display
// (Xvfb), in light and in dark colour mode: at its left a white card shows the computer on
// top, the green arrow below it and the removable drive at the bottom, beside the intro text,
// which it does not cover; Cancel closes it.
#include "foundation/colors/ColorModes.h"
#include "foundation/forms/FormBase.h"
#include "platform/Forms.h"
#include "tests/support/SurfacePng.h"
#include "tests/ui/support/DialogsOnDisplayTest.h"
#include "ui/dialogs/install/InstallToForm.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

namespace qlx {
namespace {

struct TCardInk {
  int32_t White = 0;   // the card's face
  int32_t Green = 0;   // the arrow's
  int32_t Blue = 0;    // the computer's screen
  int32_t Yellow = 0;  // the drive's
  int32_t All = 0;
};

// The colours found in a part of a picture of the dialog.
TCardInk CardInkIn(const platform::TSurface& shot, const TRect& area) {
  TCardInk ink;
  for (int32_t y = std::max(0, area.Top); y < std::min(shot.Height(), area.Bottom); ++y)
    for (int32_t x = std::max(0, area.Left); x < std::min(shot.Width(), area.Right); ++x) {
      const platform::TPixel p = shot.PixelAt(x, y);
      const int32_t r = int32_t((p >> 16) & 0xFF), g = int32_t((p >> 8) & 0xFF), b = int32_t(p & 0xFF);
      ++ink.All;
      ink.White += r >= 0xF0 && g >= 0xF0 && b >= 0xF0;
      ink.Green += g > r + 40 && g > b + 40;
      ink.Blue += b > r + 40 && b > g + 20;
      ink.Yellow += r > b + 60 && g > b + 60;
    }
  return ink;
}

class InstallPictureOnDisplayTest : public test::TDialogsOnDisplayTest {
 protected:
  InstallPictureOnDisplayTest() : TDialogsOnDisplayTest("data/rtf/char_format.rtf") {}
  void TearDown() override {
    SetModalFormObserver(nullptr);
    SelectColorMode(0);
    TDialogsOnDisplayTest::TearDown();
  }
};

TEST_F(InstallPictureOnDisplayTest, TheCardShowsTheComputerTheArrowAndTheDriveInBothColourModes) {
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    SelectColorMode(dark ? 1 : 0);
    // The menu keys go to the document, which has the keyboard again after the last round.
    Input.MoveTo(Form().ClientToScreen({Form().ClientSize().Width / 2, Form().ClientSize().Height / 2}));
    Input.FocusUnderPointer();
    test::SettleUntil([&] { return Form().HasFocus(); });
    TFormEx* shown = nullptr;
    SetModalFormObserver([&](TFormEx& form) {
      if (dynamic_cast<TInstallToForm*>(&form)) shown = &form;
    });
    TRect card, intro;
    TRun run;
    RunDialog(
        run, "InstallToForm", [&] { Input.Keys({{'t', test::XModifier::Alt}, {'r'}}); },
        [&] {
          ASSERT_NE(shown, nullptr);
          card = shown->Form().ControlBounds("PictureBx");
          intro = shown->Form().ControlBounds("IntroLbl");
        },
        [&] { Input.ClickChild(platform::kCancelButton); });
    SetModalFormObserver(nullptr);
    ASSERT_TRUE(run.Scripted) << "the install window did not come";
    EXPECT_FALSE(test::DialogIsUp("InstallToForm")) << "Cancel closes it";
    std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
    test::WriteSurfacePng(run.Shot, std::string(QLX_SCREENSHOT_OUTPUT) + (dark ? "/install_to_card_dark.png" : "/install_to_card.png"));
    ASSERT_GT(card.Width(), 0);
    EXPECT_LE(card.Right, intro.Left) << "the card stands left of the intro, which it does not cover";
    // The card's thirds, top to bottom: the computer, the arrow, the drive.
    const int32_t third = card.Height() / 3;
    const std::array<TCardInk, 3> parts = {
        CardInkIn(run.Shot, {card.Left, card.Top, card.Right, card.Top + third}),
        CardInkIn(run.Shot, {card.Left, card.Top + third, card.Right, card.Top + 2 * third}),
        CardInkIn(run.Shot, {card.Left, card.Top + 2 * third, card.Right, card.Bottom})};
    for (const TCardInk& part : parts) EXPECT_GT(part.White * 3, part.All) << "the card is white in either mode";
    EXPECT_GT(parts[0].Blue, 20) << "the computer's screen on top";
    EXPECT_EQ(parts[0].Green, 0);
    EXPECT_GT(parts[1].Green, 60) << "the arrow in the middle";
    EXPECT_GT(parts[2].Yellow, 20) << "the drive at the bottom";
    EXPECT_EQ(parts[2].Green, 0);
  }
}

}  // namespace
}  // namespace qlx
