// Pagination: turns the document's main text into its page list. Each page gets its
// governing section, its header and footer (first-page and odd/even variants), one band per
// run of a section with that section's columns (balanced at a continuous section break),
// and note areas for the footnotes it references and the endnotes at the end. Pagination is
// incremental: it keeps the pages before the start page and stops once the page asked for
// exists.
#pragma once

#include <cstdint>
#include <memory>

namespace qlx {

class TBox;
class TDoc;
class TDocLayout;
class TLine;
class TPage;

// Drops the pages from `from` on (clamped to the page count) and lays out pages until the
// page count exceeds `to` or the text and notes end. Loops stop at the end of the document,
// when pages stop making progress (content that can never be placed), and after a bounded
// number of shape-wrap rounds per page.
void Paginate(TDoc& doc, int32_t from, int32_t to);
void PaginateToEnd(TDoc& doc);

// The last line of body text placed so far, on the pages from the last back.
TLine* FindLastBodyLine(const TDocLayout& layout);
// The main text is placed to its end.
bool IsMainTextPlaced(const TDocLayout& layout);

// Band layout steps, exposed for the page-level loop and tests. Results: 0 the band ended at
// a continuous section break and the next section continues on this page, 1 the page is
// complete, 2 a floating shape was placed and the page must be laid out again.
int32_t FillPageBand(TDocLayout& layout, TPage& page);
void LayoutPageHeaderFooter(TDocLayout& layout, TPage& page);

// Lays the header or footer being edited out into its box on the page it is edited on, where
// its lines stay (no other box is made); false when that page does not show it.
bool PlaceEditedHeaderFooter(TDocLayout& layout);

// While pages are laid out or painted, the header or footer being edited keeps the lines it
// stands with on its page: its paragraphs' layout is set aside here and put back when the
// guard goes. Nothing happens while none is edited.
class TEditedHeaderFooterGuard {
 public:
  explicit TEditedHeaderFooterGuard(TDocLayout& layout);
  ~TEditedHeaderFooterGuard();
  TEditedHeaderFooterGuard(const TEditedHeaderFooterGuard&) = delete;
  TEditedHeaderFooterGuard& operator=(const TEditedHeaderFooterGuard&) = delete;

 private:
  struct TSaved;
  TDocLayout& Layout;
  std::unique_ptr<TSaved> Saved;
};

}  // namespace qlx
