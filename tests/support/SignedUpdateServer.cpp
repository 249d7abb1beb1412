/*
 * Creates signing keys, publishes signed update descriptions with their packages, and sets up the
 * folder through which a program under test finds the key, the certificate authority and the
 * address. The server object comes first, since it makes the keys and starts serving its folder.
 * Files can then be published into that folder at any time, one subfolder for each variant. The
 * trust object copies files from the server object and changes the process environment while it
 * lives.
 */
#include "tests/support/SignedUpdateServer.h"

#include "platform/Signatures.h"
#include "tests/support/TestEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace qlx::test {

std::string UpdateDescriptionText(const std::string& package, const std::string& packagePath) {
  // Size and digest come from the bytes passed in, so the same package must be published for the
  // description to match it.
  return "[General]\nUpdate_Count=3\nUpdate_URL=" + packagePath + "\nUpdate_Size=" + std::to_string(package.size()) +
         "\nUpdate_SHA256=" + platform::Sha256Hex(package) +
         "\nUpdate_Package=quillora\nUpdate_Page=https://quillora.example/releases/4.4.0.0\n"
         "Beta_Version=4.4.1.0\nBeta_URL=https://quillora.example/beta\n"
         "[Update_1]\nVersion=4.3.9.2\nRelease_Date=20260101\nDetails=old\n"
         "[Update_2]\nVersion=4.3.9.4\nRelease_Date=20260301\nDetails=Fixes||More fixes\n"
         "[Update_3]\nVersion=4.4.0.0\nRelease_Date=20260601\nDetails=New things\n";
}

std::string UpdatePackageBytes() {
  std::string package(120000, '\0');
  // The bytes are the same on each run, and so is their digest. The pattern repeats after 251
  // bytes: index 1 gives 7, index 36 gives 252 % 251 = 1.
  for (size_t i = 0; i < package.size(); ++i) package[i] = char(i * 7 % 251);
  return package;
}

// The private keys get a folder of their own, outside the one being served.
TSignedUpdateServer::TSignedUpdateServer() : Keys(MakeScratchFolder()), Served(MakeScratchFolder()) {
  for (const char* name : {"signer", "stranger"})
    RunOpenSsl("genpkey -algorithm ed25519 -out " + Keys + "/" + name + ".key 2>&1");
  // Only this key's public half is exported and later installed, so a signature by "stranger"
  // comes from a key the trust folder does not name.
  RunOpenSsl("pkey -in " + Keys + "/signer.key -pubout -out " + Keys + "/signer.pem 2>&1");
  Server = std::make_unique<THttpsTestServer>(Served);
}

TSignedUpdateServer::~TSignedUpdateServer() = default;

void TSignedUpdateServer::Publish(const std::string& variant, const std::string& description, const std::string& package,
                                  const std::string& signer, bool changeAfterSigning) {
  const std::string folder = Served + "/" + variant;
  const std::string file = folder + "/" + kUpdateDescriptionName;
  std::filesystem::create_directories(folder);
  // The temporary stream closes at the end of the statement, so the file is complete before
  // openssl reads it for signing.
  std::ofstream(file, std::ios::binary) << description;
  std::ofstream(folder + "/" + kUpdatePackageName, std::ios::binary) << package;
  RunOpenSsl("pkeyutl -sign -rawin -inkey " + Keys + "/" + signer + ".key -in " + file + " -out " + file + ".sig 2>&1");
  // Appending after the signature was made leaves a signature that covers only the shorter text.
  if (changeAfterSigning) std::ofstream(file, std::ios::binary | std::ios::app) << "[Update_4]\nVersion=9.9.9.9\n";
}

std::string TSignedUpdateServer::DescriptionUrl(const std::string& kind, const std::string& variant) const {
  return Server->Url(kind, variant + "/" + kUpdateDescriptionName);
}

TSignedUpdateServer::TTrust::TTrust(const TSignedUpdateServer& server, const std::string& url) {
  const std::string root = MakeScratchFolder();
  const char* saved = std::getenv("XDG_DATA_DIRS");
  // The text is copied because setenv may invalidate the pointer. An unset variable leaves Saved
  // empty, which the destructor tells apart from a variable set to an empty string.
  if (saved) Saved = saved;
  std::filesystem::create_directories(root + "/quillora/update-keys");
  std::filesystem::create_directories(root + "/quillora/update-authorities");
  std::filesystem::copy_file(server.Keys + "/signer.pem", root + "/quillora/update-keys/signer.pem");
  std::filesystem::copy_file(server.Server->AuthorityFile(), root + "/quillora/update-authorities/test.pem");
  std::ofstream(root + "/quillora/update.conf") << url << "\n";
  ::setenv("XDG_DATA_DIRS", root.c_str(), 1);
}

TSignedUpdateServer::TTrust::~TTrust() {
  // Each object puts back the value it found, so nested ones must go in the reverse order of their
  // creation.
  if (Saved) ::setenv("XDG_DATA_DIRS", Saved->c_str(), 1);
  else ::unsetenv("XDG_DATA_DIRS");
}

}  // namespace qlx::test
