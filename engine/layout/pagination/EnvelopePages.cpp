/*
 * Finds envelope pages by the paragraphs of their placed lines; a single line in an envelope style
 * is enough to make a page count.
 */
#include "engine/layout/pagination/EnvelopePages.h"

#include "engine/layout/lines/Line.h"
#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/model/document/Doc.h"
#include "engine/operations/formatting/EnvelopeOperations.h"

namespace qlx {

bool PageHoldsEnvelopeLine(TDoc& doc, const TPage& page) {
  for (const TLine* line : page.CollectLines())
    if (line != nullptr && line->Par != nullptr && IsEnvelopeStyleParagraph(doc, *line->Par)) return true;
  return false;
}

int32_t CountTrailingEnvelopePages(TDoc& doc) {
  // Must come first: the count starts from the last page, which is known only once pagination has
  // run.
  PaginateToEnd(doc);
  const TDocLayout& layout = DocLayout(doc);
  int32_t count = 0;
  // With 4 pages of which 0, 2 and 3 hold envelope lines, page 1 ends the walk and the result is
  // 2.
  for (int32_t page = layout.PageCount() - 1; page >= 1; --page) {
    const TPage* p = layout.Page(page);
    if (p == nullptr || !PageHoldsEnvelopeLine(doc, *p)) break;
    ++count;
  }
  return count;
}

}  // namespace qlx
