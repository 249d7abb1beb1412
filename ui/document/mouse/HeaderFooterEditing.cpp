/*
 * Moves the caret between the body and the header or footer of a page. A window point becomes a
 * page and a zone, the zone becomes a container, and the view is then told to edit that container
 * while it keeps the body's caret for the way back. Ending the editing hands that caret back, so
 * each way out has to take it from that call. Functions that change the document read what they
 * need from the view first, since the container may not outlive the step.
 */
#include "ui/document/mouse/HeaderFooterEditing.h"

#include "engine/layout/pagination/Box.h"
#include "engine/layout/view/CaretPlacement.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/view/DocView.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/layout/view/ViewGeometry.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/sections/Section.h"
#include "engine/operations/formatting/HeaderFooterOperations.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/undo/OperationModes.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionModel.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionalMessages.h"
#include "ui/document/window/DocForm.h"

#include <algorithm>

namespace qlx {

TPageZone PageZoneAt(TDocView& view, TPoint document, int32_t& page) {
  // Set before any return, so a caller gets -1 whenever the zone is None.
  page = -1;
  if (view.Doc.ViewMode != ViewMode::PrintLayout) return TPageZone::None;
  const auto& rects = view.Arrangement().PageRects;
  TDocLayout& layout = DocLayout(view.Doc);
  for (size_t i = 0; i < rects.size(); ++i) {
    const TRect& r = rects[i];
    if (!r.Contains(document)) continue;
    const TPage* shown = layout.Page(int32_t(i));
    // A point inside a page rectangle still counts as no zone when the layout has no such page or
    // the page has no section.
    if (!shown || !shown->Section) return TPageZone::None;
    page = int32_t(i);
    const TPageFormat& format = shown->Section->PageFormat;
    // Margins are in twips and the point in pixels, so both limits are converted and measured from
    // the page's top edge. If a top margin of 1440 twips comes to 96 pixels, the rows 0 to 95 are
    // header and row 96 is body. X is not looked at, so the side margins belong to the zone at
    // their height.
    const int32_t top = r.Top + view.Doc.TwipsToPixelsY(format.TopMargin);
    const int32_t bottom = r.Top + view.Doc.TwipsToPixelsY(format.PageHeight - format.BottomMargin);
    if (document.Y < top) return TPageZone::Header;
    if (document.Y >= bottom) return TPageZone::Footer;
    return TPageZone::Body;
  }
  return TPageZone::None;
}

// Body and None have no container and give nullptr, as does a page the layout doesn't have.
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
  // Copied before anything moves the caret, because on a first entry this is the position to
  // return to.
  const TDocPos caret = doc.Caret;
  // Switching from one header or footer to another keeps the body's caret of the first entry.
  view.BeginHeaderFooterEditing(container, page, view.EditingHeaderFooter() ? view.EndHeaderFooterEditing() : caret);
  // Neither this call nor the scroll below is given the container, so both have to come after the
  // view has been told which one is edited.
  PlaceEditedHeaderFooter(DocLayout(doc));
  ClearSelection(doc, SelectFlag::NoUiRefresh);
  // A container made by the step just done has its marks in the text but not yet a range.
  const TDocPos start = FieldRange(doc, doc.HandleOf(&container)).Start;
  SetCaretAtParChar(view, start.Par, start.Offset, CaretSet::NoRefresh);
  view.ScrollToEditedHeaderFooter();
  form.AfterCaretMove();
  form.RefreshRulers();
}

bool LeaveHeaderFooterEditing(TDocForm& form) {
  TDocView& view = form.View();
  if (!view.EditingHeaderFooter()) return false;
  TDoc& doc = form.Document();
  form.HideTextCaret();
  // This call both ends the editing and yields the caret saved on entry, so the result must be
  // kept.
  const TDocPos back = view.EndHeaderFooterEditing();
  ClearSelection(doc, SelectFlag::NoUiRefresh);
  // The paragraph index is kept in range in case paragraphs went while the header was edited.
  const int32_t par = std::clamp(back.Par, 0, std::max(0, doc.ParagraphCount() - 1));
  SetCaretAtParChar(view, par, back.Offset, 0);
  form.AfterCaretMove();
  form.RefreshRulers();
  return true;
}

bool EndHeaderFooterEditingLeftBehind(TDocForm& form) {
  TDocView& view = form.View();
  if (!view.EditingHeaderFooter()) return false;
  TDoc& doc = form.Document();
  const TObjHandle edited = doc.HandleOf(view.EditedHeaderFooter());
  // A container that still has a handle but is held counts as out of the document, and its range
  // is not asked for.
  const bool inDocument = edited != kNoObject && !doc.IsRangeObjectHeld(edited);
  if (inDocument) {
    const TDocRange range = FieldRange(doc, edited);
    const TDocPos& caret = doc.Caret;
    // Only paragraphs are compared, both ends included; the offset within the paragraph plays no
    // part.
    if (caret.Par >= range.Start.Par && caret.Par <= range.End.Par) return false;
  }
  // The container may be gone: nothing of it is read from here on.
  const TDocPos entry = view.EndHeaderFooterEditing();
  // With the editing over, the caret may not stay in header or footer text, so there it goes back
  // to the position saved on entry. Elsewhere it stays where the step left it.
  if (doc.GetStoryOfParagraph(std::clamp(doc.Caret.Par, 0, std::max(0, doc.ParagraphCount() - 1))) ==
      TStory::HeadersFooters)
    doc.Caret = entry;
  // Clamped again because the entry position may lie past the end after the step: paragraph 12 of
  // a document that now has 10 becomes 9. The inner max keeps the upper limit at 0 for an empty
  // document.
  const int32_t par = std::clamp(doc.Caret.Par, 0, std::max(0, doc.ParagraphCount() - 1));
  SetCaretAtParChar(view, par, doc.Caret.Offset, CaretSet::NoRefresh);
  return true;
}

bool CreateMissingHeadersFooters(TDocForm& form) {
  TDoc& doc = form.Document();
  THeaderFooterStepArgs create;
  // The operation shares its code with the "Same as previous" toggle; this field makes it the
  // creating step.
  create.Step = THeaderFooterStep::CreateMissing;
  PerformOperation(doc, OpCode::ToggleSameAsPrevious, create);
  // The recorded flag, not the operation's result, tells whether anything was made. With nothing
  // recorded there is no edit to follow up.
  if (!doc.ModeFlag(OpMode::LastOperationRecorded)) return false;
  form.AfterEdit();
  return true;
}

bool HeaderFooterDoubleClick(TDocForm& form, TPoint window) {
  TDocView& view = form.View();
  int32_t page = -1;
  const TPageZone zone = PageZoneAt(view, form.WindowToDocPoint(window), page);
  if (zone == TPageZone::None) return false;
  // False when nothing was being edited, which leaves the double click on body text to the caller.
  if (zone == TPageZone::Body) return LeaveHeaderFooterEditing(form);
  TField* container = ContainerOfZone(view, page, zone);
  // Containers are made only when this zone has none, and the page is then asked again because the
  // first lookup found nothing.
  if (!container && CreateMissingHeadersFooters(form)) container = ContainerOfZone(view, page, zone);
  if (!container) return false;
  // Page and container are both compared: a container shown on several pages can be entered again
  // from another page, which moves the editing there.
  if (view.EditedHeaderFooter() == container && view.EditedPage() == page) return false;  // a word in it
  EditHeaderFooter(form, *container, page);
  return true;
}

void ToggleHeaderFooterEditing(TDocForm& form) {
  if (LeaveHeaderFooterEditing(form)) return;
  TDocView& view = form.View();
  TDoc& doc = form.Document();
  if (doc.ViewMode != ViewMode::PrintLayout) view.SetViewMode(ViewMode::PrintLayout);
  CreateMissingHeadersFooters(form);
  // A negative page in the caret counts as the first page.
  const int32_t page = std::max(0, doc.Caret.Page);
  TField* container = ContainerOfZone(view, page, TPageZone::Header);
  // The footer serves when the page shows no header; with neither, the command stops here.
  if (!container) container = ContainerOfZone(view, page, TPageZone::Footer);
  if (container) EditHeaderFooter(form, *container, page);
}

namespace {

// The optional question before a section's own header or footer is given up.
constexpr uint8_t kRemoveHeaderFooterQuestion = 15;

// A page returned from here has a section, so callers use `Section` without testing it.
const TPage* EditedPageOf(TDocForm& form) {
  TDocView& view = form.View();
  if (!view.EditingHeaderFooter()) return nullptr;
  const TPage* page = DocLayout(form.Document()).Page(view.EditedPage());
  return page && page->Section ? page : nullptr;
}

}  // namespace

bool EditedHeaderFooterIsLinked(TDocForm& form) {
  const TPage* page = EditedPageOf(form);
  if (!page) return false;
  TDoc& doc = form.Document();
  return IsLinkedToPrevious(doc, *page->Section, doc.HandleOf(form.View().EditedHeaderFooter()));
}

TSection* EditedPageSection(TDocForm& form) {
  const TPage* page = EditedPageOf(form);
  return page ? page->Section : nullptr;
}

bool EditedPageHasPreviousSection(TDocForm& form) {
  const TPage* page = EditedPageOf(form);
  if (!page) return false;
  const std::vector<TSection*>& sections = form.Document().SectionsInOrder();
  // Sections are compared by identity with the first in document order.
  return !sections.empty() && sections.front() != page->Section;
}

void ToggleSameAsPrevious(TDocForm& form) {
  const TPage* page = EditedPageOf(form);
  if (!page) return;
  TDoc& doc = form.Document();
  TDocView& view = form.View();
  TSection& section = *page->Section;
  // The page index and the handle are read now because the view gives them up when editing ends
  // below.
  const int32_t pageIndex = view.EditedPage();
  const TObjHandle container = doc.HandleOf(view.EditedHeaderFooter());
  const bool linked = IsLinkedToPrevious(doc, section, container);
  // Asked only when the container is the section's own. Any answer but Yes returns before anything
  // has changed.
  if (!linked && OptionalMessageDlg(OptionalMessageText(kRemoveHeaderFooterQuestion), TMsgDlgType::Confirm,
                                    kRemoveHeaderFooterQuestion) != ModalResult::Yes)
    return;
  // The slot is looked up through the container, so it must be found before the step. Afterwards
  // it leads to whichever container took that place.
  const int32_t slot = SlotShowingContainer(doc, section, container);
  THeaderFooterStepArgs args;
  args.Section = doc.HandleOf(&section);
  args.Container = container;
  // The edited container may go with the step: editing stops first and starts again on
  // the one the page shows afterwards, with the body's caret kept for the way back.
  form.HideTextCaret();
  const TDocPos body = view.EndHeaderFooterEditing();
  const bool done = PerformOperation(doc, OpCode::ToggleSameAsPrevious, args);
  const int32_t par = std::clamp(body.Par, 0, std::max(0, doc.MainParagraphCount() - 1));
  // The caret returns to the body before editing starts again, because EditHeaderFooter then takes
  // the document's caret as the one to come back to.
  doc.Caret = TDocPos{par, body.Offset};
  form.AfterEdit();
  TField* field = nullptr;
  // A refused step left the old container in place. After a step that went through, the slot
  // decides; a negative slot leaves `field` null and ends in the body.
  if (!done) field = doc.RangeObjectOf(container);  // refused: nothing changed
  else if (slot >= 0) field = doc.RangeObjectOf(ContainerInForce(doc, section, static_cast<THeaderFooterSlot>(slot)));
  if (field) {
    EditHeaderFooter(form, *field, pageIndex);
    return;
  }
  // Linked to nothing: back to the body.
  SetCaretAtParChar(view, par, body.Offset, 0);
  form.AfterCaretMove();
}

}  // namespace qlx
