// The Print dialog: printer, page range (all, current, selection or typed pages), odd/even
// filter and reverse order, two-sided printing with the per-printer options, booklets with
// their size and cut lines, copies and collation, pages per sheet and the actual paper size.
// Its rules keep collation on for several pages per sheet, switch two-sided printing on for
// booklets, and check the page text and the two-sided set-up before the dialog closes.
#pragma once

#include "platform/Printers.h"
#include "platform/Types.h"
#include "ui/document/printing/PrintPlan.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qlx {

namespace platform {
class TForm;
}

struct TPrintOptions;

struct TPrintDialogInput {
  int32_t PageCount = 1;      // pages of the document, attached envelope pages included
  int32_t EnvelopePages = 0;  // attached envelope pages at the end
  int32_t CurrentPage = 0;    // 0-based
  bool HasSelection = false;
  std::vector<String> Printers;
  String Printer;  // the one selected at first
  bool DocumentOnLetterOrA4 = true;  // the first section's page is a standard office paper
  bool AutoConfirm = false;  // press OK at once with these defaults
  // Shows the printer's own options for editing (true on OK); the properties form by default.
  std::function<bool(platform::TPrinterOptions&, StringView printer)> EditPrinterOptions;
};

enum class TPrintRangeChoice : uint8_t { AllPages, CurrentPage, Selection, Pages };

struct TPrintDialogResult {
  String Printer;
  TPrintRangeChoice Range = TPrintRangeChoice::AllPages;
  std::vector<TPageRange> Ranges;  // empty for a selection, or an empty page text
  TPrintFilter Filter = TPrintFilter::AllPages;
  bool Reverse = false;
  bool TwoSided = false;
  TTwoSidedPrinterInfo TwoSidedInfo;
  bool Booklet = false;
  int32_t BookletSize = kMaxBookletSize;
  bool CutLines = false;
  int32_t Copies = 1;
  bool Collate = true;
  int32_t PagesPerSheetIndex = 0;
  int32_t PaperIndex = 0;
  // The printer's own options as its Properties left them; empty: the printer's defaults.
  platform::TPrinterOptions PrinterOptions;
};

class TPrintDialog {
 public:
  // The options hold the Collate, Two-sided and Cut-lines bits, the booklet size and the
  // per-printer two-sided list; OK writes them back.
  TPrintDialog(const TPrintDialogInput& input, TPrintOptions& options);
  ~TPrintDialog();

  platform::TForm& Form() { return *Form_; }
  // Runs the dialog; the choices on OK.
  std::optional<TPrintDialogResult> Execute();
  // What the OK button does: false keeps the dialog open.
  bool Confirm();
  const TPrintDialogResult& Result() const { return Result_; }

 private:
  void ControlClicked(const std::string& name);
  void ControlChanged(const std::string& name);
  void BookletChanged();
  void UpdateCollateForPagesPerSheet();
  void UpdatePagesPerSheetLabel();
  void UpdatePrinterLocation();
  void FillPagesPerSheet(bool bookletChoices);
  int32_t SelectedPagesPerSheetIndex() const;
  bool LoadPrinterTwoSidedOptions();
  bool EditPrinterTwoSidedOptions();
  void UpdatePropertiesButton();
  void EditPrinterProperties();

  TPrintDialogInput Input;
  TPrintOptions& Options;
  std::unique_ptr<platform::TForm> Form_;
  std::vector<String> TwoSidedList;
  // The options chosen through Properties, for the printer they were chosen for.
  String OptionsPrinter;
  platform::TPrinterOptions ChosenOptions;
  TPrintDialogResult Result_;
  bool SavedCollate = true;
  bool SavedTwoSided = false;
  int32_t SavedPagesPerSheetIndex = 0;
  bool BookletChoices = false;
  bool Initialising = true;
  bool Updating = false;
};

// The printer's own options (paper source, colour, resolution), one list each. True on OK,
// with the choices changed.
bool ExecutePrinterPropertiesForm(platform::TPrinterOptions& options, StringView printer);
// Its form, showing the options' choices, and the choices it leaves.
std::unique_ptr<platform::TForm> MakePrinterPropertiesForm(const platform::TPrinterOptions& options,
                                                           StringView printer);
void TakePrinterPropertiesChoices(const platform::TForm& form, platform::TPrinterOptions& options);

}  // namespace qlx
