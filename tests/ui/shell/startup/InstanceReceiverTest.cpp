// The running copy's end of the hand-over inside the program's own start-up (headless): a
// peer connected to its socket gets answers from the real documents and opens files there,
// while the copy's message loop serves the socket.
#include "ui/shell/startup/InstanceReceiver.h"

#include "foundation/environment/RunningInstance.h"
#include "platform/Application.h"
#include "platform/InstanceChannel.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/shell/startup/ShellStartup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>

namespace qlx {
namespace {

int gReceiverArgc = 1;
char gReceiverProgram[] = "quillora";
char* gReceiverArgv[] = {gReceiverProgram, nullptr};

class InstanceReceiverTest : public testing::Test {
 protected:
  void SetUp() override { Start({u"-dss", u"-n"}); }
  void Start(std::vector<String> arguments) {
    Runtime = test::MakeScratchFolder();
    ::chmod(Runtime.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", Runtime.c_str(), 1);
    TShellOptions options;
    options.Mode = platform::ApplicationMode::Headless;
    options.OwnsToolkit = false;
    options.RestorePlacement = false;
    options.ReceiveFromOtherCopies = true;
    Session = StartShell(gReceiverArgc, gReceiverArgv, std::move(arguments), options);
    InstallMessageBoxBackend(std::make_unique<THeadlessMessageBoxes>());
  }
  void TearDown() override { Stop(); }
  void Stop() {
    TShellOptions options;
    options.OwnsToolkit = false;
    options.RestorePlacement = false;
    options.ReceiveFromOtherCopies = true;
    StopShell(std::move(Session), options);
    test::ForgetShellStartup();
    ::unsetenv("XDG_RUNTIME_DIR");
  }

  // Asks on a thread of its own, as another process would, while this thread runs the loop.
  std::vector<std::optional<uint8_t>> Ask(const std::vector<platform::TInstanceRequest>& requests) {
    std::vector<std::optional<uint8_t>> answers;
    std::atomic<bool> done = false;
    std::thread peer([&] {
      // The listing hides a copy's own socket from it, and this peer shares the copy's process,
      // so it connects to the socket by its name.
      auto connection = platform::TInstanceConnection::Connect(SocketPath());
      for (const auto& request : requests) answers.push_back(connection ? connection->Ask(request, 10000) : std::nullopt);
      done = true;
    });
    while (!done) platform::ProcessPendingEvents();
    peer.join();
    return answers;
  }
  String SocketPath() const {
    return platform::Utf8ToUtf16(Runtime + "/quillora/instance-" + std::to_string(::getpid()) + ".sock");
  }

  test::TFakeHome Home;
  std::string Runtime;
  std::unique_ptr<TShellSession> Session;
};

TEST_F(InstanceReceiverTest, AnswersFromTheDocumentsAndOpensHandedOverFiles) {
  ASSERT_NE(Session->Instances, nullptr);
  const String file = test::PrivateFixtureCopy("data/rtf/small_text.rtf");
  const auto answers = Ask({{InstanceCmd::MayHandOver, {}},
                            {InstanceCmd::IsMinimized, {}},
                            {InstanceCmd::StartedWithoutSettings, {}},
                            {InstanceCmd::OpenFile, file},
                            {InstanceCmd::OpenFile, u"/dev/null"},
                            {9, {}}});
  ASSERT_EQ(answers.size(), 6u);
  EXPECT_EQ(answers[0], 1);
  EXPECT_EQ(answers[1], 0);
  EXPECT_EQ(answers[2], 0);  // "-dss" alone is not both switches
  EXPECT_EQ(answers[3], 1);
  EXPECT_EQ(answers[4], 0);
  EXPECT_EQ(answers[5], 0);
  EXPECT_NE(FindOpenDocument(file, true), nullptr);
  EXPECT_EQ(GetDocDispatcher()->Documents().size(), 1u);
}

TEST_F(InstanceReceiverTest, PrintedFileIsClosedAgainAndAPrintingCopyRefusesEverything) {
  const String file = test::PrivateFixtureCopy("data/rtf/small_text.rtf");
  EXPECT_EQ(Ask({{InstanceCmd::PrintFile, file}}), (std::vector<std::optional<uint8_t>>{1}));
  EXPECT_EQ(FindOpenDocument(file, true), nullptr);
  EXPECT_TRUE(GetDocDispatcher()->Documents().empty());

  Stop();
  Start({u"-dss", u"-p", test::PrivateFixtureCopy("data/rtf/par_format.rtf")});
  const auto answers = Ask({{InstanceCmd::MayHandOver, {}}, {InstanceCmd::IsMinimized, {}}, {InstanceCmd::OpenFile, file}});
  EXPECT_EQ(answers, (std::vector<std::optional<uint8_t>>{0, 0, 0}));
  EXPECT_EQ(FindOpenDocument(file, true), nullptr);
}

TEST_F(InstanceReceiverTest, FullCopyRefusesFiles) {
  for (int i = 0; i < kMaxOpenDocuments; ++i) ASSERT_TRUE(GetDocDispatcher()->NewDocument({}, 0, 0));
  EXPECT_EQ(Ask({{InstanceCmd::MayHandOver, {}}}), (std::vector<std::optional<uint8_t>>{0}));
}

}  // namespace
}  // namespace qlx
