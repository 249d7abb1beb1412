/*
 * Drives the print dialog through its form, as a user would, and checks both the controls and what
 * Confirm leaves behind. A test builds a TPrintDialogInput and a TPrintOptions, changes controls
 * by name, and then reads the choices for this job from Result and the remembered ones from the
 * options object, which Confirm updates. One test compares this path with ExecutePrintDialog
 * confirming itself. The last two cover a printer's own options, which reach the dialog through a
 * registered test printer and an edit callback.
 */
#include "ui/document/printing/PrintDialog.h"

#include "foundation/settings/OptionRecords.h"
#include "platform/Forms.h"
#include "platform/Printers.h"
#include "tests/support/ScriptedBoxes.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

// Shared starting point: Office is item 0 of the printer list and the PDF printer, which is
// preselected, is item 1. Tests that pick a printer by index rely on this order.
TPrintDialogInput EightPages() {
  TPrintDialogInput input;
  input.PageCount = 8;
  input.CurrentPage = 2;
  input.Printers = {u"Office", platform::kPdfPrinterName};
  input.Printer = platform::kPdfPrinterName;
  return input;
}

// Envelope pages at the end do not count as printable here: 3 pages less 2 envelopes leave 1,
// which is the number in the "All pages" caption and too few to collate.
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

// Forced check boxes are also disabled, and the value they had before must return once the forcing
// choice is gone. Starting from Flags 0 makes this visible, because both boxes go from 0 to 1 and
// back.
TEST(PrintDialogTest, BookletsForceTwoSidedAndCollatedSheetsAndGiveThemBack) {
  TPrintOptions options;
  options.Flags = 0;  // not collated, one-sided
  TPrintDialog dialog(EightPages(), options);
  platform::TForm& f = dialog.Form();
  f.SetValue("PagesPerSheetCmb", 3);  // 6 pages: not a booklet choice
  // SetValue is followed by an explicit change notice, and the dependent controls are checked only
  // after it.
  f.NotifyChange("PagesPerSheetCmb");
  EXPECT_EQ(f.Value("CollateChk"), 1);
  EXPECT_FALSE(f.Enabled("CollateChk"));
  f.SetValue("PagesPerSheetCmb", 0);
  f.NotifyChange("PagesPerSheetCmb");
  EXPECT_EQ(f.Value("CollateChk"), 0);  // the user's choice again

  ASSERT_TRUE(f.Click("BookletChk"));
  EXPECT_EQ(f.Value("TwoSidedChk"), 1);
  EXPECT_FALSE(f.Enabled("TwoSidedChk"));
  EXPECT_TRUE(f.Enabled("BookletSizeCmb"));
  EXPECT_TRUE(f.Enabled("CutLinesChk"));
  // The booklet choice swaps the list of pages per sheet, 4 items instead of 6, so an index into
  // this combo box means something only together with the state of BookletChk.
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
  // Must exist before Confirm runs, since the refusal of a bad page range is read from the boxes
  // it records.
  test::TScriptedBoxes boxes;
  TPrintOptions options;
  options.Flags = 0x80;  // a bit that is not the dialog's stays
  options.PrnDuplexInfoEx = "Office||013||";
  TPrintDialog dialog(EightPages(), options);
  platform::TForm& f = dialog.Form();
  f.SetText("PagesEdt", "2-4, 7;9");  // typing in the page box chooses "Pages:"
  f.NotifyChange("PagesEdt");
  EXPECT_EQ(f.Value("PagesRad"), 1);
  // Page 9 is beyond the 8 pages, so Confirm refuses and the same dialog stays usable for a
  // corrected second try.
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
  // Typed pages count from 1 and expanded ones from 0: "2-4, 7;8" gives 1, 2, 3, 6, 7. Comma and
  // semicolon both separate ranges.
  EXPECT_EQ(ExpandPageRanges(r.Ranges, r.Filter, r.Reverse), (std::vector<int32_t>{1, 2, 3, 6, 7}));
  EXPECT_TRUE(r.TwoSided);
  // The dialog opened on the PDF printer, so finding Office's entry, 013, shows that the lookup
  // follows the printer chosen at OK.
  EXPECT_EQ(r.TwoSidedInfo, (TTwoSidedPrinterInfo{0, 1, 3}));
  EXPECT_EQ(r.Copies, 3);
  EXPECT_EQ(r.BookletSize, kMaxBookletSize);
  EXPECT_EQ(options.Flags, 0x80 | 2);  // two-sided, not collated, no cut lines
  EXPECT_EQ(options.PrnDuplexInfoEx, "Office||013||");
}

// A dialog that confirms itself is never built, yet chooses what OK of the shown dialog
// chooses when nothing was changed in it, and remembers the same: whatever the remembered
// options, a printer missing from the list, envelope pages at the end.
struct TSelfConfirmingCase {
  const char* Name;
  uint8_t Flags;
  int32_t BookletSize;
  // Goes into PrnDuplexInfoEx, the remembered two-sided details kept per printer name.
  const char* TwoSidedList;
  const char16_t* Printer;
  int32_t EnvelopePages;
};

TEST(PrintDialogTest, ConfirmingItselfChoosesWhatOkOfTheUntouchedDialogChooses) {
  const TSelfConfirmingCase cases[] = {
      {"the options' defaults", TPrintOptions{}.Flags, TPrintOptions{}.BookletSize, "", platform::kPdfPrinterName, 0},
      {"two-sided, not collated", 0x80 | 2, 10, "Print to PDF||013||", platform::kPdfPrinterName, 0},
      {"collated with cut lines", 5, 64, "", u"Office", 2},
      {"a printer that has gone", 3, 4, "Office||013||", u"Gone", 0},
  };
  for (const TSelfConfirmingCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPrintDialogInput input = EightPages();
    input.Printer = c.Printer;
    input.EnvelopePages = c.EnvelopePages;
    TPrintOptions remembered;
    remembered.Flags = c.Flags;
    remembered.BookletSize = c.BookletSize;
    remembered.PrnDuplexInfoEx = c.TwoSidedList;
    // Confirming writes to the options it was given, so each way of confirming gets its own copy
    // of the remembered ones; sharing one would let the first run change the start of the second.
    TPrintOptions shownOptions = remembered;
    TPrintDialog shown(input, shownOptions);
    ASSERT_TRUE(shown.Confirm());

    // Set only after the shown dialog has been confirmed, so both runs differ in nothing but this
    // flag.
    input.AutoConfirm = true;
    TPrintOptions selfOptions = remembered;
    const std::optional<TPrintDialogResult> chosen = ExecutePrintDialog(input, selfOptions);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, shown.Result());
    EXPECT_EQ(selfOptions.Flags, shownOptions.Flags);
    EXPECT_EQ(selfOptions.BookletSize, shownOptions.BookletSize);
    EXPECT_EQ(selfOptions.PrnDuplexInfoEx, shownOptions.PrnDuplexInfoEx);
  }
}

// The last number of each option is the index of the chosen item, not its value: 0 is "Upper tray"
// and 1 is "600 dpi".
platform::TPrinterOptions OfficeOptions() {
  using platform::TPrinterOptionKind;
  return {{TPrinterOptionKind::PaperSource, u"Paper &source:", {u"Upper tray", u"Lower tray"}, {0, 1}, 0},
          {TPrinterOptionKind::Resolution, u"&Resolution:", {u"300 dpi", u"600 dpi"}, {300, 600}, 1}};
}

// A printer of the system's stands in for a real queue, so the button has options to show.
class PrintDialogPropertiesTest : public ::testing::Test {
 protected:
  // Office needs its options registered before a test builds its dialog, or the Properties button
  // would have nothing to offer.
  void SetUp() override { platform::SetTestPrinter(u"Office", OfficeOptions()); }
  void TearDown() override { platform::SetTestPrinter(u"", {}); }
};

// The callback plays the properties form: it notes which printer it was asked about, changes the
// paper source and returns answer, which is captured by reference so that the test can turn a
// later edit into a cancelled one.
TEST_F(PrintDialogPropertiesTest, ChoicesGoWithThePrinterTheyWereMadeFor) {
  TPrintOptions options;
  TPrintDialogInput input = EightPages();
  std::vector<String> asked;
  bool answer = true;
  input.EditPrinterOptions = [&](platform::TPrinterOptions& edited, StringView printer) {
    asked.emplace_back(printer);
    EXPECT_EQ(edited, asked.size() == 1 ? OfficeOptions() : edited);
    // The number of calls so far becomes the choice, so a cancelled second edit that was kept
    // after all would show up as 2 instead of 1.
    edited[0].Chosen = int32_t(asked.size());  // 1 on the first edit, 2 (invalid here) after
    return answer;
  };
  TPrintDialog dialog(input, options);
  platform::TForm& f = dialog.Form();
  EXPECT_FALSE(f.Enabled("PropertiesBtn"));  // the PDF printer has no options of its own
  EXPECT_FALSE(f.Click("PropertiesBtn"));

  f.SetValue("PrinterCmb", 0);
  f.NotifyChange("PrinterCmb");
  ASSERT_TRUE(f.Enabled("PropertiesBtn"));
  ASSERT_TRUE(f.Click("PropertiesBtn"));
  ASSERT_TRUE(dialog.Confirm());
  ASSERT_EQ(dialog.Result().PrinterOptions.size(), 2u);
  EXPECT_EQ(dialog.Result().PrinterOptions[0].Chosen, 1);
  // The resolution was not edited and keeps its default index, 1.
  EXPECT_EQ(dialog.Result().PrinterOptions[1].Chosen, 1);

  // Cancelling the properties keeps the earlier choices.
  answer = false;
  ASSERT_TRUE(f.Click("PropertiesBtn"));
  ASSERT_TRUE(dialog.Confirm());
  EXPECT_EQ(dialog.Result().PrinterOptions[0].Chosen, 1);
  // Two entries for two successful clicks: the click on the disabled button never reached the
  // callback.
  EXPECT_EQ(asked, (std::vector<String>{u"Office", u"Office"}));

  // Another printer prints with its own defaults.
  f.SetValue("PrinterCmb", 1);
  f.NotifyChange("PrinterCmb");
  EXPECT_FALSE(f.Enabled("PropertiesBtn"));
  ASSERT_TRUE(dialog.Confirm());
  EXPECT_TRUE(dialog.Result().PrinterOptions.empty());
}

// Controls are numbered by the option's position in the list, so OptionCmb0 belongs to the paper
// source and OptionCmb1 to the resolution. Choices are taken into a copy that starts at 0 and 1:
// the first becomes 1 from the form, the second stays 1.
TEST_F(PrintDialogPropertiesTest, ThePropertiesFormShowsAndTakesEachOptionsChoice) {
  const platform::TPrinterOptions shown = OfficeOptions();
  const auto form = MakePrinterPropertiesForm(shown, u"Office");
  ASSERT_EQ(form->ItemCount("OptionCmb0"), 2);
  EXPECT_EQ(form->Text("OptionLbl1"), "&Resolution:");
  EXPECT_EQ(form->Text("OptionCmb0"), "Upper tray");
  EXPECT_EQ(form->Text("OptionCmb1"), "600 dpi");
  form->SetValue("OptionCmb0", 1);
  form->SetValue("OptionCmb1", -1);  // nothing selected: the choice stands
  platform::TPrinterOptions taken = shown;
  TakePrinterPropertiesChoices(*form, taken);
  EXPECT_EQ(taken[0].Chosen, 1);
  EXPECT_EQ(taken[1].Chosen, 1);
}

}  // namespace
}  // namespace qlx
