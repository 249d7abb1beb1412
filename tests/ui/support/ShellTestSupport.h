// What a test that starts the program's shell does after stopping it: take back what the
// start-up put into the shared tables (its steps, the global managers' hooks, the message
// boxes), so the next test of the binary starts as the first did.
#pragma once

#include "foundation/GlobalManagers.h"
#include "foundation/MessageDialogs.h"
#include "foundation/StartupTable.h"

#include <memory>

namespace qlx::test {

inline void ForgetShellStartup() {
  for (const char* step : {"StartWindowing", "ReadDesktopMetrics", "CreateCommandManager", "CreateHotKeyManager", "InitEngineGlobals"})
    GetStartupTable().Unregister(step);
  for (TGlobalManager hook : {TGlobalManager::Fonts, TGlobalManager::MeasuringContext, TGlobalManager::Styles})
    SetGlobalManagerHooks(hook, {});
  InstallMessageBoxBackend(std::make_unique<THeadlessMessageBoxes>());
}

}  // namespace qlx::test
