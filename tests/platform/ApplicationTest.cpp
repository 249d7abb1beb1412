/*
 * Tests when DisplayAvailable() finds a display, steering it through environment variables alone.
 * A table of cases is applied one after another to the process's environment. A guard object made
 * before the loop holds the values found at the start and writes them back in its destructor, so
 * later tests in the same process see the environment unchanged.
 */
#include "platform/Application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace qlx::platform {
namespace {

// Sets the display variables for one case and puts the process's own back afterwards.
class TDisplayEnvironment {
 public:
  TDisplayEnvironment() {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      // An unset variable is kept as nullopt, apart from an empty string, so that the destructor
      // can unset the one and restore the other.
      Saved[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
  }
  ~TDisplayEnvironment() {
    for (const auto& [name, value] : Saved)
      if (value) ::setenv(name.c_str(), value->c_str(), 1); else ::unsetenv(name.c_str());
  }
  TDisplayEnvironment(const TDisplayEnvironment&) = delete;
  TDisplayEnvironment& operator=(const TDisplayEnvironment&) = delete;

  // Null removes the variable. Each case sets all three names, so nothing stays behind from the
  // case before.
  static void Set(const char* name, const char* value) {
    if (value) ::setenv(name, value, 1); else ::unsetenv(name);
  }

  static constexpr const char* kNames[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};

 private:
  std::map<std::string, std::optional<std::string>> Saved;
};

TEST(ApplicationTest, DisplayIsAvailableOnlyWhenOneIsNamedAndNotOverridden) {
  struct TCase {
    const char* What;
    const char* Display;
    const char* Wayland;
    const char* Platform;
    bool Expected;
  };
  const TCase cases[] = {
      {"nothing set", nullptr, nullptr, nullptr, false},
      {"empty X display", "", nullptr, nullptr, false},
      {"X display", ":0", nullptr, nullptr, true},
      {"Wayland display", nullptr, "wayland-0", nullptr, true},
      {"off-screen asked for", ":0", nullptr, "offscreen", false},
      {"another platform asked for", ":0", nullptr, "xcb", true},
  };
  TDisplayEnvironment environment;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TDisplayEnvironment::Set("DISPLAY", c.Display);
    TDisplayEnvironment::Set("WAYLAND_DISPLAY", c.Wayland);
    TDisplayEnvironment::Set("QT_QPA_PLATFORM", c.Platform);
    EXPECT_EQ(DisplayAvailable(), c.Expected);
  }
}

}  // namespace
}  // namespace qlx::platform
