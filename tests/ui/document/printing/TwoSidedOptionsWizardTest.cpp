/*
 * Clicks through the two-sided printing wizard by control name and checks which page shows, how
 * the row of buttons reads and what printer record is left after OK. Without duplex the route is
 * Main, NonDuplexInput, NonDuplexOutput; with it, Main and then Duplex, and Back retraces the same
 * route. ExpectPage holds what must be true of a page and PressFor adds the click leading there,
 * so a test reads as a path of buttons and pages. The last test measures the layout instead,
 * comparing bounds with preferred sizes.
 */
#include "ui/document/printing/TwoSidedOptionsWizard.h"

#include "platform/Forms.h"
#include "tests/support/ScriptedBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace qlx {
namespace {

using TPage = TTwoSidedOptionsWizard::TPage;

// Ordered by the numeric value of TPage, because ExpectPage compares an index here with
// size_t(page). The rows of choices in the layout test follow the same order.
const std::vector<std::string> kPages = {"MainTabSheet", "NonDuplexTabSheet1", "NonDuplexTabSheet2", "DuplexTabSheet"};

// The page on show, and the row of buttons as that page has it.
void ExpectPage(TTwoSidedOptionsWizard& wizard, TPage page) {
  platform::TForm& f = wizard.Form();
  EXPECT_EQ(wizard.Page(), page);
  for (size_t i = 0; i < kPages.size(); ++i) EXPECT_EQ(f.Visible(kPages[i]), i == size_t(page)) << kPages[i];
  EXPECT_EQ(f.Enabled("BackBtn"), page != TPage::Main);
  EXPECT_EQ(f.Text("BackBtn"), "< &Back");
  // NonDuplexOutput and Duplex end their routes, so there the same button reads OK.
  EXPECT_EQ(f.Text("NextBtn"), page == TPage::Main || page == TPage::NonDuplexInput ? "&Next >" : "OK");
  // Checked in both directions: the duplex introduction must also be gone once Back has left that
  // page.
  EXPECT_EQ(f.Text("IntroLbl").starts_with("Duplex printers allow"), page == TPage::Duplex);
}

// Presses one of the wizard's buttons and checks the page it leads to.
void PressFor(TTwoSidedOptionsWizard& wizard, const char* button, TPage page) {
  // ASSERT leaves only this function, so after a failed click the calling test still goes on with
  // its next line.
  ASSERT_TRUE(wizard.Form().Click(button));
  ExpectPage(wizard, page);
}

TEST(TwoSidedOptionsWizardTest, PrinterWithoutDuplexAsksForTheTraysPageByPage) {
  TTwoSidedOptionsWizard wizard({}, u"Office");
  platform::TForm& f = wizard.Form();
  ExpectPage(wizard, TPage::Main);
  // The non-duplex choice is preset for an empty record, so Next leads to the tray pages without a
  // click here.
  EXPECT_EQ(f.Value("NonDuplexRadBtn"), 1);

  PressFor(wizard, "NextBtn", TPage::NonDuplexInput);
  ASSERT_TRUE(f.Click("PrintsToTopRadBtn"));
  PressFor(wizard, "NextBtn", TPage::NonDuplexOutput);
  ASSERT_TRUE(f.Click("OutputTopPrintedRadBtn"));

  // Back retraces the pages and keeps the answers.
  PressFor(wizard, "BackBtn", TPage::NonDuplexInput);
  EXPECT_EQ(f.Value("PrintsToTopRadBtn"), 1);
  PressFor(wizard, "BackBtn", TPage::Main);

  // From Main again, three presses pass the input and output pages and end on OK. No choice is
  // clicked this time, so the result rests on the answers kept from the first pass.
  ASSERT_TRUE(f.Click("NextBtn"));
  ASSERT_TRUE(f.Click("NextBtn"));
  ASSERT_TRUE(f.Click("NextBtn"));  // "OK" on the last page
  EXPECT_EQ(f.Result(), platform::FormResult::OK);
  EXPECT_EQ(wizard.Info(), (TTwoSidedPrinterInfo{0, 0, 3}));
}

TEST(TwoSidedOptionsWizardTest, DuplexPrinterAsksForTheBindingAndKeepsTheTrayAnswers) {
  // The 1 in the third field is a tray answer given beforehand; it must come out unchanged, while
  // the two choices clicked below turn the first two fields from 0 to 1.
  TTwoSidedOptionsWizard wizard({0, 0, 1}, u"Office");
  platform::TForm& f = wizard.Form();
  ASSERT_TRUE(f.Click("DuplexRadBtn"));
  PressFor(wizard, "NextBtn", TPage::Duplex);
  EXPECT_EQ(f.Value("BookRadBtn"), 1);
  ASSERT_TRUE(f.Click("TabletRadBtn"));
  PressFor(wizard, "BackBtn", TPage::Main);  // from the binding straight back to the first page
  ASSERT_TRUE(f.Click("NextBtn"));
  ASSERT_TRUE(f.Click("NextBtn"));
  EXPECT_EQ(f.Result(), platform::FormResult::OK);
  EXPECT_EQ(wizard.Info(), (TTwoSidedPrinterInfo{1, 1, 1}));
}

TEST(TwoSidedOptionsWizardTest, HelpExplainsThePencilTest) {
  test::TScriptedBoxes boxes;
  TTwoSidedOptionsWizard wizard({}, u"Office");
  ASSERT_TRUE(wizard.Form().Click("NextBtn"));
  ASSERT_TRUE(wizard.Form().Click("TrayHelpBtn"));
  ASSERT_EQ(boxes.Boxes->Shown.size(), 1u);
  EXPECT_TRUE(boxes.Boxes->Shown[0].Text.starts_with("To determine which way your printer works")) << boxes.Boxes->Shown[0].Text;
  // Asking for help must not move the wizard off the page.
  ExpectPage(wizard, TPage::NonDuplexInput);
}

// Every text has the room it needs (the long choices wrap onto several lines), inside its
// page, the pages inside the form and above the buttons; each choice's picture stands left
// of its text, inside the page.
TEST(TwoSidedOptionsWizardTest, TextsGetTheRoomTheyNeed) {
  TTwoSidedOptionsWizard wizard({}, u"A printer with a long name");
  platform::TForm& f = wizard.Form();
  const TSize client = f.ClientSize();
  // Each row lists its controls from top to bottom, since the loop requires every one to start at
  // or below the end of the one before.
  const std::vector<std::vector<std::string>> choices = {{"NonDuplexRadBtn", "DuplexRadBtn"},
                                                         {"PrintsToTopRadBtn", "PrintsToBtmRadBtn", "TrayHelpBtn"},
                                                         {"OutputTopPrintedRadBtn", "OutputTopBlankRadBtn"},
                                                         {"BookRadBtn", "TabletRadBtn"}};
  const TRect back = f.ControlBounds("BackBtn");
  for (size_t i = 0; i < kPages.size(); ++i) {
    const TRect page = f.ControlBounds(kPages[i]);
    EXPECT_GE(page.Top, f.ControlBounds("IntroLbl").Bottom);
    EXPECT_LE(page.Right, client.Width);
    EXPECT_LE(page.Bottom, back.Top);
    int32_t previousBottom = page.Top;
    for (const std::string& name : choices[i]) {
      const TRect r = f.ControlBounds(name);
      const TSize need = f.PreferredSize(name);
      EXPECT_LE(need.Width, r.Width()) << name;
      EXPECT_LE(need.Height, r.Height()) << name;
      EXPECT_GE(r.Top, previousBottom) << name;
      EXPECT_LE(r.Bottom, page.Bottom) << name;
      EXPECT_LE(r.Right, page.Right) << name;
      previousBottom = r.Bottom;
      if (name == "TrayHelpBtn") continue;
      // Cuts the six letters of RadBtn, so BookRadBtn gives BookImg; a choice with a picture must
      // therefore end in RadBtn.
      const std::string pictureName = name.substr(0, name.size() - 6) + "Img";
      const TRect picture = f.ControlBounds(pictureName);
      EXPECT_GT(picture.Width(), 0) << pictureName;
      EXPECT_LE(picture.Right, r.Left) << pictureName;
      EXPECT_GE(picture.Left, page.Left) << pictureName;
      EXPECT_GE(picture.Top, page.Top) << pictureName;
      EXPECT_LE(picture.Bottom, page.Bottom) << pictureName;
      // A picture may reach lower than its text, so the next choice has to clear whichever ends
      // lower.
      previousBottom = std::max(previousBottom, picture.Bottom);
    }
  }
  // The caption reads as written, whatever lines it is drawn on.
  EXPECT_EQ(f.Text("PrintsToTopRadBtn"), "This printer prints on the front side of sheets from the input tray");
  for (const char* button : {"BackBtn", "NextBtn", "CancelBtn"}) {
    EXPECT_LE(f.PreferredSize(button).Width, f.ControlBounds(button).Width()) << button;
    EXPECT_LE(f.ControlBounds(button).Right, client.Width) << button;
    EXPECT_LE(f.ControlBounds(button).Bottom, client.Height) << button;
  }
}

}  // namespace
}  // namespace qlx
