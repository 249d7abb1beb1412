// Two real copies of the program on the display: the second, started with a file, hands the
// file to the first and ends; the first opens it.
#include "tests/support/ProgramOnDisplay.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace qlx {
namespace {

using namespace std::chrono_literals;

TEST(InstanceHandOver, SecondCopyHandsItsFileToTheFirstAndEnds) {
  const std::string home = test::MakeScratchFolder();
  const std::string file = home + "/file.rtf";
  std::ofstream(file) << "{\\rtf1\\ansi Handed over.\\par}";

  test::TProgramOnDisplay first({.Arguments = {"-dss"}, .Home = home});
  ASSERT_TRUE(first.Started());
  // The first copy listens once its socket is there.
  ASSERT_TRUE(test::WaitUntil(
      [&] {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(home + "/run/quillora", error))
          if (entry.path().extension() == ".sock") return true;
        return false;
      },
      120s))
      << first.Output();

  test::TProgramOnDisplay second({.Arguments = {"-dss", file}, .Home = home});
  EXPECT_EQ(second.WaitForExit(120s), 0) << second.Output();
  const std::string secondText = second.Output();
  EXPECT_NE(secondText.find("handed to the running copy"), std::string::npos) << secondText;
  // It ended before any start-up step: no window of its own.
  EXPECT_EQ(secondText.find("start-up"), std::string::npos) << secondText;

  EXPECT_TRUE(test::WaitUntil([&] { return first.Output().find("handed over " + file + ", opened") != std::string::npos; },
                              30s))
      << first.Output();
  first.Terminate();
}

// "-sd": the copy starts, shows its window and ends by itself once the start-up is over.
TEST(InstanceHandOver, ShutDownSwitchEndsTheCopyAfterStartUp) {
  test::TProgramOnDisplay copy({.Arguments = {"-dss", "-sd", "1"}});
  EXPECT_EQ(copy.WaitForExit(120s), 0) << copy.Output();
  EXPECT_NE(copy.Output().find("start-up"), std::string::npos) << copy.Output();
}

}  // namespace
}  // namespace qlx
