/*
 * A pending cursor restore ends here in a mouse move made up for the document window under the
 * pointer. The idle step takes the request and checks the active document's window, then the main
 * window looks for the window that really lies under the pointer, which may be another one. That
 * window gets the pointer's place in its own client coordinates. If input came too recently, the
 * request is raised again for a later idle pass.
 */
#include "ui/shell/window/CursorRestore.h"

#include "engine/model/document/Doc.h"
#include "platform/Application.h"
#include "platform/Keys.h"
#include "platform/Pointer.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/mouse/DocMouse.h"
#include "ui/shell/idle/IdleInput.h"
#include "ui/shell/window/MainForm.h"

namespace qlx {
namespace {

// A real move that came this recently already gave the window its cursor.
constexpr int64_t kResendAfterQuietMs = 50;

bool PointerOverForm(TDocForm& form, TPoint screen) {
  if (!form.IsVisible()) return false;
  const TRect client = platform::ClientScreenRect(form);
  return screen.X >= client.Left && screen.X < client.Right && screen.Y >= client.Top && screen.Y < client.Bottom;
}

// The document window under the pointer: the active one first, as it is in front of the rest.
TDocForm* DocFormUnderPointer(TPoint screen) {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  if (!dispatcher) return nullptr;
  if (TDoc* active = dispatcher->ActiveDoc())
    if (TDocForm* form = dispatcher->FormOf(*active); form && PointerOverForm(*form, screen)) return form;
  for (TDoc* doc : dispatcher->Documents())
    if (TDocForm* form = dispatcher->FormOf(*doc); form && PointerOverForm(*form, screen)) return form;
  return nullptr;
}

}  // namespace

void TMainForm::ResendMouseMove() {
  const std::optional<TPoint> pointer = platform::PointerScreenPosition();
  if (!pointer) return;
  TDocForm* form = DocFormUnderPointer(*pointer);
  if (!form) return;
  // The idle step has already taken the request, so it is raised again here or the restore would
  // be lost. The timed idle pass brings the step back even if the user does nothing more.
  if (MillisecondsWithoutInput() < kResendAfterQuietMs) {
    RequestCursorRestore();
    platform::RequestIdlePassIn(std::chrono::milliseconds(kResendAfterQuietMs));
    return;
  }
  const TRect client = platform::ClientScreenRect(*form);
  form->PointerMovedTo(platform::CurrentShiftState(), {pointer->X - client.Left, pointer->Y - client.Top});
}

void RunCursorRestoreStep() {
  // Taking the request comes before the other checks, so a restore that meets no active document
  // or a running mouse action is dropped, not kept for later.
  if (!TakeCursorRestoreRequest()) return;
  TDocDispatcher* dispatcher = GetDocDispatcher();
  TDoc* active = dispatcher ? dispatcher->ActiveDoc() : nullptr;
  TDocForm* form = active ? dispatcher->FormOf(*active) : nullptr;
  TMainForm* main = GetMainForm();
  if (!form || !main || form->Mouse().InAction()) return;
  main->ResendMouseMove();
}

}  // namespace qlx
