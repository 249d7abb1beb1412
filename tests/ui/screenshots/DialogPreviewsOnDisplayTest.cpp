// The previews of the page and format dialogs on a real display (Xvfb), as the dialog first
// shows them, before any value changes: Page Settings' and Columns' page miniatures, the
// border picture of Table Properties and the wrapping pictures of Format Picture each show a
// drawing in the dialog's colours, never an undrawn (black) area.
#include "engine/model/document/Doc.h"
#include "engine/model/shapes/Shape.h"
#include "engine/operations/selection/SelectionModel.h"
#include "platform/Forms.h"
#include "platform/Surface.h"
#include "tests/platform/screenshots/DialogInput.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/SurfacePng.h"
#include "tests/ui/support/DialogsOnDisplayTest.h"
#include "ui/dialogs/page/PageSettingsDialog.h"
#include "ui/dialogs/pictures/PictureFormatDialog.h"
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace qlx {
namespace {

struct TPreviewCase {
  const char* Name;
  const char* Fixture;
  const char* Form;
  int32_t Command;
  int32_t Page;  // the tab clicked first, -1 none
  std::vector<std::string> Previews;
  // Where the caret or the selection goes before the dialog opens.
  std::function<void(TDoc&)> Prepare;
};

void CaretAtStart(TDoc& doc) {
  ClearSelection(doc, 0);
  doc.Caret = TDocPos{0, 0};
}

const std::vector<TPreviewCase>& PreviewCases() {
  static const std::vector<TPreviewCase> cases = {
      {"PageSettings", "data/rtf/page_dialogs.rtf", "PageFormatForm", 260, -1, {"PreviewImg"}, CaretAtStart},
      {"Columns", "data/rtf/page_dialogs.rtf", "ColumnEditForm", 15600, -1, {"PreviewImg"}, CaretAtStart},
      // The caret in the table's first cell.
      {"TableBorders", "data/rtf/table_dialogs.rtf", "TablePropsForm", 16000, 4, {"BorderPaintBox"},
       [](TDoc& doc) {
         ClearSelection(doc, 0);
         doc.Caret = TDocPos{3, 0};
       }},
      // The first picture of the first paragraph selected.
      {"PictureWrapping", "data/rtf/picture_dialogs.rtf", "ShpFormatForm", 15000, 0,
       {"WrapImg0", "WrapImg1", "WrapImg2", "WrapImg3", "WrapImg4", "WrapImg5", "WrapImg6"},
       [](TDoc& doc) {
         int32_t first = doc.Paragraph(0).Length;
         for (TObjHandle h : doc.Paragraph(0).AnchoredShapes) first = std::min(first, doc.ShapeOf(h)->AnchorOffset);
         SetSelection(doc, 0, first, 0, first + 1, 0);
       }},
  };
  return cases;
}

// The share of a rectangle of the picture that is pure black, in per cent.
int32_t BlackShare(const platform::TSurface& shot, const TRect& area) {
  int32_t black = 0, all = 0;
  for (int32_t y = std::max(area.Top, 0); y < std::min(area.Bottom, shot.Height()); ++y)
    for (int32_t x = std::max(area.Left, 0); x < std::min(area.Right, shot.Width()); ++x) {
      black += (shot.PixelAt(x, y) & 0xFFFFFF) == 0;
      ++all;
    }
  return all ? black * 100 / all : 100;
}

// How many colours a rectangle of the picture holds (a drawing has its ground, its paper and
// its lines; a box left undrawn, or only filled, has one).
size_t ColoursIn(const platform::TSurface& shot, const TRect& area) {
  std::set<uint32_t> colours;
  for (int32_t y = std::max(area.Top, 0); y < std::min(area.Bottom, shot.Height()); ++y)
    for (int32_t x = std::max(area.Left, 0); x < std::min(area.Right, shot.Width()); ++x)
      colours.insert(shot.PixelAt(x, y) & 0xFFFFFF);
  return colours.size();
}

class DialogPreviewsOnDisplayTest : public test::TDialogsOnDisplayTest,
                                    public testing::WithParamInterface<size_t> {
 protected:
  DialogPreviewsOnDisplayTest() : TDialogsOnDisplayTest(PreviewCases()[GetParam()].Fixture) {}
  void SetUp() override {
    TDialogsOnDisplayTest::SetUp();
    if (HasFatalFailure()) return;
    TPageFormatForm::RememberedPage() = 0;
    TShpFormatForm::RememberedPage() = 0;
  }
};

TEST_P(DialogPreviewsOnDisplayTest, ThePreviewIsDrawnWhenTheDialogShows) {
  const TPreviewCase& c = PreviewCases()[GetParam()];
  c.Prepare(Doc());
  std::vector<TRect> previews;
  TRun run;
  RunDialog(
      run, c.Form, [&] { ExecuteCommand(c.Command); },
      [&] {
        if (c.Page >= 0) Input.ClickTab("Pages", c.Page);
        for (const std::string& name : c.Previews) previews.push_back(test::ModalChildBounds(name));
      },
      [&] { Input.ClickChild(platform::kCancelButton); });
  ASSERT_TRUE(run.Scripted);
  ASSERT_EQ(previews.size(), c.Previews.size());
  for (size_t i = 0; i < previews.size(); ++i) {
    SCOPED_TRACE(c.Previews[i]);
    ASSERT_FALSE(previews[i].IsEmpty());
    // A drawing leaves black to its lines at most; an undrawn box is black all over.
    EXPECT_LT(BlackShare(run.Shot, previews[i]), 50);
    EXPECT_GE(ColoursIn(run.Shot, previews[i]), 3u);
  }
  if (HasFailure()) {
    std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
    test::WriteSurfacePng(run.Shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/preview_" + c.Name + ".png");
  }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogPreviewsOnDisplayTest, testing::Range(size_t{0}, PreviewCases().size()),
                         [](const testing::TestParamInfo<size_t>& info) {
                           return std::string(PreviewCases()[info.param].Name);
                         });

}  // namespace
}  // namespace qlx
