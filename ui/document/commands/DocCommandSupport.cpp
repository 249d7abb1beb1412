/*
 * Brings a document's window up to date after a command, and runs the ordinary Copy on a borrowed
 * selection.
 */
#include "ui/document/commands/DocCommandSupport.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/commands/CommandManager.h"
#include "ui/document/window/RefreshRequest.h"

namespace qlx {

void RefreshFormAfterCommand(TDoc& doc) {
  if (TDocDispatcher* dispatcher = GetDocDispatcher())
    if (TDocForm* form = dispatcher->FormOf(doc)) {
      form->AfterEdit();
      return;
    }
  // With no dispatcher or no window for this document, a general refresh is requested instead.
  RequestUIUpdate();
}

void CopyWithSelectionKept(TDoc& doc, const std::function<void()>& select) {
  constexpr int32_t kCopyCommand = 3340;
  const TCompoundFragment kept = doc.Selection();
  const TDocPos caret = doc.Caret;
  doc.PushModeFlagOn(SelectionMode::NoRepaintOnChange);
  select();
  ExecuteCommand(kCopyCommand);
  doc.Selection() = kept;
  doc.Caret = caret;
  // Sent once selection and caret are both back and before the flag is popped, so the change is
  // announced while repainting is still held off.
  NotifySelectionChanged(doc);
  doc.PopModeFlag();
  RequestUIUpdate();
}

}  // namespace qlx
