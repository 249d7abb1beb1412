/*
 * Checks that a document claimed by the print preview query gets the preview view block, every
 * other one the normal block, and that applying a block changes the view controls.
 */
#include "ui/shell/startup/OptionsApplication.h"

#include "engine/model/document/Doc.h"
#include "foundation/settings/OptionsHolder.h"
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

// The query lambda captures nothing, so it reads the claimed document from here.
const TDoc* gPreviewed = nullptr;

TEST(OptionsApplicationTest, PrintPreviewHasItsOwnViewBlock) {
  CreateCommandManager();
  TOptionsHolder& options = GetOptionsHolder();
  // Copies to put back at the end, since the test overwrites both blocks in the shared options.
  const TViewBlock normal = options.NormalViewBlock, preview = options.PreviewViewBlock;
  options.NormalViewBlock.Ctrls = {1, 2, 3, 4};
  options.PreviewViewBlock.Ctrls = {9, 9, 9, 9};
  int shown = 0, previewed = 0;
  // Two distinct addresses are enough, as the query only compares pointers.
  const TDoc* shownDoc = reinterpret_cast<const TDoc*>(&shown);
  const TDoc* previewDoc = reinterpret_cast<const TDoc*>(&previewed);
  gPreviewed = previewDoc;
  SetPrintPreviewQuery([](const TDoc* doc) { return doc == gPreviewed; });
  EXPECT_EQ(&GetViewBlockForDoc(shownDoc), &options.NormalViewBlock);
  EXPECT_EQ(&GetViewBlockForDoc(previewDoc), &options.PreviewViewBlock);
  EXPECT_EQ(&GetViewBlockForDoc(nullptr), &options.NormalViewBlock);
  ApplyViewBlock(GetViewBlockForDoc(previewDoc));
  EXPECT_EQ(ViewControls(), (std::array<uint8_t, 4>{9, 9, 9, 9}));
  // Going back must replace all four 9s.
  ApplyViewBlock(GetViewBlockForDoc(shownDoc));
  EXPECT_EQ(ViewControls(), (std::array<uint8_t, 4>{1, 2, 3, 4}));
  SetPrintPreviewQuery(nullptr);
  options.NormalViewBlock = normal;
  options.PreviewViewBlock = preview;
  FreeCommandManager();
}

}  // namespace
}  // namespace qlx
