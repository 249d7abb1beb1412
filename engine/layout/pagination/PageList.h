// Operations on a document's page list that sit beside pagination: dropping the layout,
// recording the page from which pagination must start again after an edit, the quick
// re-layout of one edited paragraph that keeps every page when its lines keep their heights,
// and the post-actions handler that re-paginates after an editing operation.
#pragma once

#include "engine/layout/view/ViewGeometry.h"
#include "platform/Types.h"

#include <cstdint>

namespace qlx {

class IPostActionsHandler;
class TDoc;
class TPar;
class TPostActions;

// Frees every paragraph's lines and every page.
void FreeLayout(TDoc& doc);
// Frees every paragraph's lines, so that all are laid out anew.
void ClearParagraphLayouts(TDoc& doc);

// Printing writes each page out as soon as it is laid out, so a long document is never held
// laid out whole: the pages before `end` give back their boxes and the lines of the paragraphs
// placed wholly on them, and stay in the list as empty frames (index, section, note numbers)
// that pagination goes on from. Only painting reads a page, so nothing but FreeLayout may
// follow once the job has painted what it printed.
void ReleasePageContents(TDoc& doc, int32_t end);
// The first page the next page's pagination may still read: the page of the last body line
// placed, or an earlier one where a table continued from there begins (a continued part
// takes its header rows from the table's first part).
int32_t FirstPageReadByNextPage(TDoc& doc);

// Whether the paragraph has a line placed on a page.
bool IsPaginated(const TPar& par);
// The index of the page holding the paragraph's first placed line; -1 when none.
int32_t PageOfParagraph(TDoc& doc, int32_t par);

// The page pagination must restart from after the paragraph changed (one page before the
// page holding the start of its keep chain, and earlier while that page continues notes);
// -1 when the paragraph is not placed.
int32_t RestartPageFor(TDoc& doc, int32_t par);
// Records that page in the post-actions (the earliest one wins) and clears their changed
// range. Nothing happens when the paragraph is not placed.
void MarkRelayoutFromPage(TDoc& doc, TPostActions& actions, int32_t par);

// Paginates on until the paragraph is placed (or the document ends); true when it is.
bool EnsureParagraphPaginated(TDoc& doc, int32_t par);

// After an edit inside the paragraph: when its line count and line heights stay the same,
// the new lines take the old lines' places and only the paragraph needs repainting (true);
// otherwise the restart page stands and its lines are freed for pagination (false). An
// edit of the text alone from offset editedFrom on (above 0: nothing before it changed, nor
// any object the text shows) keeps the lines the edit left as they were; at 0 every line is
// built again.
bool RelayoutParagraph(TDoc& doc, int32_t par, int32_t editedFrom = 0);

// --- pages in the view (pixel coordinates of the arrangement) ---
// The first page of the row holding the scroll position (one less when the title page
// stands alone in the two-pages zoom), never below 0; 0 when no row qualifies.
int32_t GetFirstVisiblePage(const TPageArrangement& arrangement, int32_t scrollY);
// The last page of the last row that reaches into the window.
int32_t GetLastVisiblePage(const TPageArrangement& arrangement, int32_t scrollY, int32_t clientHeight);
// The visible page whose top and bottom are nearest to the window's; one that lies wholly in
// the window wins at once.
int32_t GetCurrentPage(const TPageArrangement& arrangement, int32_t scrollY, int32_t clientHeight);
// A laid-out page's rectangle, or the reserved slot of a page not laid out yet (the last
// slot for indexes beyond them); empty for a negative index.
TRect GetPageRect(const TPageArrangement& arrangement, int32_t index);

// The layout's handler of the post-actions: re-paginates from the recorded restart page to
// five pages past the last visible one.
IPostActionsHandler& LayoutPostActionsHandler();

}  // namespace qlx
