/*
 * Answers field evaluation's questions about pages by reading the placed lines of the document's
 * layout, and refreshes header and footer fields for one page. A position is resolved to its line,
 * the line's box leads to the root page, and the page gives the index or section. Queries read the
 * layout as it stands; pagination runs only through PaginateToEnd and RepaginateAll. The field
 * context registers itself in the layout, where PrepareHeaderFooterForPage finds it.
 */
#include "engine/layout/pagination/LayoutFieldPages.h"

#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/sections/Section.h"

#include <algorithm>
#include <limits>

namespace qlx {

namespace {

const TLine* LineAt(TDoc& doc, const TDocPos& pos) {
  if (pos.Par < 0 || pos.Par >= doc.ParagraphCount()) return nullptr;
  const TPar& par = doc.Paragraph(pos.Par);
  if (par.Lines.empty()) return nullptr;
  for (const TLine* line : par.Lines)
    if (pos.Offset < line->Start + line->Count) return line;
  return par.Lines.back();
}

// Only body text says which page a position is on: headers and footers are laid out anew
// for every page and keep no lines.
const TPage* PageOfLine(const TLine& line) {
  if (!line.Box || line.Box->Area == BoxArea::HeaderFooter) return nullptr;
  return static_cast<const TPage*>(line.Box->Root ? line.Box->Root : line.Box);
}

}  // namespace

bool TLayoutPageInfo::IsPaginationComplete() const { return DocLayout(Doc).Complete; }

// The qualifier reaches the free function; the bare name would find this member, which takes no
// argument.
void TLayoutPageInfo::PaginateToEnd() { qlx::PaginateToEnd(Doc); }

void TLayoutPageInfo::RepaginateAll() { Paginate(Doc, 0, std::numeric_limits<int32_t>::max()); }

int32_t TLayoutPageInfo::PageCount() const { return DocLayout(Doc).PageCount(); }

// Gives -1 when the position has no line placed in a page's body or notes.
int32_t TLayoutPageInfo::PageOfPos(const TDocPos& pos) const {
  const TLine* line = LineAt(Doc, pos);
  const TPage* page = line ? PageOfLine(*line) : nullptr;
  return page ? page->PageIndex : -1;
}

int32_t TLayoutPageInfo::LineTopOfPos(const TDocPos& pos) const {
  const TLine* line = LineAt(Doc, pos);
  if (!line || !PageOfLine(*line)) return 0;
  // Line tops are relative to their box, so the box's offset from the page is added.
  return line->Box->OffsetToAncestor(nullptr).Y + line->Top;
}

TSection* TLayoutPageInfo::SectionOfPage(TDoc& doc, int32_t page) const {
  const TDocLayout& layout = DocLayout(doc);
  if (page < 0 || page >= layout.PageCount()) return nullptr;
  TPage* p = layout.Page(page);
  return p->Section ? p->Section : p->GetSection();
}

// With no matching page the result is false, first is -1 and last keeps the caller's value. A
// section of paragraphs 4 to 9 counts a page showing 2 to 4, since the spans share paragraph 4.
bool TLayoutPageInfo::SectionPageRange(TDoc& doc, const TSection& section, int32_t& first, int32_t& last) const {
  first = -1;
  const int32_t count = DocLayout(doc).PageCount();
  for (int32_t page = 0; page < count; ++page) {
    int32_t a = 0, b = 0;
    // A page belongs to every section whose text it shows, and a page of no text to its own.
    const bool shows = PageParagraphSpan(page, a, b) ? !(b < section.FirstPar || a > section.LastPar)
                                                     : SectionOfPage(doc, page) == &section;
    if (!shows) continue;
    if (first < 0) first = page;
    last = page;
  }
  return first >= 0;
}

bool TLayoutPageInfo::PageParagraphSpan(int32_t page, int32_t& firstPar, int32_t& lastPar) const {
  const TDocLayout& layout = DocLayout(Doc);
  if (page < 0 || page >= layout.PageCount()) return false;
  const TPage& p = *layout.Page(page);
  const TLine* a = p.FindFirstLine({BoxArea::Body});
  const TLine* b = p.FindLastLine({BoxArea::Body});
  // Both outputs stay untouched on failure, which sends SectionPageRange to the page's own
  // section.
  if (!a || !b || !a->Par || !b->Par) return false;
  firstPar = a->Par->GetIndex();
  lastPar = b->Par->GetIndex();
  return true;
}

TLayoutFieldContext::TLayoutFieldContext(TDoc& doc) : Doc(doc), Pages(doc) {
  Context.Pages = &Pages;
  DocLayout(doc).FieldContext = &Context;
}

TLayoutFieldContext::~TLayoutFieldContext() {
  // Only its own registration is removed, so a context installed later stays. Doc.Layout is tested
  // directly because the layout may already be gone.
  if (Doc.Layout && Doc.Layout->FieldContext == &Context) Doc.Layout->FieldContext = nullptr;
}

void PrepareHeaderFooterForPage(TDocLayout& layout, TDocRange& range, int32_t pageIndex) {
  TDoc& doc = layout.Doc;
  if (layout.FieldContext && range.Start.Par >= 0 && range.End.Par < doc.ParagraphCount() && range.Start.Par <= range.End.Par) {
    doc.PushModeFlagOn(kPreparingHeaderFooterMode);
    // Fields are updated over a copy reaching the end of the last paragraph, while the caller's
    // range gets its new end only afterwards.
    TDocRange whole = range;
    whole.End.Offset = doc.Paragraph(whole.End.Par).Length;
    UpdateHeaderFooterFieldsForPage(doc, whole, pageIndex, *layout.FieldContext);
    doc.PopModeFlag();
  }
  // A result of another length changes the paragraph's length.
  if (range.End.Par >= 0 && range.End.Par < doc.ParagraphCount()) range.End.Offset = doc.Paragraph(range.End.Par).Length;
}

}  // namespace qlx
