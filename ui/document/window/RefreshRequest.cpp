#include "ui/document/window/RefreshRequest.h"

#include "platform/Application.h"

#include <chrono>
#include <cstdint>

namespace qlx {
namespace {

bool gRefreshRequested = false;
bool gInRefreshPass = false;
uint64_t gRefreshPasses = 0;
void (*gMainWindowPass)() = nullptr;

}  // namespace

void RequestUIUpdate() {
  gRefreshRequested = true;
  platform::RequestIdlePassIn(std::chrono::milliseconds(0));
}

bool UIUpdateRequested() { return gRefreshRequested; }

void ClearUIUpdateRequest() { gRefreshRequested = false; }

void UpdateUI() {
  if (gInRefreshPass) return;
  gInRefreshPass = true;
  ClearUIUpdateRequest();
  ++gRefreshPasses;
  if (gMainWindowPass) gMainWindowPass();
  gInRefreshPass = false;
}

uint64_t RefreshPassCount() { return gRefreshPasses; }

void SetRefreshPass(void (*pass)()) { gMainWindowPass = pass; }

}  // namespace qlx
