// Linked pictures on the web are fetched from a local HTTPS server within their limits: the
// whole picture from a trusted server; nothing from an untrusted one, past the size limit, or
// from a server that trickles its bytes past the time limit (each read alone being quick).
#include "ui/document/files/LinkedPictureDownloads.h"

#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/HttpsTestServer.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace qlx {
namespace {

TEST(LinkedPictureDownloadsTest, APictureIsFetchedOnlyWithinItsLimits) {
  // A picture is fetched into the private temporary folder: a home of the test's own, since in
  // the user's real one another process's clean-up of leftover temporary entries may delete it
  // mid-download.
  test::TFakeHome home;
  const std::string folder = test::MakeScratchFolder();
  const std::string picture(3000, 'p');
  std::ofstream(folder + "/pic.png", std::ios::binary) << picture;
  test::THttpsTestServer server(folder);
  ASSERT_TRUE(server.Ok());
  const std::vector<String> trusted = {platform::Utf8ToUtf16(server.AuthorityFile())};
  const struct {
    const char* Name;
    std::string Url;
    bool Trusted;
    uint64_t MaxBytes;
    int32_t TimeoutMs;
    bool Fetched;
  } cases[] = {
      {"whole picture", server.Url("files", "pic.png"), true, 1 << 20, 20000, true},
      {"through a redirect", server.Url("redirect", "pic.png"), true, 1 << 20, 20000, true},
      {"untrusted server", server.Url("files", "pic.png"), false, 1 << 20, 20000, false},
      {"larger than the limit", server.Url("files", "pic.png"), true, 1000, 20000, false},
      {"trickled past the time limit", server.Url("trickle", "pic.png"), true, 1 << 20, 1500, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TLinkedPictureLimits limits;
    limits.MaxBytes = c.MaxBytes;
    limits.TimeoutMs = c.TimeoutMs;
    const std::optional<Bytes> got = FetchLinkedPicture(c.Url, limits, c.Trusted ? trusted : std::vector<String>{});
    ASSERT_EQ(got.has_value(), c.Fetched);
    if (got) { EXPECT_EQ(*got, picture); }
  }
}

}  // namespace
}  // namespace qlx
