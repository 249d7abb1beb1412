#include "ui/sounds/WaveImage.h"

#include <algorithm>
#include <cstdint>

namespace qlx {
namespace {

uint32_t WaveLe32(std::string_view bytes, size_t at) {
  return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 | uint32_t(uint8_t(bytes[at + 2])) << 16 |
         uint32_t(uint8_t(bytes[at + 3])) << 24;
}

uint16_t WaveLe16(std::string_view bytes, size_t at) {
  return static_cast<uint16_t>(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
}

constexpr uint16_t kWavePcmTag = 1;

}  // namespace

std::optional<TWaveImage> ParseWaveImage(std::string_view bytes) {
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") return std::nullopt;
  TWaveImage wave;
  bool haveFormat = false, haveData = false;
  size_t at = 12;
  while (bytes.size() - at >= 8) {
    const std::string_view id = bytes.substr(at, 4);
    const uint64_t size = WaveLe32(bytes, at + 4);
    at += 8;
    const size_t present = static_cast<size_t>(std::min<uint64_t>(size, bytes.size() - at));
    if (id == "fmt ") {
      if (present < 16) return std::nullopt;
      if (WaveLe16(bytes, at) != kWavePcmTag) return std::nullopt;
      wave.Format.Channels = WaveLe16(bytes, at + 2);
      wave.Format.SampleRate = WaveLe32(bytes, at + 4);
      wave.BlockAlign = WaveLe16(bytes, at + 12);
      wave.Format.BitsPerSample = WaveLe16(bytes, at + 14);
      haveFormat = true;
    } else if (id == "data") {
      wave.Samples = bytes.substr(at, present);
      haveData = true;
    } else if (id == std::string_view("\0\0\0\0", 4)) {
      break;  // a zeroed header ends the chunks
    }
    // Chunks are padded to an even length.
    const uint64_t next = at + size + (size & 1);
    if (next > bytes.size()) break;
    at = static_cast<size_t>(next);
  }
  if (!haveFormat || !haveData) return std::nullopt;
  const platform::TPcmFormat& f = wave.Format;
  if ((f.BitsPerSample != 8 && f.BitsPerSample != 16) || f.Channels < 1 || f.Channels > 8 || f.SampleRate < 1000 ||
      f.SampleRate > 192000)
    return std::nullopt;
  wave.BlockAlign = static_cast<uint16_t>(f.Channels * (f.BitsPerSample / 8));
  // Only whole sample frames are played.
  wave.Samples = wave.Samples.substr(0, wave.Samples.size() - wave.Samples.size() % wave.BlockAlign);
  return wave;
}

}  // namespace qlx
