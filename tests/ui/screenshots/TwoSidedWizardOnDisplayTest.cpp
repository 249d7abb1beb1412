// The two-sided printing wizard on a real display (Xvfb), opened from the Print dialog's
// Options button and driven by the X server's own input: Enter takes the default Next, clicks
// pick the choices, on their radio buttons or on the pictures beside them, and go back; what it
// settles is what the Print dialog keeps for the printer. Every page shows its pictures.
#include "foundation/settings/OptionRecords.h"
#include "foundation/units/Scaling.h"
#include "platform/Forms.h"
#include "platform/Printers.h"
#include "platform/Surface.h"
#include "tests/platform/screenshots/DialogInput.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/ScriptedBoxes.h"
#include "ui/document/printing/PrintDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace qlx {
namespace {

namespace XKey = test::XKey;

TEST(TwoSidedWizardOnDisplayTest, TheOptionsButtonRunsTheWizardPageByPage) {
  // Design sizes as they stand: a shell started by an earlier test may have left its scaling.
  platform::SetFormDesignScale(nullptr);
  const int32_t fontHeight = UIFontHeight();
  SetUIFontHeight(kDesignFontHeight);
  test::TScriptedBoxes boxes;
  test::TDialogInput input;
  ASSERT_TRUE(input.Ok()) << "the X server's test extension";
  TPrintOptions options;
  options.PrnDuplexInfoEx.clear();
  TPrintDialogInput printing;
  printing.PageCount = 6;
  printing.Printers = {u"Office Laser", platform::kPdfPrinterName};
  printing.Printer = u"Office Laser";
  TPrintDialog dialog(printing, options);
  platform::TForm& f = dialog.Form();
  f.Open();
  test::SettleEvents();

  platform::TSurface first, trays, output, binding;
  bool walked = false;
  test::TOneShotTimer guard(60000, [] { test::RejectModalDialog(); });
  // The click on Options returns only once the wizard's own loop ends: the walk runs from a
  // timer that looks for the wizard every few moments.
  std::vector<std::unique_ptr<test::TOneShotTimer>> polls;
  std::function<void()> walk = [&] {
    if (!test::DialogIsUp("TwoSidePrnOptFrm")) {
      polls.push_back(std::make_unique<test::TOneShotTimer>(100, walk));
      return;
    }
    test::WaitForModalDialog("TwoSidePrnOptFrm");
    EXPECT_TRUE(input.ClickChild("DuplexRadBtn"));
    input.Key(XKey::Return);  // Next: the binding
    EXPECT_TRUE(test::CaptureModalDialog(binding));
    EXPECT_TRUE(input.ClickChild("BackBtn"));  // from the binding straight back to the first page
    EXPECT_TRUE(input.ClickChild("NonDuplexImg"));  // the picture beside the choice makes it
    EXPECT_TRUE(test::CaptureModalDialog(first));
    input.Key(XKey::Return);  // Next: the input tray
    EXPECT_TRUE(input.ClickChild("PrintsToTopRadBtn"));
    EXPECT_TRUE(test::CaptureModalDialog(trays));
    input.Key(XKey::Return);  // Next: the output tray
    EXPECT_TRUE(input.ClickChild("OutputTopPrintedImg"));
    EXPECT_TRUE(test::CaptureModalDialog(output));
    walked = true;
    input.Key(XKey::Return);  // OK
  };
  polls.push_back(std::make_unique<test::TOneShotTimer>(100, walk));
  ASSERT_TRUE(input.ClickChild("OptionsBtn"));
  test::SettleEvents();
  ASSERT_TRUE(walked);
  EXPECT_FALSE(test::DialogIsUp("TwoSidePrnOptFrm"));

  f.Click("TwoSidedChk");
  ASSERT_TRUE(dialog.Confirm());
  EXPECT_TRUE(boxes.Boxes->Shown.empty());  // the printer is known now: no first-time question
  EXPECT_EQ(dialog.Result().TwoSidedInfo, (TTwoSidedPrinterInfo{0, 0, 3}));
  EXPECT_EQ(options.PrnDuplexInfoEx, "Office Laser||003||");
  EXPECT_TRUE(test::MatchesExpectedImage(first, "ui/screenshots/expected", "two_sided_wizard_printer_kind", 16));
  EXPECT_TRUE(test::MatchesExpectedImage(trays, "ui/screenshots/expected", "two_sided_wizard_input_tray", 16));
  EXPECT_TRUE(test::MatchesExpectedImage(output, "ui/screenshots/expected", "two_sided_wizard_output_tray", 16));
  EXPECT_TRUE(test::MatchesExpectedImage(binding, "ui/screenshots/expected", "two_sided_wizard_binding", 16));
  f.EndModal(platform::FormResult::Cancel);
  SetUIFontHeight(fontHeight);
}

}  // namespace
}  // namespace qlx
