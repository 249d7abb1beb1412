// The Sounds dialog and the About box on a real display (Xvfb), opened by their commands in
// the running program: each picture is compared with an expected image and checked on its own
// (the event list shows the scheme's glyphs, the About box its picture beside every credit
// line), and Cancel in the Sounds dialog gives back the settings it opened with.
#include "foundation/forms/FormBase.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/help/AboutBox.h"
#include "ui/shell/sounds/SoundSettingsDialog.h"
#include "ui/shell/startup/ShellStartup.h"
#include "ui/sounds/SoundEvents.h"

#include <gtest/gtest.h>


namespace qlx {
namespace {

using platform::TSurface;

class SoundsAndAboutOnDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({}, platform::ApplicationMode::Windowed);
    InstallMessageBoxBackend(std::make_unique<THeadlessMessageBoxes>());
    test::SettleEvents();
    ASSERT_NE(GetSoundManager(), nullptr);
  }
  void TearDown() override {
    SetModalFormObserver(nullptr);
    test::StopTestShell(std::move(Session));
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
};

// Pixels of a colour that is neither grey nor white: glyphs and pictures, not text or frames.
int ColouredPixels(const TSurface& shot, const TRect& area) {
  int count = 0;
  for (int32_t y = std::max(0, area.Top); y < std::min(shot.Height(), area.Bottom); ++y)
    for (int32_t x = std::max(0, area.Left); x < std::min(shot.Width(), area.Right); ++x) {
      const uint32_t p = shot.PixelAt(x, y);
      const int r = p & 0xFF, g = (p >> 8) & 0xFF, b = (p >> 16) & 0xFF;
      count += std::max({r, g, b}) - std::min({r, g, b}) > 40;
    }
  return count;
}

TEST_F(SoundsAndAboutOnDisplayTest, TheSoundsDialogShowsTheSchemeAndCancelGivesTheSettingsBack) {
  TSoundManager& sounds = *GetSoundManager();
  // The shipped scheme was put into the user folder at start-up.
  const String scheme = platform::Utf8ToUtf16(Home.Home) + u"/Documents/Quillora/Basic.qsn";
  ASSERT_TRUE(platform::FileExists(scheme)) << platform::Utf16ToUtf8(scheme);
  sounds.Settings().SchemeFile = scheme;
  sounds.Settings().DisabledEvents = {2060};
  const bool shown = test::ShowCommandDialog(641, [&](TFormEx& form) {
    test::SettleEvents();
    auto& dialog = dynamic_cast<TSoundSettingsForm&>(form);
    platform::TForm& f = form.Form();
    EXPECT_EQ(f.Text("SchemeEdt"), "Basic.qsn");
    EXPECT_EQ(f.ItemCount("EventLstBx"), 67);
    EXPECT_EQ(dialog.ItemState(200), 1);    // a scheme sound
    EXPECT_EQ(dialog.ItemState(2060), 2);   // a scheme sound switched off
    EXPECT_EQ(dialog.ItemState(12460), -1); // "Overtyping text": only a sound of the user's own
    EXPECT_TRUE(f.Enabled("PlayBtn"));      // the first event, the program start, has a sound
    // The list draws its selection as focused once the dialog is the active window.
    ASSERT_TRUE(test::WaitForActiveModalDialog());
    TSurface shot;
    ASSERT_TRUE(f.Grab(shot));
    EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "sounds_dialog", 8));
    // The glyphs stand at the list's left edge, before the texts.
    const TRect list = f.ControlBounds("EventLstBx");
    EXPECT_GT(ColouredPixels(shot, {list.Left, list.Top, list.Left + 24, list.Bottom}), 20);
    // Disable All, a custom sound and another scheme, then Cancel: all three come back.
    ASSERT_TRUE(f.Click("DisableAllBtn"));
    EXPECT_EQ(sounds.Settings().DisabledEvents.size(), 67u);
    EXPECT_EQ(f.Value("EnableChkBx"), 0);
    sounds.Settings().SetCustomSound(200, u"/nonexistent.wav");
    ASSERT_TRUE(f.Click("RmvBtn"));
    EXPECT_EQ(f.Text("SchemeEdt"), "(None)");
    EXPECT_FALSE(f.Enabled("RmvBtn"));
    ASSERT_TRUE(f.Click(platform::kCancelButton));
  });
  ASSERT_TRUE(shown);
  EXPECT_EQ(sounds.Settings().SchemeFile, scheme);
  EXPECT_EQ(sounds.Settings().DisabledEvents, std::vector<int32_t>{2060});
  EXPECT_TRUE(sounds.Settings().CustomSounds.empty());
  EXPECT_TRUE(sounds.HasSound(200));  // the scheme was loaded again
}

TEST_F(SoundsAndAboutOnDisplayTest, TheAboutBoxShowsItsPictureBesideTheCredits) {
  const bool shown = test::ShowCommandDialog(101220, [&](TFormEx& form) {
    test::SettleEvents();
    platform::TForm& f = form.Form();
    TSurface shot;
    ASSERT_TRUE(f.Grab(shot));
    EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "about_box", 8));
    const TRect picture = f.ControlBounds("PictureBx");
    const TRect text = f.ControlBounds("Lbl");
    EXPECT_GT(ColouredPixels(shot, picture), picture.Width() * picture.Height() / 4);
    EXPECT_LE(picture.Right, text.Left);
    // The label is as tall as its eleven lines need, and the button stays below everything.
    EXPECT_GE(text.Height(), 11 * f.PreferredSize("AboutOKBtn").Height / 2);
    EXPECT_GE(f.ControlBounds("AboutOKBtn").Top, std::max(picture.Bottom, text.Bottom));
    ASSERT_TRUE(f.Click("AboutOKBtn"));
  });
  EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace qlx
