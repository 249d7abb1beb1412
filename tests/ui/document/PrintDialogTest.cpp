/*
 * Works the print dialog through its form's named controls, without a user, and checks how one
 * choice enables, forces or restores others. Each test builds an input and an options record,
 * constructs the dialog from both, and then changes controls, calling NotifyChange where dependent
 * controls must follow. Confirm validates the page text; on success the choices are read from
 * Result and from the same options record, which therefore has to outlive the dialog.
 */
#include "ui/document/PrintDialog.h"

#include "foundation/OptionRecords.h"
#include "platform/Forms.h"
#include "platform/Printers.h"
#include "tests/support/ScriptedBoxes.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

// The PDF printer is second in the list but preselected, so a test that wants "Office" has to
// choose index 0.
TPrintDialogInput EightPages() {
  TPrintDialogInput input;
  input.PageCount = 8;
  input.CurrentPage = 2;
  input.Printers = {u"Office", platform::kPdfPrinterName};
  input.Printer = platform::kPdfPrinterName;
  return input;
}

// Envelope pages are taken off the count: 3 pages less 2 leave 1, which the "All pages" caption
// shows, and a single page has nothing to collate.
TEST(PrintDialogTest, CollateNeedsMoreThanOnePrintablePage) {
  TPrintOptions options;
  TPrintDialogInput input = EightPages();
  input.PageCount = 3;
  input.EnvelopePages = 2;
  TPrintDialog dialog(input, options);
  EXPECT_FALSE(dialog.Form().Enabled("CollateChk"));
  EXPECT_EQ(dialog.Form().Text("AllRad"), "&All pages (1)");
  EXPECT_EQ(dialog.Form().Text("PrinterCmb"), "Print to PDF");
}

TEST(PrintDialogTest, BookletsForceTwoSidedAndCollatedSheetsAndGiveThemBack) {
  TPrintOptions options;
  options.Flags = 0;  // not collated, one-sided
  TPrintDialog dialog(EightPages(), options);
  platform::TForm& f = dialog.Form();
  f.SetValue("PagesPerSheetCmb", 3);  // 6 pages: not a booklet choice
  f.NotifyChange("PagesPerSheetCmb");
  EXPECT_EQ(f.Value("CollateChk"), 1);
  EXPECT_FALSE(f.Enabled("CollateChk"));
  // Back at the first entry, the forced tick gives way to the 0 that came from Flags, so forcing
  // must not overwrite the remembered choice.
  f.SetValue("PagesPerSheetCmb", 0);
  f.NotifyChange("PagesPerSheetCmb");
  EXPECT_EQ(f.Value("CollateChk"), 0);  // the user's choice again

  ASSERT_TRUE(f.Click("BookletChk"));
  EXPECT_EQ(f.Value("TwoSidedChk"), 1);
  EXPECT_FALSE(f.Enabled("TwoSidedChk"));
  EXPECT_TRUE(f.Enabled("BookletSizeCmb"));
  EXPECT_TRUE(f.Enabled("CutLinesChk"));
  // Booklet mode swaps the six-entry list for one of four that starts at "2 pages"; the second
  // click below brings the six back.
  EXPECT_EQ(f.ItemCount("PagesPerSheetCmb"), 4);
  EXPECT_EQ(f.Text("PagesPerSheetCmb"), "2 pages");
  EXPECT_EQ(f.Text("PagesPerSheetLbl"), "Pages per s&heet side:");
  EXPECT_EQ(f.Value("CollateChk"), 1);

  ASSERT_TRUE(f.Click("BookletChk"));
  EXPECT_EQ(f.Value("TwoSidedChk"), 0);
  EXPECT_TRUE(f.Enabled("TwoSidedChk"));
  EXPECT_EQ(f.ItemCount("PagesPerSheetCmb"), 6);
  EXPECT_EQ(f.Text("PagesPerSheetLbl"), "Pages per s&heet:");
}

TEST(PrintDialogTest, OkChecksThePageTextAndKeepsTheChoices) {
  test::TScriptedBoxes boxes;
  TPrintOptions options;
  options.Flags = 0x80;  // a bit that is not the dialog's stays
  options.PrnDuplexInfoEx = "Office||013||";
  TPrintDialog dialog(EightPages(), options);
  platform::TForm& f = dialog.Form();
  // Commas and semicolons both separate entries. The 9 lies beyond the 8 pages, so Confirm refuses
  // the whole text.
  f.SetText("PagesEdt", "2-4, 7;9");  // typing in the page box chooses "Pages:"
  f.NotifyChange("PagesEdt");
  EXPECT_EQ(f.Value("PagesRad"), 1);
  EXPECT_FALSE(dialog.Confirm());
  ASSERT_EQ(boxes.Boxes->Shown.size(), 1u);
  EXPECT_EQ(boxes.Boxes->Shown[0].Text, "Page range is invalid.");

  f.SetText("PagesEdt", "2-4, 7;8");
  f.SetValue("PrinterCmb", 0);
  f.Click("TwoSidedChk");
  f.SetText("CopiesEdt", "3");
  f.SetValue("BookletSizeCmb", 16);
  ASSERT_TRUE(dialog.Confirm());
  const TPrintDialogResult& r = dialog.Result();
  EXPECT_EQ(r.Printer, u"Office");
  // Typed pages count from 1 and expanded ones from 0, so "2-4, 7;8" becomes 1, 2, 3, 6, 7.
  EXPECT_EQ(ExpandPageRanges(r.Ranges, r.Filter, r.Reverse), (std::vector<int32_t>{1, 2, 3, 6, 7}));
  EXPECT_TRUE(r.TwoSided);
  // The three digits 013 stored for "Office" come back as 0, 1 and 3.
  EXPECT_EQ(r.TwoSidedInfo, (TTwoSidedPrinterInfo{0, 1, 3}));
  EXPECT_EQ(r.Copies, 3);
  EXPECT_EQ(r.BookletSize, kMaxBookletSize);
  EXPECT_EQ(options.Flags, 0x80 | 2);  // two-sided, not collated, no cut lines
  EXPECT_EQ(options.PrnDuplexInfoEx, "Office||013||");
}

}  // namespace
}  // namespace qlx
