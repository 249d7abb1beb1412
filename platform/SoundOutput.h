// Sounds on the desktop's sound service: each sound is a block of PCM samples played on a
// stream of its own, so several sounds overlap. Without a sound service (no server, no
// device) nothing plays and the call says so at once; nothing ever waits for a device.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <memory>

namespace qlx::platform {

struct TPcmFormat {
  uint16_t Channels = 1;
  uint32_t SampleRate = 22050;
  uint16_t BitsPerSample = 16;  // 8 (unsigned) or 16 (signed, little-endian)
};

// One sound on its way. Destroying it stops the sound.
class TPcmVoice {
 public:
  virtual ~TPcmVoice() = default;
  virtual bool Playing() const = 0;
  // Returns when the sound has ended.
  virtual void Wait() = 0;
};

// Starts the samples playing; null when the service cannot be reached or refuses the format.
std::unique_ptr<TPcmVoice> StartPcmVoice(const TPcmFormat& format, Bytes samples);

// The desktop's own alert sound, for a message box that has no sound of the program's.
void SystemAlertSound();

}  // namespace qlx::platform
