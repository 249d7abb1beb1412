#include "foundation/startup/WindowingStartup.h"

#include "foundation/forms/MessageDialogs.h"
#include "foundation/units/Scaling.h"
#include "foundation/forms/WindowMessageBoxes.h"
#include "platform/SystemMetrics.h"

namespace qlx {

void StartWindowing(TWindowingMode mode) {
  // Headless runs keep the design font and resolution, so that sizes in tests never depend
  // on the machine.
  if (mode == TWindowingMode::OnDisplay) {
    SetUIFontHeight(platform::MeasureUIFontHeight());
    SetScreenPixelsPerInch(platform::MeasureScreenPixelsPerInch());
    InstallMessageBoxBackend(std::make_unique<TWindowMessageBoxes>());
  }
  InstallFormScaling();
}

}  // namespace qlx
