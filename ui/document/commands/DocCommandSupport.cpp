#include "ui/document/commands/DocCommandSupport.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/shell/window/MainForm.h"

namespace qlx {

TParFormat SelectionParFormat(TDoc& doc) {
  if (HasSelection(doc)) return GetCommonParagraphFormat(doc, &doc.Selection(), nullptr);
  const TDocRange caret{doc.Caret, doc.Caret};
  return GetCommonParagraphFormat(doc, nullptr, &caret);
}

void RefreshFormAfterCommand(TDoc& doc) {
  if (TDocDispatcher* dispatcher = GetDocDispatcher())
    if (TDocForm* form = dispatcher->FormOf(doc)) {
      form->AfterEdit();
      return;
    }
  RequestUIUpdate();
}

}  // namespace qlx
