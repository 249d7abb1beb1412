// What the find engine asks of the program while it searches: its messages and questions as
// message boxes, the busy state of a long search (every window's input held back, Esc
// noted as a cancel), the progress on the status bar, and the document window brought up to
// date after the selection moved. Installed into the find session at start-up.
#pragma once

#include "engine/find/FindSession.h"
#include "platform/Application.h"

#include <memory>

namespace qlx {

class TFindProgramHost final : public IFindHost {
 public:
  void ShowMessage(const String& text) override;
  bool AskOptional(int32_t number, const String& text) override;
  bool Confirm(const String& text) override;
  void FocusPatternBox(bool replaceBox) override;
  void EnterSearchMode() override;
  void LeaveSearchMode() override;
  void Pump() override;
  void BeginProgress(int32_t total) override;
  void Progress(int32_t done) override;
  void EndProgress() override;
  void ShowSelection(TDoc& doc) override;
  void PlayFoundSound() override;
  bool ScopeChoiceShown(bool& wholeDocument) override;
  void ScopeChanged(TDoc& doc) override;

  // A search is running (other parts of the program hold back their work meanwhile).
  bool SearchRunning() const { return Depth > 0; }

 private:
  std::unique_ptr<platform::TEscapeWatch> Watch;
  int32_t Depth = 0;
  int32_t Total = 0;
};

// The program's host (made on first use).
TFindProgramHost& FindProgramHost();

}  // namespace qlx
