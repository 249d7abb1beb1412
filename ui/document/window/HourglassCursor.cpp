/*
 * Sets the wait cursor on the active document's form and keeps one flag asking for the pointer to
 * be restored; repeated requests before it is taken merge into one.
 */
#include "ui/document/window/HourglassCursor.h"

#include "engine/model/document/Doc.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"

namespace qlx {
namespace {

bool gCursorRestorePending = false;

}  // namespace

void RequestCursorRestore() { gCursorRestorePending = true; }
bool CursorRestorePending() { return gCursorRestorePending; }

bool TakeCursorRestoreRequest() {
  const bool pending = gCursorRestorePending;
  gCursorRestorePending = false;
  return pending;
}

void ShowHourglassCursor() {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  TDoc* active = dispatcher ? dispatcher->ActiveDoc() : nullptr;
  if (TDocForm* form = active ? dispatcher->FormOf(*active) : nullptr) form->SetCursor(platform::TCursorShape::Wait);
  // The restore request is made even when there is no active form.
  RequestCursorRestore();
}

}  // namespace qlx
