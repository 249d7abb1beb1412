// The Spotlight on a real display (Xvfb): the settings dialog with its sample, and a document
// window with the Spotlight on, captured from the screen, where the text outside the caret's
// line is greyed while the line itself keeps its black.
#include "engine/layout/view/DocView.h"
#include "engine/layout/painting/Spotlight.h"
#include "engine/layout/view/ViewPainter.h"
#include "engine/model/document/Doc.h"
#include "engine/operations/selection/ViewStates.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Forms.h"
#include "platform/Surface.h"
#include "tests/platform/screenshots/FormLayoutCheck.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/dialogs/writing/SpotlightSettingsDialog.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace qlx {
namespace {

// The darkest and brightest R + G + B within the rectangle (clipped to the surface): the ink of
// the text there and its paper.
struct TInkAndPaper {
  int32_t Ink = 3 * 255;
  int32_t Paper = 0;
};
TInkAndPaper InkAndPaper(const platform::TSurface& s, int32_t left, int32_t right, int32_t top, int32_t bottom) {
  TInkAndPaper out;
  for (int32_t y = std::max(top, 0); y < std::min(bottom, s.Height()); ++y)
    for (int32_t x = std::max(left, 0); x < std::min(right, s.Width()); ++x) {
      const platform::TPixel p = s.PixelAt(x, y);
      const int32_t sum = int32_t(p & 0xFF) + int32_t((p >> 8) & 0xFF) + int32_t((p >> 16) & 0xFF);
      out.Ink = std::min(out.Ink, sum);
      out.Paper = std::max(out.Paper, sum);
    }
  return out;
}

// The share (in thousandths) of the rows' pixels that are nearly black: the text's ink.
int32_t DarkShare(const platform::TSurface& s, int32_t top, int32_t bottom) {
  int32_t dark = 0, all = 0;
  for (int32_t y = std::max(top, 0); y < std::min(bottom, s.Height()); ++y)
    for (int32_t x = 2; x < s.Width() - 2; ++x, ++all) {
      const platform::TPixel p = s.PixelAt(x, y);
      dark += int32_t(p & 0xFF) + int32_t((p >> 8) & 0xFF) + int32_t((p >> 16) & 0xFF) < 150;
    }
  return all == 0 ? 0 : dark * 1000 / all;
}

class SpotlightOnDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy("data/rtf/print_pages.rtf")},
                                   platform::ApplicationMode::Windowed);
    Boxes = test::InstallHeadlessBoxes();
    Saved = ViewOptions();
    std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
    test::SettleEvents();
  }
  void TearDown() override {
    ViewOptions() = Saved;
    test::StopTestShell(std::move(Session));
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
  TViewOptions Saved;
};

TEST_F(SpotlightOnDisplayTest, TheSettingsDialogShowsItsChoiceOnTheSample) {
  TSpotlightForm dialog(0x0009, 0, 768);  // blurring, strong dimming, the current line
  dialog.Form().Open();
  test::SettleEvents();
  platform::TSurface shot;
  ASSERT_TRUE(dialog.Form().Grab(shot));
  test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/spotlight_settings_dialog.png");
  EXPECT_EQ(dialog.Form().Value("BlurChkBx"), 1);
  EXPECT_EQ(dialog.Form().Text("DimCmbBx"), "strong");
  EXPECT_FALSE(dialog.Form().Enabled("HeightEdt"));
  const platform::TSurface& sample = dialog.PreviewBitmap();
  ASSERT_TRUE(sample.IsAllocated());
  // Only the lit line keeps white paper; around it the paper is dimmed and the text blurred,
  // so that little of its ink stays dark.
  int32_t litRow = -1;
  for (int32_t y = 2; y < sample.Height() - 2 && litRow < 0; ++y)
    if (InkAndPaper(sample, 2, sample.Width() - 2, y, y + 1).Paper == 3 * 255) litRow = y;
  ASSERT_GE(litRow, 0);
  const TInkAndPaper lit = InkAndPaper(sample, 2, sample.Width() - 2, litRow, litRow + 12);
  const TInkAndPaper above = InkAndPaper(sample, 2, sample.Width() - 2, 2, litRow - 2);
  EXPECT_LT(lit.Ink, 150);
  EXPECT_LT(above.Paper, 3 * 255 / 2) << "the paper around is dimmed";
  // The same sample dimmed without blurring keeps far more of its ink dark.
  TSpotlightForm unblurred(0x0008, 0, 768);
  const platform::TSurface& crisp = unblurred.PreviewBitmap();
  ASSERT_TRUE(crisp.IsAllocated());
  EXPECT_GT(DarkShare(crisp, 2, litRow - 2), 2 * DarkShare(sample, 2, litRow - 2))
      << "the text around is blurred lighter";
  dialog.Form().EndModal(platform::FormResult::Cancel);
}

// The dialog is placed from its captions' measured sizes: at the usual interface font and at a
// larger one no caption is cut and no control lies over another or outside the dialog.
TEST_F(SpotlightOnDisplayTest, TheSettingsDialogFitsItsCaptionsAtALargerFont) {
  using K = test::TLaidOutKind;
  const std::vector<test::TLaidOutControl> controls = {
      {"PreviewLbl"}, {"PreviewImg", K::Box}, {"SpotGrpBx", K::Group}, {"LineRBtn"}, {"ParRBtn"},
      {"BlurChkBx"}, {"DimChkBx"}, {"DimCmbBx", K::Box}, {"CenterChkBx"}, {"HeightChkBx"},
      {"HeightEdt", K::Box}, {"PixelsLbl"}, {"HideCaretChkBx"}, {platform::kOKButton},
      {platform::kCancelButton}, {platform::kHelpButton}};
  for (const int32_t percent : {100, 160}) {
    std::optional<test::TLargerInterfaceFont> larger;
    if (percent != 100) larger.emplace(percent);
    TSpotlightForm dialog(0x0009, 72, 768);
    dialog.Form().Open();
    test::SettleEvents();
    EXPECT_EQ(test::JoinedFaults(test::FormLayoutFaults(dialog.Form(), controls)), "") << percent << "%";
    platform::TSurface shot;
    if (percent != 100 && dialog.Form().Grab(shot))
      test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/spotlight_settings_larger_font.png");
    dialog.Form().EndModal(platform::FormResult::Cancel);
  }
}

// The sample is a document with a text cursor that blinks as the system's does, unless the
// choice hides it.
TEST_F(SpotlightOnDisplayTest, TheSamplesCursorBlinksUnlessItIsHidden) {
  for (const bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "cursor hidden" : "cursor shown");
    TSpotlightForm dialog(hidden ? 0x0100 : 0x0000, 0, 768);
    dialog.Form().Open();
    test::SettleEvents();
    const platform::TSurface& sample = dialog.PreviewBitmap();
    ASSERT_TRUE(sample.IsAllocated());
    platform::TSurface first;
    ASSERT_TRUE(first.Allocate(sample.Width(), sample.Height()));
    for (int32_t y = 0; y < sample.Height(); ++y)
      std::copy_n(sample.Row(y), sample.Width(), first.Row(y));
    // A blink that must come is awaited as long as the guard allows; one that must not come is
    // looked for over more than a blink's period.
    const bool changed =
        test::SettleUntil([&] { return test::PixelsDiffering(first, sample) > 0; }, hidden ? 1500 : 0);
    EXPECT_EQ(changed, !hidden);
    dialog.Form().EndModal(platform::FormResult::Cancel);
  }
}

TEST_F(SpotlightOnDisplayTest, TheWindowGreysTheTextOutsideTheCaretsLine) {
  ViewOptions().Spotlight = 0x0008;  // strong dimming around the caret's line
  TDoc& doc = *GetActiveDoc();
  ASSERT_TRUE(ExecuteCommand(8100));  // Draft: the paragraphs of every page follow each other
  ASSERT_TRUE(ExecuteCommand(8120));
  ASSERT_TRUE(SpotlightOn(doc));
  TDocForm& form = *GetDocDispatcher()->FormOf(doc);
  form.RepaintView();
  test::SettleEvents();
  platform::TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(form, shot));
  test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/spotlight_document_window.png");
  TRect spot;
  ASSERT_TRUE(SpotlightRect(form.View(), form.Painter().SpotlightRange, form.Painter().Spotlight, spot));
  const TViewArea& area = form.View().Area;
  const int32_t top = spot.Top - form.View().Scroll.Y + area.Top, bottom = spot.Bottom - form.View().Scroll.Y + area.Top;
  const int32_t left = area.Left, right = area.Left + area.Width;
  const TInkAndPaper lit = InkAndPaper(shot, left, right, top, bottom);
  const TInkAndPaper below = InkAndPaper(shot, left, right, bottom + 2, area.Top + area.Height);
  EXPECT_LT(lit.Ink, 200) << "the caret's line keeps its ink";
  EXPECT_EQ(lit.Paper, 3 * 255) << "and its white paper";
  EXPECT_LT(below.Ink, 200) << "there is text below the line";
  EXPECT_LE(below.Paper, 3 * 255 * 3 / 6) << "and it is dimmed: its paper is grey";
}

}  // namespace
}  // namespace qlx
