/*
 * Checks the tree of layout boxes that makes up a page: how boxes are pooled, how they grow within
 * the page, how they hold lines, and how a page is rolled back or searched. Most tests build one
 * small tree through the fixture, hang lines of a paragraph on its flow box, and then ask the page
 * about them. Boxes point at lines that the paragraph also lists, so teardown has an order: the
 * page goes first, then the paragraph's lines or the document, and the pools last.
 */
#include "engine/layout/pagination/Box.h"
#include "engine/layout/lines/Line.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/EnginePools.h"
#include "engine/model/paragraphs/Par.h"

#include <gtest/gtest.h>

#include <vector>

namespace qlx {
namespace {

// Owns the document and at most one page per test. A test that releases the page itself must set
// Page to null, because TearDown releases whatever Page still points at.
class Boxes : public testing::Test {
 protected:
  void SetUp() override {
    // The probe is set globally, so TearDown has to remove it again. A constant 0 keeps the real
    // heap size out of the results.
    SetHeapSizeProbe([]() -> std::size_t { return 0; });
    Doc = NewDoc();
  }
  void TearDown() override {
    ReleaseBox(Page);
    Doc.reset();
    // Released boxes go back to a pool, so the pools are emptied only after the page is gone. This
    // also gives the next test an empty pool, which the exact count in PooledBoxStartsFresh relies
    // on.
    ReleaseBoxPools();
    ReleaseLinePool();
    SetHeapSizeProbe(nullptr);
  }
  // page > band > column > area (body) > flow, the page 2000 twips high with no insets.
  TBox* BuildTree() {
    Page = NewPage(Doc.get());
    Page->Bounds = {0, 0, 1000, 2000};
    TBox* band = Page->Add(NewBox(Page, TBoxKind::Box));
    band->Flags = BoxFlag::Band;
    band->Bounds = {0, 0, 1000, 0};
    TBox* column = band->Add(NewBox(band, TBoxKind::Box));
    column->Flags = BoxFlag::Column;
    column->Bounds = {0, 0, 1000, 0};
    TBox* area = column->GetAreaBox(BoxArea::Body);
    TBox* flow = area->Add(NewBox(area, TBoxKind::Box));
    flow->Flags = BoxFlag::Flow;
    flow->Bounds = {0, 0, 1000, 0};
    return flow;
  }
  // The line is listed in the paragraph but lies in no box until a test calls AddLine.
  TLine* LineOf(TPar& par) {
    TLine* line = NewLine(par, 0);
    line->Count = 1;
    par.Lines.push_back(line);
    return line;
  }
  std::unique_ptr<TDoc> Doc;
  TPage* Page = nullptr;
};

TEST_F(Boxes, PooledBoxStartsFresh) {
  TBox* box = NewBox(nullptr, TBoxKind::Box);
  box->Area = 2;
  box->MaxHeight = 10;
  box->FillHeight = 99;
  box->Flags = BoxFlag::Flow;
  box->Add(NewBox(box, TBoxKind::Box));
  ReleaseBox(box);
  // Releasing the parent releases its child too, hence two boxes in the pool.
  ASSERT_EQ(PooledBoxCount(TBoxKind::Box), 2);
  TBox* again = NewBox(nullptr, TBoxKind::Box);
  EXPECT_EQ(again->Area, BoxArea::None);
  EXPECT_EQ(again->MaxHeight, kUnlimitedHeight);
  EXPECT_EQ(again->FillHeight, 0);
  EXPECT_EQ(again->Flags, 0u);
  EXPECT_TRUE(again->Children.empty());
  ReleaseBox(again);
}

TEST_F(Boxes, GrowthClimbsToThePageAndStopsThere) {
  TBox* flow = BuildTree();
  EXPECT_TRUE(flow->Parent->GrowChild(*flow, 1500, false));
  EXPECT_EQ(flow->Height(), 1500);
  EXPECT_EQ(Page->Children[0]->Height(), 1500) << "the band grew with it";
  EXPECT_FALSE(flow->Parent->GrowChild(*flow, 600, false)) << "the page has 500 left";
  EXPECT_EQ(flow->Height(), 1500) << "a refused request changes nothing";
  int32_t granted = -1;
  EXPECT_TRUE(flow->Parent->GrowChild(*flow, 600, true, &granted));
  // 2000 - 1500 leaves 500 of the 600 asked for, and the box now fills the page.
  EXPECT_EQ(granted, 500) << "forced growth takes what the page has left";
  EXPECT_TRUE(flow->Parent->GrowChild(*flow, 100, true, &granted));
  EXPECT_EQ(granted, 0) << "and never shrinks the box when nothing is left";
}

// The sign of RowHeight picks the rule: -400 fixes the cell at 400, 400 is a minimum, and 0
// follows the content. The second request brings the content to 100 + 600 = 700, which outgrows
// the minimum but not the fixed height.
TEST_F(Boxes, RowHeightOfACell) {
  struct Case {
    int32_t RowHeight;
    int32_t FirstGrowth;
    int32_t FirstHeight;  // cell height after the first request of 100
    bool SecondGrows;     // a further request of 600 grows the cell
  };
  const Case cases[] = {{-400, 100, 400, false}, {400, 100, 400, true}, {0, 100, 100, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.RowHeight);
    TBox* flow = BuildTree();
    TBox* area = flow->Parent;
    auto* cell = static_cast<TCellBox*>(area->Add(NewBox(area, TBoxKind::Cell)));
    cell->Flags = BoxFlag::Cell | BoxFlag::Area;
    cell->RowHeight = c.RowHeight;
    cell->Bounds = {0, 0, 500, 0};
    TBox* inner = cell->Add(NewBox(cell, TBoxKind::Box));
    inner->Flags = BoxFlag::Flow;
    EXPECT_TRUE(cell->GrowChild(*inner, c.FirstGrowth, false));
    EXPECT_EQ(cell->Height(), c.FirstHeight);
    cell->GrowChild(*inner, 600, false);
    EXPECT_EQ(cell->Height() > c.FirstHeight, c.SecondGrows);
    // BuildTree overwrites Page, so each case has to give its own page back first.
    ReleaseBox(Page);
    Page = nullptr;
  }
}

TEST(BoxLines, ABoxHoldsMoreLinesThanSixteenBitsCount) {
  // Exact line heights of a twip let one box hold this many lines.
  constexpr std::size_t kLines = 0x10000 + 2;
  TBox box;
  TBox other;
  std::vector<TLine> lines(kLines);
  for (TLine& line : lines) box.AddLine(line);
  TLine& last = lines.back();
  ASSERT_EQ(box.Lines[last.BoxIndex], &last);
  other.AddLine(last);
  EXPECT_EQ(box.Lines[kLines - 1], nullptr) << "moving the line empties its own slot";
  EXPECT_EQ(box.Lines[1], &lines[1]) << "and no other";
  EXPECT_EQ(other.Lines[last.BoxIndex], &last);
}

TEST_F(Boxes, RestoringASnapshotTakesBackBoxesLinesAndNotes) {
  TBox* flow = BuildTree();
  auto par = Doc->CreatePar();
  par->AppendText(u"abc");
  TLine* kept = LineOf(*par);
  flow->AddLine(*kept);
  flow->FillHeight = 240;
  Page->NextFootnoteNumber = 3;
  Page->PushSnapshot();

  TLine* later = LineOf(*par);
  flow->AddLine(*later);
  flow->FillHeight = 480;
  flow->Bounds.Bottom = 480;
  TBox* notes = flow->GetAreaBox(BoxArea::Footnotes);
  TBox* noteFlow = notes->Add(NewBox(notes, TBoxKind::Box));
  TLine* noteLine = LineOf(*par);
  noteFlow->AddLine(*noteLine);
  Page->NextFootnoteNumber = 5;
  Page->PendingFootnotes = AcquireFragment();
  Page->PendingFootnotes->SetSingleRange(1, 0, 1, 4);

  Page->RestoreSnapshot();
  EXPECT_EQ(Page->SnapshotDepth(), 1) << "the snapshot stays until dropped";
  EXPECT_EQ(flow->Lines.size(), 1u);
  EXPECT_EQ(kept->Box, flow);
  EXPECT_EQ(later->Box, nullptr);
  EXPECT_EQ(noteLine->Box, nullptr) << "lines of released boxes are detached";
  EXPECT_EQ(flow->FillHeight, 240);
  EXPECT_EQ(flow->Height(), 0);
  // The one child left in the column is the body area that BuildTree made.
  EXPECT_EQ(flow->GetColumnBox()->Children.size(), 1u) << "the note area made since is released";
  EXPECT_EQ(Page->NextFootnoteNumber, 3);
  EXPECT_EQ(Page->PendingFootnotes, nullptr);
  Page->DropSnapshot();
  EXPECT_EQ(Page->SnapshotDepth(), 0);
  ReleaseBox(Page);
  Page = nullptr;
  ResetLines(*par, false, 0);
}

TEST_F(Boxes, LineQueriesByArea) {
  TBox* flow = BuildTree();
  auto par = Doc->CreatePar();
  par->AppendText(u"abc");
  TBox* header = Page->Add(NewBox(Page, TBoxKind::Box));
  header->Flags = BoxFlag::Area;
  header->Area = BoxArea::HeaderFooter;
  TBox* headerFlow = header->Add(NewBox(header, TBoxKind::Box));
  TLine* headerLine = LineOf(*par);
  headerFlow->AddLine(*headerLine);
  TLine* body1 = LineOf(*par);
  TLine* body2 = LineOf(*par);
  flow->AddLine(*body1);
  flow->AddLine(*body2);
  EXPECT_EQ(Page->FindFirstLine({BoxArea::HeaderFooter}), headerLine);
  // The header was added to the page after the band, so in tree order the body lines come first.
  EXPECT_EQ(Page->FindFirstLine(), body1) << "every area, in tree order";
  EXPECT_EQ(Page->FindLastLine({BoxArea::Body}), body2);
  EXPECT_EQ(Page->CountLines(), 3);
  EXPECT_EQ(Page->GetLineIndex(*headerLine), 0) << "header lines are counted apart";
  EXPECT_EQ(Page->GetLineIndex(*body2), 1);
  EXPECT_FALSE(flow->IsAtPageTop());
  ReleaseLine(body2);
  // body2 was the last line pushed, so this drops the paragraph's pointer to the released line.
  par->Lines.pop_back();
  EXPECT_EQ(Page->FindLastLine({BoxArea::Body}), body1) << "a released line leaves an empty slot";
  ReleaseBox(Page);
  Page = nullptr;
  ResetLines(*par, false, 0);
}

TEST_F(Boxes, NearestBoxPrefersTheBoxHoldingThePoint) {
  TBox* flow = BuildTree();
  auto par = Doc->CreatePar();
  par->AppendText(u"abc");
  TBox* area = flow->Parent;
  TBox* second = area->Add(NewBox(area, TBoxKind::Box));
  second->Flags = BoxFlag::Flow;
  flow->AddLine(*LineOf(*par));
  second->AddLine(*LineOf(*par));
  flow->DeviceBounds = {0, 0, 100, 20};
  second->DeviceBounds = {0, 40, 100, 60};
  for (TBox* b = area; b; b = b->Parent) b->DeviceBounds = {0, 0, 100, 100};
  EXPECT_EQ(Page->FindNearestBox(10, 10, {}, false), flow);
  EXPECT_EQ(Page->FindNearestBox(10, 45, {}, false), second);
  // At y 35 the point is 15 below the first box, which ends at 20, and 5 above the second, which
  // starts at 40. At y 25 the distances are reversed.
  EXPECT_EQ(Page->FindNearestBox(10, 35, {}, false), second) << "between the two: the nearer one";
  EXPECT_EQ(Page->FindNearestBox(10, 25, {}, false), flow);
  EXPECT_EQ(Page->FindNearestBox(10, 10, {BoxArea::HeaderFooter}, false), nullptr);
  ReleaseBox(Page);
  Page = nullptr;
  ResetLines(*par, false, 0);
}

}  // namespace
}  // namespace qlx
