// The environment a benchmark gives the program it starts: this process's own, with the home
// and XDG folders moved into a scratch folder (so no user's settings or safe copies take part)
// and the toolkit drawing off-screen. The strings stay owned by the returned list.
#pragma once

#include <string>
#include <vector>

#include <unistd.h>  // environ

namespace qlx::bench {

inline std::vector<std::string> ScratchHomeEnvironment(const std::string& home) {
  std::vector<std::string> environment = {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config",
                                          "XDG_DATA_HOME=" + home + "/data", "QT_QPA_PLATFORM=offscreen"};
  for (char** entry = environ; *entry; ++entry) {
    const std::string value = *entry;
    if (value.rfind("HOME=", 0) != 0 && value.rfind("XDG_", 0) != 0 && value.rfind("QT_QPA_PLATFORM=", 0) != 0)
      environment.push_back(value);
  }
  return environment;
}

}  // namespace qlx::bench
