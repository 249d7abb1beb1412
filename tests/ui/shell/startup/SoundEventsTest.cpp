/*
 * Checks the lookup of sound events by name, and when the global manager lets an event through to
 * its output. Played events end in a recording output that appends the event and its wait flag to
 * a vector owned by the test, so that vector must outlive the manager.
 */
#include "ui/shell/startup/SoundEvents.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace qlx {
namespace {

class TRecordingOutput final : public ISoundOutput {
 public:
  std::vector<std::pair<int32_t, bool>>* Log;
  explicit TRecordingOutput(std::vector<std::pair<int32_t, bool>>* log) : Log(log) {}
  void Play(int32_t event, bool wait) override { Log->emplace_back(event, wait); }
};

TEST(SoundEventsTest, SchemeNamesAreLookedUpExactly) {
  const struct {
    const char* Name;
    int32_t Event;
  } cases[] = {{"START", 200},         {"EXIT", 220},          {"TYPE_CAPSLOCK", 12420},
               {"TYPE_KEY_0", 12200},  {"TYPE_KEY_Z", 12125},  {"ABOUT", 9000},
               {"start", -1},          {"TYPE_KEY_", -1},      {"", -1}, {"ZZZ", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(LookupSoundEvent(c.Name), c.Event);
  }
}

TEST(SoundEventsTest, MutingNestsAndTheExitSoundWaits) {
  std::vector<std::pair<int32_t, bool>> log;
  CreateSoundManager(std::make_unique<TRecordingOutput>(&log));
  TSoundManager& sounds = *GetSoundManager();
  PlaySoundEvent(200);
  sounds.Mute();
  sounds.Mute();
  sounds.Unmute();
  PlaySoundEvent(2020);  // still muted once
  sounds.Unmute();
  sounds.Unmute();       // an extra unmute does not make the count negative
  // The wait flag is the inverse of the async setting: 200, played before this call, is logged
  // with false, and 220 after it with true.
  sounds.SetAsync(false);
  PlaySoundEvent(220);
  FreeSoundManager();
  PlaySoundEvent(200);  // no manager: nothing
  EXPECT_EQ(log, (std::vector<std::pair<int32_t, bool>>{{200, false}, {220, true}}));
}

}  // namespace
}  // namespace qlx
