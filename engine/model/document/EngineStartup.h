// The document engine's part of the start-up: it puts the engine's registries into the
// foundation's start-up order (the font registry among the global managers, connected to the
// measuring canvas of the off-screen surface, then the default style list) and sets up the
// engine-wide defaults and pools in their own slot. The main block calls it before running the
// start-up table; calling it again is harmless.
#pragma once

namespace qlx {

void RegisterEngineStartupSteps();

}  // namespace qlx
