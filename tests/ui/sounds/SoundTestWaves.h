// Small wave files and scheme containers built in memory for the sound tests.
#pragma once

#include "foundation/packages/ZlibInflate.h"
#include "platform/Types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qlx::test {

// Lowest byte first whatever the host's byte order: 100000 (0x186A0) becomes A0 86 01 00.
inline std::string Le32Bytes(uint32_t v) {
  return {char(v & 0xFF), char(v >> 8 & 0xFF), char(v >> 16 & 0xFF), char(v >> 24 & 0xFF)};
}
inline std::string Le16Bytes(uint16_t v) { return {char(v & 0xFF), char(v >> 8)}; }

// Adds no padding after data of odd length; a caller that needs the pad byte appends it.
inline std::string WaveChunk(std::string_view id, std::string_view data) {
  return std::string(id) + Le32Bytes(static_cast<uint32_t>(data.size())) + std::string(data);
}

inline std::string PcmFormatChunk(uint16_t channels = 1, uint32_t rate = 8000, uint16_t bits = 16, uint16_t tag = 1) {
  // Bytes per frame: 1 channel of 16 bits gives 2, and so 16000 bytes per second at the default
  // rate.
  const uint16_t block = static_cast<uint16_t>(channels * bits / 8);
  return WaveChunk("fmt ", Le16Bytes(tag) + Le16Bytes(channels) + Le32Bytes(rate) + Le32Bytes(rate * block) +
                               Le16Bytes(block) + Le16Bytes(bits));
}

inline std::string RiffWave(std::string_view chunks) {
  // The size counts "WAVE" and the chunks, but not "RIFF" or itself.
  return "RIFF" + Le32Bytes(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + std::string(chunks);
}

// A mono 16-bit wave of `frames` silent frames.
inline std::string SilentWave(size_t frames = 8) {
  return RiffWave(PcmFormatChunk() + WaveChunk("data", std::string(frames * 2, '\0')));
}

// One element of the scheme container: size, kind, name length, name, data.
inline std::string SchemeElement(std::string_view name, std::string_view data) {
  // The size leaves out its own four bytes: EVENT with the data START gives 2 + 5 + 5 = 12. The
  // name's length has one byte, so names must stay within 255.
  return Le32Bytes(static_cast<uint32_t>(2 + name.size() + data.size())) + char(0) + char(name.size()) +
         std::string(name) + std::string(data);
}

inline std::string SchemeSound(std::string_view event, std::string_view wave) {
  // Elements nest: the data of a SOUND is itself two elements.
  return SchemeElement("SOUND", SchemeElement("EVENT", event) + SchemeElement("WAVE", DeflateZlibStream(wave)));
}

inline std::string SchemeFile(const std::vector<std::string>& elements) {
  std::string out = Le32Bytes(0xAFE54C04);
  for (const std::string& e : elements) out += e;
  return out;
}

}  // namespace qlx::test
