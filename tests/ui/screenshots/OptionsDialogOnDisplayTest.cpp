// The Options dialog on a real display (Xvfb), opened as a user opens it (Tools, Settings) and
// worked with keys and clicks the X server makes: a switch changed on the View page and
// confirmed shows in the main window (the Document Bar of a single document appears); the
// Dark colour mode chosen on the Colors page repaints the main window while the dialog is
// open (its bars), and Esc gives back the light colours together with every switch clicked
// meanwhile. The Status Bar dialog takes an item off the bar at once and Esc brings it back;
// the Zoom dialog zooms the document behind it and Esc gives the first zoom back; a font size
// and a default zoom chosen through Options reach the Font dialog and a new document. The
// main interface colour's panel drops down from its box, a swatch clicked in it paints the
// bars at once, and Esc closes it before a second Esc gives the colour back; its arrows move
// a highlight that Enter chooses, and Esc gives back the colour it opened on.
// Each page is captured once for the eye.
#include "engine/layout/view/DocView.h"
#include "engine/layout/view/ViewPainter.h"
#include "engine/model/document/Doc.h"
#include "engine/model/sections/Section.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "foundation/colors/ColorModes.h"
#include "foundation/environment/AppEnvironment.h"
#include "foundation/environment/DocTemplates.h"
#include "foundation/environment/FormatCodes.h"
#include "foundation/forms/FormBase.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/units/MeasurementUnits.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/platform/screenshots/DialogInput.h"
#include "tests/platform/screenshots/OwnWindowsOnScreen.h"
#include "tests/platform/screenshots/ScreenArea.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/PlainTextSamples.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/XServerInput.h"
#include "tests/ui/support/DialogPoller.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "tests/ui/support/UserOnDisplay.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/files/DocFileCommands.h"
#include "ui/document/window/DocCursors.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/window/Ruler.h"
#include "ui/dialogs/options/OptionalMessagesDialog.h"
#include "foundation/controls/ListBoxControl.h"
#include "foundation/controls/ListRowHint.h"
#include "ui/shell/bars/GuiColorPal.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/DocBar.h"
#include "ui/shell/bars/CommandBar.h"
#include "ui/shell/bars/CommandBarBand.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/window/StatusBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qlx {
namespace {

namespace XKey = test::XKey;
namespace XModifier = test::XModifier;
constexpr const char* kOptionsForm = "OptionsEditorForm";
constexpr int32_t kFormatBrushCommand = 702;

// The sum of the channels of the pixel, 0 (black) to 765 (white).
int32_t Brightness(platform::TPixel p) { return int32_t(p & 0xFF) + int32_t((p >> 8) & 0xFF) + int32_t((p >> 16) & 0xFF); }

class OptionsDialogOnDisplay : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
    StartProgram({u"-dss"});
  }
  // Starts the program (with "-dss" it keeps no settings at its end) and clicks into its new
  // document as a user does.
  void StartProgram(std::vector<String> arguments) {
    Session = test::StartTestShell(std::move(arguments), platform::ApplicationMode::Windowed);
    test::SettleEvents();
    ASSERT_TRUE(Input.Ok());
    ASSERT_NE(GetActiveDoc(), nullptr) << "the start-up makes a new document";
    Form = GetDocDispatcher()->FormOf(*GetActiveDoc());
    ASSERT_TRUE(test::WaitExposed(*Form));
    // The user's click into the document gives the window the keyboard.
    const TPoint inside = Form->ClientToScreen({Form->ClientSize().Width / 2, Form->ClientSize().Height / 3});
    Input.MoveTo(inside);
    Input.FocusUnderPointer();
    Input.Click(inside);
    test::SettleEvents();
  }
  void TearDown() override {
    test::StopTestShell(std::move(Session));
  }

  // Opens the Options dialog with Alt+T, E (another with its menu keys); `steps` run one after
  // the other once it is up, each a moment after the one before so that the strokes it queued
  // have been read.
  void RunDialog(std::vector<std::function<void()>> steps, const char* form = kOptionsForm, char menuKey = 'e',
                 char menu = 't') {
    test::TOneShotTimer guard(60000, [] { test::RejectModalDialog(); });
    std::vector<std::unique_ptr<test::TOneShotTimer>> timers;
    size_t next = 0;
    std::function<void()> tick = [&] {
      if (next == 0 && !test::DialogIsUp(form)) {
        timers.push_back(std::make_unique<test::TOneShotTimer>(100, tick));
        return;
      }
      if (next == 0) test::WaitForModalDialog(form);
      if (next < steps.size()) steps[next++]();
      if (next < steps.size()) timers.push_back(std::make_unique<test::TOneShotTimer>(400, tick));
    };
    timers.push_back(std::make_unique<test::TOneShotTimer>(100, tick));
    Input.Keys({{uint32_t(menu), test::XModifier::Alt}, {uint32_t(menuKey)}});
    test::SettleEvents();
    EXPECT_EQ(next, steps.size()) << "the dialog ran every step";
  }
  // OK of the Options dialog once a nested dialog has closed and it is in front again.
  void CloseOptionsWhenInFront() {
    test::WaitForModalDialog(kOptionsForm);
    Input.ClickChild("OKBtn");
  }
  void CapturePage(const std::string& name) {
    platform::TSurface shot;
    ASSERT_TRUE(test::CaptureModalDialog(shot));
    test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/options_" + name + ".png");
  }
  // The mean brightness of the main window's bars (menu and toolbars, above the document
  // area), which take the main interface colour, as the screen shows them.
  int32_t MeanBrightnessOfBars() {
    platform::TSurface shot;
    TMainForm& main = *GetMainForm();
    EXPECT_TRUE(test::CaptureFromScreen(main, shot));
    const int32_t bottom = std::min(shot.Height(), Form->ClientToScreen({0, 0}).Y - main.ClientToScreen({0, 0}).Y - 30);
    int64_t sum = 0, count = 0;
    for (int32_t y = 0; y < bottom; ++y)
      for (int32_t x = 0; x < shot.Width(); ++x, ++count) sum += Brightness(shot.PixelAt(x, y));
    return count > 0 ? int32_t(sum / count) : -1;
  }

  // The mean brightness of the document window's view (its pages and the room around them)
  // on a capture of the window (or, with `view` empty, of the whole surface).
  int32_t MeanViewBrightness(const platform::TSurface& window, TRect view = {-1, -1, -1, -1}) {
    if (view.Left < 0) view = Form->GetViewRect();
    int64_t sum = 0, count = 0;
    for (int32_t y = std::max(0, view.Top); y < std::min(window.Height(), view.Bottom); ++y)
      for (int32_t x = std::max(0, view.Left); x < std::min(window.Width(), view.Right); ++x, ++count)
        sum += Brightness(window.PixelAt(x, y));
    return count > 0 ? int32_t(sum / count) : -1;
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  TDocForm* Form = nullptr;
  test::TDialogInput Input;
};

TEST_F(OptionsDialogOnDisplay, AViewSwitchConfirmedShowsInTheMainWindow) {
  ASSERT_NE(ViewOptions().Flags & 0x100, 0u) << "by default a single document hides the Document Bar";
  TDocBar& bar = GetMainForm()->DocBar();
  ASSERT_FALSE(bar.IsVisible());
  // Every page once, chosen in the category list, each kept inside the screen; then back to
  // View, where the switch is.
  const char* pages[] = {"general", "view", "edit", "load_save", "colors", "spellcheck", "text_layout", "accessibility"};
  std::vector<std::function<void()>> steps;
  for (int page = 0; page < 8; ++page)
    steps.push_back([&, page] {
      if (page > 0) Input.ChooseItem("CategoryLstBx", page);
    }),
    steps.push_back([&, page] {
      CapturePage(pages[page]);
      const TRect ok = test::ModalChildBounds("OKBtn");
      EXPECT_GT(ok.Top, 0);
      EXPECT_LE(ok.Bottom, 768 * 8 / 10) << "the dialog fits four fifths of the screen";
    });
  steps.push_back([&] { Input.ChooseItem("CategoryLstBx", 1); });
  steps.push_back([&] { Input.ClickChild("HideDocBarChkBx"); });
  steps.push_back([&] { Input.ClickChild("OKBtn"); });
  RunDialog(std::move(steps));
  test::SettleEvents();
  EXPECT_EQ(ViewOptions().Flags & 0x100, 0u);
  ASSERT_TRUE(bar.IsVisible());
  platform::TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(*GetMainForm(), shot));
  test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/options_document_bar_shown.png");
  EXPECT_GT(bar.ClientSize().Width, 0);
  EXPECT_GT(bar.ClientSize().Height, 0);
}

TEST_F(OptionsDialogOnDisplay, DarkColorsShowWhileOpenAndEscGivesEverythingBack) {
  const TGeneralOptions general = GeneralOptions();
  const TEditOptions edit = EditOptions();
  const uint8_t mode = GetOptionsHolder().ColorScheme.SelectedMode;
  const int32_t before = MeanBrightnessOfBars();
  int32_t during = -1;
  RunDialog({
      [&] { Input.ClickChild("NewDocChkBx"); },
      [&] { Input.ChooseItem("CategoryLstBx", 2); },
      [&] { Input.ClickChild("DragDropChkBx"); },
      [&] { Input.ChooseItem("CategoryLstBx", 4); },
      [&] { Input.ChooseItem("ColorModeCmbBx", 1); },
      [&] {
        CapturePage("colors_dark");
        during = MeanBrightnessOfBars();
        Input.Key(XKey::Escape);
      },
  });
  test::SettleEvents();
  EXPECT_LT(during, before - 150) << "the dark mode paints the bars while the dialog is open";
  EXPECT_EQ(GetOptionsHolder().ColorScheme.SelectedMode, mode);
  EXPECT_EQ(MeanBrightnessOfBars(), before) << "the bars have their light colours back";
  EXPECT_EQ(GeneralOptions().Flags, general.Flags);
  EXPECT_EQ(EditOptions().Flags, edit.Flags);
}

// The Dark colour mode chosen on the Colors page paints the document window at once: dark
// pages on a dark desk with the typed text light; Esc gives back the window's pixels exactly.
// Chosen again and confirmed, the mode stays, and the program started again (keeping its
// settings this time) shows its document in the dark colours from the start.
TEST_F(OptionsDialogOnDisplay, TheDocumentWindowTakesTheColourModeAndKeepsItAfterARestart) {
  test::StopTestShell(std::move(Session));
  StartProgram({});
  SetCaretBlinkInterval(0);
  Input.Type("Light and dark");
  ASSERT_TRUE(test::SettleUntil([&] { return Form->Caret().OnScreen(); }));
  const TRect caret = Form->Caret().Bounds();
  // The typed line left of the caret: its darkest pixel (dark text) or its brightest (light text).
  auto lineExtreme = [&](const platform::TSurface& window, bool darkest) {
    int32_t extreme = darkest ? 765 : 0;
    for (int32_t y = caret.Top; y < caret.Bottom; ++y)
      for (int32_t x = std::max(0, caret.Left - 150); x < caret.Left - 2; ++x) {
        const int32_t b = Brightness(window.PixelAt(x, y));
        extreme = darkest ? std::min(extreme, b) : std::max(extreme, b);
      }
    return extreme;
  };
  platform::TSurface before, after, rulerBefore, rulerAfter;
  int32_t duringMean = -1, duringText = -1;
  ASSERT_TRUE(test::CaptureFromScreen(*Form, before));
  ASSERT_TRUE(test::CaptureFromScreen(Form->HorizontalRuler(), rulerBefore));
  RunDialog({[&] { Input.ChooseItem("CategoryLstBx", 4); }, [&] { Input.ChooseItem("ColorModeCmbBx", 1); },
             [&] {
               // The dialog stands over the document window: its picture is read where the
               // window keeps it for the screen.
               platform::TSurface& view = Form->Painter().Surface();
               view.Flush();
               duringMean = MeanViewBrightness(view, view.Bounds());
               const TRect area = Form->GetViewRect();
               duringText = 0;
               for (int32_t y = caret.Top - area.Top; y < caret.Bottom - area.Top; ++y)
                 for (int32_t x = std::max(0, caret.Left - area.Left - 150); x < caret.Left - area.Left - 2; ++x)
                   duringText = std::max(duringText, Brightness(view.PixelAt(x, y)));
               Input.Key(XKey::Escape);
             }});
  test::SettleEvents();
  ASSERT_TRUE(test::CaptureFromScreen(*Form, after));
  EXPECT_LT(duringMean, MeanViewBrightness(before) - 300) << "dark pages while the dialog is open";
  EXPECT_LT(lineExtreme(before, true), 200) << "dark text on the light page";
  EXPECT_GT(duringText, 500) << "light automatic text on the dark page";
  EXPECT_EQ(test::PixelsDiffering(before, after, caret), 0) << "Esc gives the light window back";

  RunDialog({[&] { Input.ChooseItem("CategoryLstBx", 4); }, [&] { Input.ChooseItem("ColorModeCmbBx", 1); },
             [&] { Input.Key(XKey::Return); }});
  test::SettleEvents();
  ASSERT_TRUE(test::CaptureFromScreen(*Form, after));
  EXPECT_EQ(SelectedColorMode(), 1);
  EXPECT_LT(MeanViewBrightness(after), MeanViewBrightness(before) - 300) << "the confirmed mode stays";
  EXPECT_GT(lineExtreme(after, false), 500) << "light automatic text on the dark page";
  ASSERT_TRUE(test::CaptureFromScreen(Form->HorizontalRuler(), rulerAfter));
  EXPECT_GT(test::PixelsDiffering(rulerBefore, rulerAfter), rulerBefore.Width() * rulerBefore.Height() / 2)
      << "the ruler takes the mode's colours too";
  test::WriteSurfacePng(after, std::string(QLX_SCREENSHOT_OUTPUT) + "/options_dark_document.png");

  test::StopTestShell(std::move(Session));
  StartProgram({u"-dss"});
  EXPECT_EQ(SelectedColorMode(), 1) << "the settings kept the mode";
  platform::TSurface restarted;
  EXPECT_TRUE(test::SettleUntil([&] {
    return test::CaptureFromScreen(*Form, restarted) && MeanViewBrightness(restarted) < MeanViewBrightness(before) - 300;
  })) << "the new document is dark from the start";
  test::WriteSurfacePng(restarted, std::string(QLX_SCREENSHOT_OUTPUT) + "/options_dark_after_restart.png");
  SetCaretBlinkInterval(530);
}

// The main interface colour on the Colors page: its box drops the colour panel down under
// itself, with the current colour's swatch framed in red; a dark swatch clicked there paints
// the bars while the dialog is open; Esc closes the panel and leaves the dialog up, and Esc
// again gives the light bars and the stored colour back.
TEST_F(OptionsDialogOnDisplay, TheInterfaceColourPanelPaintsTheBarsAtOnceAndEscGivesThemBack) {
  const std::array<int32_t, 3> storedBefore = GetOptionsHolder().ColorScheme.ModeUI;
  const int mode = SelectedColorMode();
  const TColor colourBefore = static_cast<TColor>(storedBefore[size_t(mode)]) & 0xFFFFFF;
  const int32_t before = MeanBrightnessOfBars();
  const TGuiColorPal layout;  // the panel's parts, as the drop-down lays them out
  const TColor darkSwatch = TGuiColorPal::SwatchColour(12);
  TRect box, panel;
  int32_t during = -1;
  int32_t storedDuring = -1;
  bool upAfterFirstEsc = false;
  bool currentFramed = false;
  const auto offset = [](const TRect& r, TPoint origin) {
    return TRect{r.Left + origin.X, r.Top + origin.Y, r.Right + origin.X, r.Bottom + origin.Y};
  };
  RunDialog({
      [&] { Input.ChooseItem("CategoryLstBx", 4); },
      [&] {
        const TRect dialog = test::ModalDialogScreenBounds();
        box = offset(test::ModalChildBounds("MainColorBox"), {dialog.Left, dialog.Top});
        Input.Click({(box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2});
      },
      [&] {
        const int32_t top = box.Bottom + layout.Size().Height <= 768 ? box.Bottom : box.Top - layout.Size().Height;
        panel = {box.Left, top, box.Left + layout.Size().Width, top + layout.Size().Height};
        platform::TSurface shot;
        ASSERT_TRUE(test::CaptureScreenArea(panel, shot));
        test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/options_gui_color_panel.png");
        for (int i = 0; i < kGuiSwatchCount; ++i)
          if (TGuiColorPal::SwatchColour(i) == colourBefore)
            currentFramed = shot.PixelAt(layout.Swatch(i).Left + 3, layout.Swatch(i).Top + 6) == 0xFF0000u;
        const TRect swatch = offset(layout.Swatch(12), {panel.Left, panel.Top});
        Input.Click({(swatch.Left + swatch.Right) / 2, (swatch.Top + swatch.Bottom) / 2});
      },
      [&] {
        storedDuring = GetOptionsHolder().ColorScheme.ModeUI[size_t(mode)];
        during = MeanBrightnessOfBars();
        platform::TSurface shot;
        if (test::CaptureScreenArea(panel, shot))
          test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/options_gui_color_dark.png");
        Input.Key(XKey::Escape);
      },
      [&] {
        upAfterFirstEsc = test::DialogIsUp(kOptionsForm);
        Input.Key(XKey::Escape);
      },
  });
  test::SettleEvents();
  EXPECT_TRUE(currentFramed) << "the current colour's swatch wears the red frames";
  EXPECT_EQ(storedDuring, static_cast<int32_t>(darkSwatch));
  EXPECT_LT(during, before - 150) << "the dark colour paints the bars while the dialog is open";
  EXPECT_TRUE(upAfterFirstEsc) << "the first Esc only closes the panel";
  EXPECT_EQ(GetOptionsHolder().ColorScheme.ModeUI, storedBefore);
  EXPECT_EQ(MeanBrightnessOfBars(), before) << "the bars have their colours back";
}
// The interface colour's panel from the keyboard: dropped down from its box, the arrows move
// the highlight from the current colour's swatch (Down twice to the dark row, Right once) and
// Enter chooses it, which paints the bars and closes the panel; dropped down again, a light
// swatch clicked and then Esc gives back the colour the panel opened on, with the dialog still
// up; Esc in the dialog then gives back the first colour.
TEST_F(OptionsDialogOnDisplay, TheInterfaceColourPanelIsWorkedByArrowsEnterAndEsc) {
  const std::array<int32_t, 3> storedBefore = GetOptionsHolder().ColorScheme.ModeUI;
  const int mode = SelectedColorMode();
  const TColor colourBefore = static_cast<TColor>(storedBefore[size_t(mode)]) & 0xFFFFFF;
  int start = 0;
  for (int i = 0; i < kGuiSwatchCount; ++i)
    if (TGuiColorPal::SwatchColour(i) == colourBefore) start = i;
  const int chosen = 7 + std::min(start % 7 + 1, 6);
  const int32_t before = MeanBrightnessOfBars();
  const TGuiColorPal layout;  // the panel's parts, as the drop-down lays them out
  TRect box;
  int32_t afterEnter = -1, storedAfterEnter = -1, storedAfterEsc = -1;
  bool openBefore = false, closedByEnter = false, closedByEsc = false, upAfterEsc = false;
  const auto clickBox = [&] { Input.Click({(box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2}); };
  // The panel stands under the box when the screen shows its light ground inside its frame
  // and its darkest swatch; the dialog behind it, light or dark, shows not both there.
  const auto panelShown = [&] {
    const int32_t top = box.Bottom + layout.Size().Height <= 768 ? box.Bottom : box.Top - layout.Size().Height;
    platform::TSurface shot;
    if (!test::CaptureScreenArea({box.Left, top, box.Left + layout.Size().Width, top + layout.Size().Height}, shot))
      return false;
    const TRect darkest = layout.Swatch(13);
    return (shot.PixelAt(layout.Size().Width / 2, 1) & 0xFFFFFF) == 0xFAFAFAu &&
           Brightness(shot.PixelAt((darkest.Left + darkest.Right) / 2, (darkest.Top + darkest.Bottom) / 2)) < 300;
  };
  RunDialog({
      [&] { Input.ChooseItem("CategoryLstBx", 4); },
      [&] {
        const TRect dialog = test::ModalDialogScreenBounds();
        const TRect child = test::ModalChildBounds("MainColorBox");
        box = {child.Left + dialog.Left, child.Top + dialog.Top, child.Right + dialog.Left, child.Bottom + dialog.Top};
        clickBox();
      },
      [&] {
        openBefore = panelShown();
        Input.Keys({{XKey::Down}, {XKey::Down}, {XKey::Right}, {XKey::Return}});
      },
      [&] {
        closedByEnter = !panelShown();
        storedAfterEnter = GetOptionsHolder().ColorScheme.ModeUI[size_t(mode)];
        afterEnter = MeanBrightnessOfBars();
        clickBox();
      },
      [&] {
        const int32_t top = box.Bottom + layout.Size().Height <= 768 ? box.Bottom : box.Top - layout.Size().Height;
        const TRect swatch = layout.Swatch(1);
        Input.Click({box.Left + (swatch.Left + swatch.Right) / 2, top + (swatch.Top + swatch.Bottom) / 2});
      },
      [&] { Input.Key(XKey::Escape); },
      [&] {
        closedByEsc = !panelShown();
        upAfterEsc = test::DialogIsUp(kOptionsForm);
        storedAfterEsc = GetOptionsHolder().ColorScheme.ModeUI[size_t(mode)];
        Input.Key(XKey::Escape);
      },
  });
  test::SettleEvents();
  EXPECT_TRUE(openBefore) << "the box drops the panel down";
  EXPECT_TRUE(closedByEnter) << "Enter closes the panel";
  EXPECT_EQ(storedAfterEnter, static_cast<int32_t>(TGuiColorPal::SwatchColour(chosen)));
  EXPECT_LT(afterEnter, before - 150) << "the dark colour chosen with Enter paints the bars";
  EXPECT_TRUE(closedByEsc) << "Esc closes the panel";
  EXPECT_TRUE(upAfterEsc) << "and leaves the dialog up";
  EXPECT_EQ(storedAfterEsc, static_cast<int32_t>(TGuiColorPal::SwatchColour(chosen))) << "Esc gives back the colour the panel opened on";
  EXPECT_EQ(GetOptionsHolder().ColorScheme.ModeUI, storedBefore);
  EXPECT_EQ(MeanBrightnessOfBars(), before) << "the bars have their colours back";
}


TEST_F(OptionsDialogOnDisplay, AFontSizeAddedThroughOptionsIsOfferedByTheFontDialog) {
  const std::vector<int32_t> sizes = GeneralOptions().FontSizes;
  // Edit page, "Font Sizes...", 10.5 typed and added, OK there and in Options.
  test::TDialogPoller nested;
  RunDialog({[&] { Input.ChooseItem("CategoryLstBx", 2); },
             [&] {
               nested.WhenUp(
                   "FontSizesForm",
                   [&] {
                     Input.TypeIntoChild("SizeEdt", "10.5");
                     Input.ClickChild("AddBtn");
                     test::WaitForIdle();
                     CapturePage("font_sizes");
                   },
                   nullptr, [&] { Input.ClickChild("OKBtn"); });
               Input.ClickChild("FontSizesBtn");
             },
             [&] { CloseOptionsWhenInFront(); }});
  EXPECT_EQ(nested.Seen.size(), 1u);
  ASSERT_NE(std::find(GeneralOptions().FontSizes.begin(), GeneralOptions().FontSizes.end(), 21),
            GeneralOptions().FontSizes.end());
  // The Font dialog's size list offers 10.5 between 10 and 11.
  std::vector<std::string> offered;
  SetModalFormObserver([&](TFormEx& form) {
    if (!form.Form().HasControl("FontSizeLstBx")) return;
    for (int32_t i = 0; i < form.Form().ItemCount("FontSizeLstBx"); ++i) {
      form.Form().SetValue("FontSizeLstBx", i);
      offered.push_back(form.Form().Text("FontSizeLstBx"));
    }
    form.Form().EndModal(platform::FormResult::Cancel);
  });
  EXPECT_TRUE(ExecuteCommand(12000));
  test::SettleEvents();
  SetModalFormObserver(nullptr);
  const auto at = std::find(offered.begin(), offered.end(), "10.5");
  ASSERT_NE(at, offered.end()) << offered.size();
  EXPECT_EQ(*(at - 1), "10");
  EXPECT_EQ(*(at + 1), "11");
  GeneralOptions().FontSizes = sizes;
}

// "My Favorite Fonts..." offers every installed font in a drop-down list, never a typed name:
// the fourth one chosen and added cannot be added twice; after OK there and in Options the
// program's font lists offer it among the favourites, before the other installed faces.
TEST_F(OptionsDialogOnDisplay, AFavouriteFontChosenFromTheInstalledOnesLeadsTheFontLists) {
  TFontManager& fonts = *GetFontManager();
  const std::vector<String> favourites = fonts.FavoriteFonts;
  std::vector<std::string> choices;
  bool typedBoxShown = true, addableTwice = true;
  test::TDialogPoller nested;
  RunDialog({[&] { Input.ChooseItem("CategoryLstBx", 2); },
             [&] {
               nested.WhenUp(
                   "StrLstEditForm",
                   [&] {
                     choices = test::ModalDialogListItems("PredefCmbBx");
                     typedBoxShown = test::ModalDialogControlVisible("StrEdt");
                     if (choices.size() < 4) return;
                     Input.ChooseItem("PredefCmbBx", 3);
                     test::WaitForIdle();
                     Input.ClickChild("AddBtn");
                     test::WaitForIdle();
                     addableTwice = test::ModalDialogControlEnabled("AddBtn");
                     CapturePage("favourite_fonts");
                   },
                   nullptr, [&] { Input.ClickChild("OKBtn"); });
               Input.ClickChild("FavFontsBtn");
             },
             [&] { CloseOptionsWhenInFront(); }});
  EXPECT_EQ(nested.Seen.size(), 1u);
  ASSERT_GE(choices.size(), 4u) << "installed fonts offered";
  EXPECT_TRUE(std::is_sorted(choices.begin(), choices.end()));
  EXPECT_FALSE(typedBoxShown);
  EXPECT_FALSE(addableTwice);
  const String chosen = platform::Utf8ToUtf16(choices[3]);
  EXPECT_NE(std::find(fonts.FavoriteFonts.begin(), fonts.FavoriteFonts.end(), chosen), fonts.FavoriteFonts.end());
  std::vector<TFontListItem> offered;
  fonts.FillFontList(offered);
  const auto at = std::find_if(offered.begin(), offered.end(), [&](const TFontListItem& row) { return row.Name == chosen; });
  EXPECT_LT(size_t(at - offered.begin()), fonts.FavoriteFonts.size());
  fonts.FavoriteFonts = favourites;
}

// A favourite font's name too long for the list ends in "..." there; the mouse resting on it
// shows the whole name, resting on a name that fits shows none.
TEST_F(OptionsDialogOnDisplay, AFavouriteFontNameTooLongForTheListShowsWholeAsAHint) {
  const std::vector<String> favourites = GeneralOptions().FavFonts;
  const std::string longName = "Liberation Sans Narrow Condensed Extra Bold Italic Display Family of Faces";
  GeneralOptions().FavFonts = {u"Arial", platform::Utf8ToUtf16(longName)};
  std::vector<std::string> hints;
  std::vector<std::unique_ptr<test::TOneShotTimer>> inner;
  std::function<void()> favouriteFonts = [&] {
    if (!test::DialogIsUp("StrLstEditForm")) {
      inner.push_back(std::make_unique<test::TOneShotTimer>(100, favouriteFonts));
      return;
    }
    test::WaitForModalDialog("StrLstEditForm");
    const std::vector<std::string> items = test::ModalDialogListItems("StrLstBx");
    // The long name first, waited for by its hint; then the short one, waited for by the long
    // one's hint going away, with none in its place.
    const auto rowOf = [&](const std::string& name) {
      return test::ListItemOnScreen("StrLstBx", int(std::find(items.begin(), items.end(), name) - items.begin()));
    };
    const auto pointAt = [&](const TRect& row) { Input.MoveTo({(row.Left + row.Right) / 2, (row.Top + row.Bottom) / 2}); };
    pointAt(rowOf(longName));
    test::SettleUntil([] { return !test::ShownToolTip().empty(); });
    const std::string longHint = test::ShownToolTip();
    pointAt(rowOf("Arial"));
    test::SettleUntil([&] { return test::ShownToolTip() != longHint; });
    hints = {test::ShownToolTip(), longHint};
    CapturePage("favourite_fonts_hint");
    Input.ClickChild("CancelBtn");
    inner.push_back(std::make_unique<test::TOneShotTimer>(400, [&] {
      test::WaitForModalDialog(kOptionsForm);
      Input.ClickChild("CancelBtn");
    }));
  };
  RunDialog({[&] { Input.ChooseItem("CategoryLstBx", 2); },
             [&] {
               inner.push_back(std::make_unique<test::TOneShotTimer>(100, favouriteFonts));
               Input.ClickChild("FavFontsBtn");
             }});
  GeneralOptions().FavFonts = favourites;
  EXPECT_EQ(hints, (std::vector<std::string>{"", longName}));
}

// Optional Messages (from the General page) cuts a message too long for its list with an
// ellipsis: the mouse on that row shows the whole message in a hint laid over the row, in the
// tooltip yellow; on a row shown whole no hint shows.
TEST_F(OptionsDialogOnDisplay, ACutOptionalMessageShowsWholeInAHintOverItsRow) {
  TOptionalMessagesForm* messages = nullptr;
  SetModalFormObserver([&](TFormEx& form) {
    if (auto* shown = dynamic_cast<TOptionalMessagesForm*>(&form)) messages = shown;
  });
  struct TRowSeen {
    std::string Hint;
    int32_t YellowPixels = 0;
  };
  std::vector<TRowSeen> seen;
  std::string wholeOfCut;
  std::vector<std::unique_ptr<test::TOneShotTimer>> inner;
  std::function<void()> look = [&] {
    if (!test::DialogIsUp("OptionalMessagesForm") || !messages) {
      inner.push_back(std::make_unique<test::TOneShotTimer>(100, look));
      return;
    }
    test::WaitForModalDialog("OptionalMessagesForm");
    TCheckListBoxControl& list = messages->List();
    // Among the rows in view, the first one cut with an ellipsis and the first one shown whole.
    int32_t cut = -1, whole = -1;
    for (int32_t row = 0; row < list.List().Count(); ++row) {
      if (list.List().ItemRect(row).Bottom > list.ClientSize().Height) break;
      const String& text = list.List().Items()[size_t(row)].Text;
      const bool ellipsis = text.size() > 3 && text.compare(text.size() - 3, 3, u"...") == 0;
      int32_t& found = ellipsis ? cut : whole;
      if (found < 0) found = row;
    }
    EXPECT_TRUE(cut >= 0 && whole >= 0) << "the list shows cut rows and whole ones";
    if (cut >= 0) wholeOfCut = OptionalMessageListText(TOptionalMessagesForm::MessageOfRow(cut));
    for (const int32_t row : {cut, whole}) {
      if (row < 0) continue;
      const TRect inList = list.List().ItemRect(row);
      const TPoint topLeft = list.ClientToScreen({inList.Left, inList.Top});
      const TRect onScreen{topLeft.X, topLeft.Y, topLeft.X + inList.Width(), topLeft.Y + inList.Height()};
      Input.MoveTo({(onScreen.Left + onScreen.Right) / 2, (onScreen.Top + onScreen.Bottom) / 2});
      test::SettleUntil([&] { return list.ShownRowHint() != nullptr; }, row == cut ? 2500 : 500);
      if (const TListRowHint* shown = list.ShownRowHint()) {
        // The hint exists as soon as the move is handled; the screen holds it only once the
        // server has mapped it and the program has painted what its exposure asked for.
        EXPECT_TRUE(test::WaitExposed(const_cast<TListRowHint&>(*shown)));
        test::TXServerInput painted;
        EXPECT_TRUE(test::HandleOwnInput(painted));
      }
      TRowSeen rowSeen;
      if (const TListRowHint* hint = list.ShownRowHint()) rowSeen.Hint = platform::Utf16ToUtf8(hint->Text());
      platform::TSurface shot;
      EXPECT_TRUE(test::CaptureFromScreen(list, shot));
      const TPoint listOnScreen = list.ClientToScreen({0, 0});
      for (int32_t y = onScreen.Top - listOnScreen.Y; y < onScreen.Bottom - listOnScreen.Y; ++y)
        for (int32_t x = 0; x < shot.Width(); ++x) rowSeen.YellowPixels += (shot.PixelAt(x, y) & 0xFFFFFF) == 0xFFFFE1;
      if (row == cut) test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/options_optional_message_hint.png");
      seen.push_back(rowSeen);
    }
    Input.ClickChild("CancelBtn");
    inner.push_back(std::make_unique<test::TOneShotTimer>(400, [&] {
      test::WaitForModalDialog(kOptionsForm);
      Input.ClickChild("CancelBtn");
    }));
  };
  RunDialog({[&] { Input.ChooseItem("CategoryLstBx", 0); },
             [&] {
               inner.push_back(std::make_unique<test::TOneShotTimer>(100, look));
               Input.ClickChild("OptMsgBtn");
             }});
  SetModalFormObserver(nullptr);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].Hint, wholeOfCut) << "the cut row's hint shows the whole message";
  EXPECT_GT(seen[0].YellowPixels, 100) << "the hint lies over the row";
  EXPECT_EQ(seen[1].Hint, "") << "a row shown whole has no hint";
  EXPECT_EQ(seen[1].YellowPixels, 0);
}

TEST_F(OptionsDialogOnDisplay, ZoomShowsAtOnceAndEscGivesTheFirstZoomBack) {
  TDoc& doc = *GetActiveDoc();
  const int32_t percent = doc.Zoom(), fit = doc.ZoomKind;
  platform::TSurface before, after;
  ASSERT_TRUE(test::CaptureFromScreen(*Form, before));
  int32_t zoomWhileOpen = 0;
  // View, Zoom: 200% is shown in the window behind the dialog; Esc takes it back.
  RunDialog({[&] { Input.ClickChild("Zoom200RadBtn"); },
             [&] {
               CapturePage("zoom");
               zoomWhileOpen = doc.Zoom();
               Input.Key(XKey::Escape);
             }},
            "ZoomForm", 'z', 'v');
  test::SettleEvents();
  EXPECT_EQ(zoomWhileOpen, 200);
  EXPECT_EQ(doc.Zoom(), percent);
  EXPECT_EQ(doc.ZoomKind, fit);
  ASSERT_TRUE(test::CaptureFromScreen(*Form, after));
  // The view shows the page as before, at most scrolled a few pixels: some shift of a patch
  // of the view's picture (the page's corner and margin) matches it but for the caret.
  const TViewArea& area = Form->View().Area;
  const TRect patch{area.Left + 16, area.Top + 16, area.Left + area.Width / 2, area.Top + area.Height - 16};
  int32_t best = patch.Width() * patch.Height();
  for (int32_t dy = -16; dy <= 16; ++dy)
    for (int32_t dx = -16; dx <= 16; ++dx) {
      int32_t differing = 0;
      for (int32_t y = patch.Top; y < patch.Bottom; ++y)
        for (int32_t x = patch.Left; x < patch.Right; ++x) differing += before.PixelAt(x, y) != after.PixelAt(x + dx, y + dy);
      best = std::min(best, differing);
    }
  EXPECT_LT(best, 60) << "the window shows the first zoom again";
}

TEST_F(OptionsDialogOnDisplay, ADefaultZoomOfWholePagesOpensNewDocumentsOnWholePages) {
  const int32_t saved = ViewOptions().DefZoom;
  std::vector<std::unique_ptr<test::TOneShotTimer>> inner;
  std::unique_ptr<test::TWhenTrue> optionsAgain;
  std::function<void()> defaultZoom = [&] {
    if (!test::DialogIsUp("DefaultZoomForm")) {
      inner.push_back(std::make_unique<test::TOneShotTimer>(100, defaultZoom));
      return;
    }
    test::WaitForModalDialog("DefaultZoomForm");
    Input.ClickChild("AlwaysChkBx");
    inner.push_back(std::make_unique<test::TOneShotTimer>(300, [&] {
      Input.ClickChild("WholePagesRadBtn");
      inner.push_back(std::make_unique<test::TOneShotTimer>(300, [&] {
        CapturePage("default_zoom");
        Input.ClickChild("OKBtn");
        // Back in the Options dialog once it is on top again: a step fired inside the zoom
        // dialog's own loop would keep that loop from ending.
        optionsAgain = std::make_unique<test::TWhenTrue>([] { return test::ModalDialogIs(kOptionsForm); }, [&] {
          test::WaitForModalDialog(kOptionsForm);
          Input.ClickChild("OKBtn");
        });
      }));
    }));
  };
  RunDialog({[&] { Input.ChooseItem("CategoryLstBx", 1); },
             [&] {
               inner.push_back(std::make_unique<test::TOneShotTimer>(100, defaultZoom));
               Input.ClickChild("DefZoomBtn");
             }});
  EXPECT_EQ(ViewOptions().DefZoom, -3);
  TDoc* first = GetActiveDoc();
  EXPECT_TRUE(ExecuteCommand(100));  // New Document
  test::SettleEvents();
  ASSERT_NE(GetActiveDoc(), first);
  EXPECT_EQ(GetActiveDoc()->ZoomKind, 3) << "the new document opens on whole pages";
  ViewOptions().DefZoom = saved;
}

TEST_F(OptionsDialogOnDisplay, StatusBarItemsGoAtOnceAndComeBackOnEsc) {
  TStatusBar& bar = GetMainForm()->StatusBar();
  const uint32_t items = ViewOptions().SBarPanels3;
  ASSERT_NE(items & (1u << StatusPanel::ZoomSlider), 0u);
  ASSERT_FALSE(bar.GetPanelRect(StatusPanel::ZoomSlider).IsEmpty());
  bool goneWhileOpen = false;
  RunDialog({[&] { Input.ChooseItem("ItemsLstBx", StatusPanel::ZoomSlider); },
             [&] { Input.Key(XKey::Space); },
             [&] {
               CapturePage("status_bar");
               platform::TSurface shot;
               EXPECT_TRUE(test::CaptureFromScreen(bar, shot));
               test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/options_status_bar_without_slider.png");
               goneWhileOpen = bar.GetPanelRect(StatusPanel::ZoomSlider).IsEmpty();
               Input.Key(XKey::Escape);
             }},
            "CustomizeStatusBarForm", 'b');
  EXPECT_TRUE(goneWhileOpen) << "the slider leaves the bar as its box is cleared";
  EXPECT_EQ(ViewOptions().SBarPanels3, items);
  EXPECT_FALSE(bar.GetPanelRect(StatusPanel::ZoomSlider).IsEmpty()) << "Esc brings it back";

  // "Select all" ticks every box, a second click clears them all: OK keeps no item.
  RunDialog({[&] { Input.ClickChild("SelAllChkBx"); }, [&] { Input.ClickChild("SelAllChkBx"); },
             [&] { Input.ClickChild("OKBtn"); }},
            "CustomizeStatusBarForm", 'b');
  EXPECT_EQ(ViewOptions().SBarPanels3, 0u);
  for (int panel = 0; panel < kStatusPanelCount; ++panel) EXPECT_TRUE(bar.GetPanelRect(panel).IsEmpty()) << panel;
  platform::TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(bar, shot));
  test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/options_status_bar_empty.png");
  ViewOptions().SBarPanels3 = items;
}

// The text cursor's thickness chosen in its dialog, opened from the Accessibility page:
// confirmed with the Options dialog, the document's caret is drawn that wide on the screen;
// Esc in the Options dialog keeps the cursor as it was.
TEST_F(OptionsDialogOnDisplay, ATextCursorThicknessConfirmedIsTheCaretsWidthOnScreen) {
  SetCaretBlinkInterval(0);
  const TEditOptions saved = EditOptions();
  ASSERT_EQ(EditOptions().CaretFlags1, 0) << "the cursor starts at the desktop's width";
  const int32_t startWidth = Form->Caret().Bounds().Width();
  struct TCase {
    const char* Name;
    int32_t Thickness;
    uint32_t ClosingKey;  // of the Options dialog
    int32_t ExpectedWidth;
  } cases[] = {{"confirmed", 6, XKey::Return, 6}, {"cancelled", 11, XKey::Escape, 6}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The button's click runs the nested dialog's loop: its poll is armed first.
    test::TDialogPoller nested;
    platform::TSurface cursorShot;
    RunDialog({[&] { Input.ChooseItem("CategoryLstBx", 7); },
               [&] {
                 nested.WhenUp(
                     "TextCursorForm", [&] { Input.ChooseItem("StdThickCmbBx", c.Thickness); }, &cursorShot,
                     [&] { Input.ClickChild("OKBtn"); });
                 Input.ClickChild("TextCursorBtn");
               },
               [&] { Input.Key(c.ClosingKey); }});
    EXPECT_EQ(nested.Seen.size(), 1u);
    // The closed dialog gave the document the keyboard back; the user's click puts the caret.
    const TPoint inside = Form->ClientToScreen({Form->ClientSize().Width / 2, Form->ClientSize().Height / 3});
    Input.MoveTo(inside);
    Input.Click(inside);
    test::SettleUntil([&] { return Form->Caret().OnScreen(); });
    if (c.Thickness == 6)
      test::WriteSurfacePng(cursorShot, std::string(QLX_SCREENSHOT_OUTPUT) + "/options_text_cursor.png");
    test::SettleEvents();
    EXPECT_EQ(EditOptions().CaretFlags1, c.ExpectedWidth);
    const TRect caret = Form->Caret().Bounds();
    EXPECT_EQ(caret.Width(), c.ExpectedWidth);
    EXPECT_NE(caret.Width(), startWidth);
    // On the white page the inverting cursor is a black bar exactly that wide.
    platform::TSurface shot;
    ASSERT_TRUE(test::CaptureFromScreen(*Form, shot));
    const int32_t y = caret.Top + caret.Height() / 2;
    int32_t dark = 0;
    for (int32_t x = caret.Left - 4; x < caret.Right + 4; ++x) dark += Brightness(shot.PixelAt(x, y)) < 100;
    EXPECT_EQ(dark, c.ExpectedWidth);
    if (c.Thickness == 6) test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/options_thick_caret.png");
  }
  // Insert switches to the overwrite cursor: 5 pixels of red by default, on the screen too.
  Input.Key(0xFF63 /* Insert */);
  test::SettleEvents();
  const TRect overwrite = Form->Caret().Bounds();
  EXPECT_EQ(overwrite.Width(), 5);
  platform::TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(*Form, shot));
  const platform::TPixel middle = shot.PixelAt(overwrite.Left + 2, overwrite.Top + overwrite.Height() / 2);
  EXPECT_GT(int32_t((middle >> 16) & 0xFF), 200) << std::hex << middle;
  EXPECT_LT(int32_t(middle & 0xFF) + int32_t((middle >> 8) & 0xFF), 100) << std::hex << middle;
  Input.Key(0xFF63);
  test::SettleEvents();
  EditOptions() = saved;
  SetCaretBlinkInterval(530);
}

// Typed in italics, the caret leans with the text: its bar's top stands right of its bottom on
// the screen. With "Italic cursors and mouse pointers" cleared on the Accessibility page and
// confirmed, the same caret stands upright.
TEST_F(OptionsDialogOnDisplay, TheCaretSlantsInItalicTextUnlessTheOptionIsOff) {
  SetCaretBlinkInterval(0);
  const uint32_t flags = GeneralOptions().FlagsDOn;
  Input.Key('i', XModifier::Ctrl);
  Input.Type("Slanted");
  ASSERT_TRUE(test::SettleUntil([&] { return Form->Caret().OnScreen(); }));
  // The column of the dark pixels on a row near the bar's top and one near its bottom.
  auto leanOnScreen = [&] {
    const TRect caret = Form->Caret().Bounds();
    platform::TSurface shot;
    EXPECT_TRUE(test::CaptureFromScreen(*Form, shot));
    auto darkColumn = [&](int32_t y) {
      for (int32_t x = caret.Left; x < caret.Right; ++x)
        if (Brightness(shot.PixelAt(x, y)) < 100) return x;
      return -1;
    };
    return darkColumn(caret.Top + 2) - darkColumn(caret.Bottom - 3);
  };
  const int32_t slantedWidth = Form->Caret().Bounds().Width();
  EXPECT_GT(leanOnScreen(), 1);
  RunDialog({[&] { Input.ChooseItem("CategoryLstBx", 7); }, [&] { Input.ClickChild("ItalicCursorsChkBx"); },
             [&] { Input.Key(XKey::Return); }});
  EXPECT_EQ(GeneralOptions().FlagsDOn & kFlagsDOnItalicCursors, 0u);
  // The closed dialog gave the document the keyboard back.
  Input.Key(XKey::End);
  ASSERT_TRUE(test::SettleUntil([&] { return Form->Caret().OnScreen(); }));
  EXPECT_LT(Form->Caret().Bounds().Width(), slantedWidth);
  EXPECT_EQ(leanOnScreen(), 0);
  GeneralOptions().FlagsDOn = flags;
  SetCaretBlinkInterval(530);
}

// Over italic text the mouse shows the slanted twin of its text cursor: the I-beam's, and with
// the Format Brush on the brush's; with "Italic cursors and mouse pointers" cleared in Options
// and confirmed, the upright one, and checked again, the slanted one.
TEST_F(OptionsDialogOnDisplay, TheMousePointerSlantsOverItalicTextUnlessTheOptionIsOff) {
  const uint32_t flags = GeneralOptions().FlagsDOn;
  Input.Type("upright ");
  Input.Key('i', XModifier::Ctrl);
  Input.Type("Slanted");
  test::SettleEvents();
  const int32_t par = Form->Document().Caret.Par;
  const TPoint upright = test::ScreenPointOnCharacter(*Form, par, 2);
  const TPoint slanted = test::ScreenPointOnCharacter(*Form, par, 11);
  // Whether the window shows the cursor, the pointer standing where it is.
  auto showsNow = [&](int32_t number) {
    const platform::TSurface* picture = nullptr;
    TPoint hot;
    const bool drawn = DocCursorImage(number, picture, hot);
    return test::SettleUntil([&] {
      return drawn ? test::ShowsCursorPicture(*Form, *picture) : Form->ShowsCursor(platform::TCursorShape::IBeam);
    });
  };
  auto shows = [&](TPoint at, int32_t number) {
    Input.MoveTo({at.X + 1, at.Y});
    Input.MoveTo(at);
    return showsNow(number);
  };
  EXPECT_TRUE(shows(upright, DocCursor::IBeam));
  EXPECT_TRUE(shows(slanted, DocCursor::ItalicCaret));
  // The Format Brush's button on the toolbar, clicked as a user does.
  size_t item = 0;
  TCommandBar* bar = GetMainForm()->Band().FindCommand(kFormatBrushCommand, &item);
  ASSERT_NE(bar, nullptr);
  const TPoint button = bar->ClientToScreen(test::CentreOfRect(bar->Items()[item].Bounds));
  Input.Click(button);
  ASSERT_TRUE(test::SettleUntil([] { return MouseToolState().Tool == TMouseTool::FormatBrush; }));
  EXPECT_TRUE(shows(upright, DocCursor::BrushCaret));
  EXPECT_TRUE(shows(slanted, DocCursor::BrushCaret + 1));
  Input.Click(button);
  ASSERT_TRUE(test::SettleUntil([] { return MouseToolState().Tool == TMouseTool::None; }));
  // The option switched on the Accessibility page and confirmed (with keys, the pointer resting
  // on the italic text): the pointer takes the new choice at once, off and then on again, and
  // keeps it when it moves.
  auto switchItalicCursors = [&] {
    // The category list has the keyboard: End goes to the Accessibility page, whose box
    // answers to Alt+I.
    RunDialog({[&] { Input.Key(XKey::End); }, [&] { Input.Key('i', XModifier::Alt); }, [&] { Input.Key(XKey::Return); }});
    test::SettleEvents();
  };
  ASSERT_TRUE(shows(slanted, DocCursor::ItalicCaret));
  switchItalicCursors();
  ASSERT_EQ(GeneralOptions().FlagsDOn & kFlagsDOnItalicCursors, 0u);
  EXPECT_TRUE(showsNow(DocCursor::IBeam)) << "upright once the option is cleared";
  EXPECT_TRUE(shows(slanted, DocCursor::IBeam));
  switchItalicCursors();
  ASSERT_NE(GeneralOptions().FlagsDOn & kFlagsDOnItalicCursors, 0u);
  EXPECT_TRUE(showsNow(DocCursor::ItalicCaret)) << "slanted again once the option is checked";
  EXPECT_TRUE(shows(slanted, DocCursor::ItalicCaret));
  GeneralOptions().FlagsDOn = flags;
}

// "Render document text using" on the Accessibility page: "GDI with ClearType antialiasing"
// confirmed smooths the letters typed on the screen (grey edges appear where the default
// draws them crisp, black on white); another choice cancelled with Esc leaves them smooth and
// the stored choice as it was.
TEST_F(OptionsDialogOnDisplay, TheTextRenderingChosenIsHowTheDocumentsLettersAreDrawn) {
  SetCaretBlinkInterval(0);
  const uint8_t stored = GeneralOptions().TxtRender;
  Input.Type("Smooth letters");
  ASSERT_TRUE(test::SettleUntil([&] { return Form->Caret().OnScreen(); }));
  // The pixels of the typed line between black and white.
  auto greyEdges = [&] {
    const TRect caret = Form->Caret().Bounds();
    platform::TSurface shot;
    EXPECT_TRUE(test::CaptureFromScreen(*Form, shot));
    int32_t grey = 0;
    for (int32_t y = caret.Top; y < caret.Bottom; ++y)
      for (int32_t x = std::max(0, caret.Left - 200); x < caret.Left - 2; ++x) {
        const int32_t b = Brightness(shot.PixelAt(x, y));
        grey += b > 90 && b < 675;
      }
    return grey;
  };
  const int32_t crisp = greyEdges();
  RunDialog({[&] { Input.ChooseItem("CategoryLstBx", 7); }, [&] { Input.ChooseItem("RenderCmbBx", 2); },
             [&] { Input.Key(XKey::Return); }});
  EXPECT_EQ(GeneralOptions().TxtRender, 2);
  ASSERT_TRUE(test::SettleUntil([&] { return greyEdges() > crisp + 20; })) << crisp << " grey pixels before";
  const int32_t smooth = greyEdges();
  RunDialog({[&] { Input.ChooseItem("CategoryLstBx", 7); }, [&] { Input.ChooseItem("RenderCmbBx", 1); },
             [&] { Input.Key(XKey::Escape); }});
  test::SettleEvents();
  EXPECT_EQ(GeneralOptions().TxtRender, 2);
  EXPECT_EQ(greyEdges(), smooth);
  GeneralOptions().TxtRender = stored;
  GetFontManager()->SetRenderingMode(EffectiveTextRenderMode(stored, false));
  SetCaretBlinkInterval(530);
}

// The default format for new documents chosen in Document Formats & Templates (opened from
// the General page): confirmed with the Options dialog, Ctrl+N makes a DOCX document; Esc in
// the Options dialog keeps RTF.
TEST_F(OptionsDialogOnDisplay, TheDefaultFormatConfirmedIsTheFormatOfNewDocuments) {
  const TDefDocTemplates saved = GetOptionsHolder().Live.DefDocTemplates;
  ASSERT_EQ(saved.DefDocFmt, kFormatRtf);
  struct TCase {
    const char* Name;
    uint32_t ClosingKey;  // of the Options dialog
    int32_t NewFormat;
  } cases[] = {{"cancelled", XKey::Escape, kFormatRtf}, {"confirmed", XKey::Return, kFormatDocx}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    test::TDialogPoller nested;
    platform::TSurface formatsShot;
    std::string template_;
    RunDialog({[&] { Input.ChooseItem("CategoryLstBx", 0); },
               [&] {
                 nested.WhenUp(
                     "DocFormatsForm",
                     [&] {
                       Input.ChooseItem("DefaultCmbBx", 2);  // MS Word DOCX
                       Input.ChooseItem("FormatsLstBx", 4);  // Plain Text
                       template_ = test::ModalDialogText("TemplateEdt");
                     },
                     &formatsShot, [&] { Input.ClickChild("OKBtn"); });
                 Input.ClickChild("DocFormatsBtn");
               },
               [&] { Input.Key(c.ClosingKey); }});
    EXPECT_EQ(nested.Seen.size(), 1u);
    EXPECT_EQ(template_, "Plain.rtf");
    if (c.NewFormat == kFormatDocx)
      test::WriteSurfacePng(formatsShot, std::string(QLX_SCREENSHOT_OUTPUT) + "/options_document_formats.png");
    EXPECT_EQ(GetOptionsHolder().Live.DefDocTemplates.DefDocFmt, c.NewFormat);
    const TDoc* before = GetActiveDoc();
    // The closed dialog gave the document the keyboard back.
    Input.Key('n', XModifier::Ctrl);
    ASSERT_TRUE(test::SettleUntil([&] { return GetActiveDoc() != before; }));
    EXPECT_EQ(GetActiveDoc()->Format, c.NewFormat);
    Form = GetDocDispatcher()->FormOf(*GetActiveDoc());
    ASSERT_TRUE(test::WaitExposed(*Form));
  }
  GetOptionsHolder().Live.DefDocTemplates = saved;
}

// "Always show templates window when creating new documents" ticked on the General page:
// confirmed, Ctrl+N (New) asks for a template first and makes the new document from the one
// chosen; with Esc in the Options dialog the option stays off and Ctrl+N makes an empty
// document at once.
TEST_F(OptionsDialogOnDisplay, AlwaysShowingTheTemplatesWindowMakesNewAskForATemplate) {
  ASSERT_TRUE(EnsureTemplatesFolder());
  const String templatePath = GetTemplatesFolder() + u"Letter.rtf";
  ASSERT_TRUE(platform::ReplaceFileAtomically(templatePath, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs24 Dear reader\\par}"));
  const uint32_t flags = GeneralOptions().Flags;
  ASSERT_EQ(flags & kGeneralFlagsAlwaysShowTemplates, 0u);
  struct TCase {
    const char* Name;
    uint32_t ClosingKey;  // of the Options dialog
    bool Asks;
    std::vector<String> NewText;
  } cases[] = {{"cancelled", XKey::Escape, false, {}}, {"confirmed", XKey::Return, true, {u"Dear reader"}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    RunDialog({[&] { Input.ChooseItem("CategoryLstBx", 0); }, [&] { Input.ClickChild("TemplatesWndChkBx"); },
               [&] { Input.Key(c.ClosingKey); }});
    EXPECT_EQ((GeneralOptions().Flags & kGeneralFlagsAlwaysShowTemplates) != 0, c.Asks);
    const TDoc* before = GetActiveDoc();
    bool asked = false;
    {
      test::TOneShotTimer guard(30000, [] { test::RejectModalDialog(); });
      std::vector<std::unique_ptr<test::TOneShotTimer>> timers;
      std::function<void()> tick = [&] {
        if (GetActiveDoc() != before) return;
        if (test::DialogIsUp("OpenDialog") && test::WaitForModalDialog("OpenDialog")) {
          asked = true;
          test::TypeIntoModalChild("fileNameEdit", templatePath);
          test::PressKeyInModalChild("fileNameEdit", test::TDisplayKey::Return);
          return;
        }
        timers.push_back(std::make_unique<test::TOneShotTimer>(200, tick));
      };
      timers.push_back(std::make_unique<test::TOneShotTimer>(200, tick));
      // The closed dialog gave the document the keyboard back.
      Input.Key('n', XModifier::Ctrl);
      ASSERT_TRUE(test::SettleUntil([&] { return GetActiveDoc() != before; }));
    }
    EXPECT_EQ(asked, c.Asks);
    TDoc& made = *GetActiveDoc();
    EXPECT_TRUE(made.ModeFlag(DocMode::Untitled));
    EXPECT_EQ(test::TrimmedMainTexts(made), c.NewText);
    Form = GetDocDispatcher()->FormOf(made);
    ASSERT_TRUE(test::WaitExposed(*Form));
  }
  GeneralOptions().Flags = flags;
  platform::DeleteFileAt(templatePath);
}

// "Page..." beside "Defaults for formatted documents" runs Page Settings on the template,
// the whole template the one scope offered: a left margin typed there and confirmed with the
// Options dialog is the margin of the next new document; Esc in the Options dialog keeps the
// template's margin.
TEST_F(OptionsDialogOnDisplay, ATemplatesPageMarginConfirmedIsTheMarginOfNewDocuments) {
  // The program runs with "-dss", which leaves the private home without template files.
  InstallDefaultTemplates(false);
  const int32_t typed = UnitHundredthsToTwips(250);
  const int32_t before = GetActiveDoc()->SectionsInOrder().front()->PageFormat.LeftMargin;
  ASSERT_NE(before, typed);
  struct TCase {
    const char* Name;
    uint32_t ClosingKey;  // of the Options dialog
    int32_t NewMargin;
  } cases[] = {{"cancelled", XKey::Escape, before}, {"confirmed", XKey::Return, typed}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    test::TDialogPoller nested;
    platform::TSurface pageShot;
    bool scopeFixed = false;
    RunDialog({[&] { Input.ChooseItem("CategoryLstBx", 0); },
               [&] {
                 nested.WhenUp(
                     "PageFormatForm",
                     [&] {
                       scopeFixed = !test::ModalDialogControlEnabled("ApplyBx");
                       Input.TypeIntoChild("LMEdt", "2.5");
                     },
                     &pageShot, [&] { Input.ClickChild("OKBtn"); });
                 Input.ClickChild("DefPageBtn");
               },
               [&] { Input.Key(c.ClosingKey); }});
    EXPECT_EQ(nested.Seen.size(), 1u);
    EXPECT_TRUE(scopeFixed) << "the template's defaults apply to the whole template";
    if (c.NewMargin == typed)
      test::WriteSurfacePng(pageShot, std::string(QLX_SCREENSHOT_OUTPUT) + "/options_template_page.png");
    TDoc* last = GetActiveDoc();
    // The closed dialog gave the document the keyboard back.
    Input.Key('n', XModifier::Ctrl);
    ASSERT_TRUE(test::SettleUntil([&] { return GetActiveDoc() != last; }));
    EXPECT_EQ(GetActiveDoc()->SectionsInOrder().front()->PageFormat.LeftMargin, c.NewMargin);
    Form = GetDocDispatcher()->FormOf(*GetActiveDoc());
    ASSERT_TRUE(test::WaitExposed(*Form));
  }
}

// Its own command opens the same dialog on the program's settings: OK keeps the choice.
TEST_F(OptionsDialogOnDisplay, DocumentFormatsFromItsCommandSetsTheNewDocumentsFormat) {
  const TDefDocTemplates saved = GetOptionsHolder().Live.DefDocTemplates;
  test::TDialogPoller poll;
  poll.WhenUp(
      "DocFormatsForm", [&] { Input.ChooseItem("DefaultCmbBx", 1); }, nullptr,
      [&] { Input.ClickChild("OKBtn"); });
  EXPECT_TRUE(ExecuteCommand(643));
  test::SettleEvents();
  EXPECT_EQ(poll.Seen.size(), 1u);
  EXPECT_EQ(GetOptionsHolder().Live.DefDocTemplates.DefDocFmt, kFormatDoc);
  GetOptionsHolder().Live.DefDocTemplates = saved;
}

TEST_F(OptionsDialogOnDisplay, FactorySettingsOpensFromItsCommandAndCloseChangesNothing) {
  bool shown = false;
  test::TOneShotTimer guard(60000, [] { test::RejectModalDialog(); });
  std::vector<std::unique_ptr<test::TOneShotTimer>> timers;
  std::function<void()> poll = [&] {
    if (!test::DialogIsUp("FactSettingsForm")) {
      timers.push_back(std::make_unique<test::TOneShotTimer>(100, poll));
      return;
    }
    test::WaitForModalDialog("FactSettingsForm");
    CapturePage("factory_settings");
    shown = true;
    Input.Key(XKey::Escape);
  };
  timers.push_back(std::make_unique<test::TOneShotTimer>(100, poll));
  EXPECT_TRUE(ExecuteCommand(647));
  test::SettleEvents();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(PendingProgram().Program.empty()) << "closing the dialog schedules no restart";
}

}  // namespace
}  // namespace qlx
