#include "ui/document/window/RefreshRequest.h"

#include "platform/Application.h"

#include <chrono>

namespace qlx {
namespace {

bool gRefreshRequested = false;

}  // namespace

void RequestUIUpdate() {
  gRefreshRequested = true;
  platform::RequestIdlePassIn(std::chrono::milliseconds(0));
}

bool UIUpdateRequested() { return gRefreshRequested; }

void ClearUIUpdateRequest() { gRefreshRequested = false; }

}  // namespace qlx
