// The Picture dialog on a real display (Xvfb), driven by the X server's own input (XTest), on a
// document holding a note, a table, two sections and two pictures (a PNG and a JPEG): a size
// typed with the aspect locked, one wrap style for both pictures at once, and Cancel. Each
// change is one step that Undo takes back byte for byte, and the office suite prints the
// saved file's picture at the size typed.
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/shapes/Shape.h"
#include "engine/layout/shapes/ShapeLayoutSource.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/undo/Operation.h"
#include "foundation/units/MeasurementUnits.h"
#include "platform/Forms.h"
#include "tests/platform/screenshots/DialogInput.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/ModelDump.h"
#include "tests/ui/support/DialogsOnDisplayTest.h"
#include "tests/ui/support/DocumentRtf.h"
#include "tests/ui/support/OfficePdf.h"
#include "ui/dialogs/pictures/PictureFormatDialog.h"
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qlx {
namespace {

constexpr int32_t kPictureFormatCommand = 15000, kCentredOnMarginsCommand = 15101, kUndoCommand = 3840, kRedoCommand = 3860, kSaveCommand = 180;

class PictureDialogsOnDisplayTest : public test::TDialogsOnDisplayTest {
 protected:
  PictureDialogsOnDisplayTest() : TDialogsOnDisplayTest("data/rtf/picture_dialogs.rtf") {}
  void SetUp() override {
    TDialogsOnDisplayTest::SetUp();
    if (HasFatalFailure()) return;
    TShpFormatForm::RememberedPage() = 0;
    for (TObjHandle h : Doc().Paragraph(0).AnchoredShapes) Pictures.push_back(Doc().ShapeOf(h));
    std::sort(Pictures.begin(), Pictures.end(), [](const TShape* a, const TShape* b) { return a->AnchorOffset < b->AnchorOffset; });
    ASSERT_EQ(Pictures.size(), 2u);
    Saved = test::SavedRtfOf(Doc());
  }

  // Selects the text from the first picture to the end of the last one given.
  void SelectPictures(const TShape& first, const TShape& last) {
    SetSelection(Doc(), 0, first.AnchorOffset, 0, last.AnchorOffset + 1, 0);
  }
  void RunPictureFormat(TRun& run, const std::function<void()>& script, const char* closingButton) {
    RunDialog(run, "ShpFormatForm", [] { ExecuteCommand(kPictureFormatCommand); }, script,
              [&] { Input.ClickChild(closingButton); });
  }

  std::vector<TShape*> Pictures;  // the PNG, then the JPEG
  Bytes Saved;
};

// A width typed with the aspect ratio locked: the height and both scales follow on the screen,
// OK changes the picture in one step that Undo takes back byte for byte, and the office suite
// prints the saved picture at the width typed.
TEST_F(PictureDialogsOnDisplayTest, AWidthTypedWithTheAspectLockedScalesThePicture) {
  TShape& png = *Pictures[0];
  ASSERT_EQ(png.Props.GetProp(ShapeProp::LockAspectRatio), 1) << "pictures are read with their aspect locked";
  SelectPictures(png, png);
  std::string shownHeight, shownScaleY;
  TRun run;
  RunPictureFormat(
      run,
      [&] {
        Input.ClickTab("Pages", 2);
        Input.TypeIntoChild("WidthEdit", FormatMeasurement(4320));
        shownHeight = test::ModalDialogText("HeightEdit");
        shownScaleY = test::ModalDialogText("ScaleYEdit");
      },
      platform::kOKButton);
  ASSERT_TRUE(run.Scripted);
  EXPECT_TRUE(test::MatchesExpectedImage(run.Shot, "ui/screenshots/expected", "picture_format_size", 16));
  EXPECT_EQ(shownHeight, FormatMeasurement(2880));
  EXPECT_EQ(shownScaleY, "600%");
  EXPECT_EQ(std::make_pair(png.Props.ScaleX, png.Props.ScaleY), std::make_pair(600, 600));
  const std::string dump = test::DumpModel(Doc());

  ASSERT_TRUE(ExecuteCommand(kUndoCommand));
  EXPECT_EQ(test::SavedRtfOf(Doc()), Saved);
  ASSERT_TRUE(ExecuteCommand(kRedoCommand));
  EXPECT_EQ(test::DumpModel(Doc()), dump);
  ASSERT_TRUE(ExecuteCommand(kSaveCommand));
  const test::TPdfPage printed = test::OfficePdfFirstPage(Doc().FileName);
  ASSERT_EQ(printed.Images.size(), 2u);
  // Three inches by two, where it was half an inch by a third.
  EXPECT_NEAR(printed.Images[0].PrintedWidthPoints(), 216, 8);
  EXPECT_NEAR(printed.Images[0].PrintedHeightPoints(), 144, 8);
}

// Both pictures at once: the summary names both formats and no pixel size, "Square" makes
// both float (so "Zoom to fit page" turns off and the side distances on) at the width typed
// for them, in one step that Undo takes back byte for byte; the office suite prints them at
// that width.
TEST_F(PictureDialogsOnDisplayTest, ASquareWrapFloatsBothPicturesInOneStep) {
  std::vector<TPictureFormatEntry> entries{{Pictures[0], Pictures[0]->Props}, {Pictures[1], Pictures[1]->Props}};
  const std::string summary = PictureSummaryText(entries);
  EXPECT_NE(summary.find("Graphic formats: JPEG (1), PNG (1)"), std::string::npos) << summary;
  EXPECT_NE(summary.find("Total graphic file size"), std::string::npos) << summary;
  EXPECT_EQ(summary.find("Original size in pixels"), std::string::npos) << summary;

  SelectPictures(*Pictures[0], *Pictures[1]);
  bool zoomBefore = false, zoomAfter = true, sidesAfter = false;
  TRun run;
  RunPictureFormat(
      run,
      [&] {
        Input.ClickTab("Pages", 2);
        zoomBefore = test::ModalDialogControlEnabled("ZoomPageBox");
        Input.ClickTab("Pages", 0);
        Input.ClickChild("WrapBtn1");
        sidesAfter = test::ModalDialogControlEnabled("LDistEdt");
        Input.ClickTab("Pages", 2);
        zoomAfter = test::ModalDialogControlEnabled("ZoomPageBox");
        Input.TypeIntoChild("WidthEdit", FormatMeasurement(1440));
        Input.ClickTab("Pages", 0);
      },
      platform::kOKButton);
  ASSERT_TRUE(run.Scripted);
  EXPECT_TRUE(test::MatchesExpectedImage(run.Shot, "ui/screenshots/expected", "picture_format_wrapping", 16));
  EXPECT_TRUE(zoomBefore);
  EXPECT_FALSE(zoomAfter);
  EXPECT_TRUE(sidesAfter);
  // The width typed for the floating pictures is kept as they leave the line.
  for (const TShape* picture : Pictures) {
    EXPECT_EQ(picture->Props.Placement, TPlacementKind::Square);
    EXPECT_EQ(picture->Props.FloatRect.Width(), 1440);
  }

  ASSERT_TRUE(ExecuteCommand(kUndoCommand));
  EXPECT_EQ(test::SavedRtfOf(Doc()), Saved);
  ASSERT_TRUE(ExecuteCommand(kRedoCommand));
  ASSERT_TRUE(ExecuteCommand(kSaveCommand));
  // The office suite prints both saved pictures an inch wide.
  const test::TPdfPage printed = test::OfficePdfFirstPage(Doc().FileName);
  ASSERT_EQ(printed.Images.size(), 2u);
  for (const test::TPdfImage& image : printed.Images) EXPECT_NEAR(image.PrintedWidthPoints(), 72, 8);
}

// A picture centred on the page's margins is given absolute positions: it stays where it
// stood, now measured from its column and its paragraph, in one step Undo takes back.
TEST_F(PictureDialogsOnDisplayTest, AbsolutePositionsKeepAnAlignedPictureInPlace) {
  TShape& png = *Pictures[0];
  const TObjHandle handle = Doc().HandleOf(&png);
  SelectPictures(png, png);
  ASSERT_TRUE(ExecuteCommand(kCentredOnMarginsCommand));
  test::SettleEvents();
  ASSERT_EQ(png.Props.GetProp(ShapeProp::PosH), 2);
  const auto placedNow = [&] {
    TRect placed;
    TPlacementFrame frame;
    SelectionVisibility().PaginateThrough(Doc(), -1);
    EXPECT_TRUE(FindShapePlacement(Doc(), handle, placed, frame));
    return placed;
  };
  const TRect before = placedNow();
  const Bytes aligned = test::SavedRtfOf(Doc());
  TRun run;
  RunPictureFormat(
      run,
      [&] {
        Input.ClickTab("Pages", 1);
        Input.ClickChild("HorAbsBtn");
        Input.ClickChild("VerAbsBtn");
      },
      platform::kOKButton);
  ASSERT_TRUE(run.Scripted);
  EXPECT_EQ(png.Props.GetProp(ShapeProp::PosH), 0);
  EXPECT_EQ(png.Props.GetProp(ShapeProp::PosRelH), 2);  // the column
  EXPECT_EQ(png.Props.GetProp(ShapeProp::PosV), 0);
  EXPECT_EQ(png.Props.GetProp(ShapeProp::PosRelV), 2);  // the paragraph
  test::SettleEvents();
  const TRect after = placedNow();
  EXPECT_EQ(std::make_pair(after.Left, after.Top), std::make_pair(before.Left, before.Top));
  EXPECT_EQ(std::make_pair(after.Width(), after.Height()), std::make_pair(before.Width(), before.Height()));
  ASSERT_TRUE(ExecuteCommand(kUndoCommand));
  EXPECT_EQ(test::SavedRtfOf(Doc()), aligned);
}

// Changes made and then Cancel: the file stays byte for byte what it was, with no step to undo.
TEST_F(PictureDialogsOnDisplayTest, CancelLeavesTheDocumentAsItWas) {
  SelectPictures(*Pictures[0], *Pictures[1]);
  const bool couldUndo = CanUndo(Doc());
  TRun run;
  RunPictureFormat(
      run,
      [&] {
        Input.ClickChild("WrapBtn2");
        Input.ClickTab("Pages", 2);
        Input.TypeIntoChild("ScaleXEdit", "50");
        Input.ClickTab("Pages", 1);
        Input.ClickChild("HorAlignBtn");
        Input.ChooseItem("HorAlignBox", 1);  // "Centered"
      },
      platform::kCancelButton);
  ASSERT_TRUE(run.Scripted);
  EXPECT_TRUE(test::MatchesExpectedImage(run.Shot, "ui/screenshots/expected", "picture_format_position", 16));
  EXPECT_EQ(test::SavedRtfOf(Doc()), Saved);
  EXPECT_EQ(CanUndo(Doc()), couldUndo);
}

}  // namespace
}  // namespace qlx
