// The Customize Toolbars dialog on a real display (Xvfb), opened by its command in the running
// program and worked with the X server's keys and clicks: a toolbar switched off leaves the
// band at once, a larger button size makes the band taller, More Options switches the
// toolbar names, the classic style shows its two items; Esc gives back both toolbar sets and
// the style. A toolbar switched off with OK stays
// off after the program restarts, and Restore Default (answered Yes) brings it back, also
// across a restart.
#include "foundation/forms/FormBase.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Surface.h"
#include "tests/platform/screenshots/DialogInput.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/SurfacePng.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/dialogs/toolbars/CustomizeToolbarsDialog.h"
#include "ui/shell/bars/CommandBarBand.h"
#include "ui/shell/bars/MenuBar.h"
#include "ui/shell/bars/ToolbarManager.h"
#include "ui/shell/window/MainForm.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qlx {
namespace {

namespace XKey = test::XKey;
constexpr int32_t kCustomizeToolbarsCommand = 645;
constexpr const char* kCustomizeForm = "CustomizeToolbarsForm";

void SaveToolbarShot(const platform::TSurface& shot, const std::string& name) {
  std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
  test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/customize_toolbars_" + name + ".png");
}

class CustomizeToolbarsOnDisplayTest : public testing::Test {
 protected:
  // Settings are saved at the end (no "-dss"): the restart reads what the first run kept.
  void SetUp() override { Start(); }
  void TearDown() override { Stop(); }
  void Start() {
    Session = test::StartTestShell({}, platform::ApplicationMode::Windowed);
    Boxes = test::InstallHeadlessBoxes();
    test::SettleEvents();
    ASSERT_TRUE(test::WaitExposed(*GetMainForm()));
    ASSERT_TRUE(Input.Ok());
  }
  void Stop() {
    SetModalFormObserver(nullptr);
    test::StopTestShell(std::move(Session));
  }
  TCommandBarBand& Band() { return GetMainForm()->Band(); }
  bool Shows(int toolbar) { return (Band().ShownToolbars() >> toolbar & 1u) != 0; }
  // The first regular toolbar the band shows now.
  int FirstShownToolbar() {
    for (int toolbar = 0; toolbar < 10; ++toolbar)
      if (Shows(toolbar)) return toolbar;
    return -1;
  }
  // Opens the dialog by its command; `drive` works it from inside its loop with the X
  // server's input and ends it.
  bool RunCustomize(const std::function<void(TCustomizeToolbarsForm&)>& drive) {
    bool seen = false;
    test::TOneShotTimer guard(90000, [] { test::RejectModalDialog(); });
    SetModalFormObserver([&](TFormEx& form) {
      if (seen) return;
      seen = true;
      if (test::WaitForModalDialog(kCustomizeForm)) drive(dynamic_cast<TCustomizeToolbarsForm&>(form));
    });
    ExecuteCommand(kCustomizeToolbarsCommand);
    SetModalFormObserver(nullptr);
    test::SettleEvents();
    return seen;
  }
  // The user switches the toolbar's item in the list: picks it, then Space.
  void SwitchToolbar(int row) {
    Input.ChooseItem("ToolbarsLstBx", row);
    Input.Key(XKey::Space);
  }
  std::string StoredBands() { return GetToolbarManager()->BandSettings.SaveToText(); }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
  test::TDialogInput Input;
};

TEST_F(CustomizeToolbarsOnDisplayTest, ChangesShowOnTheBandAtOnceAndEscGivesEverythingBack) {
  TToolbarManager& toolbars = *GetToolbarManager();
  const int toolbar = FirstShownToolbar();
  ASSERT_GE(toolbar, 0);
  const uint32_t shownBefore = Band().ShownToolbars();
  const int32_t heightBefore = Band().BandHeight();
  const std::string bandsBefore = StoredBands(), classicBefore = toolbars.ClassicSettings.SaveToText();
  const TToolbarStyle styleBefore = toolbars.Style;
  ASSERT_EQ(styleBefore, TToolbarStyle::Bands);

  const bool namesBefore = toolbars.BandSettings.ToolbarNames;
  bool goneWhileOpen = false, tallerWhileOpen = false, classicItems = false, namesSwitched = false;
  platform::TSurface dialogShot, bandShot;
  ASSERT_TRUE(RunCustomize([&](TCustomizeToolbarsForm& form) {
    SwitchToolbar(toolbar);  // the bands list the regular toolbars first, by number
    goneWhileOpen = test::SettleUntil([&] { return !Shows(toolbar); }, 10000);
    Input.ChooseItem("SizeCmbBx", 2);  // Large
    tallerWhileOpen = test::SettleUntil([&] { return Band().BandHeight() > heightBefore; }, 10000);
    // More Options, "Toolbar &names" by its access key.
    // The menu runs its own loop, in which the timers go on: one of them presses the key once
    // the menu is up.
    std::vector<std::unique_ptr<test::TOneShotTimer>> polls;
    std::function<void()> pressNames = [&] {
      if (PopupMenuNodeOpen()) Input.Key('n');
      else if (polls.size() < 100) polls.push_back(std::make_unique<test::TOneShotTimer>(100, pressNames));
    };
    polls.push_back(std::make_unique<test::TOneShotTimer>(100, pressNames));
    Input.ClickChild("MoreBtn");
    namesSwitched = test::SettleUntil([&] { return toolbars.BandSettings.ToolbarNames != namesBefore; }, 10000);
    test::CaptureModalDialog(dialogShot);
    test::CaptureFromScreen(*GetMainForm(), bandShot);
    Input.ClickChild("ClassicRb");
    classicItems = test::SettleUntil(
        [&] { return form.ListedToolbars() == std::vector<int>{kClassicToolbar, kDocumentBarToolbar}; }, 10000);
    Input.Key(XKey::Escape);
  }));
  SaveToolbarShot(dialogShot, "dialog");
  SaveToolbarShot(bandShot, "large_buttons");
  EXPECT_TRUE(goneWhileOpen) << "the toolbar leaves the band as its item is cleared";
  EXPECT_TRUE(tallerWhileOpen) << "large buttons make the band taller";
  EXPECT_TRUE(classicItems) << "the classic style lists its toolbar and the document bar";
  EXPECT_TRUE(namesSwitched) << "More Options switches the toolbar names";
  EXPECT_EQ(toolbars.Style, styleBefore);
  EXPECT_EQ(StoredBands(), bandsBefore);
  EXPECT_EQ(toolbars.ClassicSettings.SaveToText(), classicBefore);
  EXPECT_TRUE(test::SettleUntil([&] { return Band().ShownToolbars() == shownBefore; }, 10000));
  EXPECT_EQ(Band().BandHeight(), heightBefore);
}

TEST_F(CustomizeToolbarsOnDisplayTest, AToolbarSwitchedOffStaysOffAfterARestartUntilRestoreDefault) {
  const int toolbar = FirstShownToolbar();
  ASSERT_GE(toolbar, 0);
  ASSERT_TRUE(RunCustomize([&](TCustomizeToolbarsForm&) {
    SwitchToolbar(toolbar);
    test::SettleUntil([&] { return !Shows(toolbar); }, 10000);
    Input.ClickChild(platform::kOKButton);
  }));
  EXPECT_FALSE(Shows(toolbar));
  Stop();
  Start();
  EXPECT_FALSE(Shows(toolbar)) << "kept after the restart";

  bool restorable = false, backWhileOpen = false;
  Boxes->Script = {ModalResult::Yes};  // "Do you want to restore the original toolbar settings ...?"
  ASSERT_TRUE(RunCustomize([&](TCustomizeToolbarsForm&) {
    restorable = test::ModalDialogControlEnabled("RestoreBtn");
    Input.ClickChild("RestoreBtn");
    backWhileOpen = test::SettleUntil([&] { return Shows(toolbar); }, 10000);
    Input.ClickChild(platform::kOKButton);
  }));
  EXPECT_TRUE(restorable) << "the set differs from the defaults";
  EXPECT_TRUE(backWhileOpen);
  ASSERT_EQ(Boxes->Shown.size(), 1u);
  EXPECT_NE(Boxes->Shown[0].Text.find("restore the original toolbar settings"), std::string::npos);
  Stop();
  Start();
  EXPECT_TRUE(Shows(toolbar)) << "the defaults are kept across a restart too";
}

}  // namespace
}  // namespace qlx
