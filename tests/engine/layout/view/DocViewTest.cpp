// The window-free view state: scroll clamping, zoom that keeps its anchor on screen, print
// preview and temporary view modes that put everything back, and header/footer editing.
#include "engine/layout/view/DocView.h"

#include "engine/layout/view/CaretPlacement.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/model/document/Doc.h"
#include "engine/model/sections/Section.h"
#include "tests/engine/layout/CaretTestDocument.h"

#include <gtest/gtest.h>

namespace qlx::test {
namespace {

// Counts the notifications the view sends, so tests can tell a change that was announced from one
// that was only stored.
class TRecordingWindow final : public IDocWindow {
 public:
  int32_t Scrolled = 0, ModeChanges = 0, Repaints = 0;
  void ViewScrolled() override { ++Scrolled; }
  void ViewModeChanged() override { ++ModeChanges; }
  void RepaintRequested() override { ++Repaints; }
};

using DocViewTest = CaretTestDocument;

TEST_F(DocViewTest, ScrollingIsClampedToTheDocument) {
  Build();
  TRecordingWindow window;
  View->Window = &window;
  // The lowest origin still fills the window with document, so it is the total height less one
  // window height.
  const int32_t maxY = View->Arrangement().TotalHeight - View->Area.Height;
  struct {
    TPoint To;
    TPoint Stored;
  } cases[] = {{{0, -50}, {0, 0}}, {{0, 120}, {0, 120}}, {{0, 1 << 20}, {0, maxY}}, {{-9, 0}, {0, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.To.Y);
    View->ScrollTo(c.To);
    EXPECT_EQ(c.Stored, View->Scroll);
  }
  // Taken after the table has run; neither the unchanged scroll nor the suppressed one below may
  // raise it.
  const int32_t told = window.Scrolled;
  EXPECT_FALSE(View->ScrollTo(View->Scroll)) << "no change, nothing to tell";
  Doc->PushModeFlagOn(ViewFlag::NoViewUpdates);
  EXPECT_TRUE(View->ScrollToY(10));
  // The flag sits on a stack, so each push needs its pop, or updates would stay suppressed for the
  // rest of the test.
  Doc->PopModeFlag();
  EXPECT_EQ(told, window.Scrolled) << "with view updates suppressed the origin is only stored";
}

TEST_F(DocViewTest, ZoomKeepsTheAnchorWhereItWasOnScreen) {
  Build();
  View->ScrollTo({0, 40});
  TDocPos pos{Second, 8};
  TCaretPoint before;
  ASSERT_TRUE(PosToPoint(*View, pos, before));
  const TPoint anchor{before.X, before.Top};
  // Zooming changes both the document coordinates and the scroll origin. Only their difference,
  // the place in the window, can be compared before and after.
  const TPoint onScreen{anchor.X - View->Scroll.X, anchor.Y - View->Scroll.Y};
  View->SetZoomAnchored(200, &anchor);
  EXPECT_EQ(200, Doc->Zoom());
  TCaretPoint after;
  ASSERT_TRUE(PosToPoint(*View, pos, after));
  // The few pixels of tolerance absorb rounding when positions and origin are scaled to whole
  // pixels.
  EXPECT_NEAR(onScreen.X, after.X - View->Scroll.X, 3);
  EXPECT_NEAR(onScreen.Y, after.Top - View->Scroll.Y, 3);
  EXPECT_EQ(576, View->PageRect(0).Width());
  View->SetZoom(100);
  EXPECT_EQ(288, View->PageRect(0).Width()) << "device rectangles follow the zoom";
}

TEST_F(DocViewTest, PrintPreviewPutsModeZoomAndOriginBack) {
  Build();
  TRecordingWindow window;
  View->Window = &window;
  // Mode, zoom and origin are all moved away from their starting values, so putting them back
  // differs from merely resetting them.
  View->SetViewMode(ViewMode::Draft);
  View->SetZoom(150);
  View->ScrollTo({0, 30});
  const TPoint origin = View->Scroll;
  View->SetPrintPreview(true);
  EXPECT_TRUE(View->PrintPreview());
  EXPECT_EQ(ViewMode::PrintLayout, Doc->ViewMode);
  EXPECT_EQ(ZoomFit::WholePage, View->ZoomMode);
  View->SetPrintPreview(false);
  EXPECT_EQ(ViewMode::Draft, Doc->ViewMode);
  EXPECT_EQ(150, Doc->Zoom());
  EXPECT_EQ(ZoomFit::Percent, View->ZoomMode);
  // The page arrangement for the restored mode and zoom has to exist before the origin can be
  // clamped against it.
  View->Rearrange();
  EXPECT_EQ(origin, View->ClampScroll(View->Scroll));
  // At least three mode changes are announced: to draft, into preview and out of it.
  EXPECT_GE(window.ModeChanges, 3);
}

TEST_F(DocViewTest, TemporaryViewModesLeaveTheModeFlagStackAsItWas) {
  Build();
  const std::size_t depth = Doc->ModeStackDepth();
  View->ScrollTo({0, 25});
  // Two rounds, because a flag left behind by one temporary mode would pile up on the stack in the
  // next.
  for (int i = 0; i < 2; ++i) {
    View->BeginTemporaryViewMode(ViewMode::DraftWrapped);
    EXPECT_EQ(ViewMode::DraftWrapped, Doc->ViewMode);
    EXPECT_TRUE(Doc->ModeFlag(ViewFlag::NoViewUpdates));
    EXPECT_TRUE(View->InTemporaryViewMode());
    View->EndTemporaryViewMode(true);
  }
  EXPECT_EQ(depth, Doc->ModeStackDepth());
  EXPECT_FALSE(Doc->ModeFlag(ViewFlag::NoViewUpdates));
  EXPECT_EQ(ViewMode::PrintLayout, Doc->ViewMode);
  EXPECT_EQ(25, View->Scroll.Y);
  View->EndTemporaryViewMode(true);  // not active: nothing is popped
  EXPECT_EQ(depth, Doc->ModeStackDepth());
}

TEST_F(DocViewTest, EditingAHeaderLeavesPreviewAndDraftAndScrollsToIt) {
  Build();
  // Preview is entered and left first, so Draft is the mode that starting to edit the header has
  // to replace with print layout.
  View->SetPrintPreview(true);
  View->SetPrintPreview(false);
  View->SetViewMode(ViewMode::Draft);
  TField& header = *Doc->RangeObjectOf(FirstSection().Slot(THeaderFooterSlot::Header));
  View->BeginHeaderFooterEditing(header, 0, {Short, 2});
  EXPECT_EQ(ViewMode::PrintLayout, Doc->ViewMode);
  EXPECT_FALSE(View->PrintPreview());
  EXPECT_TRUE(View->EditingHeaderFooter());
  // The header's position is read from the laid-out page below, so page 0 has to exist with its
  // header box.
  PaginateToEndForTest();
  View->ScrollTo({0, 200});
  View->ScrollToEditedHeaderFooter();
  TPage* page = DocLayout(*Doc).Page(0);
  ASSERT_NE(nullptr, page);
  // The box's offset is relative to its page, so the top of the page rectangle is added to get a
  // place in the view.
  const int32_t top = View->PageRect(0).Top + page->HeaderBox->DeviceOffsetToAncestor(nullptr).Y;
  // The header is shown a little below the window's top: an eighth of the window, at most 50
  // pixels. A window 320 high leaves 40, and one of 400 or more leaves 50. Near the document's
  // start the result stops at 0.
  EXPECT_EQ(std::max(0, top - std::min(50, View->Area.Height / 8)), View->Scroll.Y);
  // The position handed in when editing began comes back, although the view has scrolled in
  // between.
  EXPECT_EQ(Short, View->EndHeaderFooterEditing().Par);
  EXPECT_FALSE(View->EditingHeaderFooter());
}

}  // namespace
}  // namespace qlx::test
