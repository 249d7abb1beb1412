// The fixture of the dialog tests on a real display: the program's shell started in a window
// on a private copy of a document, message boxes scripted (a box shown unasked fails the
// test), and the pointer resting on the document, whose window has the keyboard, so that
// the X server's keys and clicks (TDialogInput) reach the program as a user's do.
#pragma once

#include "engine/model/document/Doc.h"
#include "engine/operations/selection/SelectionModel.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Surface.h"
#include "tests/platform/screenshots/DialogInput.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/BoardOnDisplay.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qlx::test {

class TDialogsOnDisplayTest : public testing::Test {
 protected:
  // `fixture`: a document below tests/ ("data/rtf/...").
  explicit TDialogsOnDisplayTest(std::string fixture) : Fixture(std::move(fixture)) {}

  void SetUp() override {
    SetCaretBlinkInterval(0);
    Session = StartTestShell({u"-dss", PrivateFixtureCopy(Fixture)}, platform::ApplicationMode::Windowed);
    SettleEvents();
    ASSERT_TRUE(WaitExposed(Form()));
    Boxes = std::make_unique<TScriptedBoxes>();
    ASSERT_TRUE(Input.Ok()) << "the X server's test extension";
    // The board a new user finds open would squeeze this small window's document: the dialog
    // tests give the document its room, and bring a panel up by its menu and tab when they need it.
    CloseControlBoardAtStart();
    Input.MoveTo(Form().ClientToScreen({Form().ClientSize().Width / 2, Form().ClientSize().Height / 2}));
    Input.FocusUnderPointer();
  }
  void TearDown() override {
    if (Boxes)
      for (const TMessageBoxRequest& shown : Boxes->Boxes->Shown) ADD_FAILURE() << "message shown: " << shown.Text;
    Boxes.reset();
    StopTestShell(std::move(Session));
    SetCaretBlinkInterval(530);
  }
  TDocForm& Form() { return *GetDocDispatcher()->FormOf(*GetActiveDoc()); }
  TDoc& Doc() { return *GetActiveDoc(); }
  // The caret at the start of paragraph `par`, nothing selected.
  void PlaceCaret(int32_t par) {
    ClearSelection(Doc(), 0);
    Doc().Caret = TDocPos{par, 0};
  }

  // Opens a dialog (`open` runs in the program's loop), runs `script` on it once it is
  // shown, captures it before the script's last step (`closing`), and waits for the end.
  struct TRun {
    platform::TSurface Shot;
    bool Scripted = false;
  };
  void RunDialog(TRun& run, const std::string& formName, const std::function<void()>& open,
                 const std::function<void()>& script, const std::function<void()>& closing) {
    TOneShotTimer guard(60000, [] { RejectModalDialog(); });
    // The keys that open a dialog return only once it closes (it runs its own loop), so the
    // script waits for the dialog by looking again every few moments.
    std::vector<std::unique_ptr<TOneShotTimer>> polls;
    const auto givenUp = std::chrono::steady_clock::now() + std::chrono::seconds(45);
    std::function<void()> poll = [&] {
      if (!DialogIsUp(formName)) {
        // Long without it (a guard against a hang only: a busy machine may take many seconds
        // to show a dialog): whatever opened instead is closed, so that the test ends.
        if (std::chrono::steady_clock::now() > givenUp) {
          Input.Keys({{XKey::Escape}, {XKey::Escape}});
          return;
        }
        polls.push_back(std::make_unique<TOneShotTimer>(100, poll));
        return;
      }
      WaitForModalDialog(formName);
      script();
      SettleEvents();
      CaptureModalDialog(run.Shot);
      run.Scripted = true;
      closing();
    };
    polls.push_back(std::make_unique<TOneShotTimer>(100, poll));
    open();
    SettleEvents();
  }

  // The caret's own pixels, taken from the screen: a dark column inside its bounds. It
  // blinks, so the caller waits for it.
  bool CaretSeenOnScreen() {
    const TRect caret = Form().Caret().Bounds();
    platform::TSurface shot;
    if (caret.IsEmpty() || !CaptureFromScreen(Form(), shot)) return false;
    for (int32_t x = std::max(caret.Left, 0); x < std::min(caret.Right, shot.Width()); ++x) {
      int32_t dark = 0;
      for (int32_t y = std::max(caret.Top, 0); y < std::min(caret.Bottom, shot.Height()); ++y) {
        const platform::TPixel p = shot.PixelAt(x, y);
        dark += int32_t(p & 0xFF) + int32_t((p >> 8) & 0xFF) + int32_t((p >> 16) & 0xFF) < 200;
      }
      if (dark >= caret.Height() * 3 / 4) return true;
    }
    return false;
  }

  TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  // A message a dialog shows unasked is recorded, not left waiting for a user.
  std::unique_ptr<TScriptedBoxes> Boxes;
  TDialogInput Input;

 private:
  std::string Fixture;
};

}  // namespace qlx::test
