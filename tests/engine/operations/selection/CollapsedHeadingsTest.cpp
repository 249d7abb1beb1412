/*
 * Checks which paragraphs collapsed headings hide, which headings can be collapsed at all, and how
 * expanding and toggling change that. A list of short codes becomes a document through
 * MakeOutlineDoc, and the tests then address its paragraphs by index, so a table code counts as
 * two. Ranges of hidden paragraphs are pairs of first and last index, both included.
 */
#include "engine/operations/selection/CollapsedHeadings.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/operations/undo/Operation.h"
#include "tests/engine/operations/TableTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace qlx {
namespace {

// One paragraph per code: "h<level>" a heading of outline level 0-8 ("H" collapsed),
// "b" body text, "t" a one-cell table row (cell paragraph and row end), "T" the same with a
// heading level on the cell paragraph.
std::unique_ptr<TDoc> MakeOutlineDoc(const std::vector<std::string>& codes) {
  std::vector<test::TRowSpec> none;
  auto doc = NewDoc();
  bool first = true;
  // Appends one paragraph. A new document already holds paragraph 0, so the first call fills that
  // one and later calls create their own.
  auto add = [&](int32_t level, bool collapsed, int32_t table, TTagKind end, int32_t value) {
    std::unique_ptr<TPar> fresh;
    TPar* par = first ? &doc->Paragraph(0) : (fresh = doc->CreatePar()).get();
    first = false;
    par->Format = DefaultParFormat();
    SetParFormatField(par->Format, TParProp::OutlineLevel, level);
    SetParFormatField(par->Format, TParProp::Collapsed, collapsed ? 1 : 0);
    SetParFormatField(par->Format, TParProp::TableLevel, table);
    par->AppendText(u"x");
    par->AppendTag(end, value);
    par->RecountLength();
    if (fresh) doc->AppendParagraph(TStory::Main, std::move(fresh));
  };
  for (const std::string& s : codes) {
    // Level 9 marks a paragraph as body text, one past the heading levels 0 to 8.
    if (s == "b") add(9, false, 0, TTagKind::Special, SpecialChar::ParagraphMark);
    else if (s[0] == 'h' || s[0] == 'H') add(s[1] - '0', s[0] == 'H', 0, TTagKind::Special, SpecialChar::ParagraphMark);
    else {
      // A "T" cell has the level of "h0" but sits in a table, which shows that such a cell does
      // not end the range hidden by a heading above.
      add(s == "T" ? 0 : 9, false, 1, TTagKind::CellEnd, 0);
      auto row = std::make_unique<TTableRow>();
      row->Format = TemplateRowFormat(1);
      row->Format.Cell(0).Right = 1000;
      // The row is moved into the document first, because the row-end tag below refers to it by
      // the returned handle.
      const TObjHandle h = doc->AddTableRow(std::move(row));
      std::unique_ptr<TPar> end = doc->CreatePar();
      end->Format = DefaultTableParFormat();
      end->AppendTag(TTagKind::RowEnd, h);
      end->RecountLength();
      doc->AppendParagraph(TStory::Main, std::move(end));
    }
  }
  doc->SetModeFlag(DocMode::HasCollapsedHeadings, true);
  SetDocumentHasWindow(*doc, true);
  return doc;
}

class CollapsedHeadingsTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals(0x0409);
    // The option is global state and one test sets it to 2, so it is put back both before and
    // after a test.
    CollapsibleHeadingsOption() = 0;
  }
  void TearDown() override { CollapsibleHeadingsOption() = 0; }
};

TEST_F(CollapsedHeadingsTest, HiddenRangesFollowTheOutline) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Codes;
    std::vector<std::pair<int32_t, int32_t>> Expected;
  };
  // In the first case paragraph 0 hides 1 to 3 and stops at the heading of its own level in 4. In
  // the table case the two tables fill 1 to 4, so the body text is 5 and the next heading is 6.
  const std::vector<TCase> cases = {
      {"a heading 1 hides down to the next heading 1, a collapsed heading 2 inside adds nothing",
       {"H0", "b", "H1", "b", "h0", "b"}, {{1, 3}}},
      {"a collapsed heading followed by one of its level hides nothing", {"H1", "h1", "b"}, {}},
      {"a table is hidden whole, even a cell with a heading level", {"H0", "T", "t", "b", "h0"}, {{1, 5}}},
      {"two collapsed headings side by side", {"H0", "b", "H0", "b", "b"}, {{1, 1}, {3, 4}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = MakeOutlineDoc(c.Codes);
    EXPECT_EQ(CollapsedRanges(*doc), c.Expected);
    for (const auto& [first, last] : c.Expected) {
      EXPECT_TRUE(IsParagraphHidden(*doc, first));
      // Even the last hidden paragraph maps to the heading just before the range, not to its
      // nearest neighbour.
      EXPECT_EQ(VisibleParagraphFor(*doc, last), first - 1);
      const TDocPos shown = VisiblePosFor(*doc, TDocPos{last, 0});
      EXPECT_EQ(shown.Par, first - 1);
      // The replacement position is the heading's very end, behind its paragraph mark, whatever
      // the offset in the hidden paragraph was.
      EXPECT_EQ(shown.Offset, doc->Paragraph(first - 1).Length);
    }
    EXPECT_FALSE(IsParagraphHidden(*doc, 0));
  }
}

TEST_F(CollapsedHeadingsTest, OnlyHeadingsWithSomethingBelowOfferTheControl) {
  // The table takes paragraphs 5 and 6, which makes the last heading number 7. Paragraph 2 is
  // refused because a heading of equal level follows directly.
  auto doc = MakeOutlineDoc({"h0", "b", "h1", "h1", "h0", "t", "h0"});
  // 0 over body text, 3 over nothing of a lower rank, 4 over a table, 7 the last paragraph.
  const std::vector<std::pair<int32_t, bool>> expected = {{0, true}, {1, false}, {2, false}, {3, false},
                                                          {4, true}, {7, false}};
  for (const auto& [par, collapsible] : expected) EXPECT_EQ(IsCollapsibleHeading(*doc, par), collapsible) << par;
  CollapsibleHeadingsOption() = 2;
  EXPECT_FALSE(IsCollapsibleHeading(*doc, 0));
}

TEST_F(CollapsedHeadingsTest, ExpandingOpensEveryHeadingThatHidesTheFragment) {
  auto doc = MakeOutlineDoc({"H0", "b", "H1", "b", "h0"});
  EXPECT_EQ(CollapsedRanges(*doc), (std::vector<std::pair<int32_t, int32_t>>{{1, 3}}));
  TCompoundFragment fragment;
  // Paragraph 3 is hidden twice, by the headings in 0 and 2, so opening just one of them would
  // leave it hidden.
  fragment.SetSingleRange(3, 0, 3, 1);
  EXPECT_TRUE(ExpandCollapsedHeadingsIn(*doc, fragment));
  EXPECT_TRUE(CollapsedRanges(*doc).empty());
  EXPECT_EQ(GetParFormatField(doc->Paragraph(0).Format, TParProp::Collapsed), 0);
  EXPECT_EQ(GetParFormatField(doc->Paragraph(2).Format, TParProp::Collapsed), 0);
  // With nothing left to open the second call reports false.
  EXPECT_FALSE(ExpandCollapsedHeadingsIn(*doc, fragment));
  // Toggling records nothing: collapsing is view state.
  EXPECT_TRUE(ToggleCollapsedHeading(*doc, 0));
  // Heading 2 stays open from the step before, yet the range is again 1 to 3, since heading 0
  // alone covers all of it.
  EXPECT_EQ(CollapsedRanges(*doc), (std::vector<std::pair<int32_t, int32_t>>{{1, 3}}));
  EXPECT_TRUE(History(*doc).List.empty());
  EXPECT_TRUE(ToggleCollapsedHeading(*doc, 0));
  EXPECT_TRUE(CollapsedRanges(*doc).empty());
}

}  // namespace
}  // namespace qlx
