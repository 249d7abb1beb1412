// Running a program to its end: exit status and output come back, a program that runs too
// long is stopped together with what it started, and a missing program is reported.
#include "platform/ProgramRun.h"

#include <gtest/gtest.h>

namespace qlx::platform {
namespace {

TEST(ProgramRun, ReturnsExitStatusAndOutput) {
  const TProgramRun run = RunProgram(u"sh", {u"-c", u"echo out; echo err >&2; exit 3"}, 10000);
  EXPECT_TRUE(run.Started);
  EXPECT_FALSE(run.TimedOut);
  EXPECT_EQ(run.ExitCode, 3);
  EXPECT_NE(run.Output.find("out\n"), std::string::npos);
  EXPECT_NE(run.Output.find("err\n"), std::string::npos);
}

TEST(ProgramRun, ArgumentsReachTheProgramUnchanged) {
  const TProgramRun run = RunProgram(u"/bin/sh", {u"-c", u"printf '%s|' \"$@\"", u"sh", u"a b", u"$HOME", u";x"}, 10000);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Output, "a b|$HOME|;x|");
}

TEST(ProgramRun, StopsAProgramThatRunsTooLongWithItsChildren) {
  // The child keeps the output open after the shell is killed unless the group goes too.
  const TProgramRun run = RunProgram(u"sh", {u"-c", u"sleep 30 & sleep 30"}, 300);
  EXPECT_TRUE(run.Started);
  EXPECT_TRUE(run.TimedOut);
  EXPECT_EQ(run.ExitCode, -1);
}

TEST(ProgramRun, AMissingProgramIsNotStarted) {
  EXPECT_FALSE(RunProgram(u"qlx-no-such-program-here", {}, 1000).Started);
  EXPECT_FALSE(RunProgram(u"", {}, 1000).Started);
}

}  // namespace
}  // namespace qlx::platform
