// The main block: the program's start-up, message loop and shutdown.
#include "ui/shell/startup/ShellStartup.h"

namespace {
int gArgc = 0;  // the toolkit keeps a reference to the argument count
}  // namespace

int main(int argc, char** argv) {
  gArgc = argc;
  return qlx::RunProgram(gArgc, argv);
}
