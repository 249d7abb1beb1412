// A scratch home folder for tests that run the program's start-up: HOME and the XDG folders
// point into a fresh folder while the object lives, and come back afterwards.
#pragma once

#include "tests/support/TestEnvironment.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace qlx::test {

class TFakeHome {
 public:
  TFakeHome() : Home(MakeScratchFolder()) {
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
      const char* value = std::getenv(name);
      Saved[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    ::setenv("HOME", Home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (Home + "/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (Home + "/config").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (Home + "/state").c_str(), 1);
    ::unsetenv("XDG_RUNTIME_DIR");
  }
  ~TFakeHome() {
    for (const auto& [name, value] : Saved)
      if (value) ::setenv(name.c_str(), value->c_str(), 1); else ::unsetenv(name.c_str());
  }
  TFakeHome(const TFakeHome&) = delete;
  TFakeHome& operator=(const TFakeHome&) = delete;

  const std::string Home;

 private:
  std::map<std::string, std::optional<std::string>> Saved;
};

}  // namespace qlx::test
