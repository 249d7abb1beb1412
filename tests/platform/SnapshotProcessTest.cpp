#include "platform/SnapshotProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace qlx::platform {
namespace {

using namespace std::chrono_literals;

int PollUntilEnded(TSnapshotProcess& process) {
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (std::chrono::steady_clock::now() < deadline) {
    if (const std::optional<int> result = process.Poll()) return *result;
    std::this_thread::sleep_for(5ms);
  }
  return process.Wait();
}

// The copy works on the memory as it was when it started, whatever the program changes
// afterwards, and what it writes is all the program learns from it.
TEST(SnapshotProcessTest, TheCopySeesTheMemoryOfItsStartWhileTheProgramGoesOn) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("quillora-snapshot-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path seen = folder / "seen.txt";
  const std::filesystem::path go = folder / "go";
  std::string text = "as it was";
  auto process = TSnapshotProcess::Start([&] {
    // Only once the program has changed the text does the copy read it.
    while (!std::filesystem::exists(go)) std::this_thread::sleep_for(1ms);
    std::ofstream(seen) << text;
    text = "changed by the copy";
    return 7;
  });
  ASSERT_NE(process, nullptr);
  text = "changed by the program";
  std::ofstream(go) << "";
  EXPECT_EQ(PollUntilEnded(*process), 7);
  std::string written;
  std::getline(std::ifstream(seen), written);
  EXPECT_EQ(written, "as it was");
  EXPECT_EQ(text, "changed by the program");
  std::filesystem::remove_all(folder);
}

// A copy that fails by a fault or an escaping error reports kDied, never a result of its
// work; one still running when its owner goes is ended, not waited for.
TEST(SnapshotProcessTest, FaultsReportDiedAndAnAbandonedCopyEndsAtOnce) {
  const struct {
    const char* Name;
    std::function<int()> Work;
  } cases[] = {
      {"abort", [] { std::abort(); return 0; }},
      {"signal", [] { std::raise(SIGSEGV); return 0; }},
      {"throws", []() -> int { throw std::runtime_error("escaping"); }},
      {"out of range", [] { return 300; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto process = TSnapshotProcess::Start(c.Work);
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(PollUntilEnded(*process), TSnapshotProcess::kDied);
  }
  const auto started = std::chrono::steady_clock::now();
  {
    auto sleeping = TSnapshotProcess::Start([] {
      std::this_thread::sleep_for(60s);
      return 0;
    });
    ASSERT_NE(sleeping, nullptr);
    EXPECT_FALSE(sleeping->Poll().has_value());
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
}

}  // namespace
}  // namespace qlx::platform
