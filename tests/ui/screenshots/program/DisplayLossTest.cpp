// The X server ends under the running program (a lost remote session, a crashed desktop):
// the program keeps the safe copies of its modified documents current and ends with a
// status, not with a crash.
#include "tests/support/ProgramOnDisplay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace qlx {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string SafeCopyText(const fs::path& folder) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.path().extension() == ".qad") {
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      return text.str();
    }
  return {};
}

TEST(DisplayLossTest, TheSafeCopiesAreKeptAndTheProgramEndsWithoutACrash) {
  // A server of the test's own: ending it leaves the other tests' display alone.
  test::TPrivateDisplay display;
  ASSERT_TRUE(display.Running());
  test::TProgramOnDisplay program({.Display = display.Name(), .WindowManager = false});
  ASSERT_TRUE(program.Connected());
  ASSERT_TRUE(program.WaitForMainWindow()) << program.Output();
  ASSERT_TRUE(program.WaitForTitle("Doc01"));
  // Without a window manager the keys go to the window under the pointer.
  program.MoveTo(program.MainWindow(), 400, 400);
  program.Type("Kept before the end");
  ASSERT_TRUE(program.WaitForTitle("Doc01.rtf *"));
  // The title changes with the first key; on a busy machine the rest may still be queued at the
  // server, and keys the program never read are no part of what it must keep.
  program.Settle();

  display.End();
  const int status = program.WaitForExit(60s);
  EXPECT_EQ(status, 1) << "128 + signal when it crashed; output:\n" << program.Output();
  EXPECT_NE(program.Output().find("display connection was lost"), std::string::npos) << program.Output();
  EXPECT_NE(SafeCopyText(program.Home() + "/data/Quillora/SafeCopies").find("Kept before the end"), std::string::npos)
      << program.Output();
}

}  // namespace
}  // namespace qlx
