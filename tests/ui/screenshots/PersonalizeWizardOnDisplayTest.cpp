// The personalisation wizard on a real display (Xvfb), opened by its command in the running
// program: every step's picture is compared with an expected image, each choice is seen on
// the main window at once, Cancel gives back everything it changed and Finish keeps the
// choices, the font of new documents included. The Colors step's interface colour panel
// takes a slider dragged with the mouse.
#include "engine/model/document/Doc.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "foundation/colors/ColorModes.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/FrameWindow.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/platform/screenshots/ScreenArea.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "tests/platform/screenshots/DialogInput.h"
#include "tests/support/XServerInput.h"
#include "ui/shell/bars/GuiColorPal.h"
#include "ui/shell/bars/ToolbarColors.h"
#include "ui/shell/bars/ToolbarManager.h"
#include "ui/shell/personalize/PersonalizeWizard.h"
#include "ui/shell/window/PersonalizeHighlight.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>

namespace qlx {
namespace {

constexpr int32_t kPersonalizeCommand = 620, kNewDocumentCommand = 100;

class PersonalizeWizardOnDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({}, platform::ApplicationMode::Windowed);
    Boxes = test::InstallHeadlessBoxes();
    test::SettleEvents();
  }
  void TearDown() override {
    SetModalFormObserver(nullptr);
    test::StopTestShell(std::move(Session));
  }
  size_t OpenDocuments() const { return GetDocDispatcher()->Documents().size(); }
  // Runs the wizard from its command; `drive` works it from inside its modal loop.
  bool RunWizard(const std::function<void(TPersonalizeForm&)>& drive) {
    bool seen = false;
    test::TOneShotTimer guard(120000, [] { test::RejectModalDialog(); });
    SetModalFormObserver([&](TFormEx& form) {
      if (seen) return;
      seen = true;
      if (!test::WaitForModalDialog("PersonalizeForm")) return;
      drive(dynamic_cast<TPersonalizeForm&>(form));
    });
    ExecuteCommand(kPersonalizeCommand);
    SetModalFormObserver(nullptr);
    return seen;
  }
  void NextStep(TPersonalizeForm& wizard) {
    const int before = wizard.Step();
    ASSERT_TRUE(test::ClickModalChild("NextBtn"));
    ASSERT_TRUE(test::SettleUntil([&] { return wizard.Step() == before + 1; }));
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
};

TEST_F(PersonalizeWizardOnDisplayTest, EveryStepActsAtOnceAndCancelGivesEverythingBack) {
  ASSERT_EQ(OpenDocuments(), 1u);
  TToolbarManager& toolbars = *GetToolbarManager();
  const TToolbarStyle styleBefore = toolbars.Style;
  const uint8_t sizeBefore = toolbars.BandSettings.ButtonSize;
  const int modeBefore = SelectedColorMode();
  const uint8_t classicSizeBefore = toolbars.ClassicSettings.ButtonSize;
  // Only the horizontal ruler shows: the Rulers box is grey. The rulers are the program's
  // switches, kept from test to test: they are given back at the end.
  const bool horizontalBefore = HorizontalRulerShown(), verticalBefore = VerticalRulerShown();
  SetVerticalRulerShown(false);
  SetHorizontalRulerShown(true);
  Boxes->Script = {ModalResult::Yes};  // "Are you sure that you want to cancel ...?"
  const int32_t nextNumber = UntitledCounter();

  const bool shown = RunWizard([&](TPersonalizeForm& wizard) {
    constexpr const char* kShots[] = {"personalize_0_style",   "personalize_1_buttons", "personalize_2_docbar",
                                      "personalize_3_autohide", "personalize_4_board",  "personalize_5_colors",
                                      "personalize_6_rulers",  "personalize_7_text",    "personalize_8_backup"};
    for (int step = 0; step < kPersonalizeStepCount; ++step) {
      SCOPED_TRACE(step);
      EXPECT_EQ(wizard.Step(), step);
      EXPECT_EQ(wizard.Form().Visible("MoreInfoBtn"), PersonalizeStep(step).HelpTopic != 0);
      EXPECT_EQ(wizard.Form().Visible("BackBtn"), step > 0);
      platform::TSurface shot;
      ASSERT_TRUE(test::CaptureModalDialog(shot));
      EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", kShots[step], 12));
      switch (step) {
        case 0:
          ASSERT_TRUE(test::ClickModalChild("ClassicRb"));
          EXPECT_EQ(toolbars.Style, TToolbarStyle::Classic);
          EXPECT_EQ(ViewOptions().Toolbars[1], 1);
          // The toolbars blink in a red frame while the step talks about them.
          EXPECT_TRUE(test::SettleUntil([] { return PersonalizeHighlighted(PersonalizeBit::Toolbars); }));
          break;
        case 1:
          ASSERT_TRUE(test::ClickModalChild("LargeRb"));
          EXPECT_EQ(toolbars.ClassicSettings.ButtonSize, 2);
          break;
        case 2:
          // Entering the step opened nine empty documents for the bar to show.
          EXPECT_EQ(OpenDocuments(), 10u);
          EXPECT_EQ(wizard.CreatedDocuments().size(), 9u);
          ASSERT_TRUE(test::ClickModalChild("LeftRb"));
          EXPECT_EQ(ViewOptions().DocBar[1], 3);
          break;
        case 5:
          ASSERT_TRUE(test::ClickModalChild("DarkRb"));
          EXPECT_EQ(SelectedColorMode(), 1);
          break;
        case 6:
          EXPECT_EQ(wizard.Form().Value("RulersChk"), 2);
          ASSERT_TRUE(test::ClickModalChild("RulersChk"));
          EXPECT_TRUE(HorizontalRulerShown());
          EXPECT_TRUE(VerticalRulerShown());
          break;
        case 7: {
          // The wizard types its sample into the active document, through the typing path.
          TDoc& doc = *GetActiveDoc();
          EXPECT_TRUE(test::SettleUntil([&] { return doc.Paragraph(0).PlainText().find(u"Lor") == 0; }));
          break;
        }
        default: break;
      }
      if (step + 1 < kPersonalizeStepCount) NextStep(wizard);
    }
    ASSERT_TRUE(test::ClickModalChild("CancelBtn"));
  });
  ASSERT_TRUE(shown);
  ASSERT_FALSE(Boxes->Shown.empty());
  EXPECT_EQ(Boxes->Shown.back().Text, "Are you sure that you want to cancel the personalization of Quillora?");
  EXPECT_EQ(toolbars.Style, styleBefore);
  EXPECT_EQ(ViewOptions().Toolbars[1], 0);
  EXPECT_EQ(toolbars.BandSettings.ButtonSize, sizeBefore);
  EXPECT_EQ(toolbars.ClassicSettings.ButtonSize, classicSizeBefore);
  EXPECT_EQ(SelectedColorMode(), modeBefore);
  EXPECT_EQ(ViewOptions().DocBar[1], 2);
  EXPECT_TRUE(HorizontalRulerShown());
  EXPECT_FALSE(VerticalRulerShown());
  SetHorizontalRulerShown(horizontalBefore);
  SetVerticalRulerShown(verticalBefore);
  EXPECT_EQ(OpenDocuments(), 1u);
  EXPECT_EQ(PersonalizeHighlight(), 0);
  // The document the user had was not touched, and new documents go on numbering as before.
  EXPECT_FALSE(GetActiveDoc()->Modified());
  ASSERT_TRUE(ExecuteCommand(kNewDocumentCommand));
  char expectedName[16];
  std::snprintf(expectedName, sizeof expectedName, "Doc%.2d.rtf", nextNumber);
  EXPECT_NE(platform::Utf16ToUtf8(GetActiveDoc()->FileName).find(expectedName), std::string::npos)
      << platform::Utf16ToUtf8(GetActiveDoc()->FileName);
}

// The Colors step's "Main GUI color" box drops the colour panel down; its red slider dragged
// with the mouse through the X server gives the bars a new base colour (red lowered, green and
// blue kept) once the slider rests; Esc closes the panel, and Cancel gives the colour back.
TEST_F(PersonalizeWizardOnDisplayTest, TheColorsStepsSliderSetsTheInterfaceColourAndCancelGivesItBack) {
  const std::array<int32_t, 3> stored = GetOptionsHolder().ColorScheme.ModeUI;
  const int mode = SelectedColorMode();
  const TColor baseBefore = ToolbarColors().Base;
  Boxes->Script = {ModalResult::Yes};  // "Are you sure that you want to cancel ...?"
  test::TXServerInput x;
  ASSERT_TRUE(x.Ok());
  x.AfterInput = [&x] { test::HandleOwnInput(x); };
  const TGuiColorPal layout;
  TColor dragged = 0, applied = 0;
  bool panelClosedByEsc = false;
  const bool shown = RunWizard([&](TPersonalizeForm& wizard) {
    while (wizard.Step() < 5) NextStep(wizard);
    ASSERT_TRUE(wizard.Form().Visible("MainColorBox"));
    const TRect dialog = test::ModalDialogScreenBounds();
    const TRect child = test::ModalChildBounds("MainColorBox");
    const TRect box{dialog.Left + child.Left, dialog.Top + child.Top, dialog.Left + child.Right, dialog.Top + child.Bottom};
    x.Click({(box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2});
    EXPECT_TRUE(test::SettleUntil([&] { return !x.ShownPopups().empty(); })) << "the colour panel did not drop down";
    test::WaitForIdle();
    const int32_t top = box.Bottom + layout.Size().Height <= 768 ? box.Bottom : box.Top - layout.Size().Height;
    const TRect thumb = layout.ThumbRect(0);
    const TPoint grab{box.Left + (thumb.Left + thumb.Right) / 2, top + (thumb.Top + thumb.Bottom) / 2};
    x.Drag(grab, {grab.X, grab.Y + layout.Slider(0).Track.Height() / 2});
    EXPECT_TRUE(test::SettleUntil([&] { return ToolbarColors().Base != baseBefore; }));
    dragged = static_cast<TColor>(GetOptionsHolder().ColorScheme.ModeUI[size_t(mode)]);
    applied = ToolbarColors().Base;
    platform::TSurface shot;
    ASSERT_TRUE(test::CaptureScreenArea({box.Left, top, box.Left + layout.Size().Width, top + layout.Size().Height}, shot));
    EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "personalize_gui_color_panel", 12));
    x.Key(test::XKey::Escape);
    panelClosedByEsc = wizard.Form().Visible("MainColorBox") && test::DialogIsUp("PersonalizeForm");
    ASSERT_TRUE(test::ClickModalChild("CancelBtn"));
  });
  ASSERT_TRUE(shown);
  EXPECT_TRUE(panelClosedByEsc);
  EXPECT_LT(dragged & 0xFF, 255u) << std::hex << dragged;
  EXPECT_GE(dragged & 0xFF, 160u) << std::hex << dragged;
  EXPECT_EQ(dragged & 0xFFFF00, 0xFFFF00u) << "only red moved";
  EXPECT_EQ(applied, dragged) << "the bars take the colour the slider gave";
  EXPECT_EQ(GetOptionsHolder().ColorScheme.ModeUI, stored);
  EXPECT_EQ(ToolbarColors().Base, baseBefore);
}

TEST_F(PersonalizeWizardOnDisplayTest, FinishKeepsTheChoicesAndNewDocumentsTakeTheChosenFont) {
  const bool shown = RunWizard([&](TPersonalizeForm& wizard) {
    NextStep(wizard);
    ASSERT_TRUE(test::ClickModalChild("LargeRb"));
    while (wizard.Step() < 7) NextStep(wizard);
    // "12 pt" is the fifth size.
    ASSERT_TRUE(test::ChooseModalComboItem("SizeCmb", 4));
    EXPECT_EQ(wizard.Form().Text("SizeCmb"), "12 pt");
    NextStep(wizard);
    ASSERT_TRUE(test::ClickModalChild("NextBtn"));  // "Finish"
  });
  ASSERT_TRUE(shown);
  EXPECT_EQ(GetToolbarManager()->BandSettings.ButtonSize, 2);
  EXPECT_EQ(OpenDocuments(), 1u);
  ASSERT_TRUE(ExecuteCommand(kNewDocumentCommand));
  EXPECT_EQ(GetCharFormatInParagraph(*GetActiveDoc(), 0, 0)[TCharProp::Size], 24);
}

}  // namespace
}  // namespace qlx
