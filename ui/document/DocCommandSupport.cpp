/*
 * After a command, lets the document's form do its after-edit work, or requests a general update
 * without a form.
 */
#include "ui/document/DocCommandSupport.h"

#include "ui/document/DocDispatcher.h"
#include "ui/document/DocForm.h"
#include "ui/shell/MainForm.h"

namespace qlx {

void RefreshFormAfterCommand(TDoc& doc) {
  if (TDocDispatcher* dispatcher = GetDocDispatcher())
    if (TDocForm* form = dispatcher->FormOf(doc)) {
      form->AfterEdit();
      return;
    }
  RequestUIUpdate();
}

}  // namespace qlx
