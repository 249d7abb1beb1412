/*
 * Saves a canvas state far more often than the cap allows, then checks that the stored count stops
 * there while restores still reach the right save.
 */
#include "platform/qt/MetafileCanvas.h"

#include <gtest/gtest.h>

namespace qlx::platform::metafile {
namespace {

TEST(MetafileCanvas, SavedStatesAreCappedAndRestoresStayPaired) {
  TBitmap target;
  ASSERT_TRUE(target.Create(8, 8, 24));
  TCanvas canvas(target, QRectF(0, 0, 8, 8), QRectF(0, 0, 8, 8), 1.0, false);
  canvas.State().TextAlign = 1;
  canvas.SaveDc();
  canvas.State().TextAlign = 2;
  // A forged file saves far more often than any drawing needs.
  const int saves = static_cast<int>(TCanvas::kMaxSavedDcStates) + 5000;
  for (int i = 1; i < saves; ++i) canvas.SaveDc();
  EXPECT_EQ(canvas.SavedStateCount(), TCanvas::kMaxSavedDcStates);

  canvas.State().TextAlign = 3;
  // Going back saves - 1 of the saves calls lands on the second, made with TextAlign 2, and leaves
  // the first for the next restore.
  canvas.RestoreDc(-(saves - 1));
  EXPECT_EQ(canvas.State().TextAlign, 2) << "back to the state of the second save";
  canvas.RestoreDc(-1);
  EXPECT_EQ(canvas.State().TextAlign, 1);
  EXPECT_EQ(canvas.SavedStateCount(), 0u);
}

}  // namespace
}  // namespace qlx::platform::metafile
