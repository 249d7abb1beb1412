#include "platform/SoundOutput.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace qlx::platform {
namespace {

// Written in slices of about 50 ms, so that a stop is heard within that.
constexpr size_t kSliceMilliseconds = 50;

class TPulseVoice final : public TPcmVoice {
 public:
  TPulseVoice(pa_simple* stream, Bytes samples, size_t bytesPerSecond)
      : Stream(stream), Samples(std::move(samples)), SliceBytes(std::max<size_t>(bytesPerSecond * kSliceMilliseconds / 1000, 64)) {
    Worker = std::thread([this] { Run(); });
  }
  ~TPulseVoice() override {
    Stop = true;
    if (Worker.joinable()) Worker.join();
    pa_simple_free(Stream);
  }
  bool Playing() const override { return !Done; }
  void Wait() override {
    if (Worker.joinable()) Worker.join();
  }

 private:
  void Run() {
    int error = 0;
    for (size_t at = 0; at < Samples.size() && !Stop; at += SliceBytes) {
      const size_t count = std::min(SliceBytes, Samples.size() - at);
      if (pa_simple_write(Stream, Samples.data() + at, count, &error) < 0) break;
    }
    // Draining would block until the end whatever happens; polling the latency lets a stop
    // cut the tail short.
    while (!Stop) {
      const pa_usec_t latency = pa_simple_get_latency(Stream, &error);
      if (latency == static_cast<pa_usec_t>(-1) || latency < 2000) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (Stop) pa_simple_flush(Stream, &error);
    Done = true;
  }

  pa_simple* Stream;
  Bytes Samples;
  size_t SliceBytes;
  std::atomic<bool> Stop{false};
  std::atomic<bool> Done{false};
  std::thread Worker;
};

}  // namespace

std::unique_ptr<TPcmVoice> StartPcmVoice(const TPcmFormat& format, Bytes samples) {
  if (format.Channels < 1 || format.Channels > 8 || format.SampleRate < 1000 || format.SampleRate > 192000) return nullptr;
  pa_sample_spec spec{};
  if (format.BitsPerSample == 8) spec.format = PA_SAMPLE_U8;
  else if (format.BitsPerSample == 16) spec.format = PA_SAMPLE_S16LE;
  else return nullptr;
  spec.rate = format.SampleRate;
  spec.channels = static_cast<uint8_t>(format.Channels);
  int error = 0;
  pa_simple* stream = pa_simple_new(nullptr, "Quillora", PA_STREAM_PLAYBACK, nullptr, "event sound", &spec, nullptr,
                                    nullptr, &error);
  if (!stream) return nullptr;
  const size_t bytesPerSecond = size_t{format.SampleRate} * format.Channels * (format.BitsPerSample / 8);
  return std::make_unique<TPulseVoice>(stream, std::move(samples), bytesPerSecond);
}

}  // namespace qlx::platform
