// The Print dialog on a real display (Xvfb): its picture is compared with an expected image,
// and its layout is checked on its own: every control lies inside the dialog, the group
// boxes do not overlap, and every control sits inside its group box.
#include "foundation/settings/OptionRecords.h"
#include "platform/Forms.h"
#include "platform/Printers.h"
#include "platform/Region.h"
#include "platform/Surface.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "ui/document/printing/PrintDialog.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

bool Inside(const TRect& inner, const TRect& outer) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
         inner.Bottom <= outer.Bottom;
}

TEST(PrintDialogOnDisplayTest, TheDialogShowsEveryChoiceInItsGroup) {
  // Design pixels as they stand: a shell started by an earlier test may have left its scaling.
  platform::SetFormDesignScale(nullptr);
  TPrintOptions options;
  TPrintDialogInput input;
  input.PageCount = 12;
  input.CurrentPage = 4;
  input.Printers = {u"Office Laser", platform::kPdfPrinterName};
  input.Printer = platform::kPdfPrinterName;
  TPrintDialog dialog(input, options);
  platform::TForm& f = dialog.Form();
  f.Open();
  test::SettleEvents();

  const TSize client = f.ClientSize();
  const TRect all{0, 0, client.Width, client.Height};
  const char* const groups[] = {"PrinterGrp", "RangeGrp", "TwoSidedGrp", "CopiesGrp", "ZoomGrp"};
  for (const char* group : groups) {
    SCOPED_TRACE(group);
    EXPECT_TRUE(Inside(f.ControlBounds(group), all));
    for (const char* other : groups) {
      if (other == group) continue;
      const TRect a = f.ControlBounds(group), b = f.ControlBounds(other);
      EXPECT_TRUE(platform::IntersectRects(a, b).IsEmpty()) << other;
    }
  }
  struct TMember {
    const char* Control;
    const char* Group;
  };
  const TMember members[] = {{"PrinterCmb", "PrinterGrp"},    {"AllRad", "RangeGrp"},         {"PagesEdt", "RangeGrp"},
                             {"ReverseChk", "RangeGrp"},      {"BookletSizeCmb", "TwoSidedGrp"},
                             {"CutLinesChk", "TwoSidedGrp"},  {"CollateChk", "CopiesGrp"},   {"PaperCmb", "ZoomGrp"}};
  for (const TMember& m : members) {
    SCOPED_TRACE(m.Control);
    EXPECT_TRUE(Inside(f.ControlBounds(m.Control), f.ControlBounds(m.Group)));
  }

  // The chosen printer's place, and no driver dialog the toolkit could show.
  EXPECT_EQ(f.Text("WhereValLbl"), "PDF file beside the document");
  EXPECT_FALSE(f.Enabled("PropertiesBtn"));

  platform::TSurface shot;
  ASSERT_TRUE(f.Grab(shot));
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "print_dialog", 16));
  f.EndModal(platform::FormResult::Cancel);
}

}  // namespace
}  // namespace qlx
