#include "ui/document/printing/PrintPlan.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace qlx {
namespace {

// Steps as text: "P0:3" a prompt (step, sheets), "[" and "]" a job, a number a page-list
// position, "b" a blank slot, "_" a blank sheet; "*" marks a slot whose sheet gets cut lines.
std::string StepsText(const std::vector<TPrintStep>& steps, int32_t listSize) {
  std::string text;
  for (const TPrintStep& step : steps) {
    if (!text.empty()) text += ' ';
    switch (step.Kind) {
      case TPrintStep::Prompt: text += "P" + std::to_string(step.Value) + ":" + std::to_string(step.Sheets); break;
      case TPrintStep::StartJob: text += "["; break;
      case TPrintStep::EndJob: text += "]"; break;
      case TPrintStep::BlankSheet: text += "_"; break;
      case TPrintStep::Slot:
        text += step.Value >= listSize ? std::string("b") : std::to_string(step.Value);
        if (step.CutLines) text += "*";
        break;
    }
  }
  return text;
}

std::string SlotsText(const std::vector<int32_t>& slots, int32_t listSize) {
  std::string text;
  for (int32_t slot : slots) {
    if (!text.empty()) text += ' ';
    text += slot >= listSize ? std::string("b") : std::to_string(slot);
  }
  return text;
}

TEST(PrintPlanTest, PageRangesFollowTheTypedTextAndFilters) {
  struct TCase {
    const char16_t* Text;
    TPrintFilter Filter;
    bool Reverse;
    bool Valid;
    std::vector<int32_t> Pages;  // 0-based
  };
  const TCase cases[] = {
      {u"2-4, 7;9", TPrintFilter::AllPages, false, true, {1, 2, 3, 6, 8}},
      {u"1,3,", TPrintFilter::AllPages, false, true, {0, 2}},
      {u"   ", TPrintFilter::AllPages, false, true, {}},
      {u"3,1,3", TPrintFilter::AllPages, false, true, {2, 0, 2}},
      {u"1-5", TPrintFilter::EvenPages, true, true, {3, 1}},
      {u"1-5", TPrintFilter::OddPages, false, true, {0, 2, 4}},
      {u"10", TPrintFilter::AllPages, false, true, {9}},
      {u"4-2", TPrintFilter::AllPages, false, false, {}},
      {u"0", TPrintFilter::AllPages, false, false, {}},
      {u"3-", TPrintFilter::AllPages, false, false, {}},
      {u"-3", TPrintFilter::AllPages, false, false, {}},
      {u"1,,2", TPrintFilter::AllPages, false, false, {}},
      {u"11", TPrintFilter::AllPages, false, false, {}},
      {u"x", TPrintFilter::AllPages, false, false, {}},
      {u",", TPrintFilter::AllPages, false, false, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Text, c.Text + std::char_traits<char16_t>::length(c.Text)));
    const auto ranges = ParsePrintPageRanges(c.Text, 10);
    ASSERT_EQ(ranges.has_value(), c.Valid);
    if (ranges) { EXPECT_EQ(ExpandPageRanges(*ranges, c.Filter, c.Reverse), c.Pages); }
  }
}

TEST(PrintPlanTest, SheetGridGivesThePagesTheLargestScale) {
  struct TCase {
    int32_t PagesPerSheet, PageWidth, PageHeight;
    int32_t Cols, Rows;
    bool Landscape;
    double Scale;
  };
  // A4 pages on A4 paper.
  const TCase cases[] = {
      {1, 11906, 16838, 1, 1, false, 1.0},
      {2, 11906, 16838, 2, 1, true, 0.7071},
      {4, 11906, 16838, 2, 2, false, 0.5},
      {6, 11906, 16838, 3, 2, true, 0.3535},
      {8, 11906, 16838, 4, 2, true, 0.3535},
      {16, 11906, 16838, 4, 4, false, 0.25},
      // Landscape pages two to a sheet stack on a portrait sheet.
      {2, 16838, 11906, 1, 2, false, 0.7071},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.PagesPerSheet);
    const TSheetGrid grid = ChooseSheetGrid(c.PagesPerSheet, c.PageWidth, c.PageHeight, 11906, 16838);
    EXPECT_EQ(grid.Cols, c.Cols);
    EXPECT_EQ(grid.Rows, c.Rows);
    EXPECT_EQ(grid.Landscape, c.Landscape);
    EXPECT_NEAR(grid.Scale, c.Scale, 0.001);
    EXPECT_EQ(grid.SheetWidth, c.Landscape ? 16838 : 11906);
  }
}

TEST(PrintPlanTest, ShrinkKeepsMarginsInsideThePrintableArea) {
  TPageFit fit;
  fit.PaperWidth = 11906;
  fit.PaperHeight = 16838;
  fit.PageWidth = 11906;
  fit.PageHeight = 16838;
  fit.MinMargins = TRect{360, 360, 360, 360};  // a quarter inch all round
  // Margins wide enough: nothing to do.
  fit.Left = fit.Right = fit.Top = fit.Bottom = 1440;
  EXPECT_DOUBLE_EQ(PageShrinkFactor(fit), 1.0);
  // No margins: the sheet shrinks about its centre until the narrow side's edges reach the
  // printable area, (c - 2b) / c.
  fit.Left = fit.Right = fit.Top = fit.Bottom = 0;
  EXPECT_NEAR(PageShrinkFactor(fit), (11906.0 - 720) / 11906, 1e-9);
  // Only the top limit too small: judged against the sheet's height.
  fit.Left = fit.Right = fit.Bottom = 1440;
  fit.Top = 180;
  EXPECT_NEAR(PageShrinkFactor(fit), (16838.0 + 360 - 720) / 16838, 1e-9);
  // Two A4 pages side by side on a landscape A4 sheet fill their cells exactly, so a page
  // without a top margin still needs the sheet shrunk.
  fit.PaperWidth = 16838;
  fit.PaperHeight = 11906;
  fit.Cols = 2;
  fit.Top = 0;
  fit.Left = fit.Right = fit.Bottom = 1440;
  EXPECT_NEAR(PageCellScale(fit), 0.7071, 0.001);
  EXPECT_NEAR(PageShrinkFactor(fit), (11906.0 - 720) / 11906, 1e-3);
  // A shorter page leaves a gap above and below it in its cell, more than the border.
  fit.PageHeight = 14000;
  EXPECT_NEAR(PageCellScale(fit), 0.7071, 0.001);
  EXPECT_DOUBLE_EQ(PageShrinkFactor(fit), 1.0);
  // The same page turned a quarter: its top limit lies against the sheet's left border.
  fit.Turned = true;
  fit.Cols = 1;
  fit.PaperWidth = 11906;
  fit.PaperHeight = 16838;
  fit.PageWidth = 16838;
  fit.PageHeight = 11906;
  EXPECT_NEAR(PageShrinkFactor(fit), (11906.0 - 720) / 11906, 1e-3);
}

TEST(PrintPlanTest, TwoSidedSettingsAreKeptPerPrinter) {
  std::vector<String> lines = SplitTwoSidedList(u"Office||013||Lab||100||");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(FindTwoSidedPrinter(lines, u"Office"), (TTwoSidedPrinterInfo{0, 1, 3}));
  EXPECT_EQ(FindTwoSidedPrinter(lines, u"Lab"), (TTwoSidedPrinterInfo{1, 0, 0}));
  EXPECT_FALSE(FindTwoSidedPrinter(lines, u"lab").has_value());  // names compare exactly
  SetTwoSidedPrinter(lines, u"Lab", {0, 0, 2});
  EXPECT_EQ(JoinTwoSidedList(lines), u"Lab||002||Office||013||");
  EXPECT_EQ(ParseTwoSidedCode(u"1"), TTwoSidedPrinterInfo{});
}

TEST(PrintPlanTest, PassOrderForEveryPrinterKind) {
  struct TCase {
    const char* Name;
    int32_t ListSize, PagesPerSheet, Copies;
    bool Collate, TwoSided;
    TTwoSidedPrinterInfo Printer;
    const char* Steps;
  };
  const TCase cases[] = {
      {"plain collated", 2, 1, 2, true, false, {}, "[ 0 1 0 1 ]"},
      {"plain uncollated", 2, 1, 2, false, false, {}, "[ 0 0 1 1 ]"},
      {"duplex collated copies are jobs", 2, 1, 2, true, true, {1, 0, 0}, "[ 0 1 ] [ 0 1 ]"},
      {"duplex uncollated", 2, 1, 2, false, true, {1, 0, 0}, "[ 0 0 1 1 ]"},
      {"front, face down, odd count", 5, 1, 1, true, true, {0, 0, 1}, "P0:3 [ 0 2 4 _ ] P1:3 [ 3 1 ]"},
      {"reverse side, face up", 4, 1, 1, true, true, {0, 0, 2}, "P0:2 [ 1 3 ] P1:2 [ 2 0 ]"},
      {"reverse side, face down, collated copies", 3, 1, 2, true, true, {0, 0, 0},
       "P0:4 [ _ 2 0 _ 2 0 ] P1:4 [ 1 1 ]"},
      {"front, face up", 4, 1, 1, true, true, {0, 0, 3}, "P0:2 [ 3 1 ] P1:2 [ 2 0 ]"},
      {"uncollated copies keep the blank sheets together", 3, 1, 2, false, true, {0, 0, 1},
       "P0:4 [ 0 0 2 2 _ _ ] P1:4 [ 1 1 ]"},
      {"one page needs no second pass", 1, 1, 2, true, true, {0, 0, 1}, "[ 0 0 ]"},
      {"two per side, last sheet front only", 5, 2, 1, true, true, {0, 0, 1},
       "P0:2 [ 0 1 4 b _ ] P1:2 [ 2 3 ]"},
      {"two per side, blank sheet first", 5, 2, 1, true, true, {0, 0, 0},
       "P0:2 [ _ 4 b 0 1 ] P1:2 [ 2 3 ]"},
      {"two per side, whole sheets", 8, 2, 2, true, true, {0, 0, 1},
       "P0:4 [ 0 1 4 5 0 1 4 5 ] P1:4 [ 6 7 2 3 6 7 2 3 ]"},
      {"fits one side", 2, 2, 1, true, true, {0, 0, 1}, "[ 0 1 ]"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPrintPassInput in;
    in.ListSize = c.ListSize;
    in.PagesPerSheet = c.PagesPerSheet;
    in.Cols = c.PagesPerSheet == 1 ? 1 : 2;
    in.Copies = c.Copies;
    in.Collate = c.Collate;
    in.TwoSided = c.TwoSided;
    in.Printer = c.Printer;
    EXPECT_EQ(StepsText(PlanPrintPasses(in), c.ListSize), c.Steps);
  }
}

TEST(PrintPlanTest, BookletsImposeSpreadsThatFoldInOrder) {
  struct TCase {
    int32_t ListSize, BookletSize, PagesPerSheet, Cols;
    const char* Slots;
  };
  const TCase cases[] = {
      // Sides 8|1, 2|7, 6|3, 4|5.
      {8, kMaxBookletSize, 2, 2, "7 0 1 6 5 2 3 4"},
      // Four per side: front 8|1 over 6|3, back 2|7 over 4|5; cut apart, two nested sheets.
      {8, kMaxBookletSize, 4, 2, "7 0 5 2 1 6 3 4"},
      // Six pages take eight slots: blank|1, 2|blank, 6|3, 4|5.
      {6, kMaxBookletSize, 2, 2, "b 0 1 b 5 2 3 4"},
      // Booklets of four: 4|1, 2|3, then 8|5, 6|7.
      {8, 4, 2, 2, "3 0 1 2 7 4 5 6"},
      // The last booklet is the rest rounded up to a multiple of four.
      {6, 4, 2, 2, "3 0 1 2 b 4 5 b"},
      // Two spreads across: the back side reverses the row, so each half backs its front.
      {8, kMaxBookletSize, 4, 4, "7 0 5 2 3 4 1 6"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Slots);
    EXPECT_EQ(SlotsText(ImposeBooklets(c.ListSize, c.BookletSize, c.PagesPerSheet, c.Cols), c.ListSize), c.Slots);
  }
  // Sixteen per side: every page of a 36-page list printed exactly once, for every grid.
  for (int32_t cols : {2, 4, 8}) {
    const std::vector<int32_t> slots = ImposeBooklets(36, kMaxBookletSize, 16, cols);
    std::multiset<int32_t> pages;
    for (int32_t slot : slots)
      if (slot < 36) pages.insert(slot);
    EXPECT_EQ(slots.size() % 32, 0u);
    EXPECT_EQ(pages.size(), 36u);
    EXPECT_EQ(std::set<int32_t>(pages.begin(), pages.end()).size(), 36u);
  }
}

TEST(PrintPlanTest, BookletPassesAndCutLines) {
  struct TCase {
    const char* Name;
    int32_t ListSize, PagesPerSheet, Cols, Copies;
    TTwoSidedPrinterInfo Printer;
    const char* Steps;
  };
  const TCase cases[] = {
      {"duplex: cut lines on front sides", 8, 2, 2, 1, {1, 0, 0}, "[ 7* 0* 1 6 5* 2* 3 4 ]"},
      {"manual: the second pass is cut", 8, 2, 2, 1, {0, 0, 1}, "P0:2 [ 7 0 5 2 ] P1:2 [ 3* 4* 1* 6* ]"},
      {"one page lands in the right half", 1, 2, 2, 2, {0, 0, 1}, "[ b 0 b 0 ]"},
      {"landscape pages cannot make booklets", 8, 2, 1, 1, {1, 0, 0}, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPrintPassInput in;
    in.ListSize = c.ListSize;
    in.PagesPerSheet = c.PagesPerSheet;
    in.Cols = c.Cols;
    in.Copies = c.Copies;
    in.TwoSided = true;
    in.Booklet = true;
    in.Printer = c.Printer;
    EXPECT_EQ(StepsText(PlanPrintPasses(in), c.ListSize), c.Steps);
  }
}

}  // namespace
}  // namespace qlx
