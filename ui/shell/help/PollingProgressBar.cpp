/*
 * Runs a window timer at the given interval and paints the last progress values handed to Show,
 * which stores them and invalidates, leaving the drawing to OnPaint.
 */
#include "ui/shell/help/PollingProgressBar.h"

#include "foundation/colors/ControlTheme.h"
#include "platform/Canvas.h"

#include <algorithm>

namespace qlx {

namespace {
constexpr uint32_t kProgressPollTimer = 1;
}

void TPollingProgressBar::StartPolling() { SetTimer(kProgressPollTimer, Interval); }

void TPollingProgressBar::StopPolling() { KillTimer(kProgressPollTimer); }

void TPollingProgressBar::Show(int64_t done, int64_t total) {
  Done = done;
  Total = total;
  Invalidate();
}

void TPollingProgressBar::OnPaint(platform::TCanvas& canvas, const TRect&) {
  const TSize size = ClientSize();
  const auto& theme = ControlTheme();
  canvas.FillRect({0, 0, size.Width, size.Height}, theme.Track);
  if (Total > 0) {
    // Multiplying before dividing keeps the fraction: at width 102, 1 of 4 fills 100 * 1 / 4 = 25
    // pixels. The clamp holds the fill inside the frame.
    const int32_t filled = int32_t(int64_t(size.Width - 2) * std::clamp<int64_t>(Done, 0, Total) / Total);
    canvas.FillRect({1, 1, 1 + filled, size.Height - 1}, theme.Selection);
  }
  canvas.FrameRect({0, 0, size.Width, size.Height}, theme.Frame);
}

}  // namespace qlx
