// The Print dialog's model, apart from its form: the choices the dialog opens with, made from
// the document and the remembered print options, and what its OK makes of a set of choices
// (the checks and questions, the settings of the job, the remembered choices written back).
// The shown dialog fills its controls from the first and confirms what they hold through the
// second; a dialog that confirms itself at once takes its opening choices as they are and is
// never built, so printing unattended carries none of the form's memory.
#pragma once

#include "platform/Printers.h"
#include "platform/Types.h"
#include "ui/document/printing/PrintPlan.h"

#include <functional>
#include <string>
#include <vector>

namespace qlx {

struct TPrintOptions;

struct TPrintDialogInput {
  int32_t PageCount = 1;      // pages of the document, attached envelope pages included
  int32_t EnvelopePages = 0;  // attached envelope pages at the end
  int32_t CurrentPage = 0;    // 0-based
  bool HasSelection = false;
  std::vector<String> Printers;
  String Printer;  // the one selected at first
  bool DocumentOnLetterOrA4 = true;  // the first section's page is a standard office paper
  bool AutoConfirm = false;  // OK at once on the opening choices, the dialog unseen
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
  friend bool operator==(const TPrintDialogResult&, const TPrintDialogResult&) = default;
};

// What the dialog's controls hold, as its OK reads them.
struct TPrintDialogChoices {
  String Printer;
  TPrintRangeChoice Range = TPrintRangeChoice::AllPages;
  String PagesText;  // the "Pages:" box
  int32_t FilterItem = 0;  // all pages in range, odd or even pages
  bool Reverse = false;
  bool TwoSided = false;
  bool Booklet = false;
  int32_t BookletSizeItem = 0;  // 4, 8 ... 64 pages a booklet, then "Max"
  bool CutLines = false;
  std::string CopiesText = "1";
  bool Collate = true;
  int32_t PagesPerSheetIndex = 0;  // 1, 2, 4, 6, 8 or 16 pages a sheet (side)
  int32_t PaperItem = 0;  // the document's page size, then the paper sizes
  // Chosen through Properties for this printer; empty: the printer's defaults.
  platform::TPrinterOptions PrinterOptions;
};

// How OK ends: the dialog closes on the result, or stays open where something must change.
enum class TPrintConfirmation : uint8_t { Confirmed, Refused, InvalidPages, PaperToChoose };

class TPrintDialogModel {
 public:
  // The options hold the Collate, Two-sided and Cut-lines bits, the booklet size and the
  // per-printer two-sided list; a confirmation writes them back.
  TPrintDialogModel(const TPrintDialogInput& input, TPrintOptions& options);

  const TPrintDialogInput& Input() const { return Input_; }
  // The choices the dialog opens with.
  TPrintDialogChoices OpeningChoices() const;
  // Asks how the printer prints on both sides (the wizard) and keeps the answer: true on OK.
  bool EditTwoSidedOptions(StringView printer);
  // What OK does: checks the choices, asking what must be asked (the two-sided set-up of a
  // printer without one, the paper of a two-sided print on an unusual page); once they are
  // sound, makes the result of them and writes the remembered choices to the options.
  TPrintConfirmation Confirm(const TPrintDialogChoices& choices);
  const TPrintDialogResult& Result() const { return Result_; }

 private:
  bool LoadPrinterTwoSidedOptions(const TPrintDialogChoices& choices);

  TPrintDialogInput Input_;
  TPrintOptions& Options;
  std::vector<String> TwoSidedList;
  TPrintDialogResult Result_;
};

}  // namespace qlx
