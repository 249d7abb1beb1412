// Forms shown on a real display (Xvfb), captured from the screen and compared with expected
// images. The captures are written as PNG next to the build for a look; an expected image is
// rewritten only when QLX_REBASELINE is set, and a missing one fails.
#include "foundation/forms/WindowMessageBoxes.h"
#include "foundation/colors/ColorManager.h"
#include "foundation/colors/EditColPal.h"
#include "foundation/controls/HotKeyControl.h"
#include "foundation/controls/ListBoxControl.h"
#include "foundation/controls/TreeViewEx.h"
#include "platform/Forms.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "platform/MessageBoxForm.h"
#include "platform/Surface.h"
#include "platform/qt/FormDialog.h"
#include "tests/support/DemoForm.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include <cstdlib>
#include <filesystem>

namespace qlx {
namespace {

using platform::TForm;
using platform::TSurface;

// Shows the form and waits until the display has drawn it, then copies its client area from
// the screen (not from the widget), so that what Xvfb shows is what is compared.
bool CaptureFromScreen(TForm& form, TSurface& out) {
  form.Open();
  QDialog& dialog = form.Native();
  QElapsedTimer waited;
  waited.start();
  while (!(dialog.windowHandle() && dialog.windowHandle()->isExposed()) && waited.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  // A few more rounds let the first paint reach the server.
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  if (!dialog.windowHandle() || !dialog.windowHandle()->isExposed()) return false;
  const QPoint origin = dialog.mapToGlobal(QPoint(0, 0));
  const QImage image = dialog.screen()
                           ->grabWindow(0, origin.x(), origin.y(), dialog.width(), dialog.height())
                           .toImage()
                           .convertToFormat(QImage::Format_RGB32);
  if (image.isNull() || !out.Allocate(image.width(), image.height())) return false;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) out.Row(y)[x] = row[x] & 0x00FFFFFFu;
  }
  return true;
}

TEST(FormScreenshotTest, DemonstrationFormOnTheDisplay) {
  TForm form(test::DemoFormSpec());
  TSurface shot;
  ASSERT_TRUE(CaptureFromScreen(form, shot));
  EXPECT_EQ(shot.Width(), form.ClientSize().Width);
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "platform/screenshots/expected", "demo_form", 24));
}

TEST(FormScreenshotTest, ConfirmMessageBoxOnTheDisplay) {
  TMessageBoxRequest request;
  request.Text = "The document has changed.\nDo you want to save the changes?";
  request.Type = TMsgDlgType::Confirm;
  request.Buttons = MsgDlgButtons::Yes | MsgDlgButtons::No | MsgDlgButtons::Cancel;
  platform::TMessageBoxForm box(MessageBoxLayoutFor(request));
  TSurface shot;
  ASSERT_TRUE(CaptureFromScreen(box.Form(), shot));
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "platform/screenshots/expected", "confirm_box", 24));
}

// The owner-drawn list of a real dialog: swatches and names painted by the program inside
// the toolkit's form.
TEST(FormScreenshotTest, CustomizeColorsDialogOnTheDisplay) {
  const std::vector<TColor> palette = {kAutoColor, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0x800080};
  TEditColPalFrm dialog(palette);
  dialog.Form().SetValue("LstBx", 1);
  TSurface shot;
  ASSERT_TRUE(CaptureFromScreen(dialog.Form(), shot));
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "platform/screenshots/expected", "customize_colors", 24));
}

// Owner-drawn controls on one form: a check list with its companion box, a hot-key box and a
// tree, each painted by the program.
TEST(FormScreenshotTest, OwnerDrawnControlsOnTheDisplay) {
  platform::TFormSpec spec;
  spec.Name = "OwnerDrawnFrm";
  spec.ClientSize = {320, 200};
  spec.Controls = {
      {.Name = "Checks", .Kind = platform::TControlKind::Custom, .Bounds = {8, 8, 150, 100}},
      {.Name = "AllChk", .Kind = platform::TControlKind::CheckBox, .Caption = "select all", .Bounds = {8, 104, 150, 121}},
      {.Name = "KeyBox", .Kind = platform::TControlKind::Custom, .Bounds = {8, 132, 150, 153}},
      {.Name = "Tree", .Kind = platform::TControlKind::Custom, .Bounds = {160, 8, 312, 153}},
  };
  platform::TForm form(spec);
  TCheckListBoxControl checks(18);
  checks.Attach(form, "Checks");
  form.SetItems("Checks", {"Headers", "Footers", "Notes", "Comments", "Fields", "Bookmarks"});
  checks.AttachSelectAllBox("AllChk");
  checks.Checks().SetState(0, CheckState::Checked);
  checks.Checks().SetState(2, CheckState::Grayed);
  form.SetValue("Checks", 1);
  THotKeyControl keys;
  keys.Attach(form, "KeyBox");
  form.SetValue("KeyBox", int32_t(MakeHotKeyValue(platform::ShiftState::Ctrl | platform::ShiftState::Shift, platform::Vk::F1 + 4)));
  TTreeViewWindow tree;
  form.AttachWindow("Tree", tree);
  TTreeNodeEx& chapter = tree.Tree().Root.Add("Chapter 1", 1);
  chapter.Add("Section 1.1", 2).Add("Note", 3);
  tree.Tree().Root.Add("Chapter 2", 4).Add("Leaf", 5);
  tree.Tree().Root.FindNode(4)->Collapsed = true;
  tree.Tree().SelectedId = 3;
  TSurface shot;
  ASSERT_TRUE(CaptureFromScreen(form, shot));
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "platform/screenshots/expected", "owner_drawn_controls", 24));
}

}  // namespace
}  // namespace qlx
