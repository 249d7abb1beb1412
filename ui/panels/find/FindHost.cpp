/*
 * Answers the find engine's requests during a search with message boxes, the status bar, the find
 * windows and an Esc watch. A search is bracketed by EnterSearchMode and LeaveSearchMode, and Pump
 * turns a noted Esc into the session's cancel flag in between.
 */
#include "ui/panels/find/FindHost.h"

#include "engine/model/document/Doc.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Unicode.h"
#include "ui/document/commands/DocCommandSupport.h"
#include "ui/document/window/DocumentFrame.h"
#include "ui/panels/find/FindPanel.h"
#include "ui/panels/find/FindReplaceForm.h"
#include "ui/sounds/SoundEvents.h"

#include <algorithm>

namespace qlx {
namespace {

constexpr int32_t kFoundSound = 2500;


}  // namespace

void TFindProgramHost::ShowMessage(const String& text) { ShowInformation(platform::Utf16ToUtf8(text)); }

// The number is narrowed to one byte, so it must stay within 0 to 255. Any answer but Yes counts
// as no.
bool TFindProgramHost::AskOptional(int32_t number, const String& text) {
  return OptionalMessageDlg(platform::Utf16ToUtf8(text), TMsgDlgType::Confirm, static_cast<uint8_t>(number)) == ModalResult::Yes;
}

bool TFindProgramHost::Confirm(const String& text) {
  return MessageDlg(platform::Utf16ToUtf8(text), TMsgDlgType::Confirm, MsgDlgButtons::Yes | MsgDlgButtons::No) == ModalResult::Yes;
}

// A visible find window comes before the panel. The panel focuses its find box whichever box was
// asked for, and nothing happens when neither is visible.
void TFindProgramHost::FocusPatternBox(bool replaceBox) {
  if (TFindReplaceForm* window = FindReplaceWindowIfMade(); window && window->Visible()) {
    window->FocusBox(replaceBox);
  } else if (TFindPanel* panel = FindPanelIfMade(); panel && panel->IsVisible()) {
    panel->FocusFindBox();
  }
}

void TFindProgramHost::EnterSearchMode() {
  // Input to every window is held back while the search runs; Esc is noted and cancels.
  if (Depth++ == 0) Watch = std::make_unique<platform::TEscapeWatch>();
}

void TFindProgramHost::LeaveSearchMode() {
  // Searches may nest: after two enters the first leave takes Depth from 2 to 1 and the watch
  // stays. The test for a positive Depth keeps an extra leave from making it -1, which would stop
  // the next enter from creating a watch.
  if (Depth > 0 && --Depth == 0) Watch.reset();
}

void TFindProgramHost::Pump() {
  // Raises the flag and goes on; stopping is left to the search that reads it.
  if (Watch && Watch->EscapePressed()) FindSession().Cancel.Cancelled = true;
}

void TFindProgramHost::BeginProgress(int32_t total) {
  // Kept for Progress, which is told just the amount done. The limit of at least 1 avoids an empty
  // range when the total is 0.
  Total = total;
  if (TDocumentHost* host = GetDocumentHost()) {
    host->SetStatusText(1, "Searching... Press Esc to cancel.");
    host->SetStatusProgress(0, 0, std::max(1, total));
    host->PaintStatusBarNow();
  }
}

void TFindProgramHost::Progress(int32_t done) {
  if (TDocumentHost* host = GetDocumentHost()) {
    host->SetStatusProgress(done, 0, std::max(1, Total));
    host->PaintStatusBarNow();
  }
}

void TFindProgramHost::EndProgress() {
  if (TDocumentHost* host = GetDocumentHost()) host->SetStatusText(0, {});
}

void TFindProgramHost::ShowSelection(TDoc& doc) { RefreshFormAfterCommand(doc); }

void TFindProgramHost::PlayFoundSound() { PlaySoundEvent(kFoundSound); }

// Without a find window the answer is false and wholeDocument is left as the caller set it.
bool TFindProgramHost::ScopeChoiceShown(bool& wholeDocument) {
  TFindReplaceForm* window = FindReplaceWindowIfMade();
  return window && window->ScopeChoiceShown(wholeDocument);
}

void TFindProgramHost::ScopeChanged(TDoc&) {
  if (TFindReplaceForm* window = FindReplaceWindowIfMade(); window && window->Visible()) window->UpdateScopeLabel();
}

TFindProgramHost& FindProgramHost() {
  static TFindProgramHost host;
  return host;
}

}  // namespace qlx
