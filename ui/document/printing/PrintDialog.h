// The Print dialog: printer, page range (all, current, selection or typed pages), odd/even
// filter and reverse order, two-sided printing with the per-printer options, booklets with
// their size and cut lines, copies and collation, pages per sheet and the actual paper size.
// Its rules keep collation on for several pages per sheet, switch two-sided printing on for
// booklets, and check the page text and the two-sided set-up before the dialog closes (the
// choices and what OK makes of them are its model's, see PrintDialogChoices).
#pragma once

#include "platform/Printers.h"
#include "platform/Types.h"
#include "ui/document/printing/PrintDialogChoices.h"

#include <memory>
#include <optional>
#include <string>

namespace qlx {

namespace platform {
class TForm;
}

struct TPrintOptions;

class TPrintDialog {
 public:
  // The options hold the Collate, Two-sided and Cut-lines bits, the booklet size and the
  // per-printer two-sided list; OK writes them back.
  TPrintDialog(const TPrintDialogInput& input, TPrintOptions& options);
  ~TPrintDialog();

  platform::TForm& Form() { return *Form_; }
  // Shows the dialog until the user closes it; the choices on OK. (A dialog that is to confirm
  // itself is never built: see ExecutePrintDialog.)
  std::optional<TPrintDialogResult> Execute();
  // What the OK button does: false keeps the dialog open.
  bool Confirm();
  const TPrintDialogResult& Result() const { return Model.Result(); }

 private:
  void ShowChoices(const TPrintDialogChoices& choices);
  TPrintDialogChoices ChoicesShown() const;
  void ControlClicked(const std::string& name);
  void ControlChanged(const std::string& name);
  void BookletChanged();
  void UpdateCollateForPagesPerSheet();
  void UpdatePagesPerSheetLabel();
  void UpdatePrinterLocation();
  void FillPagesPerSheet(bool bookletChoices);
  int32_t SelectedPagesPerSheetIndex() const;
  void EditPrinterTwoSidedOptions();
  void UpdatePropertiesButton();
  void EditPrinterProperties();

  TPrintDialogModel Model;
  const TPrintDialogInput& Input;
  std::unique_ptr<platform::TForm> Form_;
  // The options chosen through Properties, for the printer they were chosen for.
  String OptionsPrinter;
  platform::TPrinterOptions ChosenOptions;
  bool SavedCollate = true;
  bool SavedTwoSided = false;
  int32_t SavedPagesPerSheetIndex = 0;
  bool BookletChoices = false;
  bool Initialising = true;
  bool Updating = false;
};

// The Print dialog as the input asks for it: shown until the user closes it, or confirmed at
// once on its opening choices, without being built. The choices on OK.
std::optional<TPrintDialogResult> ExecutePrintDialog(const TPrintDialogInput& input, TPrintOptions& options);

// The printer's own options (paper source, colour, resolution), one list each. True on OK,
// with the choices changed.
bool ExecutePrinterPropertiesForm(platform::TPrinterOptions& options, StringView printer);
// Its form, showing the options' choices, and the choices it leaves.
std::unique_ptr<platform::TForm> MakePrinterPropertiesForm(const platform::TPrinterOptions& options,
                                                           StringView printer);
void TakePrinterPropertiesChoices(const platform::TForm& form, platform::TPrinterOptions& options);

}  // namespace qlx
