// The main block: start-up, message loop and shutdown of the program.
#include "platform/Application.h"

#include <cstdio>

namespace {
int gArgc = 0;  // the toolkit keeps a reference to the argument count
}

int main(int argc, char** argv) {
  gArgc = argc;
  qlx::platform::StartApplication(gArgc, argv, qlx::platform::ApplicationMode::Windowed);
  std::printf("Quillora: start-up ran; the main window is not built yet.\n");
  qlx::platform::StopApplication();
  return 0;
}
