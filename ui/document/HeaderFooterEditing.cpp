/*
 * Moves the caret between the body text and a page's header or footer. A point is first sorted
 * into a zone of its page, the zone gives the container field, and entering that container stores
 * the body caret in the view. Leaving takes the stored caret back out and restores it. Double
 * click and the toggle command are both built from these steps, and both rely on the leave step
 * reporting whether there was anything to leave.
 */
#include "ui/document/HeaderFooterEditing.h"

#include "engine/layout/Box.h"
#include "engine/layout/CaretPlacement.h"
#include "engine/layout/DocLayout.h"
#include "engine/layout/DocView.h"
#include "engine/layout/Pagination.h"
#include "engine/layout/ViewGeometry.h"
#include "engine/model/Doc.h"
#include "engine/model/Field.h"
#include "engine/model/Section.h"
#include "engine/operations/SelectionModel.h"
#include "ui/document/DocForm.h"

#include <algorithm>

namespace qlx {

TPageZone PageZoneAt(TDocView& view, TPoint document, int32_t& page) {
  page = -1;
  if (view.Doc.ViewMode != ViewMode::PrintLayout) return TPageZone::None;
  const auto& rects = view.Arrangement().PageRects;
  TDocLayout& layout = DocLayout(view.Doc);
  for (size_t i = 0; i < rects.size(); ++i) {
    const TRect& r = rects[i];
    if (!r.Contains(document)) continue;
    // A rectangle whose page or section is not there counts as no zone, and page keeps its -1.
    const TPage* shown = layout.Page(int32_t(i));
    if (!shown || !shown->Section) return TPageZone::None;
    page = int32_t(i);
    const TPageFormat& format = shown->Section->PageFormat;
    const int32_t top = r.Top + view.Doc.TwipsToPixelsY(format.TopMargin);
    const int32_t bottom = r.Top + view.Doc.TwipsToPixelsY(format.PageHeight - format.BottomMargin);
    // Top is inclusive for the body: with a page starting at 500 and a top margin of 96 pixels, Y
    // 595 is header and Y 596 is body.
    if (document.Y < top) return TPageZone::Header;
    if (document.Y >= bottom) return TPageZone::Footer;
    return TPageZone::Body;
  }
  return TPageZone::None;
}

TField* ContainerOfZone(TDocView& view, int32_t page, TPageZone zone) {
  const TPage* shown = DocLayout(view.Doc).Page(page);
  if (!shown) return nullptr;
  if (zone == TPageZone::Header) return shown->HeaderField;
  if (zone == TPageZone::Footer) return shown->FooterField;
  return nullptr;
}

void EditHeaderFooter(TDocForm& form, TField& container, int32_t page) {
  TDocView& view = form.View();
  TDoc& doc = form.Document();
  form.HideTextCaret();
  // Read before the caret is moved into the container below, as this is the place to come back to.
  const TDocPos caret = doc.Caret;
  // Switching from one header or footer to another keeps the body's caret of the first entry.
  view.BeginHeaderFooterEditing(container, page, view.EditingHeaderFooter() ? view.EndHeaderFooterEditing() : caret);
  PlaceEditedHeaderFooter(DocLayout(doc));
  ClearSelection(doc, SelectFlag::NoUiRefresh);
  const TDocPos start = container.Range.Start;
  SetCaretAtParChar(view, start.Par, start.Offset, CaretSet::NoRefresh);
  view.ScrollToEditedHeaderFooter();
  form.AfterCaretMove();
  form.RefreshRulers();
}

bool LeaveHeaderFooterEditing(TDocForm& form) {
  TDocView& view = form.View();
  // False tells the caller that nothing was being edited, which is what lets the toggle go on and
  // enter a header.
  if (!view.EditingHeaderFooter()) return false;
  TDoc& doc = form.Document();
  form.HideTextCaret();
  const TDocPos back = view.EndHeaderFooterEditing();
  ClearSelection(doc, SelectFlag::NoUiRefresh);
  // The paragraph index is kept in range in case paragraphs went while the header was edited.
  const int32_t par = std::clamp(back.Par, 0, std::max(0, doc.ParagraphCount() - 1));
  SetCaretAtParChar(view, par, back.Offset, 0);
  form.AfterCaretMove();
  form.RefreshRulers();
  return true;
}

bool HeaderFooterDoubleClick(TDocForm& form, TPoint window) {
  TDocView& view = form.View();
  int32_t page = -1;
  const TPageZone zone = PageZoneAt(view, form.WindowToDocPoint(window), page);
  if (zone == TPageZone::None) return false;
  if (zone == TPageZone::Body) return LeaveHeaderFooterEditing(form);
  TField* container = ContainerOfZone(view, page, zone);
  if (!container) return false;
  // The page is compared too, so the same container double-clicked on another page does start
  // editing there.
  if (view.EditedHeaderFooter() == container && view.EditedPage() == page) return false;  // a word in it
  EditHeaderFooter(form, *container, page);
  return true;
}

void ToggleHeaderFooterEditing(TDocForm& form) {
  if (LeaveHeaderFooterEditing(form)) return;
  TDocView& view = form.View();
  TDoc& doc = form.Document();
  // Must precede the lookup below, because headers are edited on the pages of the print layout.
  if (doc.ViewMode != ViewMode::PrintLayout) view.SetViewMode(ViewMode::PrintLayout);
  const int32_t page = std::max(0, doc.Caret.Page);
  TField* container = ContainerOfZone(view, page, TPageZone::Header);
  // The header is preferred; the footer serves a page that has no header, and with neither nothing
  // happens.
  if (!container) container = ContainerOfZone(view, page, TPageZone::Footer);
  if (container) EditHeaderFooter(form, *container, page);
}

}  // namespace qlx
