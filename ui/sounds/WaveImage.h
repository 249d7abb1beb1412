// The parts of a RIFF WAVE file the sound output needs: the PCM format of its "fmt " chunk
// and where its "data" chunk lies. Every chunk size is checked against the bytes that are
// really there, so a damaged or hostile file plays nothing rather than reading past its end.
#pragma once

#include "platform/SoundOutput.h"

#include <optional>
#include <string_view>

namespace qlx {

struct TWaveImage {
  platform::TPcmFormat Format;
  uint16_t BlockAlign = 0;
  std::string_view Samples;  // inside the bytes that were parsed
};

// The wave in `bytes`; nullopt when it is not a RIFF WAVE with an uncompressed PCM format
// (8 or 16 bits, 1 to 8 channels) and a data chunk. A data chunk longer than the file keeps
// what is there, as a truncated recording still plays.
std::optional<TWaveImage> ParseWaveImage(std::string_view bytes);

}  // namespace qlx
