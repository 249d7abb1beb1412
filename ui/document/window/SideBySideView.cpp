/*
 * Lays out two document windows as a pair, next to or above each other, passes scrolling and
 * zooming from one to the other, and puts the windows back when the pair ends. Start records the
 * windows' states and calls Arrange, and End restores them. Scrolled and Zoomed carry a change
 * across, with Following set meanwhile so that the echo from the other window is ignored. The last
 * pair is remembered after End, so that it can be formed again after full screen.
 */
#include "ui/document/window/SideBySideView.h"

#include "engine/layout/view/DocView.h"
#include "engine/model/document/Doc.h"
#include "foundation/settings/OptionRecords.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/commands/CommandManager.h"
#include "ui/document/window/DocumentFrame.h"
#include "ui/document/window/RefreshRequest.h"
#include "ui/sounds/SoundEvents.h"

#include <algorithm>

namespace qlx {
namespace {

constexpr int32_t kZoomCommand = 206100;

TDocForm* WindowOf(TDoc* doc) {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  return doc && dispatcher ? dispatcher->FormOf(*doc) : nullptr;
}

// Sounds stay quiet while the windows are moved about.
class TMutedSounds {
 public:
  // Mute here and Unmute in the destructor form a pair, so copying is deleted: a copy would unmute
  // a second time.
  TMutedSounds() {
    if (TSoundManager* sounds = GetSoundManager()) sounds->Mute();
  }
  ~TMutedSounds() {
    if (TSoundManager* sounds = GetSoundManager()) sounds->Unmute();
  }
  TMutedSounds(const TMutedSounds&) = delete;
  TMutedSounds& operator=(const TMutedSounds&) = delete;
};

void ActivateWindowOf(TDoc& doc) {
  TDocForm* form = WindowOf(&doc);
  if (!form) return;
  TMutedSounds quiet;
  if (TDocDispatcher* dispatcher = GetDocDispatcher()) dispatcher->ActivateDocument(doc);
}

}  // namespace

TSideBySideView& SideBySideView() {
  static TSideBySideView view;
  return view;
}

void ZoomDocument(TDoc& doc, int32_t percent, int32_t mode) {
  TVarCommandParam param;
  // The percentage goes in the low 16 bits and the mode in the 8 bits above: 150 with mode 2 gives
  // 0x20096.
  param.Number = (std::clamp(percent, 10, 500) & 0xFFFF) | ((mode & 0xFF) << 16);
  PushCommandTargetDoc(&doc);
  ExecuteCommandWithParam(kZoomCommand, param);
  PopCommandTargetDoc();
}

bool TSideBySideView::Synchronized() const { return GeneralOptions().SideBySide_Sync; }
bool TSideBySideView::Stacked() const { return GeneralOptions().SideBySide_Stacked; }

void TSideBySideView::SaveStates() {
  TDoc* docs[2] = {First, Second};
  for (int i = 0; i < 2; ++i) {
    TSavedWindow& saved = Saved[i];
    TDocForm* form = WindowOf(docs[i]);
    if (!form) continue;
    // A maximized window's own bounds are not the ones to go back to, so its restored bounds are
    // kept.
    saved.Bounds = form->Maximized() ? form->RestoredBounds : form->Bounds();
    saved.Minimized = form->Minimized();
    saved.Maximized = form->Maximized();
    saved.Zoom = docs[i]->Zoom() > 0 ? docs[i]->Zoom() : 100;
    saved.ZoomKind = docs[i]->ZoomKind;
  }
  Offset = 0;
  StatesSaved = true;
}

void TSideBySideView::ApplyPairZoom(TDoc& doc) {
  const TGeneralOptions& options = GeneralOptions();
  // The pair's zoom applies to both documents alike: the other one is not to follow again.
  const bool was = Following;
  Following = true;
  ZoomDocument(doc, options.SideBySide_Zoom, options.SideBySide_ZoomKind);
  // The former value is put back rather than false, so a caller that had already set Following
  // keeps it.
  Following = was;
}

void TSideBySideView::Start(TDoc& first, TDoc& second) {
  if (&first == &second) return;
  TDocForm* firstForm = WindowOf(&first);
  TDocForm* secondForm = WindowOf(&second);
  if (!firstForm || !secondForm) return;
  const bool savedBefore = StatesSaved;
  if (second.ViewMode != first.ViewMode) secondForm->View().SetViewMode(first.ViewMode);
  // Set before SaveStates and Arrange, which find the windows through these members.
  First = LastFirst = &first;
  Second = LastSecond = &second;
  DocStateFlags() |= DocState::SideBySide;
  if (!StatesSaved) SaveStates();
  Arrange();
  // A newly formed pair starts aligned, the second window scrolled to the first one's height.
  // Following keeps that scroll from moving the first window in return.
  if (!savedBefore && Synchronized()) {
    Offset = 0;
    Following = true;
    secondForm->ScrollViewTo({secondForm->View().Scroll.X, firstForm->View().Scroll.Y});
    Following = false;
  }
  RequestUIUpdate();
}

void TSideBySideView::Arrange() {
  if (!On()) return;
  TDocForm* firstForm = WindowOf(First);
  TDocForm* secondForm = WindowOf(Second);
  TDocumentHost* host = GetDocumentHost();
  if (!firstForm || !secondForm || !host) return;
  firstForm->SetMinimized(false);
  secondForm->SetMinimized(false);
  firstForm->SetMaximized(false);
  secondForm->SetMaximized(false);
  const TSize area = host->DocumentArea().ClientSize();
  // The lower limit of 0 keeps the sizes from going negative in an area smaller than 4 pixels.
  const int32_t w = std::max(0, area.Width - 4), h = std::max(0, area.Height - 4);
  if (Stacked()) {
    firstForm->SetBounds({0, 0, w, h / 2});
    // The bounds are left, top, right, bottom. Both halves get the same rounded height: with h =
    // 801 they span 0 to 400 and 400 to 800.
    secondForm->SetBounds({0, h / 2, w, h / 2 + h / 2});
  } else {
    firstForm->SetBounds({0, 0, w / 2, h});
    secondForm->SetBounds({w / 2, 0, w / 2 + w / 2, h});
  }
  ApplyPairZoom(*First);
  ApplyPairZoom(*Second);
  // The order matters: First is activated last and so ends up as the active window.
  ActivateWindowOf(*Second);
  ActivateWindowOf(*First);
}

void TSideBySideView::End() {
  if (!On()) return;
  // Read before the windows are changed, so that the same document can be activated again at the
  // end.
  TDoc* active = GetDocDispatcher() ? GetDocDispatcher()->ActiveDoc() : nullptr;
  DocStateFlags() &= static_cast<uint16_t>(~DocState::SideBySide);
  TDoc* docs[2] = {First, Second};
  // Cleared before the windows are restored, so that Scrolled and Zoomed no longer take these
  // documents for a pair and the stored pair zoom stays as it was.
  First = Second = nullptr;
  for (int i = 1; i >= 0; --i) {
    TDocForm* form = WindowOf(docs[i]);
    if (!form) continue;
    form->SetBounds(Saved[i].Bounds);
    form->SetMaximized(Saved[i].Maximized);
    form->SetMinimized(Saved[i].Minimized);
    ZoomDocument(*docs[i], Saved[i].Zoom, Saved[i].ZoomKind);
  }
  if (active && WindowOf(active)) ActivateWindowOf(*active);
  StatesSaved = false;
  RequestUIUpdate();
}

void TSideBySideView::Swap() {
  if (!On()) return;
  std::swap(First, Second);
  // The saved states move with their documents, so End gives each window its own state back.
  // Offset is the second's scroll position less the first's, so its sign turns too.
  std::swap(Saved[0], Saved[1]);
  Offset = -Offset;
  Arrange();
}

void TSideBySideView::ToggleSynchronized() {
  bool& synchronous = GeneralOptions().SideBySide_Sync;
  synchronous = !synchronous;
  TDocForm* firstForm = WindowOf(First);
  TDocForm* secondForm = WindowOf(Second);
  // Switching on keeps the present distance: with the first at 1000 and the second at 1300, Offset
  // becomes 300 and later scrolling preserves it.
  if (synchronous && firstForm && secondForm) Offset = secondForm->View().Scroll.Y - firstForm->View().Scroll.Y;
  RequestUIUpdate();
}

void TSideBySideView::SetStacked(bool stacked) {
  GeneralOptions().SideBySide_Stacked = stacked;
  Arrange();
}

void TSideBySideView::Scrolled(TDoc& doc) {
  if (!On() || !Synchronized() || Following || (&doc != First && &doc != Second)) return;
  TDoc* other = &doc == First ? Second : First;
  TDocForm* form = WindowOf(&doc);
  TDocForm* otherForm = WindowOf(other);
  if (!form || !otherForm) return;
  // With Offset 300, the first at 500 puts the second at 800, and the second at 800 puts the first
  // at 500. The horizontal position is left alone.
  const int32_t offset = &doc == First ? Offset : -Offset;
  Following = true;
  otherForm->ScrollViewTo({otherForm->View().Scroll.X, form->View().Scroll.Y + offset});
  Following = false;
}

void TSideBySideView::Zoomed(TDoc& doc, int32_t percent, int32_t mode) {
  if (!On() || Following || (&doc != First && &doc != Second)) return;
  if (Synchronized()) {
    Following = true;
    ZoomDocument(&doc == First ? *Second : *First, percent, mode);
    Following = false;
  }
  // The stored zoom is what Arrange later applies to both windows. A zoom of the second window
  // alone, while not synchronized, does not change it.
  if (&doc == First || Synchronized()) {
    GeneralOptions().SideBySide_Zoom = std::clamp(percent, 10, 500);
    GeneralOptions().SideBySide_ZoomKind = static_cast<uint8_t>(std::clamp(mode, 0, 4));
  }
}

void TSideBySideView::Closing(TDoc& doc) {
  if (On() && (&doc == First || &doc == Second)) End();
  // Both are dropped if either closes, so a later restore cannot use a pointer to a closed
  // document.
  if (&doc == LastFirst || &doc == LastSecond) LastFirst = LastSecond = nullptr;
}

void TSideBySideView::SuspendForFullScreen() {
  // Noted before End, which dissolves the pair.
  SuspendedByFullScreen = On();
  if (SuspendedByFullScreen) End();
}

void TSideBySideView::ResumeAfterFullScreen() {
  if (!SuspendedByFullScreen) return;
  SuspendedByFullScreen = false;
  // Only a request is left here; RunRestoreStep does the work when it is next called, and clears
  // the request first so that it runs once.
  RestoreRequested = true;
}

void TSideBySideView::RunRestoreStep() {
  if (!RestoreRequested) return;
  RestoreRequested = false;
  if (!GetDocumentHost()) return;
  TDocDispatcher* dispatcher = GetDocDispatcher();
  TDoc* active = dispatcher ? dispatcher->ActiveDoc() : nullptr;
  if (On()) {
    Arrange();
  } else if (LastFirst && LastSecond && WindowOf(LastFirst) && WindowOf(LastSecond)) {
    Start(*LastFirst, *LastSecond);
  } else {
    return;
  }
  // Arrange leaves First active, so Second is activated again if it was the active document
  // before.
  if (active == Second) ActivateWindowOf(*Second);
}

}  // namespace qlx
