#include "platform/SoundOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace qlx::platform {
namespace {

// A machine without a sound service (a server without audio, CI) is silent at once: no
// voice, no wait, nothing thrown.
TEST(SoundOutputTest, WithoutASoundServiceNothingPlaysAndNothingWaits) {
  const char* saved = std::getenv("PULSE_SERVER");
  const std::string previous = saved ? saved : "";
  ::setenv("PULSE_SERVER", "unix:/nonexistent/quillora-test-sound", 1);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(StartPcmVoice({1, 22050, 16}, Bytes(4410, '\0')), nullptr);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  if (saved) ::setenv("PULSE_SERVER", previous.c_str(), 1);
  else ::unsetenv("PULSE_SERVER");
  // Formats the output never plays are refused before any connection.
  EXPECT_EQ(StartPcmVoice({1, 22050, 24}, Bytes(6, '\0')), nullptr);
  EXPECT_EQ(StartPcmVoice({0, 22050, 16}, Bytes(4, '\0')), nullptr);
}

}  // namespace
}  // namespace qlx::platform
