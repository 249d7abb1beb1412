/*
 * Runs the update check against a signed HTTPS server started for the suite. Each variant
 * published there pairs a description with a package and has at most one thing wrong with it. A
 * case makes the server the trusted update source, finds that source, fetches its description and,
 * in the second test, downloads the package the description announces. The server and the package
 * bytes are shared by the suite and built once, while the temporary home is new for each test. The
 * last test covers the version numbers by which releases are ordered.
 */
#include "foundation/environment/UpdateCheck.h"

#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/SignedUpdateServer.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

using test::TSignedUpdateServer;

class UpdateCheckTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    Server = new TSignedUpdateServer;
    Package = new std::string(test::UpdatePackageBytes());
    const std::string description = test::UpdateDescriptionText(*Package);
    std::string altered = *Package;
    // One flipped bit keeps the size as announced, so only the digest can give this package away.
    altered[5000] ^= 1;
    Server->Publish("valid", description, *Package);
    // This variant and "stranger" use the same description text and package as "valid", so their
    // refusal must come from the signature.
    Server->Publish("tampered", description, *Package, "signer", true);
    Server->Publish("stranger", description, *Package, "stranger");
    // The description still announces the whole package. Fetching it therefore succeeds, and the
    // fault shows up only in the download. The package has to be longer than 60000 bytes for this
    // to cut anything off.
    Server->Publish("truncated", description, Package->substr(0, 60000));
    Server->Publish("altered", description, altered);
    // The name climbs out of the description's own folder into that of "valid".
    Server->Publish("escaping", test::UpdateDescriptionText(*Package, "../valid/quillora_4.4.0.0_amd64.deb"), *Package);
  }
  static void TearDownTestSuite() {
    delete Package;
    delete Server;
  }

  // The update check stages what it fetches in the private temporary folder: a home of the
  // test's own, since in the user's real one another process's clean-up of leftover temporary
  // entries may delete it while it is read.
  test::TFakeHome Home;
  static TSignedUpdateServer* Server;
  static std::string* Package;
};
TSignedUpdateServer* UpdateCheckTest::Server = nullptr;
std::string* UpdateCheckTest::Package = nullptr;

TEST_F(UpdateCheckTest, OnlyADescriptionSignedByATrustedKeyAndFetchedOverHttpsIsRead) {
  ASSERT_TRUE(Server->Ok());
  const struct {
    std::string Kind, Variant;
    TUpdateFetch Expected;
  } cases[] = {
      {"files", "valid", TUpdateFetch::Ok},
      {"redirect", "valid", TUpdateFetch::Ok},
      {"redirect-http", "valid", TUpdateFetch::NotFetched},
      {"files", "tampered", TUpdateFetch::NotSigned},
      {"files", "stranger", TUpdateFetch::NotSigned},
      {"files", "missing", TUpdateFetch::NotFetched},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Kind + "/" + c.Variant);
    // FindUpdateSource takes no argument and learns the address through this object, which must
    // therefore stay alive for the whole round.
    const TSignedUpdateServer::TTrust trust(*Server, Server->DescriptionUrl(c.Kind, c.Variant));
    const std::optional<TUpdateSource> source = FindUpdateSource();
    // Leaves the test before an empty optional is dereferenced below.
    ASSERT_TRUE(source);
    TUpdateDescription description;
    EXPECT_EQ(FetchUpdateDescription(*source, true, &description), c.Expected);
    if (c.Expected != TUpdateFetch::Ok) continue;
    // The releases above the running one, the newest first; the older one is not announced.
    ASSERT_EQ(description.Newer.size(), 2u);
    EXPECT_EQ(description.NewestVersion(), "4.4.0.0");
    const std::string entries = UpdateEntriesText(description);
    // The newest release comes first. If its heading were missing, find would return npos, the
    // largest value, and the comparison would fail as well.
    EXPECT_LT(entries.find("Version 4.4.0.0 (released on "), entries.find("Version 4.3.9.4 (released on "));
    EXPECT_NE(entries.find("Fixes\r\nMore fixes"), std::string::npos);
    EXPECT_EQ(entries.find("4.3.9.2"), std::string::npos);
  }
  // An address that is not https is no update server.
  const TSignedUpdateServer::TTrust plain(*Server, "http://" + Server->Https().Host() + "/files/valid/" +
                                                       test::kUpdateDescriptionName);
  // The address has the same host and the folder of the valid variant, so the scheme is what rules
  // it out.
  EXPECT_FALSE(FindUpdateSource());
}

TEST_F(UpdateCheckTest, OnlyThePackageOfTheAnnouncedSizeAndDigestIsKept) {
  ASSERT_TRUE(Server->Ok());
  const struct {
    std::string Kind, Variant;
    TPackageDownload First;
    TPackageDownload AfterRetry;
  } cases[] = {
      {"files", "valid", TPackageDownload::Complete, TPackageDownload::Complete},
      // The connection breaks off after half the package: the retry continues there.
      {"cut", "valid", TPackageDownload::Broken, TPackageDownload::Complete},
      {"redirect-http", "valid", TPackageDownload::Refused, TPackageDownload::Refused},
      {"files", "truncated", TPackageDownload::Damaged, TPackageDownload::Damaged},
      {"files", "altered", TPackageDownload::Damaged, TPackageDownload::Damaged},
      {"files", "escaping", TPackageDownload::Refused, TPackageDownload::Refused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Kind + "/" + c.Variant);
    // The description is always fetched over the plain "files" path, so that each case gets as far
    // as the download.
    const TSignedUpdateServer::TTrust trust(*Server, Server->DescriptionUrl("files", c.Variant));
    std::optional<TUpdateSource> source = FindUpdateSource();
    ASSERT_TRUE(source);
    TUpdateDescription description;
    ASSERT_EQ(FetchUpdateDescription(*source, true, &description), TUpdateFetch::Ok);
    // The package comes from the description's folder, over the server path the case plays.
    source->DescriptionUrl = Server->DescriptionUrl(c.Kind, c.Variant);
    const String target = platform::Utf8ToUtf16(test::MakeScratchFolder() + "/package.deb");
    // Carries the progress from one call to the next. The retry needs this same object and the
    // same target to continue instead of starting over.
    TPackageAttempt attempt;
    TPackageDownload result = DownloadUpdatePackage(*source, description, target, attempt, nullptr, nullptr);
    EXPECT_EQ(result, c.First);
    if (result == TPackageDownload::Broken) {
      // Integer division rounds down: of 100001 bytes, 50000 would have arrived.
      EXPECT_EQ(attempt.Received, int64_t(Package->size() / 2));
      result = DownloadUpdatePackage(*source, description, target, attempt, nullptr, nullptr);
    }
    // Without a retry the result is still the first one, so both columns must agree in every row
    // that does not start with Broken.
    EXPECT_EQ(result, c.AfterRetry);
    EXPECT_EQ(platform::FileExists(target), result == TPackageDownload::Complete);
    // A file that cannot be read counts as empty and so differs from the package.
    if (result == TPackageDownload::Complete) { EXPECT_EQ(platform::ReadWholeFile(target).value_or(""), *Package); }
  }
}

TEST(UpdateVersionsTest, VersionsCompareAsTheirNumbers) {
  EXPECT_EQ(RunningVersionInt(), 40309003);
  EXPECT_EQ(VersionToInt("4.4.0.0"), 40400000);
  EXPECT_EQ(VersionToInt("4.3.9.300"), 40309300);
  // Too few or too many parts, a letter, a sign, or a part too wide for its digits (100 in the
  // third, 1000 in the last) all give -1, which is below every valid version.
  for (const char* bad : {"", "4.3.9", "4.3.9.3.1", "4.3.x.3", "4.3.100.3", "4.3.9.1000", "-4.3.9.3"}) EXPECT_EQ(VersionToInt(bad), -1) << bad;
}

}  // namespace
}  // namespace qlx
