// Editing a page's header or footer from the document window: a double click in the band
// above the top margin or below the bottom margin of a page in Print Layout puts the caret
// into that page's header or footer (the body is then dimmed and the mouse and keys work in
// it); a double click on the body or the "Header & Footer" command go back to the body, to
// where the caret stood before.
#pragma once

#include "platform/Types.h"

#include <cstdint>

namespace qlx {

class TDocForm;
class TDocView;
class TField;
class TSection;

// The zones of a page that a double click tells apart.
enum class TPageZone : uint8_t { None, Header, Body, Footer };
// The page under a view point (document pixels) and the zone of it: the header above the top
// margin, the footer below the bottom margin. The page is -1 (zone None) between pages.
TPageZone PageZoneAt(TDocView& view, TPoint document, int32_t& page);

// The header or footer container that page `page` shows in `zone`; nullptr when it has none.
TField* ContainerOfZone(TDocView& view, int32_t page, TPageZone zone);

// Starts editing the container on the page (switching to Print Layout when needed): the
// caret goes to its start, the view shows it and the rulers follow.
void EditHeaderFooter(TDocForm& form, TField& container, int32_t page);
// Back to the body, the caret where it stood on entry. False when nothing was edited.
bool LeaveHeaderFooterEditing(TDocForm& form);
// After a step, its undo or its redo: when the edited header or footer left the document
// (the undo of the step that made it) or the caret now stands outside it, the editing ends and
// the caret stays where the step put it. False when the editing goes on (or there was none).
bool EndHeaderFooterEditingLeftBehind(TDocForm& form);
// Gives the first section every header and footer container it lacks, as one undoable step
// (the pages show them at once); false when it had all six.
bool CreateMissingHeadersFooters(TDocForm& form);
// The double click of the window: true when it entered, switched or left header/footer
// editing, so it selects nothing.
bool HeaderFooterDoubleClick(TDocForm& form, TPoint window);
// The "Header & Footer" command: leaves the edited one, else gives the first section the
// headers and footers it lacks (one undoable step) and edits the header of the caret's page.
void ToggleHeaderFooterEditing(TDocForm& form);

// Whether the edited header or footer is the previous section's, shown by the page's
// section ("Same as previous" checked).
bool EditedHeaderFooterIsLinked(TDocForm& form);
// The section of the page whose header or footer is edited; nullptr when none is.
TSection* EditedPageSection(TDocForm& form);
// Whether the page being edited belongs to a section after the first.
bool EditedPageHasPreviousSection(TDocForm& form);
// "Same as previous": links the edited header or footer to the previous section's (asking
// first, as its own text goes) or gives the section a copy of its own, as one undoable step;
// editing goes on in the one the page then shows.
void ToggleSameAsPrevious(TDocForm& form);

}  // namespace qlx
