// An update server for the update tests: a local HTTPS server (HttpsTestServer.h) serving
// update descriptions signed with the test's own Ed25519 key, with their packages, and the
// installation's trust folder (found through XDG_DATA_DIRS) that names the key, the test's
// certificate authority and a description's address.
#pragma once

#include "tests/support/HttpsTestServer.h"

#include <memory>
#include <optional>
#include <string>

namespace qlx::test {

inline constexpr char kUpdateDescriptionName[] = "update_quillora_en.txt";
inline constexpr char kUpdatePackageName[] = "quillora_4.4.0.0_amd64.deb";

// A description announcing 4.3.9.2 (older than the running program), 4.3.9.4 and 4.4.0.0,
// with the package's size and digest.
std::string UpdateDescriptionText(const std::string& package, const std::string& packagePath = kUpdatePackageName);
// 120 000 bytes of a package.
std::string UpdatePackageBytes();

class TSignedUpdateServer {
 public:
  TSignedUpdateServer();
  ~TSignedUpdateServer();
  bool Ok() const { return Server && Server->Ok(); }
  THttpsTestServer& Https() { return *Server; }
  // Serves the description (signed by "signer" or "stranger", then changed when asked) and
  // the package under `variant`/.
  void Publish(const std::string& variant, const std::string& description, const std::string& package,
               const std::string& signer = "signer", bool changeAfterSigning = false);
  // The description's address through one of the server's paths ("files", "redirect", ...).
  std::string DescriptionUrl(const std::string& kind, const std::string& variant) const;

  // The installation's trust folder naming the key, the authority and the address, put in
  // front of the data folders until the object goes.
  class TTrust {
   public:
    TTrust(const TSignedUpdateServer& server, const std::string& url);
    ~TTrust();
    TTrust(const TTrust&) = delete;
    TTrust& operator=(const TTrust&) = delete;

   private:
    std::optional<std::string> Saved;
  };

 private:
  std::string Keys, Served;
  std::unique_ptr<THttpsTestServer> Server;
};

}  // namespace qlx::test
