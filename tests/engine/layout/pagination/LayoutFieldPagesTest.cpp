/*
 * Checks what page and page-count fields in headers and footers show, and what the page list
 * answers about positions, spans and sections. The fixture builds one-paragraph slots whose fields
 * start with a placeholder result, and reads their text back from the model rather than from drawn
 * boxes. A field context is made on the document first, pagination then fills the page list, and
 * only after that are fields read or the context's pages queried.
 */
#include "engine/layout/pagination/LayoutFieldPages.h"

#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/model/fields/Field.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/sections/Section.h"
#include "platform/Unicode.h"
#include "tests/engine/layout/LayoutTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace qlx::test {
namespace {

// Pages hold five lines of body text (see PageLayoutTest::SetUp).

class HeaderFieldsTest : public PageLayoutTest {
 protected:
  // A header/footer paragraph "<prefix><PAGE>/<NUMPAGES>" with stale results, in the slot.
  TField& AddNumberedHeader(THeaderFooterSlot slot, StringView prefix) {
    auto par = Doc->CreatePar();
    par->Format = DefaultParFormat();
    par->AppendText(prefix);
    AppendField(*par, 33, u"PAGE");
    par->AppendText(u"/");
    AppendField(*par, 26, u"NUMPAGES");
    par->AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
    // The container's range below ends at the paragraph's Length, so the length is recounted once
    // the mark, the last piece, is in.
    par->RecountLength();
    TPar& added = Doc->AppendParagraph(TStory::HeadersFooters, std::move(par));
    const int32_t p = added.GetIndex();
    auto container = std::make_unique<TField>();
    container->Kind = TRangeKind::HeaderFooter;
    container->Range = {{p, 0}, {p, added.Length}};
    const TObjHandle h = Doc->AddRangeObject(std::move(container));
    // The section keeps only the handle. The document took over the container, so the returned
    // reference is to an object the document holds.
    FirstSection().Slot(slot) = h;
    return *Doc->RangeObjectOf(h);
  }
  void AppendField(TPar& par, uint8_t type, StringView code) {
    auto field = NewFieldOfType(type);
    field->Code = String(code);
    const TObjHandle h = Doc->AddRangeObject(std::move(field));
    // Both tags carry the field's handle and enclose the placeholder, so the text between them is
    // the field's result.
    par.AppendTag(TTagKind::RangeBegin, h);
    par.AppendText(u"?");
    par.AppendTag(TTagKind::RangeEnd, h);
  }
  std::string Text(const TField& container) {
    TDocRange range = container.Range;
    // The range is a copy: dropping its last character keeps the paragraph mark out of the
    // compared text and leaves the container's own range as it was.
    range.End.Offset = Doc->Paragraph(range.End.Par).Length - 1;
    return platform::Utf16ToUtf8(CurrentFieldText(*Doc, range));
  }
};

TEST_F(HeaderFieldsTest, PageAndPageCountFieldsShowEachPagesNumbers) {
  TPageFormat& pf = FirstSection().PageFormat;
  pf.DifferentFirstPage = 1;
  pf.FacingPages = 1;
  // Fourteen lines at five to a page give pages of 5, 5 and 4 lines, so the first-page, even and
  // odd slots are each shown by exactly one page.
  AddParagraph(14);
  TField& first = AddNumberedHeader(THeaderFooterSlot::FirstHeader, u"F");
  TField& odd = AddNumberedHeader(THeaderFooterSlot::Header, u"O");
  TField& even = AddNumberedHeader(THeaderFooterSlot::EvenFooter, u"E");
  TLayoutFieldContext fields(*Doc);
  Paginate();
  TDocLayout& layout = DocLayout(*Doc);
  ASSERT_EQ(layout.PageCount(), 3);
  EXPECT_EQ(Text(first), "F1/0") << "the page count is known once pagination is complete";

  // The update after pagination counts the pages and lays every page out again.
  Doc->SetModeFlag(FieldMode::NeedsFieldUpdate, true);
  ASSERT_EQ(AutoUpdateFields(*Doc, true, fields.Context), TAutoUpdateOutcome::Updated);
  ASSERT_EQ(layout.PageCount(), 3);
  // Each slot was last prepared for the last page that shows it.
  EXPECT_EQ(Text(first), "F1/3");
  EXPECT_EQ(Text(even), "E2/3");
  EXPECT_EQ(Text(odd), "O3/3");

  // The painter prepares each page's header and footer again before drawing them; a page
  // without its slot filled has none.
  const char* expected[][2] = {{"F1/3", ""}, {"", "E2/3"}, {"O3/3", ""}};
  for (int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    TPage& page = *layout.Page(i);
    for (int k = 0; k < 2; ++k) {
      TField* field = k == 0 ? page.HeaderField : page.FooterField;
      if (!field) {
        EXPECT_STREQ(expected[i][k], "");
        continue;
      }
      TDocRange range = field->Range;
      PrepareHeaderFooterForPage(layout, range, i);
      EXPECT_EQ(range.End.Offset, Doc->Paragraph(range.End.Par).Length);
      EXPECT_EQ(Text(*field), expected[i][k]);
    }
  }
}

TEST_F(HeaderFieldsTest, PageInfoAnswersFromThePageList) {
  // The first page takes the four lines of a and one line of b; b's other two lines go to the
  // second. The queries count pages from 0.
  const int32_t a = AddParagraph(4);
  const int32_t b = AddParagraph(3);
  TLayoutFieldContext fields(*Doc);
  Paginate();
  IFieldPageInfo& info = *fields.Context.Pages;
  ASSERT_EQ(info.PageCount(), 2);
  EXPECT_TRUE(info.IsPaginationComplete());
  EXPECT_EQ(info.PageOfPos({a, 0}), 0);
  EXPECT_EQ(info.PageOfPos({b, 0}), 0);
  EXPECT_EQ(info.PageOfPos({b, Doc->Paragraph(b).Length - 1}), 1) << "the paragraph's last line is on the second page";
  // Four lines of 240 stand above b's first line, so its top is 720 + 960 = 1680.
  EXPECT_EQ(info.LineTopOfPos({b, 0}), 720 + 4 * 240);
  int32_t first = 0, last = 0;
  ASSERT_TRUE(info.PageParagraphSpan(1, first, last));
  EXPECT_EQ(first, b);
  EXPECT_EQ(last, b);
  ASSERT_TRUE(info.SectionPageRange(*Doc, FirstSection(), first, last));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 1);
  EXPECT_EQ(info.SectionOfPage(*Doc, 0), &FirstSection());
  // A paragraph index past the end gives -1, not the last page.
  EXPECT_EQ(info.PageOfPos({Doc->ParagraphCount() + 5, 0}), -1);
}

}  // namespace
}  // namespace qlx::test
