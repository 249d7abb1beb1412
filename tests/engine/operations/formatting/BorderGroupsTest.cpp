/*
 * Checks which neighbouring paragraphs are drawn as one bordered box or one shaded block, and when
 * two paragraphs count as being in the same list. The documents are built by writing format fields
 * directly, then one paragraph is queried and the first and last index of its group, both
 * inclusive, are compared. Borders are held in a format as the number of an interned set, so the
 * helper that builds a box hands back that number. Sections, table cells and single headers each
 * get a test in which all borders are equal, so that only the container can end the group.
 */
#include "engine/operations/formatting/BorderGroups.h"

#include "engine/model/formats/BorderSets.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/fields/Field.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/operations/objects/RangeObjects.h"
#include "tests/engine/operations/OperationTestSupport.h"
#include "tests/engine/operations/TableTestSupport.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

class BorderGroupsTest : public testing::Test {
 protected:
  void SetUp() override { InitEngineGlobals(0x0409); }
};

// Interns a set with the same single line on all four sides and returns its number, the form in
// which TParProp::Borders stores it. Widths 10 and 30 have to give different numbers for the
// "different border sets" case to mean anything.
int32_t BoxBorders(int32_t width) {
  TBorderSet set;
  InitBorderSet(set);
  for (TBorderSide s : {TBorderSide::Left, TBorderSide::Top, TBorderSide::Right, TBorderSide::Bottom}) {
    set[s].Style = kBorderStyleSingle;
    set[s].Width = width;
  }
  return InternBorderSet(set);
}

// The case tables fill this by position, so the field order matters: {box, 0, 0, -16777216, 4}
// reaches Right only by spelling out the fields before it. A field inserted further up would
// silently shift those values.
struct TParSpec {
  int32_t Borders = 0;
  int32_t Left = 0;
  int32_t First = 0;
  int32_t Shading = -16777216;  // 0xFF000000: none
  int32_t Right = 0;
};

std::unique_ptr<TDoc> DocOf(const std::vector<TParSpec>& pars) {
  auto doc = NewDoc();
  for (std::size_t i = 0; i < pars.size(); ++i) {
    TPar* p;
    std::unique_ptr<TPar> owned;
    // A new document already has paragraph 0, so the first spec is written into it and only the
    // later ones are created and appended. That keeps paragraph i matched to pars[i].
    if (i == 0) {
      p = &doc->Paragraph(0);
    } else {
      owned = doc->CreatePar();
      p = owned.get();
    }
    p->Format = DefaultParFormat();
    SetParFormatField(p->Format, TParProp::Borders, pars[i].Borders);
    SetParFormatField(p->Format, TParProp::LeftIndent, pars[i].Left);
    SetParFormatField(p->Format, TParProp::RightIndent, pars[i].Right);
    SetParFormatField(p->Format, TParProp::FirstIndent, pars[i].First);
    SetParFormatField(p->Format, TParProp::Shading, pars[i].Shading);
    p->AppendText(u"x");
    p->AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
    p->RecountLength();
    if (owned) doc->AppendParagraph(TStory::Main, std::move(owned));
  }
  // Paragraphs were added behind the section's back, so its bounds are marked for working out
  // again before a group query relies on them.
  doc->MarkSectionBoundsStale();
  return doc;
}

TEST_F(BorderGroupsTest, NeighboursWithEqualBordersAndIndentsFormOneBox) {
  const int32_t box = BoxBorders(10);
  const int32_t other = BoxBorders(30);
  const int32_t shaded = 0x00C0C0C0;
  struct TCase {
    const char* Name;
    std::vector<TParSpec> Pars;
    int32_t Query;
    TParGroup Border;
    TParGroup Shading;
  };
  // The indent rows pin the tolerance: 2 twips apart still joins, 4 twips apart splits. Hanging
  // indents follow the same rule (-100 with -98 joins, -100 with -96 does not), while 0 and 500
  // agree although they are far apart. A paragraph without shading is its own shading group, hence
  // {1, 1} for query 1 in the first row.
  const std::vector<TCase> cases = {
      {"equal borders", {{box}, {box}, {box}}, 1, {0, 2}, {1, 1}},
      {"left indents 2 twips apart", {{box, 0}, {box, 2}, {box, 0}}, 0, {0, 2}, {0, 0}},
      {"left indents 4 twips apart", {{box, 0}, {box, 4}, {box, 0}}, 0, {0, 0}, {0, 0}},
      {"right indents 4 twips apart", {{box, 0, 0, -16777216, 0}, {box, 0, 0, -16777216, 4}}, 0, {0, 0}, {0, 0}},
      {"hanging indents 4 twips apart", {{box, 0, -100}, {box, 0, -96}}, 0, {0, 0}, {0, 0}},
      {"hanging indents 2 twips apart", {{box, 0, -100}, {box, 0, -98}}, 0, {0, 1}, {0, 0}},
      {"first-line indents both positive always agree", {{box, 0, 0}, {box, 0, 500}}, 0, {0, 1}, {0, 0}},
      {"different border sets", {{box}, {other}, {box}}, 0, {0, 0}, {0, 0}},
      {"unbordered paragraphs group too", {{0}, {0}}, 0, {0, 1}, {0, 0}},
      // Shading values are not compared; a neighbour without shading ends the shading group.
      {"shaded run", {{box, 0, 0, shaded}, {box, 0, 0, 0x00FF0000}, {box}}, 0, {0, 2}, {0, 1}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = DocOf(c.Pars);
    const TParGroup b = BorderGroupOfParagraph(*doc, c.Query);
    EXPECT_EQ(b.First, c.Border.First);
    EXPECT_EQ(b.Last, c.Border.Last);
    const TParGroup s = ShadingGroupOfParagraph(*doc, c.Query);
    EXPECT_EQ(s.First, c.Shading.First);
    EXPECT_EQ(s.Last, c.Shading.Last);
  }
}

TEST_F(BorderGroupsTest, GroupsStayInTheirSectionAndTheirCell) {
  const int32_t box = BoxBorders(10);
  // "Hello world¶", "Second…<section break>", "Third¶": the break ends the first section.
  test::TEditFixtureDoc f = test::MakeEditFixtureDoc();
  // All three paragraphs get equal borders, so nothing but the section break can separate
  // paragraph 1 from paragraph 2.
  for (int32_t p = 0; p < 3; ++p) SetParFormatField(f.Doc->Paragraph(p).Format, TParProp::Borders, box);
  EXPECT_EQ(BorderGroupOfParagraph(*f.Doc, 0).Last, 1);
  EXPECT_EQ(BorderGroupOfParagraph(*f.Doc, 2).First, 2);

  // 0 before; 1 x, 2 y (one cell); 3 z; 4 row end; 5 after: all with the same borders.
  auto doc = test::MakeTableDoc({{0, {1000, 2000}, {"x/y", "z"}}});
  for (int32_t p = 0; p < doc->ParagraphCount(); ++p)
    SetParFormatField(doc->Paragraph(p).Format, TParProp::Borders, box);
  // The query starts at the cell's second paragraph, so the group has to grow backwards to 1 and
  // stop before 3, which is in the next cell.
  const TParGroup cell = BorderGroupOfParagraph(*doc, 2);
  EXPECT_EQ(cell.First, 1);
  EXPECT_EQ(cell.Last, 2);
  EXPECT_EQ(BorderGroupOfParagraph(*doc, 0).Last, 0);
}

TEST_F(BorderGroupsTest, AHeaderOrFooterIsAContainerOfItsOwn) {
  const int32_t box = BoxBorders(10);
  auto doc = DocOf({{box}});
  // Story 3 holds two headers of two paragraphs each, all with the same borders.
  const int32_t first = doc->ParagraphCount();
  for (int k = 0; k < 4; ++k) {
    auto p = doc->CreatePar();
    p->Format = DefaultParFormat();
    SetParFormatField(p->Format, TParProp::Borders, box);
    p->AppendText(u"h");
    p->AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
    p->RecountLength();
    doc->AppendParagraph(TStory::HeadersFooters, std::move(p));
  }
  for (int k = 0; k < 2; ++k) {
    // Each header covers two paragraphs, from the start of the first to offset 1 of the second,
    // just in front of its mark: first and first + 1, then first + 2 and first + 3.
    const TObjHandle h = doc->AddRangeObject(NewField(TRangeKind::HeaderFooter));
    InsertRangeObject(*doc, h, TDocPos{first + 2 * k, 0}, TDocPos{first + 2 * k + 1, 1});
  }
  struct TCase {
    int32_t Par;
    int32_t First, Last;
  };
  // The two queries are the paragraphs on either side of the border between the headers, where
  // equal borders would otherwise merge all four into one group.
  for (const TCase c : {TCase{first + 1, first, first + 1}, TCase{first + 2, first + 2, first + 3}}) {
    SCOPED_TRACE(c.Par);
    const TParGroup g = BorderGroupOfParagraph(*doc, c.Par);
    EXPECT_EQ(g.First, c.First);
    EXPECT_EQ(g.Last, c.Last);
  }
}

TEST_F(BorderGroupsTest, ParagraphsShareAListOnlyWhenBothNameIt) {
  auto doc = DocOf({{}, {}, {}, {}});
  const int32_t lists[] = {5, 5, 6, 0};
  for (int32_t p = 0; p < 4; ++p) SetParFormatField(doc->Paragraph(p).Format, TParProp::List, lists[p]);
  struct TCase {
    int32_t A, B;
    bool Share;
  };
  // List 0 means no list, so paragraph 3 does not even share one with itself. Indexes 9 and -1 lie
  // outside the four paragraphs and have to give false.
  for (const TCase c : {TCase{0, 1, true}, TCase{1, 2, false}, TCase{3, 3, false}, TCase{0, 9, false},
                        TCase{-1, 0, false}}) {
    SCOPED_TRACE(std::to_string(c.A) + "," + std::to_string(c.B));
    EXPECT_EQ(ParagraphsShareList(*doc, c.A, c.B), c.Share);
  }
}

}  // namespace
}  // namespace qlx
