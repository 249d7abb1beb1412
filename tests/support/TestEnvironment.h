// What every test binary shares: the pinned fonts, the headless application, and helpers
// to find fixtures and make scratch folders.
#pragma once

#include "platform/Types.h"

#include <string>

namespace qlx::test {

// The source tree's tests/ folder, for fixtures. A missing fixture is a failure, not a skip.
std::string TestsFolder();

// Reads a fixture below tests/ as bytes; fails the current test when it is missing.
std::string ReadFixture(const std::string& relativePath);

// A fresh empty folder for one test, removed when the binary exits.
std::string MakeScratchFolder();

// A private copy of a fixture below tests/, in a fresh scratch folder, for tests that open it
// as the program does: an open document holds its file against writers, and the test shards
// run side by side, so two of them must never open the same file.
String PrivateFixtureCopy(const std::string& relativePath);

// While it lives, a process running as root acts as an ordinary user (its effective user
// and group become "nobody"), so that folder permissions apply as they do to the program's
// users; an ordinary user is left as it is.
class TScopedOrdinaryUser {
 public:
  TScopedOrdinaryUser();
  ~TScopedOrdinaryUser();
  TScopedOrdinaryUser(const TScopedOrdinaryUser&) = delete;
  TScopedOrdinaryUser& operator=(const TScopedOrdinaryUser&) = delete;

 private:
  bool Switched = false;
};

// Runs a reference tool through the shell (test commands only, never with outside input) and
// returns its exit status; its output, standard error included, goes to `output`.
int RunTool(const std::string& command, std::string* output = nullptr);

}  // namespace qlx::test
