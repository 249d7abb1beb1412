#include "ui/document/commands/DocCommandSupport.h"

#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/shell/window/MainForm.h"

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
