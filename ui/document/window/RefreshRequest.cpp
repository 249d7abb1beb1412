/*
 * Keeps the pending refresh request, its typing mark and the pass that serves it. Requests merge
 * into one flag, and UpdateUI takes that flag before it calls the installed function.
 */
#include "ui/document/window/RefreshRequest.h"

#include "platform/Application.h"

#include <chrono>
#include <cstdint>

namespace qlx {
namespace {

bool gRefreshRequested = false;
bool gForTypingOnly = false;
bool gPassForTypingOnly = false;
bool gInRefreshPass = false;
uint64_t gRefreshPasses = 0;
void (*gMainWindowPass)() = nullptr;

}  // namespace

void RequestUIUpdate() {
  gRefreshRequested = true;
  gForTypingOnly = false;
  platform::RequestIdlePassIn(std::chrono::milliseconds(0));
}

bool UIUpdateRequested() { return gRefreshRequested; }

void MarkUIUpdateForTyping() {
  if (gRefreshRequested) gForTypingOnly = true;
}

bool RefreshPassForTypingOnly() { return gInRefreshPass && gPassForTypingOnly; }

void ClearUIUpdateRequest() {
  gRefreshRequested = false;
  gForTypingOnly = false;
}

void UpdateUI() {
  if (gInRefreshPass) return;
  gInRefreshPass = true;
  // Copied before the clear below, which wipes both flags. Clearing ahead of the pass lets a
  // request made during it stay pending for the next one.
  gPassForTypingOnly = gRefreshRequested && gForTypingOnly;
  ClearUIUpdateRequest();
  ++gRefreshPasses;
  if (gMainWindowPass) gMainWindowPass();
  gInRefreshPass = false;
}

uint64_t RefreshPassCount() { return gRefreshPasses; }

void SetRefreshPass(void (*pass)()) { gMainWindowPass = pass; }

}  // namespace qlx
