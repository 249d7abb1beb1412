#include "tests/support/HttpsTestServer.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace qlx::test {

void RunOpenSsl(const std::string& arguments) {
  std::string output;
  const int status = RunTool("openssl " + arguments, &output);
  EXPECT_EQ(status, 0) << "openssl " << arguments << "\n" << output;
}

THttpsTestServer::THttpsTestServer(const std::string& folder) : Keys(MakeScratchFolder()) {
  Authority = Keys + "/ca.pem";
  const std::string curve = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
  RunOpenSsl("req -x509 " + curve + " -keyout " + Keys + "/ca.key -out " + Authority +
             " -days 2 -subj /CN=QuilloraTestAuthority -addext basicConstraints=critical,CA:TRUE"
             " -addext keyUsage=critical,keyCertSign,cRLSign 2>&1");
  RunOpenSsl("req " + curve + " -keyout " + Keys + "/server.key -out " + Keys + "/server.csr -subj /CN=localhost 2>&1");
  std::ofstream(Keys + "/ext.cnf") << "subjectAltName=DNS:localhost\nbasicConstraints=CA:FALSE\n";
  RunOpenSsl("x509 -req -in " + Keys + "/server.csr -CA " + Authority + " -CAkey " + Keys + "/ca.key -CAcreateserial -out " +
             Keys + "/server.pem -days 2 -extfile " + Keys + "/ext.cnf 2>&1");
  const std::string script = TestsFolder() + "/support/https_test_server.py";
  const std::string portFile = Keys + "/port";
  std::vector<std::string> args = {"/usr/bin/python3", script, Keys + "/server.pem", Keys + "/server.key", folder, portFile};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  if (posix_spawn(&Pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    Pid = -1;
    ADD_FAILURE() << "the test server cannot be started";
    return;
  }
  for (int wait = 0; wait < 200 && Port_ == 0; ++wait) {
    std::ifstream port(portFile);
    if (!(port >> Port_)) {
      Port_ = 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  EXPECT_GT(Port_, 0) << "the test server did not start";
}

THttpsTestServer::~THttpsTestServer() {
  if (Pid <= 0) return;
  ::kill(Pid, SIGTERM);
  int status = 0;
  ::waitpid(Pid, &status, 0);
}

std::string THttpsTestServer::Url(const std::string& kind, const std::string& name) const {
  return "https://" + Host() + "/" + kind + "/" + name;
}

}  // namespace qlx::test
