// What fields learn from the layout: the page list behind IFieldPageInfo (pages, the page of
// a position, a page's section and paragraphs) and the preparation of a header or footer for
// one page, so that its PAGE, NUMPAGES, SECTION and SECTIONPAGES fields show that page's
// values before the header or footer is laid out or painted for it.
#pragma once

#include "engine/model/document/DocPos.h"
#include "engine/operations/objects/FieldEvaluation.h"

#include <cstdint>

namespace qlx {

class TDoc;
class TDocLayout;

// The document's page list as field evaluation reads it; pagination runs on demand.
class TLayoutPageInfo final : public IFieldPageInfo {
 public:
  explicit TLayoutPageInfo(TDoc& doc) : Doc(doc) {}
  bool IsPaginationComplete() const override;
  void PaginateToEnd() override;
  void RepaginateAll() override;
  int32_t PageCount() const override;
  int32_t PageOfPos(const TDocPos& pos) const override;
  int32_t LineTopOfPos(const TDocPos& pos) const override;
  TSection* SectionOfPage(TDoc& doc, int32_t page) const override;
  bool SectionPageRange(TDoc& doc, const TSection& section, int32_t& first, int32_t& last) const override;
  bool PageParagraphSpan(int32_t page, int32_t& firstPar, int32_t& lastPar) const override;

 private:
  TDoc& Doc;
};

// The field context of one document over its layout. The document's view owns it for the
// document's life; while it lives, the layout prepares headers and footers with it.
class TLayoutFieldContext {
 public:
  explicit TLayoutFieldContext(TDoc& doc);
  ~TLayoutFieldContext();
  TLayoutFieldContext(const TLayoutFieldContext&) = delete;
  TLayoutFieldContext& operator=(const TLayoutFieldContext&) = delete;

  TFieldContext Context;

 private:
  TDoc& Doc;
  TLayoutPageInfo Pages;
};

// Set while a header or footer range is prepared for a page.
inline constexpr uint8_t kPreparingHeaderFooterMode = 33;

// Before a header or footer range is laid out for a page (pagination, the page painter):
// its fields take that page's number and section. The range's end moves to the end of its
// last paragraph. Without a field context installed, fields keep their results.
void PrepareHeaderFooterForPage(TDocLayout& layout, TDocRange& range, int32_t pageIndex);

}  // namespace qlx
