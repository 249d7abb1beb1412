// Starting and stopping the program's shell in a test: the binary keeps one toolkit for all
// its tests and the main window keeps its design size; after the stop, what the start-up put
// into the shared tables (its steps, the global managers' hooks, the message boxes) is taken
// back, so the next test of the binary starts as the first did.
#pragma once

#include "foundation/startup/GlobalManagers.h"
#include "foundation/forms/FormBase.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/startup/StartupTable.h"
#include "foundation/settings/OptionsHolder.h"
#include "ui/shell/startup/ShellStartup.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/MainForm.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "ui/document/files/DocDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qlx::test {

inline void ForgetShellStartup() {
  for (const char* step : {"StartWindowing", "ReadDesktopMetrics", "CreateCommandManager", "CreateHotKeyManager", "InitEngineGlobals",
                           "InitSpellcheckLists", "InitAutocorrect"})
    GetStartupTable().Unregister(step);
  for (TGlobalManager hook : {TGlobalManager::Fonts, TGlobalManager::MeasuringContext, TGlobalManager::Styles})
    SetGlobalManagerHooks(hook, {});
  InstallMessageBoxBackend(std::make_unique<THeadlessMessageBoxes>());
}

inline TShellOptions TestShellOptions(platform::ApplicationMode mode = platform::ApplicationMode::Headless) {
  TShellOptions options;
  options.Mode = mode;
  options.OwnsToolkit = false;
  options.RestorePlacement = false;
  return options;
}

// The tests size and capture document windows themselves: the windows stand framed and
// cascaded in the document area, as after the user restored them, rather than maximised (as
// a user's first start shows them); later ones open framed too.
inline void FrameDocumentWindows() {
  GetOptionsHolder().Live.Maximize = 0;
  if (TMainForm* main = GetMainForm()) main->Cascade();
}

// Starts the shell as "quillora" with `arguments` after the program name, its document
// windows framed.
inline std::unique_ptr<TShellSession> StartTestShell(
    std::vector<String> arguments, platform::ApplicationMode mode = platform::ApplicationMode::Headless) {
  // The toolkit may keep the command line for as long as the binary runs.
  static int argc = 1;
  static char program[] = "quillora";
  static char* argv[] = {program, nullptr};
  std::unique_ptr<TShellSession> session = StartShell(argc, argv, std::move(arguments), TestShellOptions(mode));
  FrameDocumentWindows();
  return session;
}

// Stops a shell started with StartTestShell and forgets its start-up.
inline void StopTestShell(std::unique_ptr<TShellSession> session) {
  StopShell(std::move(session), TestShellOptions());
  ForgetShellStartup();
}

// Runs the command; `look` sees the dialog it opens once its modal loop runs, and the
// dialog is cancelled afterwards unless `look` ended it (a failed check must not leave it
// waiting). False when no dialog came.
inline bool ShowCommandDialog(int32_t command, const std::function<void(TFormEx&)>& look) {
  bool seen = false;
  SetModalFormObserver([&](TFormEx& form) {
    if (seen) return;
    seen = true;
    look(form);
    if (form.IsOpen()) form.Form().Click(platform::kCancelButton);
    if (form.IsOpen()) form.Form().EndModal(platform::FormResult::Cancel);
  });
  ExecuteCommand(command);
  SetModalFormObserver(nullptr);
  return seen;
}

// A test of dialogs on the headless shell, started without saved settings ("-dss"), its
// message boxes answered by the test's script.
class THeadlessShellTest : public testing::Test {
 protected:
  void SetUp() override {
    Session = StartTestShell({u"-dss"});
    Boxes = InstallHeadlessBoxes();
  }
  void TearDown() override { StopTestShell(std::move(Session)); }
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
};

// The headless shell started on a private copy of one fixture, in a home of its own; `Doc` is
// the fixture's document.
class THeadlessShellOnFixture : public testing::Test {
 protected:
  explicit THeadlessShellOnFixture(std::string fixture) : Fixture(std::move(fixture)) {}
  void SetUp() override {
    Session = StartTestShell({u"-dss", PrivateFixtureCopy(Fixture)});
    Boxes = InstallHeadlessBoxes();
    ASSERT_EQ(Session->Documents->Documents().size(), 1u);
    Doc = Session->Documents->Documents().front();
  }
  void TearDown() override { StopTestShell(std::move(Session)); }

  TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
  TDoc* Doc = nullptr;

 private:
  std::string Fixture;
};

}  // namespace qlx::test
