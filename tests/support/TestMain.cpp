// The main of every test binary: pin the fonts before anything loads fontconfig, start the
// headless application once, then run the tests.
#include "platform/Application.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
int gArgc = 0;  // the toolkit keeps a reference to the argument count
}

int main(int argc, char** argv) {
  gArgc = argc;
  ::setenv("FONTCONFIG_FILE", (qlx::test::TestsFolder() + "/fonts/fonts.conf").c_str(), 1);
  // Tests never read or write the user's real settings and folders.
  ::setenv("LC_ALL", "C.UTF-8", 1);
  testing::InitGoogleTest(&gArgc, argv);
  // The screenshot tests run on a real (virtual) display, which ctest sets up for them.
  const bool onDisplay = std::getenv("QLX_TEST_ON_DISPLAY") != nullptr;
  qlx::platform::StartApplication(gArgc, argv, onDisplay ? qlx::platform::ApplicationMode::Windowed
                                                         : qlx::platform::ApplicationMode::Headless);
  const int result = RUN_ALL_TESTS();
  qlx::platform::StopApplication();
  return result;
}
