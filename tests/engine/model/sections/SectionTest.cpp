/*
 * Tests a section's settings and the functions that work on a document's ordered list of sections.
 * The first half covers single sections: defaults, copying, page ranges, merging of column
 * settings and the choice of a header or footer slot. The second half builds lists with the
 * Sections helper, which lets AssignSectionBounds fill in index and paragraph bounds, and then
 * passes the resulting lookup to the search, inheritance and range functions. A section's break
 * kind describes the break at its end, so whether a section continues the previous one is read
 * from the previous one. The last test covers which apply scopes are offered and which one is
 * preselected.
 */
#include "engine/model/sections/Section.h"
#include "engine/model/sections/SectionList.h"

#include "engine/model/document/ModelConstants.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qlx {
namespace {

// Construction alone gives zero columns and a page of zero width, so a new section needs
// SetDefaults or Assign before its settings are usable.
TEST(SectionTest, CreateLeavesFieldsZeroAndSetDefaultsFillsThem) {
  TSection s(nullptr);
  EXPECT_EQ(s.Columns.ColumnCount, 0);
  EXPECT_EQ(s.PageFormat.PageWidth, 0);

  s.SetDefaults();
  EXPECT_EQ(s.Columns.BreakKind, SectionBreak::NewPage);
  EXPECT_EQ(s.Columns.ColumnCount, 1);
  EXPECT_EQ(s.Columns.EqualColumns, 1);
  EXPECT_EQ(s.Columns.ColumnSpacing, 720);
  EXPECT_EQ(s.Columns.SeparatorLine, 0);
  EXPECT_EQ(s.Columns.Columns[63].Width, 0);
  EXPECT_TRUE(SectColumnsEqual(s.Columns, DefaultSectColumns()));
  TPageFormat page;
  SetDefaultPageFormat(page);
  EXPECT_FALSE(PageSettingsDiffer(s.PageFormat, page));
  EXPECT_EQ(s.PageFormat.PageWidth, page.PageWidth);
  EXPECT_EQ(s.PageNumberFormat, PageNumberStyle::Decimal);
  EXPECT_EQ(s.PageNumberStart, -1);
  const int32_t footnotes[] = {s.Footnotes.Position, s.Footnotes.NumberFormat, s.Footnotes.Start, s.Footnotes.Restart};
  const int32_t endnotes[] = {s.Endnotes.Position, s.Endnotes.NumberFormat, s.Endnotes.Start, s.Endnotes.Restart};
  // The values stand in the order position, number format, start, restart. Footnotes and endnotes
  // differ by default only in the first two.
  EXPECT_EQ(std::vector<int32_t>(std::begin(footnotes), std::end(footnotes)), (std::vector<int32_t>{1, 0, 1, 0}));
  EXPECT_EQ(std::vector<int32_t>(std::begin(endnotes), std::end(endnotes)), (std::vector<int32_t>{3, 2, 1, 0}));
}

TEST(SectionTest, AssignCopiesSettingsButNotPlace) {
  TSection src(nullptr);
  src.SetDefaults();
  src.Columns.ColumnCount = 64;
  src.Columns.EqualColumns = 0;
  // With 64 columns this is the last one in use, so a copy that stopped short of the end of the
  // array would show up in the comparison.
  src.Columns.Columns[63].Width = 300;
  src.PageFormat.Landscape = 1;
  src.PageNumberFormat = PageNumberStyle::UpperRoman;
  src.PageNumberStart = 5;
  src.Footnotes.Restart = 2;
  src.Endnotes.Start = 7;
  // From here on the values describe where the section lies in its document. They are non-zero so
  // that a wrongly copied one would be noticed in the target, where they stay 0.
  src.Index = 4;
  src.FirstPar = 10;
  src.LastPar = 20;
  src.Slot(THeaderFooterSlot::Footer) = 9;
  src.FirstPage = 3;

  TSection dst(nullptr);
  dst.SetDefaults();
  dst.Assign(src);
  EXPECT_TRUE(SectColumnsEqual(dst.Columns, src.Columns));
  EXPECT_EQ(dst.PageFormat.Landscape, 1);
  EXPECT_EQ(dst.PageNumberFormat, PageNumberStyle::UpperRoman);
  EXPECT_EQ(dst.PageNumberStart, 5);
  EXPECT_EQ(dst.Footnotes.Restart, 2);
  EXPECT_EQ(dst.Endnotes.Start, 7);
  EXPECT_EQ(dst.Index, 0);
  EXPECT_EQ(dst.FirstPar, 0);
  EXPECT_EQ(dst.LastPar, 0);
  EXPECT_EQ(dst.Slot(THeaderFooterSlot::Footer), 0);
  EXPECT_EQ(dst.FirstPage, 0);
}

TEST(SectionTest, EndsBefore) {
  TSection s(nullptr);
  s.LastPar = 5;
  struct Case {
    TDocPos pos;
    int32_t parLength;
    bool trailingExtra;
    bool want;
  };
  // Without the extra flag, a position is past the section once it reaches the end of paragraph 5
  // (offset 3 of 3) or lies in a later paragraph. With the flag, the paragraph whose end counts is
  // the one before: {4, 3} is past the section and {5, 3} is not. Paragraph 6 is past it either
  // way, even with length 0.
  const Case cases[] = {
      {{6, 0}, 3, false, true},   {{5, 3}, 3, false, true},  {{5, 2}, 3, false, false},
      {{4, 3}, 3, false, false},  {{4, 3}, 3, true, true},   {{5, 3}, 3, true, false},
      {{6, 0}, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "par " << c.pos.Par << " offset " << c.pos.Offset << " extra " << c.trailingExtra);
    EXPECT_EQ(s.EndsBefore(c.pos, c.parLength, c.trailingExtra), c.want);
  }
}

TEST(SectionTest, PageRangeWidensFromNone) {
  TSection s(nullptr);
  // The empty range starts with the highest possible first page, so whichever page is added first
  // becomes the lower bound.
  s.ResetPageRange();
  EXPECT_EQ(s.FirstPage, 0x7FFFFFFF);
  EXPECT_EQ(s.LastPage, kUndefined32);
  s.AddPage(4);
  // Pages may arrive out of order: 4 sets both ends, 2 lowers the first page, and 3 lies inside
  // and changes nothing.
  s.AddPage(2);
  s.AddPage(3);
  EXPECT_EQ(s.FirstPage, 2);
  EXPECT_EQ(s.LastPage, 4);
}

// MergeSectColumns keeps in common what both inputs share and overwrites a differing setting with
// kUndefined32. Count, spacing and the widths of columns in use are treated as one setting, so a
// difference in any of them marks ColumnCount. The break kind and the computed X do not take part.
TEST(SectionTest, MergeColumnsMarksWhatDiffers) {
  TSectColumns base = DefaultSectColumns();
  base.ColumnCount = 2;
  base.Columns[0].Width = 4000;
  struct Case {
    const char* name;
    void (*change)(TSectColumns&);
    bool countUndefined, separatorUndefined, equalUndefined;
  };
  // The base has two columns, so a changed width at index 1 counts while one at index 2 is
  // ignored.
  const Case cases[] = {
      {"same", [](TSectColumns&) {}, false, false, false},
      {"break kind only", [](TSectColumns& c) { c.BreakKind = SectionBreak::Continuous; }, false, false, false},
      {"computed geometry only", [](TSectColumns& c) { c.Columns[0].X = 99; }, false, false, false},
      {"count", [](TSectColumns& c) { c.ColumnCount = 3; }, true, false, false},
      {"spacing", [](TSectColumns& c) { c.ColumnSpacing = 100; }, true, false, false},
      {"width of a column in use", [](TSectColumns& c) { c.Columns[1].Width = 5; }, true, false, false},
      {"width of an unused column", [](TSectColumns& c) { c.Columns[2].Width = 5; }, false, false, false},
      {"separator", [](TSectColumns& c) { c.SeparatorLine = 1; }, false, true, false},
      {"equal flag", [](TSectColumns& c) { c.EqualColumns = 0; }, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh copies are needed for each case because the merge writes its marks into common.
    TSectColumns common = base;
    TSectColumns other = base;
    c.change(other);
    MergeSectColumns(common, other);
    EXPECT_EQ(common.ColumnCount == kUndefined32, c.countUndefined);
    EXPECT_EQ(common.SeparatorLine == kUndefined32, c.separatorUndefined);
    EXPECT_EQ(common.EqualColumns == kUndefined32, c.equalUndefined);
  }
}

TEST(SectionTest, HeaderFooterSlotForPage) {
  using S = THeaderFooterSlot;
  struct Case {
    bool footer, first, even, facing, differentFirst;
    S want;
  };
  // The first-page slot takes priority, but only when a different first page is switched on; next
  // comes the even slot, but only with facing pages; otherwise the plain slot is used. A first
  // page that is also even therefore gets EvenHeader when only facing pages are on, and
  // FirstFooter when both are on.
  const Case cases[] = {
      {false, false, false, false, false, S::Header},     {true, false, false, false, false, S::Footer},
      {false, false, true, false, false, S::Header},      {false, false, true, true, false, S::EvenHeader},
      {true, false, true, true, false, S::EvenFooter},    {false, true, true, true, false, S::EvenHeader},
      {false, true, false, false, true, S::FirstHeader},  {true, true, true, true, true, S::FirstFooter},
      {true, false, false, true, true, S::Footer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.footer << c.first << c.even << c.facing << c.differentFirst);
    EXPECT_EQ(HeaderFooterSlotForPage(c.footer, c.first, c.even, c.facing, c.differentFirst), c.want);
  }
}

// A document's section list: sections owned here, breaks at the given paragraphs.
struct Sections {
  // Held by pointer so that the addresses stored in the break list and in Lookup stay valid while
  // this vector grows.
  std::vector<std::unique_ptr<TSection>> Owned;
  std::vector<TSection*> Lookup;

  // Break kinds of every section but the last, then the last's; breaks at the paragraphs.
  Sections(const std::vector<int32_t>& breakPars, const std::vector<int32_t>& kinds, int32_t parCount) {
    // The kinds list needs one entry more than breakPars, because the loop also creates the final
    // section, which no break paragraph ends.
    std::vector<TSectionBreakAt> breaks;
    for (std::size_t i = 0; i <= breakPars.size(); ++i) {
      Owned.push_back(std::make_unique<TSection>(nullptr));
      Owned.back()->SetDefaults();
      Owned.back()->Columns.BreakKind = kinds[i];
      if (i < breakPars.size()) breaks.push_back({breakPars[i], Owned.back().get()});
    }
    // The final section is passed separately and takes the paragraphs left over up to parCount -
    // 1.
    Lookup = AssignSectionBounds(breaks, *Owned.back(), parCount);
  }
  TSection& operator[](std::size_t i) { return *Owned[i]; }
};

TEST(SectionListTest, BoundsFromBreaks) {
  Sections one({}, {1}, 7);
  EXPECT_EQ(one[0].FirstPar, 0);
  EXPECT_EQ(one[0].LastPar, 6);
  EXPECT_EQ(one.Lookup.size(), 1u);

  Sections three({2, 5}, {1, 0, 1}, 9);
  struct Want {
    int32_t index, first, last;
  };
  // A break paragraph belongs to the section it ends: breaks at 2 and 5 in nine paragraphs give
  // 0-2, 3-5 and 6-8.
  const Want want[] = {{0, 0, 2}, {1, 3, 5}, {2, 6, 8}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(three[i].Index, want[i].index);
    EXPECT_EQ(three[i].FirstPar, want[i].first);
    EXPECT_EQ(three[i].LastPar, want[i].last);
    EXPECT_EQ(three.Lookup[i], &three[i]);
  }
}

TEST(SectionListTest, SectionOfParagraph) {
  Sections s({2, 5, 6}, {1, 1, 1, 1}, 10);
  // Breaks at 5 and 6 leave a section made of paragraph 6 alone. Numbers past the last paragraph
  // fall to the last section rather than to none.
  const std::pair<int32_t, std::size_t> cases[] = {{0, 0}, {2, 0}, {3, 1}, {5, 1}, {6, 2}, {7, 3}, {9, 3},
                                                   // beyond the main story: the headers and footers
                                                   {10, 3}, {500, 3}};
  for (const auto& [par, section] : cases) {
    SCOPED_TRACE(par);
    EXPECT_EQ(FindSectionOfParagraph(s.Lookup, par), &s[section]);
  }
  // Null comes back when there are no sections at all, so a caller with an empty list has to
  // check.
  EXPECT_EQ(FindSectionOfParagraph({}, 0), nullptr);
}

TEST(SectionListTest, PageFormatSectionOfContinuousRuns) {
  // Sections 0-2 joined by continuous breaks, then a new page, then 3-4 joined again.
  Sections s({1, 3, 5, 7}, {0, 0, 1, 0, 1}, 10);
  // The search goes back as long as the preceding section ends with a continuous break. From
  // section 4 it passes the break of 3 and stops there, since section 2 ends with a new page.
  const std::pair<std::size_t, std::size_t> cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 3}, {4, 3}};
  for (const auto& [section, want] : cases) {
    SCOPED_TRACE(section);
    EXPECT_EQ(FindPageFormatSection(s.Lookup, s[section]), &s[want]);
  }
}

TEST(SectionListTest, EmptySlotsInheritFromEarlierSections) {
  Sections s({1, 3, 5}, {1, 1, 1, 1}, 8);
  s[0].Slot(THeaderFooterSlot::Header) = 11;
  s[2].Slot(THeaderFooterSlot::Header) = 13;
  s[1].Slot(THeaderFooterSlot::FirstFooter) = 21;
  struct Case {
    std::size_t section;
    THeaderFooterSlot slot;
    int32_t want;
  };
  // An empty slot (0) takes the value of the nearest earlier section that fills the same slot:
  // section 3 gets header 13 from section 2, not 11 from section 0. Later sections are not
  // consulted, so section 0 has no first-page footer although section 1 has one, and 0 comes back
  // when nothing is found.
  const Case cases[] = {
      {0, THeaderFooterSlot::Header, 11},      {1, THeaderFooterSlot::Header, 11},
      {2, THeaderFooterSlot::Header, 13},      {3, THeaderFooterSlot::Header, 13},
      {0, THeaderFooterSlot::FirstFooter, 0},  {3, THeaderFooterSlot::FirstFooter, 21},
      {3, THeaderFooterSlot::EvenHeader, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "section " << c.section << " slot " << int(c.slot));
    EXPECT_EQ(ResolveHeaderFooter(s.Lookup, s[c.section], c.slot), c.want);
  }
}

TEST(SectionListTest, ExpandRangeToSections) {
  // Paragraphs 0-1 | 2-3 | 4-5 | 6-7 | 8-9; the sections of 2-3 and 4-5 end with continuous
  // breaks, so 2-7 share the page settings of the section of 2-3.
  Sections s({1, 3, 5, 7}, {1, 0, 0, 1, 1}, 10);
  struct Case {
    int32_t start, end;
    TParSpan want;
  };
  // Both ends widen to whole sections and then over continuous breaks. For 1-4 the start goes back
  // to 0, and the end, in the section of 4-5, runs on through 6-7 and stops at 7 because that
  // section ends with a new page.
  const Case cases[] = {
      {0, 0, {0, 1}},
      {2, 2, {2, 7}},  // the end runs on over the continuous breaks
      {5, 5, {2, 7}},  // the start goes back to its page-format section
      {6, 6, {2, 7}},
      {8, 9, {8, 9}},
      {1, 4, {0, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << "-" << c.end);
    const TParSpan got = ExpandToSections(s.Lookup, c.start, c.end, 10);
    EXPECT_EQ(got.First, c.want.First);
    EXPECT_EQ(got.Last, c.want.Last);
  }
}

TEST(SectionListTest, PageChangeSplitsContinuousRuns) {
  TPageFormat wide;
  SetDefaultPageFormat(wide);
  wide.PageWidth += 1440;
  // Equals the defaults that the Sections helper gives its sections, so applying it changes no
  // page setting.
  TPageFormat unchanged;
  SetDefaultPageFormat(unchanged);
  struct Case {
    const char* name;
    std::vector<int32_t> kinds;  // of each section's ending break; the last one's is unused
    std::size_t first, last;
    const TPageFormat* format;
    std::vector<std::size_t> want;
  };
  // The result names the sections whose ending breaks must stop being continuous, at the outer
  // edges of the changed range. For section 1 of three these are the break of section 0, before
  // it, and its own, after it. Breaks inside the range stay, as do those that already start a new
  // page, and the last section has no following break to split. A range reaching past the list
  // gives an empty result.
  const Case cases[] = {
      {"middle of three continuous sections", {0, 0, 0}, 1, 1, &wide, {0, 1}},
      {"first of three", {0, 0, 0}, 0, 0, &wide, {0}},
      {"last of three", {0, 0, 0}, 2, 2, &wide, {1}},
      {"new-page breaks stay", {1, 1, 1}, 1, 1, &wide, {}},
      {"mixed neighbours", {1, 0, 0}, 1, 2, &wide, {}},
      {"mixed neighbours, first only", {0, 1, 0}, 1, 1, &wide, {0}},
      {"settings unchanged", {0, 0, 0}, 1, 1, &unchanged, {}},
      {"out of range", {0, 0, 0}, 2, 5, &wide, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sections s({1, 3}, c.kinds, 6);
    std::vector<TSection*> want;
    // Results are compared by address, so the expected indexes are turned into pointers to the
    // sections of the current case.
    for (std::size_t i : c.want) want.push_back(&s[i]);
    EXPECT_EQ(BreaksToSplitForPageChange(s.Lookup, c.first, c.last, *c.format), want);
  }
}

TEST(SectionListTest, ApplyScopes) {
  using A = TApplyScope;
  // Preferences are a bit mask with one bit per scope, so five bits allow them all.
  const uint32_t all = 0x1F;
  const uint32_t selectedText = 1u << 2;
  struct Case {
    const char* name;
    TApplyScopeFacts facts;
    uint32_t preferred;
    std::vector<A> scopes;
    A want;
  };
  // WholeDocument closes the list in all cases and is the default when no usable preference
  // remains. With every bit set, the first offered scope wins; with bit 1 alone, ThisPointForward
  // is chosen although ThisSection is listed before it. ThisPointForward appears only without a
  // selection and with the caret inside the main text, not at its start. A selection over two
  // sections still offers SelectedText, but its preference bit is ignored there.
  const Case cases[] = {
      {"one section, caret at start", {false, 1, false, false, 1, false, true}, all, {A::WholeDocument}, A::WholeDocument},
      {"one section, caret inside", {false, 1, false, false, 1, true, true}, all,
       {A::ThisPointForward, A::WholeDocument}, A::ThisPointForward},
      {"caret in a footnote", {false, 1, false, false, 1, true, false}, all, {A::WholeDocument}, A::WholeDocument},
      {"several sections, no selection", {false, 1, false, false, 3, true, true}, 1u << 1,
       {A::ThisSection, A::ThisPointForward, A::WholeDocument}, A::ThisPointForward},
      {"selection in one of several sections", {true, 1, true, false, 3, true, true}, all,
       {A::SelectedText, A::ThisSection, A::WholeDocument}, A::SelectedText},
      {"selection over two sections drops selected text from the preference",
       {true, 2, true, false, 3, true, true}, selectedText | (1u << 0),
       {A::SelectedText, A::SelectedSections, A::WholeDocument}, A::WholeDocument},
      {"selection of the whole main story", {true, 1, true, true, 1, true, true}, all, {A::WholeDocument}, A::WholeDocument},
      {"selection ending in a note", {true, 1, false, false, 2, true, true}, all,
       {A::ThisSection, A::WholeDocument}, A::ThisSection},
      {"nothing preferred", {true, 1, true, false, 2, true, true}, 0,
       {A::SelectedText, A::ThisSection, A::WholeDocument}, A::WholeDocument},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TApplyScopeChoice choice = ChooseApplyScopes(c.facts, c.preferred);
    EXPECT_EQ(choice.Scopes, c.scopes);
    EXPECT_EQ(choice.Default, c.want);
  }
  EXPECT_EQ(ApplyScopeName(A::SelectedSections), "Selected sections");
  EXPECT_EQ(ApplyScopeName(A::WholeDocument), "Whole document");
}

}  // namespace
}  // namespace qlx
