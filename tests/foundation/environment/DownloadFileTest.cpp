#include "foundation/environment/DownloadFile.h"

#include "foundation/forms/MessageDialogs.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/HttpsTestServer.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>

namespace qlx {
namespace {

TEST(DownloadFileTest, RetryContinuesABrokenDownloadAndAFailureLeavesNoFile) {
  const std::string files = test::MakeScratchFolder();
  std::string body(150000, 'q');
  for (size_t i = 0; i < body.size(); ++i) body[i] = char('a' + i % 26);
  std::ofstream(files + "/module.zip", std::ios::binary) << body;
  test::THttpsTestServer server(files);
  ASSERT_TRUE(server.Ok());
  test::TScriptedBoxes boxes;
  TDownloadOptions options;
  options.ExtraAuthorities = {platform::Utf8ToUtf16(server.AuthorityFile())};
  options.TimeoutMs = 10000;

  // The first attempt breaks off; the user chooses Retry and the rest is appended.
  boxes.Boxes->Script = {ModalResult::Retry};
  const String target = platform::Utf8ToUtf16(test::MakeScratchFolder() + "/module.zip");
  EXPECT_TRUE(DownloadFile({"https", server.Host(), "cut/module.zip"}, target, options));
  ASSERT_EQ(boxes.Boxes->Shown.size(), 1u);
  EXPECT_NE(boxes.Boxes->Shown[0].Text.find("Cannot connect to the remote host " + server.Host()), std::string::npos);
  EXPECT_EQ(platform::ReadWholeFile(target).value_or(""), body);

  // An address asked for with plain http is fetched over https all the same.
  EXPECT_EQ(DownloadUrl({"http", "example.org", "a/b?c=1"}), "https://example.org/a/b?c=1");

  // Silent: no question, false at once, no file left behind.
  boxes.Boxes->Shown.clear();
  options.Flags = DownloadFlag::Silent;
  const String missing = platform::Utf8ToUtf16(test::MakeScratchFolder() + "/missing.zip");
  EXPECT_FALSE(DownloadFile({"https", server.Host(), "files/missing.zip"}, missing, options));
  EXPECT_TRUE(boxes.Boxes->Shown.empty());
  EXPECT_FALSE(platform::FileExists(missing));
}

}  // namespace
}  // namespace qlx
