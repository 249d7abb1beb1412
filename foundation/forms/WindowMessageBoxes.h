// The message-box backend that shows real windows: it measures the text, lays the box out by
// the message boxes' rules (ComputeMessageBoxLayout: default and Esc buttons, LastButton, the
// check box of optional messages and its explanation) and has the platform's form place
// exactly that. It answers with the button, the check box and whether a key pressed the
// button. The start-up installs it for windowed runs.
#pragma once

#include "foundation/forms/MessageDialogs.h"
#include "platform/MessageBoxForm.h"
#include "platform/Screens.h"

#include <optional>
#include <vector>

namespace qlx {

class TWindowMessageBoxes : public IMessageBoxBackend {
 public:
  int Show(const TMessageBoxRequest& request) override;
  TMessageBoxAnswer Answer(const TMessageBoxRequest& request) override;
};

// The window layout of a request: what TWindowMessageBoxes shows, for tests to check. The
// explanation is plain text broken into the lines the rich viewer lays out: the form layer
// has no control to paint the viewer on, so its colours and bold runs are not shown.
platform::TMessageBoxLayout MessageBoxLayoutFor(const TMessageBoxRequest& request);
// The same, centred on the given monitor area.
platform::TMessageBoxLayout MessageBoxLayoutOn(const TMessageBoxRequest& request, const TRect& monitor);

// Where boxes are centred: the work area of the monitor that holds the main window (of the
// primary monitor while there is none); `fallback` when no monitor is known (headless).
TRect MessageBoxMonitorArea(const std::vector<platform::TMonitor>& monitors, std::optional<TRect> mainWindow,
                            const TRect& fallback);

// Connects the form layer to the interface font's scaling; the start-up calls it once the
// application exists and the font height is known.
void InstallFormScaling();  // StartWindowing calls it

}  // namespace qlx
