/*
 * Keeps one program-wide flag and carries it into each window's layout, where a change means
 * freeing the layout, paginating again and restoring the scroll. A print guard lifts the cut for
 * one document while it lives and afterwards has that document's window lay itself out again.
 */
#include "ui/document/window/WhiteSpaceView.h"

#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/view/DocView.h"
#include "engine/layout/pagination/PageList.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/model/document/Doc.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"

#include <algorithm>

namespace qlx {

bool& WhiteSpaceHiddenOption() {
  static bool hidden = false;
  return hidden;
}

bool WhiteSpaceHiddenIn(TDocForm& form) {
  return WhiteSpaceHiddenOption() && form.Document().ViewMode == 0 && !form.View().PrintPreview();
}

void ApplyWhiteSpaceOption(TDocForm& form) {
  TDoc& doc = form.Document();
  TDocView& view = form.View();
  const bool hide = WhiteSpaceHiddenIn(form);
  TDocLayout& layout = DocLayout(doc);
  view.Options.HideSpaceBetweenPages = hide;
  // The view's own option is set before this return, so it follows the flag even when the layout
  // already agrees.
  if (layout.HideWhiteSpace == hide) return;
  // The first visible page keeps its place on the screen: it is laid out again at once and
  // the view scrolled so that its top stands where it stood.
  const int32_t page = std::max(0, view.FirstVisiblePage());
  // With the page top at 1200 and the scroll at 1000 the page stands at 200 on the screen; if its
  // new top is 900, the view scrolls to 700.
  const int32_t onScreen = view.PageRect(page).Top - view.Scroll.Y;
  layout.HideWhiteSpace = hide;
  FreeLayout(doc);
  view.Rearrange();
  Paginate(doc, 0, page);
  view.Rearrange();
  const TRect now = view.PageRect(page);
  // A page that has no rectangle after the new layout gives nothing to align to, so the scroll is
  // left alone.
  if (!now.IsEmpty()) view.ScrollTo({view.Scroll.X, now.Top - onScreen});
  view.EnsureVisiblePages();
  form.ViewModeChanged();
  form.AfterCaretMove();
}

void ToggleWhiteSpace() {
  WhiteSpaceHiddenOption() = !WhiteSpaceHiddenOption();
  TDocDispatcher* dispatcher = GetDocDispatcher();
  if (!dispatcher) return;
  for (TDoc* doc : dispatcher->Documents())
    if (TDocForm* form = doc ? dispatcher->FormOf(*doc) : nullptr) ApplyWhiteSpaceOption(*form);
}

// The state is read once, so a guard made inside another finds the space already shown and does
// nothing at either end. The document is held by reference and must outlive the guard.
TWhiteSpaceShownForPrint::TWhiteSpaceShownForPrint(TDoc& doc) : Doc(doc), WasHidden(DocLayout(doc).HideWhiteSpace) {
  if (!WasHidden) return;
  DocLayout(doc).HideWhiteSpace = false;
  FreeLayout(doc);
}

TWhiteSpaceShownForPrint::~TWhiteSpaceShownForPrint() {
  if (!WasHidden) return;
  DocLayout(Doc).HideWhiteSpace = true;
  FreeLayout(Doc);
  LayOutWindowAgain(Doc);
}

void LayOutWindowAgain(TDoc& doc) {
  if (TDocDispatcher* dispatcher = GetDocDispatcher())
    if (TDocForm* form = dispatcher->FormOf(doc)) {
      form->View().Rearrange();
      form->View().EnsureVisiblePages();
      form->ViewModeChanged();
    }
}

}  // namespace qlx
