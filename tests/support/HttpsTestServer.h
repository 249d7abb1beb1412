// A local HTTPS server for tests of downloads: a certificate authority made for the test, a
// server certificate it signed for "localhost", and the committed test server
// (https_test_server.py) serving a folder on a free port of 127.0.0.1 until the object goes.
#pragma once

#include <string>
#include <sys/types.h>

namespace qlx::test {

class THttpsTestServer {
 public:
  // Serves the files of `folder`.
  explicit THttpsTestServer(const std::string& folder);
  ~THttpsTestServer();
  THttpsTestServer(const THttpsTestServer&) = delete;
  THttpsTestServer& operator=(const THttpsTestServer&) = delete;

  bool Ok() const { return Port_ > 0; }
  int Port() const { return Port_; }
  // "https://localhost:PORT/KIND/NAME" (the kinds the server script lists).
  std::string Url(const std::string& kind, const std::string& name) const;
  std::string Host() const { return "localhost:" + std::to_string(Port_); }
  // The PEM file of the test's certificate authority.
  const std::string& AuthorityFile() const { return Authority; }

 private:
  std::string Keys;
  std::string Authority;
  pid_t Pid = -1;
  int Port_ = 0;
};

// Runs openssl with the arguments (through RunTool); fails the test when it fails.
void RunOpenSsl(const std::string& arguments);

}  // namespace qlx::test
