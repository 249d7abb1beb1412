#include "platform/SoundOutput.h"

#include "platform/posix/SystemLibrary.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace qlx::platform {
namespace {

// The sound server's client library, opened with the first sound (see SystemLibrary.h for why
// it is not linked: it brings a dozen codec libraries with it).
struct TPulseSimple {
  decltype(&::pa_simple_new) New = nullptr;
  decltype(&::pa_simple_write) Write = nullptr;
  decltype(&::pa_simple_get_latency) GetLatency = nullptr;
  decltype(&::pa_simple_flush) Flush = nullptr;
  decltype(&::pa_simple_free) Free = nullptr;
};

bool LoadPulseSimple(TPulseSimple& table) {
  void* library = OpenSystemLibrary("libpulse-simple.so.0");
  return FindLibraryFunction(library, "pa_simple_new", table.New) &&
         FindLibraryFunction(library, "pa_simple_write", table.Write) &&
         FindLibraryFunction(library, "pa_simple_get_latency", table.GetLatency) &&
         FindLibraryFunction(library, "pa_simple_flush", table.Flush) && FindLibraryFunction(library, "pa_simple_free", table.Free);
}

// nullptr when there is no such library: the program then plays no sounds.
const TPulseSimple* PulseSimple() {
  static TPulseSimple table;
  static const bool loaded = LoadPulseSimple(table);
  return loaded ? &table : nullptr;
}

// Written in slices of about 50 ms, so that a stop is heard within that.
constexpr size_t kSliceMilliseconds = 50;

class TPulseVoice final : public TPcmVoice {
 public:
  TPulseVoice(const TPulseSimple& pulse, pa_simple* stream, Bytes samples, size_t bytesPerSecond)
      : Pulse(pulse), Stream(stream), Samples(std::move(samples)), SliceBytes(std::max<size_t>(bytesPerSecond * kSliceMilliseconds / 1000, 64)) {
    Worker = std::thread([this] { Run(); });
  }
  ~TPulseVoice() override {
    Stop = true;
    if (Worker.joinable()) Worker.join();
    Pulse.Free(Stream);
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
      if (Pulse.Write(Stream, Samples.data() + at, count, &error) < 0) break;
    }
    // Draining would block until the end whatever happens; polling the latency lets a stop
    // cut the tail short.
    while (!Stop) {
      const pa_usec_t latency = Pulse.GetLatency(Stream, &error);
      if (latency == static_cast<pa_usec_t>(-1) || latency < 2000) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (Stop) Pulse.Flush(Stream, &error);
    Done = true;
  }

  const TPulseSimple& Pulse;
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
  const TPulseSimple* pulse = PulseSimple();
  if (!pulse) return nullptr;
  int error = 0;
  pa_simple* stream = pulse->New(nullptr, "Quillora", PA_STREAM_PLAYBACK, nullptr, "event sound", &spec, nullptr,
                                    nullptr, &error);
  if (!stream) return nullptr;
  const size_t bytesPerSecond = size_t{format.SampleRate} * format.Channels * (format.BitsPerSample / 8);
  return std::make_unique<TPulseVoice>(*pulse, stream, std::move(samples), bytesPerSecond);
}

}  // namespace qlx::platform
