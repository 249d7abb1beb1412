// Fast navigation on the display (Xvfb), driven through the X server as a user drives it:
// three quick taps of Ctrl open the "Fast Navigation" window, the digit 3 marks the caret's
// place under 3 (one step named "fast navigation") and closes it; Ctrl+3 from elsewhere comes
// back to the place; opened again, the window shows 3 marked, and 3 pressed again empties
// the digit and leaves the window open.
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "platform/Forms.h"
#include "platform/Surface.h"
#include "tests/platform/screenshots/FormLayoutCheck.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/XServerInput.h"
#include "tests/ui/support/DialogsOnDisplayTest.h"
#include "tests/ui/support/UserOnDisplay.h"
#include "ui/document/keys/FastNavigation.h"
#include "ui/shell/window/MainForm.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>
#include <thread>

namespace qlx {
namespace {

namespace XModifier = test::XModifier;
namespace XKey = test::XKey;

class FastNavigationOnDisplayTest : public test::TDialogsOnDisplayTest {
 protected:
  FastNavigationOnDisplayTest() : TDialogsOnDisplayTest("data/rtf/document_map.rtf") {}

  // Three taps of Ctrl, each well within the double-click time of the last.
  void TapCtrlThrice() {
    for (int tap = 0; tap < 3; ++tap) Input.Keys({{XKey::ControlL}});
  }
  int32_t ParagraphStartingWith(std::u16string_view start) {
    for (int32_t p = 0; p < Doc().MainParagraphCount(); ++p) {
      const TPar& par = Doc().Paragraph(p);
      std::u16string text;
      for (int32_t i = 0; i < par.Length && text.size() < start.size(); ++i) text += par.GetChar(i);
      if (text == start) return p;
    }
    return -1;
  }
  std::string LastUndoName() {
    const TUndoHistory& history = History(Doc());
    return history.Current < 0 ? "" : std::string(UndoNameText(history.List[static_cast<std::size_t>(history.Current)]->UndoName));
  }
  static void SaveShot(const platform::TSurface& shot, const std::string& name) {
    std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
    test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/" + name + ".png");
  }
};

TEST_F(FastNavigationOnDisplayTest, ADigitMarksThePlaceAndCtrlWithTheDigitComesBack) {
  const int32_t kMarkedPar = ParagraphStartingWith(u"Market text");
  ASSERT_GT(kMarkedPar, 0);
  PlaceCaret(kMarkedPar);
  test::SettleEvents();

  TRun mark;
  RunDialog(mark, "FastNavForm", [&] { TapCtrlThrice(); }, [] {}, [&] { Input.Keys({{'3'}}); });
  ASSERT_TRUE(mark.Scripted) << "three taps of Ctrl open the window";
  SaveShot(mark.Shot, "fast_navigation_empty");
  ASSERT_TRUE(test::HandleEventsUntil([&] { return !test::DialogIsUp("FastNavForm"); }));
  EXPECT_EQ(FastNavigationSlotDocument(3), &Doc());
  EXPECT_EQ(LastUndoName(), "fast navigation");

  // Elsewhere, Ctrl+3 comes back.
  PlaceCaret(0);
  test::RunAsUser([](test::TXServerInput& user) { user.Key('3', XModifier::Ctrl); });
  EXPECT_TRUE(test::HandleEventsUntil([&] { return Doc().Caret.Par == kMarkedPar; })) << Doc().Caret.Par;

  // The window shows 3 marked; 3 again empties it and the window stays until Esc.
  TRun unmark;
  bool stayed = false;
  RunDialog(
      unmark, "FastNavForm", [&] { TapCtrlThrice(); },
      [&] {
        EXPECT_FALSE(FastNavigationButtonHint(3).empty());
        Input.Keys({{'3'}});
        test::SettleEvents();
        stayed = test::DialogIsUp("FastNavForm");
      },
      [&] { Input.Keys({{XKey::Escape}}); });
  ASSERT_TRUE(unmark.Scripted);
  SaveShot(unmark.Shot, "fast_navigation_emptied");
  EXPECT_TRUE(stayed) << "emptying a digit leaves the window open";
  EXPECT_EQ(FastNavigationSlotDocument(3), nullptr);
}

// The window as it shows: its text and its ten digit buttons clear of each other and of the
// window's edges, the help offered by the title bar's button (and F1) rather than by a button
// over the digits.
TEST_F(FastNavigationOnDisplayTest, TheWindowsTextAndDigitButtonsAreClearOfEachOther) {
  TRun run;
  std::string faults = "the window was not found";
  bool titleBarHelp = false;
  RunDialog(
      run, "FastNavForm", [&] { TapCtrlThrice(); },
      [&] {
        for (platform::TForm* form : platform::OpenForms()) {
          if (form->Caption() != "Fast Navigation") continue;
          faults = test::JoinedFaults(test::WholeFormLayoutFaults(*form));
          titleBarHelp = form->HasHelpButton();
        }
      },
      [&] { Input.Keys({{XKey::Escape}}); });
  ASSERT_TRUE(run.Scripted) << "three taps of Ctrl open the window";
  EXPECT_EQ(faults, "");
  EXPECT_TRUE(titleBarHelp);
}

TEST(FastNavigationTapsTest, ThreeQuickCtrlTapsOpenTheWindow) {
  struct TCase {
    const char* Name;
    std::vector<std::tuple<platform::TVirtualKey, platform::TShiftState, uint32_t>> Releases;
    bool Opens;
  };
  constexpr platform::TVirtualKey kCtrl = platform::Vk::Control;
  const TCase cases[] = {
      {"three quick taps", {{kCtrl, 0, 1000}, {kCtrl, 0, 1100}, {kCtrl, 0, 1200}}, true},
      {"two taps", {{kCtrl, 0, 1000}, {kCtrl, 0, 1100}}, false},
      {"a pause restarts the count", {{kCtrl, 0, 1000}, {kCtrl, 0, 1100}, {kCtrl, 0, 9000}}, false},
      {"Shift held", {{kCtrl, 0, 1000}, {kCtrl, platform::ShiftState::Shift, 1100}, {kCtrl, 0, 1200}}, false},
      {"a letter between", {{kCtrl, 0, 1000}, {'A', 0, 1050}, {kCtrl, 0, 1100}, {kCtrl, 0, 1200}}, false},
  };
  for (const TCase& c : cases) {
    ResetFastNavigationTaps();
    bool opened = false;
    for (const auto& [key, shift, now] : c.Releases) opened = CountFastNavigationTap(key, shift, now);
    EXPECT_EQ(opened, c.Opens) << c.Name;
  }
  ResetFastNavigationTaps();
}

}  // namespace
}  // namespace qlx
