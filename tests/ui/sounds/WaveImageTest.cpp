/*
 * Feeds wave files built in memory to ParseWaveImage and checks which are refused and how many
 * sample bytes the others yield. One loop runs over a table whose rows mostly differ from the
 * plain wave in a single property, so a failure points to its cause.
 */
#include "ui/sounds/WaveImage.h"

#include "tests/ui/sounds/SoundTestWaves.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

using test::PcmFormatChunk;
using test::RiffWave;
using test::WaveChunk;

// In the truncated row the header promises 100000 bytes but 7 follow; with 2 bytes per frame, 6
// are kept and the odd one is dropped.
TEST(WaveImageTest, OnlyPcmWavesWithDataPlayAndTheirSizesAreChecked) {
  const std::string frames(10, '\x01');
  const struct {
    const char* Name;
    std::string Bytes;
    size_t SampleBytes;  // SIZE_MAX: refused
  } cases[] = {
      {"plain", RiffWave(PcmFormatChunk() + WaveChunk("data", frames)), 10},
      {"a padded odd chunk before the format", RiffWave(WaveChunk("LIST", "abc") + std::string(1, '\0') +
                                                        PcmFormatChunk() + WaveChunk("data", frames)),
       10},
      {"data before fmt", RiffWave(WaveChunk("data", frames) + PcmFormatChunk()), 10},
      // A recording cut short plays the whole frames that are there.
      {"truncated data", RiffWave(PcmFormatChunk()) + "data" + test::Le32Bytes(100000) + std::string(7, '\x01'), 6},
      {"no data chunk", RiffWave(PcmFormatChunk()), SIZE_MAX},
      {"no format", RiffWave(WaveChunk("data", frames)), SIZE_MAX},
      {"compressed format", RiffWave(PcmFormatChunk(1, 8000, 16, 2) + WaveChunk("data", frames)), SIZE_MAX},
      {"24-bit samples", RiffWave(PcmFormatChunk(1, 8000, 24) + WaveChunk("data", frames)), SIZE_MAX},
      {"zero channels", RiffWave(PcmFormatChunk(0) + WaveChunk("data", frames)), SIZE_MAX},
      {"a short format chunk", RiffWave(WaveChunk("fmt ", "\x01\x00") + WaveChunk("data", frames)), SIZE_MAX},
      {"not RIFF", "RIFX" + RiffWave(PcmFormatChunk()).substr(4), SIZE_MAX},
      {"empty", "", SIZE_MAX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto wave = ParseWaveImage(c.Bytes);
    // A refused wave has no value to look into, so the row ends here.
    if (c.SampleBytes == SIZE_MAX) {
      EXPECT_FALSE(wave);
      continue;
    }
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->Samples.size(), c.SampleBytes);
    // The accepted rows share the default format, so one rate and one frame size (1 channel * 16
    // bits / 8 = 2) fit them all.
    EXPECT_EQ(wave->Format.SampleRate, 8000u);
    EXPECT_EQ(wave->BlockAlign, 2);
  }
}

}  // namespace
}  // namespace qlx
