// The process-wide toolkit application. The program and the tests create it once, before
// anything measures text or paints; headless runs use the off-screen platform.
#pragma once

namespace qlx::platform {

enum class ApplicationMode {
  Windowed,  // the real program on the user's display
  Headless,  // tests, benchmarks and command-line tools: off-screen platform, no display
};

// Creates the application object. Calling it twice is harmless. argc and argv must stay
// alive for the life of the process, as the toolkit keeps them.
void StartApplication(int& argc, char** argv, ApplicationMode mode);

// Destroys the application object; the program and the tests call it before main returns,
// so that the toolkit never outlives the arguments it keeps.
void StopApplication();

// Runs the message loop until the application is told to quit; returns the exit code.
int RunMessageLoop();

}  // namespace qlx::platform
