/*
 * Builds a throwaway certificate chain with openssl, launches the Python server script as a child
 * process and learns its port from the child's output. The constructor runs these steps in a fixed
 * order: the authority must exist before it can sign the server's certificate, and both server
 * files before the script gets their paths. Failures along the way are recorded as test failures
 * rather than thrown, and Port_ then stays 0 if no port was read, which is what Ok() reports.
 */
#include "tests/support/HttpsTestServer.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qlx::test {

void RunOpenSsl(const std::string& arguments) {
  std::string output;
  // The commands built here end in 2>&1, so openssl's error text lands in output and appears in
  // the failure message.
  const int status = RunTool("openssl " + arguments, &output);
  EXPECT_EQ(status, 0) << "openssl " << arguments << "\n" << output;
}

namespace {

// The server's line "port N", read as it comes; 0 when the server ends without it or a minute
// (a guard against a hang only) passes.
int ReadAnnouncedPort(int fd) {
  const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  std::string line;
  while (line.find('\n') == std::string::npos) {
    // The time left is worked out anew on each pass, so neither slow bytes nor interrupted polls
    // can stretch the wait beyond the one guard.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(guard - std::chrono::steady_clock::now());
    if (left.count() <= 0) return 0;
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, int(left.count()));
    if (polled < 0 && errno == EINTR) continue;
    char c = 0;
    if (polled <= 0 || ::read(fd, &c, 1) != 1) return 0;
    line += c;
  }
  int port = 0;
  return std::sscanf(line.c_str(), "port %d", &port) == 1 ? port : 0;
}

}  // namespace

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
  std::vector<std::string> args = {"/usr/bin/python3", script, Keys + "/server.pem", Keys + "/server.key", folder};
  std::vector<char*> argv;
  // These pointers refer into the strings of args, which must not change or go before posix_spawn
  // returns.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Its standard output comes back through a pipe, on which it announces its port.
  int announcements[2];
  if (::pipe2(announcements, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "no pipe for the test server";
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copy on standard output stays open across exec, while O_CLOEXEC drops the two pipe ends
  // themselves. With the parent's write end closed as well, a server that dies early gives end of
  // file instead of a minute's wait.
  posix_spawn_file_actions_adddup2(&actions, announcements[1], STDOUT_FILENO);
  const int spawned = posix_spawn(&Pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(announcements[1]);
  if (spawned != 0) {
    Pid = -1;
    ::close(announcements[0]);
    ADD_FAILURE() << "the test server cannot be started";
    return;
  }
  Port_ = ReadAnnouncedPort(announcements[0]);
  ::close(announcements[0]);
  EXPECT_GT(Port_, 0) << "the test server announced no port within a minute";
}

THttpsTestServer::~THttpsTestServer() {
  // A start that failed leaves -1 here, and kill with -1 would signal every process the user may
  // signal.
  if (Pid <= 0) return;
  ::kill(Pid, SIGTERM);
  int status = 0;
  ::waitpid(Pid, &status, 0);
}

std::string THttpsTestServer::Url(const std::string& kind, const std::string& name) const {
  return "https://" + Host() + "/" + kind + "/" + name;
}

}  // namespace qlx::test
