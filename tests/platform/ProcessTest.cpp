#include "platform/Process.h"

#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>
#include <unistd.h>

namespace qlx::platform {
namespace {

TEST(Process, LaunchPassesArgumentsUnchangedWithoutAShell) {
  const String folder = Utf8ToUtf16(test::MakeScratchFolder());
  // Were these joined into a command line for a shell, the ";" would run a second command
  // and the blanks and quotes would split the name.
  const String name = folder + u"/a b; touch injected \"q\" $(x) \u00e9";
  ASSERT_TRUE(LaunchProgram(u"touch", {name}));
  // The child runs on its own; wait for its work (bounded, not a timing test).
  for (int i = 0; i < 500 && !FileExists(name); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(FileExists(name));

  EXPECT_FALSE(LaunchProgram(u"/nonexistent/program", {}));
  EXPECT_FALSE(LaunchProgram(u"", {}));
}

TEST(Process, ArgumentsAsUtf16) {
  const char* argv[] = {"quillora", "-p", "/home/\xc3\xa9/a.rtf", nullptr};
  EXPECT_EQ(ArgumentsFromArgv(3, argv), (std::vector<String>{u"-p", u"/home/\u00e9/a.rtf"}));
  EXPECT_EQ(ArgumentsFromArgv(1, argv), std::vector<String>{});
}

TEST(Process, CurrentDirectory) {
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(CurrentDirectory(), Utf8ToUtf16(cwd));
}

TEST(Process, IdentityAndClocks) {
  EXPECT_FALSE(ExecutablePath().empty());
  EXPECT_EQ(ExecutablePath()[0], u'/');
  EXPECT_FALSE(UserName().empty());
  EXPECT_EQ(TickCount() & 0x80000000u, 0u);
  const auto a = NewUuid(), b = NewUuid();
  EXPECT_NE(a, b);
  EXPECT_EQ(a[6] & 0xF0, 0x40);
  EXPECT_EQ(a[8] & 0xC0, 0x80);
}

TEST(Process, SecureRandomBytesFillTheWholeBuffer) {
  // Large enough that a short read would leave a run of zeros at the end.
  std::array<uint8_t, 300> a{}, b{};
  ASSERT_TRUE(SecureRandomBytes(a.data(), a.size()));
  ASSERT_TRUE(SecureRandomBytes(b.data(), b.size()));
  EXPECT_NE(a, b);
  EXPECT_NE(std::count(a.end() - 32, a.end(), 0), 32);
  EXPECT_TRUE(SecureRandomBytes(nullptr, 0));
}

}  // namespace
}  // namespace qlx::platform
