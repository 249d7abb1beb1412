#include "ui/shell/window/DocBarDrops.h"

#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Keys.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/shell/window/DocBar.h"
#include "ui/shell/window/MainForm.h"
#include "ui/sounds/SoundEvents.h"

#include <algorithm>

namespace qlx {
namespace {

TDoc* gBarDragDocument = nullptr;
bool gDropOnDocumentButton = false;
// The editing option that lets text be dragged and dropped.
constexpr uint32_t kEditFlagsDragAndDrop = 0x1;

void StopDragActivation() {
  if (TMainForm* main = GetMainForm()) main->KillTimer(MainTimer::DragActivate);
}

// The drag moved to another button (or off the buttons): the wait starts again, and only a
// document that is not already the active one needs it.
void RestOnDocument(TDoc* doc) {
  if (doc == gBarDragDocument) return;
  gBarDragDocument = doc;
  StopDragActivation();
  TDocDispatcher* dispatcher = GetDocDispatcher();
  TMainForm* main = GetMainForm();
  if (doc && main && dispatcher && doc != dispatcher->ActiveDoc())
    main->SetTimer(MainTimer::DragActivate, MainTimer::kDragActivateDelay);
}

bool CtrlHeldAlone(platform::TShiftState keys) {
  const platform::TShiftState modifiers =
      keys & (platform::ShiftState::Shift | platform::ShiftState::Alt | platform::ShiftState::Ctrl);
  return modifiers == platform::ShiftState::Ctrl;
}

}  // namespace

platform::TDropEffect TDocBarDropTarget::EffectFor(platform::TShiftState keys) const {
  return SourceAllowsMove && !CtrlHeldAlone(keys) ? platform::TDropEffect::Move : platform::TDropEffect::Copy;
}

platform::TDropEffect TDocBarDropTarget::DragEnter(platform::IClipboard&, platform::TShiftState keys, TPoint at,
                                                   bool sourceAllowsMove) {
  SourceAllowsMove = sourceAllowsMove;
  Active = (EditOptions().Flags & kEditFlagsDragAndDrop) != 0;
  return DragOver(keys, at);
}

platform::TDropEffect TDocBarDropTarget::DragOver(platform::TShiftState keys, TPoint at) {
  if (!Active) return platform::TDropEffect::None;
  TDoc* doc = Bar.DocumentAt(at);
  RestOnDocument(doc);
  return doc ? EffectFor(keys) : platform::TDropEffect::None;
}

void TDocBarDropTarget::DragLeave() { RestOnDocument(nullptr); }

// Nothing is taken: the box would hold the drag's source waiting, so the idle pass shows it
// once the drop is over.
platform::TDropEffect TDocBarDropTarget::Drop(platform::IClipboard&, platform::TShiftState, TPoint) {
  if (!Active) return platform::TDropEffect::None;
  RestOnDocument(nullptr);
  gDropOnDocumentButton = true;
  return platform::TDropEffect::None;
}

TDoc* DocumentUnderBarDrag() { return gBarDragDocument; }

void ActivateDocumentUnderBarDrag() {
  StopDragActivation();
  TDocDispatcher* dispatcher = GetDocDispatcher();
  TDoc* doc = gBarDragDocument;
  if (!dispatcher || !doc) return;
  // The document may have closed meanwhile: only an open one is activated.
  const std::vector<TDoc*>& open = dispatcher->Documents();
  if (std::find(open.begin(), open.end(), doc) == open.end()) {
    gBarDragDocument = nullptr;
    return;
  }
  TSoundManager* sounds = GetSoundManager();
  if (sounds) sounds->Mute();
  dispatcher->ActivateDocument(*doc);
  if (sounds) sounds->Unmute();
  UpdateUI();
}

bool DropOnDocumentButtonPending() { return gDropOnDocumentButton; }

void RunDropOnDocumentButtonStep() {
  if (!gDropOnDocumentButton) return;
  gDropOnDocumentButton = false;
  ShowInformation(kDropOnDocumentButtonNote);
}

}  // namespace qlx
