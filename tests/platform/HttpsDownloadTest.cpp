/*
 * Downloads a generated file from a local HTTPS test server and checks the status and the bytes
 * that arrive, then checks digests and Ed25519 signatures against keys made with the openssl
 * command. The download tests share one server and one expected body, set up once for the suite.
 * Each test builds a request, changes the fields it is about, runs HttpsGetToFile into a scratch
 * path and compares the result. The signature test stands apart and needs no server.
 */
#include "platform/HttpsDownload.h"

#include "platform/Files.h"
#include "platform/Signatures.h"
#include "platform/Unicode.h"
#include "tests/support/HttpsTestServer.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace qlx {
namespace {

using platform::THttpsStatus;

// The static pointers are filled before the first test and freed after the last, so tests may read
// them but must not change what they point to. Each request is built afresh, so changing one
// leaves the others alone.
class HttpsDownloadTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The order matters: the server is given the folder, so big.bin is written first. The
    // temporary stream is closed at the end of its statement, which flushes the file before the
    // server starts.
    Files = new std::string(test::MakeScratchFolder());
    // The fixed seed gives the same body on each run, so a mismatch can be reproduced.
    std::mt19937 random(47);
    Body = new std::string(200000, '\0');
    for (char& c : *Body) c = char(random());
    std::ofstream(*Files + "/big.bin", std::ios::binary) << *Body;
    Server = new test::THttpsTestServer(*Files);
  }
  static void TearDownTestSuite() {
    delete Server;
    delete Body;
    delete Files;
  }
  platform::THttpsRequest Request(const std::string& url) const {
    platform::THttpsRequest request;
    request.Url = url;
    request.ExtraAuthorities = {platform::Utf8ToUtf16(Server->AuthorityFile())};
    request.TimeoutMs = 10000;
    return request;
  }
  String Target() { return platform::Utf8ToUtf16(test::MakeScratchFolder() + "/got.bin"); }
  // A file that can't be read gives an empty string, which can't equal the 200000-byte body, so a
  // missing download fails the comparison.
  static std::string Read(const String& path) { return platform::ReadWholeFile(path).value_or(""); }

  static std::string* Files;
  static std::string* Body;
  static test::THttpsTestServer* Server;
};
std::string* HttpsDownloadTest::Files = nullptr;
std::string* HttpsDownloadTest::Body = nullptr;
test::THttpsTestServer* HttpsDownloadTest::Server = nullptr;

TEST_F(HttpsDownloadTest, FetchesOnlyFromTrustedHttpsServers) {
  ASSERT_TRUE(Server->Ok());
  const std::string port = std::to_string(Server->Port());
  const struct {
    std::string Url;
    bool TrustTheTestAuthority;
    THttpsStatus Status;
  } cases[] = {
      {Server->Url("files", "big.bin"), true, THttpsStatus::Complete},
      {Server->Url("chunked", "big.bin"), true, THttpsStatus::Complete},
      {Server->Url("redirect", "big.bin"), true, THttpsStatus::Complete},
      // A redirect to plain http is never followed, nor is a plain http address fetched.
      {Server->Url("redirect-http", "big.bin"), true, THttpsStatus::NotHttps},
      {"http://localhost:" + port + "/files/big.bin", true, THttpsStatus::NotHttps},
      // The certificate names "localhost", not the address; and without the test's authority
      // nothing trusts it.
      {"https://127.0.0.1:" + port + "/files/big.bin", true, THttpsStatus::CertificateError},
      {Server->Url("files", "big.bin"), false, THttpsStatus::CertificateError},
      {Server->Url("files", "missing.bin"), true, THttpsStatus::HttpError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Url);
    platform::THttpsRequest request = Request(c.Url);
    // Without the extra authority the request is otherwise the same as the first row's, so the
    // differing status comes from the certificate check alone.
    if (!c.TrustTheTestAuthority) request.ExtraAuthorities.clear();
    const String target = Target();
    const platform::THttpsResult result = platform::HttpsGetToFile(request, target);
    EXPECT_EQ(result.Status, c.Status) << result.Error;
    // The target's content is compared just for complete downloads; for the other rows the status
    // is all that is checked.
    if (c.Status == THttpsStatus::Complete) { EXPECT_EQ(Read(target), *Body); }
  }
}

TEST_F(HttpsDownloadTest, ABrokenDownloadContinuesWhereItStopped) {
  ASSERT_TRUE(Server->Ok());
  // Kept in a variable because both requests must name the same file: the second adds to what the
  // first left there.
  const String target = Target();
  platform::THttpsRequest request = Request(Server->Url("cut", "big.bin"));
  const platform::THttpsResult first = platform::HttpsGetToFile(request, target);
  ASSERT_EQ(first.Status, THttpsStatus::ConnectionFailed);
  // The cut address delivers half the body: 100000 of 200000 bytes, while the total still reports
  // the full size.
  EXPECT_EQ(first.Received, int64_t(Body->size() / 2));
  EXPECT_EQ(first.Total, int64_t(Body->size()));
  request.ResumeFrom = first.Received;
  request.ResumeTotal = first.Total;
  const platform::THttpsResult second = platform::HttpsGetToFile(request, target);
  EXPECT_EQ(second.Status, THttpsStatus::Complete) << second.Error;
  EXPECT_TRUE(second.Resumed);
  EXPECT_EQ(Read(target), *Body);
  // A body past the cap is refused.
  request = Request(Server->Url("files", "big.bin"));
  // The body's 200000 bytes are far over this cap of 1000.
  request.MaxBytes = 1000;
  EXPECT_EQ(platform::HttpsGetToFile(request, Target()).Status, THttpsStatus::TooLarge);
}

TEST(SignaturesTest, DigestsAndEd25519Signatures) {
  EXPECT_EQ(platform::Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  const std::string folder = test::MakeScratchFolder();
  test::RunOpenSsl("genpkey -algorithm ed25519 -out " + folder + "/key.pem 2>&1");
  test::RunOpenSsl("pkey -in " + folder + "/key.pem -pubout -out " + folder + "/pub.pem 2>&1");
  test::RunOpenSsl("genpkey -algorithm ed25519 -out " + folder + "/other.pem 2>&1");
  test::RunOpenSsl("pkey -in " + folder + "/other.pem -pubout -out " + folder + "/otherpub.pem 2>&1");
  // No line end is written, so the file holds exactly the bytes of the literal that the checks
  // below pass in.
  std::ofstream(folder + "/message") << "a signed message";
  test::RunOpenSsl("pkeyutl -sign -rawin -inkey " + folder + "/key.pem -in " + folder + "/message -out " + folder + "/sig 2>&1");
  auto read = [&](const char* name) { return platform::ReadWholeFile(platform::Utf8ToUtf16(folder + "/" + name)).value_or(""); };
  const std::string key = read("pub.pem"), signature = read("sig");
  // This accepting case gives the refusals below their meaning: had a command failed, read would
  // return empty strings and those would be refused as well.
  EXPECT_TRUE(platform::VerifyEd25519Signature(key, "a signed message", signature));
  EXPECT_FALSE(platform::VerifyEd25519Signature(key, "a signed messagE", signature));
  EXPECT_FALSE(platform::VerifyEd25519Signature(read("otherpub.pem"), "a signed message", signature));
  // Dropping the first byte leaves 63 of the 64 an Ed25519 signature has.
  EXPECT_FALSE(platform::VerifyEd25519Signature(key, "a signed message", signature.substr(1)));
  EXPECT_FALSE(platform::VerifyEd25519Signature("not a key", "a signed message", signature));
  EXPECT_EQ(platform::Sha256HexOfFile(platform::Utf8ToUtf16(folder + "/message")), platform::Sha256Hex("a signed message"));
}

}  // namespace
}  // namespace qlx
