// Pictures of the screen a display test keeps when it fails, with the program's own output,
// so that a failure on a busy machine can be read afterwards.
#pragma once

#include "tests/support/ProgramOnDisplay.h"
#include "tests/support/SurfacePng.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace qlx::test {

// Writes the whole screen as `folder`/`name`.png; false when the screen could not be grabbed
// or written.
inline bool SaveProgramScreen(TProgramOnDisplay& program, const std::string& folder, const std::string& name) {
  platform::TSurface screen;
  if (!program.GrabScreen(screen)) return false;
  std::filesystem::create_directories(folder);
  return WriteSurfacePng(screen, folder + "/" + name + ".png");
}

// After a failed test: the screen as `folder`/`name`.png and the program's output on the log.
inline void ReportProgramFailure(TProgramOnDisplay* program, const std::string& folder, const std::string& name) {
  if (!program) return;
  SaveProgramScreen(*program, folder, name);
  std::printf("%s\n", program->Output().c_str());
}

}  // namespace qlx::test
