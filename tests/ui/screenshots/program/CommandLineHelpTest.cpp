// The program asked for its switches from a terminal: it lists every switch and ends, without
// a window, a settings file or a user folder.
#include "tests/support/ProgramOnDisplay.h"

#include "platform/ProgramRun.h"
#include "platform/Unicode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace qlx {
namespace {

TEST(CommandLineHelpTest, HelpListsEverySwitchAndEndsWithoutStartingAnything) {
  const std::filesystem::path home =
      std::filesystem::temp_directory_path() / ("quillora-help-" + std::to_string(getpid()));
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home);
  // Through env: a scratch home, and no display, so that a start would show itself as one.
  const platform::TProgramRun run = platform::RunProgram(
      u"env", {u"-u", u"DISPLAY", u"HOME=" + platform::Utf8ToUtf16(home.string()),
               platform::Utf8ToUtf16(test::BuiltProgram()), u"--help"},
      60000);
  ASSERT_TRUE(run.Started);
  ASSERT_FALSE(run.TimedOut) << "the program did not end after printing its switches";
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  for (const char* names : {"-p, -Print", "-pt, -PrintTo FILE PRINTER...", "-npd, -NoPrintDialog",
                            "-n, -DontCreateNewDoc", "-r, -Restored", "-m, -Maximized",
                            "-dls, -DontLoadSettings", "-dss, -DontSaveSettings", "-fs, -FullScreen",
                            "-sfn, -SettingsFileName FILE", "-sd, -ShutDown VALUE", "-ui, -Uninstall VALUE",
                            "--help"})
    EXPECT_NE(run.Output.find(names), std::string::npos) << names << " missing from:\n" << run.Output;
  EXPECT_EQ(run.Output.find("no display"), std::string::npos) << "the program started:\n" << run.Output;
  EXPECT_TRUE(std::filesystem::is_empty(home)) << "the program wrote into the home folder";
  std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace qlx
