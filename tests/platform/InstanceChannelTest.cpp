#include "platform/InstanceChannel.h"

#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace qlx::platform {
namespace {

// A private runtime folder for the duration of a test.
class InstanceChannel : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    if (saved) Saved = saved;
    Runtime = test::MakeScratchFolder();
    ::chmod(Runtime.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", Runtime.c_str(), 1);
  }
  void TearDown() override {
    if (Saved.empty()) ::unsetenv("XDG_RUNTIME_DIR"); else ::setenv("XDG_RUNTIME_DIR", Saved.c_str(), 1);
  }
  std::string Runtime;
  std::string Saved;
};

// The running copy serves one conversation on a thread of its own, as its message loop would.
std::optional<uint8_t> AskOnce(TInstanceListener& listener, const TInstanceRequest& request) {
  std::thread server([&] {
    pollfd entry{listener.Descriptor(), POLLIN, 0};
    if (::poll(&entry, 1, 5000) > 0) listener.ServeWaitingConnection();
  });
  std::optional<uint8_t> answer;
  if (auto connection = TInstanceConnection::Connect(listener.SocketPath())) answer = connection->Ask(request, 5000);
  server.join();
  return answer;
}

TEST_F(InstanceChannel, RequestsReachTheHandlerAndAnswersComeBack) {
  const String folder = InstanceFolder();
  ASSERT_FALSE(folder.empty());
  struct stat info{};
  ASSERT_EQ(::stat(Utf16ToUtf8(folder).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  std::vector<std::string> seen;
  auto listener = TInstanceListener::Listen(folder, [&](const TInstanceRequest& request) {
    seen.push_back(std::to_string(request.Command) + " " + Utf16ToUtf8(request.Path));
    return uint8_t(request.Command + 40);
  });
  ASSERT_TRUE(listener);
  // A copy never finds itself among the running copies.
  EXPECT_TRUE(ListInstanceSockets(folder).empty());
  EXPECT_EQ(AskOnce(*listener, {2, u"/home/ann/Brief \u00e4.rtf"}), 42);
  EXPECT_EQ(seen, std::vector<std::string>{"2 /home/ann/Brief \u00e4.rtf"});
  // A path over the limit is not even sent, and a receiver never sees it.
  EXPECT_EQ(AskOnce(*listener, {2, u"/" + String(kInstanceMessageLimit, u'x')}), std::nullopt);
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(InstanceChannel, PeerOfAnotherUserIsRefusedUnanswered) {
  // The test cannot switch users, so the listener compares the peer's id with one that differs
  // from ours: exactly what it sees when another user connects.
  const uint32_t someoneElse = ::geteuid() + 1;
  bool handled = false;
  auto listener = TInstanceListener::Listen(
      InstanceFolder(),
      [&](const TInstanceRequest&) {
        handled = true;
        return uint8_t(1);
      },
      [&](uint32_t peerUid) { return peerUid == someoneElse; });
  ASSERT_TRUE(listener);
  EXPECT_EQ(AskOnce(*listener, {2, u"/etc/passwd"}), std::nullopt);
  EXPECT_FALSE(handled);
}

TEST_F(InstanceChannel, FolderThatOthersMayEnterIsNotUsed) {
  ::chmod(Runtime.c_str(), 0700);
  ASSERT_EQ(::mkdir((Runtime + "/quillora").c_str(), 0755), 0);
  ::chmod((Runtime + "/quillora").c_str(), 0755);
  EXPECT_TRUE(InstanceFolder().empty());
  ::unsetenv("XDG_RUNTIME_DIR");
  EXPECT_TRUE(InstanceFolder().empty());
}

TEST_F(InstanceChannel, SocketLeftByAnEndedCopyIsSkipped) {
  const String folder = InstanceFolder();
  String path;
  {
    auto listener = TInstanceListener::Listen(folder, {});
    ASSERT_TRUE(listener);
    path = listener->SocketPath();
  }
  EXPECT_FALSE(std::filesystem::exists(Utf16ToUtf8(path)));
  EXPECT_EQ(TInstanceConnection::Connect(path), nullptr);
}

}  // namespace
}  // namespace qlx::platform
