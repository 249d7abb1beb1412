// A progress bar that is also its dialog's clock: while polling it calls back at a fixed
// interval, so a dialog that waits on a worker thread looks at the worker and shows how far
// it got from the GUI thread, without a timer window of its own.
#pragma once

#include "platform/Window.h"

#include <cstdint>
#include <functional>

namespace qlx {

class TPollingProgressBar final : public platform::TWindow {
 public:
  TPollingProgressBar(std::function<void()> poll, uint32_t intervalMs) : Poll(std::move(poll)), Interval(intervalMs) {}
  void StartPolling();
  void StopPolling();
  // Fills the part `done` of `total` (nothing while the total is unknown, below 1).
  void Show(int64_t done, int64_t total);

 protected:
  void OnTimer(uint32_t) override { Poll(); }
  void OnPaint(platform::TCanvas& canvas, const TRect&) override;

 private:
  std::function<void()> Poll;
  uint32_t Interval;
  int64_t Done = 0, Total = -1;
};

}  // namespace qlx
