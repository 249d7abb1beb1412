// Starting and stopping the program's shell in a test: the binary keeps one toolkit for all
// its tests and the main window keeps its design size; after the stop, what the start-up put
// into the shared tables (its steps, the global managers' hooks, the message boxes) is taken
// back, so the next test of the binary starts as the first did.
#pragma once

#include "foundation/startup/GlobalManagers.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/startup/StartupTable.h"
#include "ui/shell/startup/ShellStartup.h"

#include <memory>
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

// Starts the shell as "quillora" with `arguments` after the program name.
inline std::unique_ptr<TShellSession> StartTestShell(
    std::vector<String> arguments, platform::ApplicationMode mode = platform::ApplicationMode::Headless) {
  // The toolkit may keep the command line for as long as the binary runs.
  static int argc = 1;
  static char program[] = "quillora";
  static char* argv[] = {program, nullptr};
  return StartShell(argc, argv, std::move(arguments), TestShellOptions(mode));
}

// Stops a shell started with StartTestShell and forgets its start-up.
inline void StopTestShell(std::unique_ptr<TShellSession> session) {
  StopShell(std::move(session), TestShellOptions());
  ForgetShellStartup();
}

}  // namespace qlx::test
