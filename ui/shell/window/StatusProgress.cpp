/*
 * Routes the reports of document loading and of picture steps into the main window's status bar.
 * InstallStatusProgress hooks in one static object and one function, and RemoveStatusProgress
 * unhooks both. During a load, the text and total given to Begin are kept for the calls to
 * Position, until End clears them. Without a main form the reports show nothing.
 */
#include "ui/shell/window/StatusProgress.h"

#include "engine/operations/objects/ShapeOperations.h"
#include "engine/readers/loader/DocumentLoader.h"
#include "platform/Unicode.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/window/StatusBar.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace qlx {
namespace {

// The bar's scale: positions of any size are shown in ten-thousandths.
constexpr int32_t kProgressScale = 10000;
constexpr int kMessageNone = 0, kMessageProgress = 1, kMessageText = 2;

TStatusBar* ProgressBar() {
  TMainForm* main = GetMainForm();
  return main ? &main->StatusBar() : nullptr;
}

class TStatusLoadProgress final : public ILoadProgress {
 public:
  void Begin(const String& text, uint64_t total) override {
    Text = platform::Utf16ToUtf8(text);
    Total = total;
    if (TStatusBar* bar = ProgressBar()) {
      bar->SetStatusText(kMessageText, Text);
      bar->Update();
    }
  }
  void Position(uint64_t done) override {
    TStatusBar* bar = ProgressBar();
    // With a total of 0 there is no share to show: the plain text from Begin stays, and the
    // division below is not reached.
    if (!bar || Total == 0) return;
    // Limiting done to the total first keeps the result within 0 to 10000; 50 of 200 gives 2500.
    const int32_t scaled = static_cast<int32_t>(std::min<uint64_t>(done, Total) * kProgressScale / Total);
    bar->SetStatusText(kMessageProgress, Text);
    bar->SetProgress(scaled, 0, kProgressScale);
    bar->Update();
  }
  void End() override { ClearStatusText(); }
  void ClearStatusText() override {
    Text.clear();
    Total = 0;
    if (TStatusBar* bar = ProgressBar()) bar->SetStatusText(kMessageNone, {});
  }

 private:
  std::string Text;
  uint64_t Total = 0;
};

TStatusLoadProgress gStatusLoadProgress;

void ShowPictureProgress(const std::string& text) {
  TStatusBar* bar = ProgressBar();
  if (!bar) return;
  bar->SetStatusText(text.empty() ? kMessageNone : kMessageText, text);
  if (!text.empty()) bar->Update();
}

}  // namespace

void InstallStatusProgress() {
  SetLoadProgress(&gStatusLoadProgress);
  SetPictureProgress(ShowPictureProgress);
}

void RemoveStatusProgress() {
  SetLoadProgress(nullptr);
  SetPictureProgress(nullptr);
}

}  // namespace qlx
