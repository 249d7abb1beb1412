/*
 * Holds the rules of the Print dialog without its controls: it turns the stored print options into
 * opening choices, and confirmed choices into a result for the print job. Confirm first secures
 * the two-sided settings, then works out the page ranges, then asks about the paper size, and any
 * of these steps can stop it. Only after them are the stored options changed. The list of
 * two-sided settings per printer is a working copy shared by the wizard and Confirm, so edits to
 * it are lost if the dialog is cancelled.
 */
#include "ui/document/printing/PrintDialogChoices.h"

#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Unicode.h"
#include "ui/document/printing/TwoSidedOptionsWizard.h"

#include <algorithm>

namespace qlx {

namespace {

// Independent bits of the stored flags: a value of 5 means collated with cut lines, but not
// two-sided.
constexpr uint8_t kPrintCollateBit = 1;
constexpr uint8_t kPrintTwoSidedBit = 2;
constexpr uint8_t kPrintCutLinesBit = 4;
// The booklet sizes' list: 4 to 64 pages in fours, then "Max".
constexpr int32_t kMaxBookletSizeItem = 16;

// Size 16 gives item 3. A size between two steps goes down to the lower one, so 18 also gives 3,
// and sizes outside the list go to its nearest end: 0 to item 0, 100 to item 15.
int32_t BookletSizeItemOfSize(int32_t size) {
  return size == kMaxBookletSize ? kMaxBookletSizeItem : std::clamp((size - 4) / 4, 0, kMaxBookletSizeItem - 1);
}

// The reverse: item 3 gives 16. A negative item, meaning no selection, counts as "Max".
int32_t BookletSizeOfItem(int32_t item) {
  return item >= kMaxBookletSizeItem || item < 0 ? kMaxBookletSize : 4 * item + 4;
}

// Anything but plain digits means one copy, as does zero. The limit of 8 characters keeps the
// largest value, 99999999, within 32 bits.
int32_t TypedCopies(const std::string& text) {
  if (text.empty() || text.size() > 8) return 1;
  int32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 1;
    value = value * 10 + (c - '0');
  }
  return std::max(1, value);
}

}  // namespace

TPrintDialogModel::TPrintDialogModel(const TPrintDialogInput& input, TPrintOptions& options)
    : Input_(input), Options(options), TwoSidedList(SplitTwoSidedList(platform::Utf8ToUtf16(options.PrnDuplexInfoEx))) {}

// Fields not set here keep the defaults of the choices record. With no printers at all the printer
// name is one of them.
TPrintDialogChoices TPrintDialogModel::OpeningChoices() const {
  TPrintDialogChoices choices;
  // A printer that is not in the list leaves the list's first one chosen.
  const auto printer = std::find(Input_.Printers.begin(), Input_.Printers.end(), Input_.Printer);
  if (printer != Input_.Printers.end()) choices.Printer = *printer;
  else if (!Input_.Printers.empty()) choices.Printer = Input_.Printers.front();
  choices.TwoSided = (Options.Flags & kPrintTwoSidedBit) != 0;
  choices.CutLines = (Options.Flags & kPrintCutLinesBit) != 0;
  choices.Collate = (Options.Flags & kPrintCollateBit) != 0;
  choices.BookletSizeItem = BookletSizeItemOfSize(Options.BookletSize);
  return choices;
}

// Starts from the printer's stored settings, or from blank ones if it has none. A cancelled wizard
// leaves the list unchanged.
bool TPrintDialogModel::EditTwoSidedOptions(StringView printer) {
  TTwoSidedPrinterInfo info = FindTwoSidedPrinter(TwoSidedList, printer).value_or(TTwoSidedPrinterInfo{});
  if (!ExecuteTwoSidedOptionsWizard(info, printer)) return false;
  SetTwoSidedPrinter(TwoSidedList, printer, info);
  return true;
}

// Clears the previous answer first, so one-sided printing never carries old settings. False means
// the user left the wizard without defining the settings needed.
bool TPrintDialogModel::LoadPrinterTwoSidedOptions(const TPrintDialogChoices& choices) {
  Result_.TwoSidedInfo = {};
  if (!choices.TwoSided) return true;
  if (!FindTwoSidedPrinter(TwoSidedList, choices.Printer)) {
    ShowInformationFmtW(
        "The Two-Sided Printing options are printer-dependent. These have not been defined for \"%s\" yet.\rPlease "
        "click on OK to specify adequate settings for your printer.\rQuillora will memorize them once and for all.",
        choices.Printer);
    if (!EditTwoSidedOptions(choices.Printer)) return false;
  }
  Result_.TwoSidedInfo = FindTwoSidedPrinter(TwoSidedList, choices.Printer).value_or(TTwoSidedPrinterInfo{});
  return true;
}

// May run several times for one dialog, since each refusal returns the user to it. A refused
// attempt can leave the result partly filled, but the stored options stay as they were.
TPrintConfirmation TPrintDialogModel::Confirm(const TPrintDialogChoices& choices) {
  if (!LoadPrinterTwoSidedOptions(choices)) return TPrintConfirmation::Refused;
  // The page list.
  const int32_t printable = Input_.PageCount - Input_.EnvelopePages;
  Result_.Ranges.clear();
  Result_.Range = choices.Range;
  switch (Result_.Range) {
    case TPrintRangeChoice::AllPages:
      // Ranges are zero-based and include both ends: 10 pages with 2 envelope pages give 0 to 7. A
      // selection adds no ranges; the result's Range tells the two cases apart.
      if (printable > 0) Result_.Ranges.push_back({0, printable - 1});
      break;
    case TPrintRangeChoice::CurrentPage: Result_.Ranges.push_back({Input_.CurrentPage, Input_.CurrentPage}); break;
    case TPrintRangeChoice::Selection: break;
    case TPrintRangeChoice::Pages: {
      // Typed numbers are checked against the whole page count, envelope pages included.
      const auto ranges = ParsePrintPageRanges(choices.PagesText, Input_.PageCount);
      if (!ranges) {
        MessageDlg("Page range is invalid.", TMsgDlgType::Warning, MsgDlgButtons::OK);
        return TPrintConfirmation::InvalidPages;
      }
      Result_.Ranges = *ranges;
      break;
    }
  }
  // Asked only when the sheet is taken to be the document's page size (item 0) and that is neither
  // Letter nor A4. Answers other than "No" continue.
  if (choices.TwoSided && choices.PaperItem <= 0 && !Input_.DocumentOnLetterOrA4) {
    const int answer = OptionalMessageDlg(
        "Quillora has detected potential problems regarding the page size specified for this document. In order to "
        "print documents properly in two-sided mode, Quillora needs to know the size of the paper sheets actually "
        "loaded in your printer tray.\r\rIf the format of the paper sheets in your printer tray and the document page "
        "size match, please click \"Ignore\".\r\rIf the format of the paper sheets in your printer tray and the "
        "document page size do not match, please click \"No\" to specify the size of the paper sheets actually loaded "
        "in your printer tray.",
        TMsgDlgType::Information, 5);
    if (answer == ModalResult::No) return TPrintConfirmation::PaperToChoose;
  }
  Result_.Printer = choices.Printer;
  // Clamping keeps an empty selection (-1) from becoming an invalid filter; it counts as item 0,
  // all pages in the range.
  Result_.Filter = TPrintFilter(std::clamp(choices.FilterItem, 0, 2));
  Result_.Reverse = choices.Reverse;
  Result_.TwoSided = choices.TwoSided;
  Result_.Booklet = choices.Booklet;
  Result_.BookletSize = BookletSizeOfItem(choices.BookletSizeItem);
  Result_.CutLines = choices.CutLines;
  Result_.Copies = TypedCopies(choices.CopiesText);
  Result_.Collate = choices.Collate;
  Result_.PagesPerSheetIndex = choices.PagesPerSheetIndex;
  Result_.PaperIndex = std::max(0, choices.PaperItem);
  Result_.PrinterOptions = choices.PrinterOptions;
  // The remembered choices: only the three low bits of the flags belong to this dialog.
  uint8_t flags = uint8_t(Options.Flags & ~(kPrintCollateBit | kPrintTwoSidedBit | kPrintCutLinesBit));
  if (Result_.Collate) flags |= kPrintCollateBit;
  if (Result_.TwoSided) flags |= kPrintTwoSidedBit;
  if (Result_.CutLines) flags |= kPrintCutLinesBit;
  Options.Flags = flags;
  Options.BookletSize = Result_.BookletSize;
  // Writes back the settings of all printers in the list, not just the chosen one, including what
  // the wizard changed since the dialog opened.
  Options.PrnDuplexInfoEx = platform::Utf16ToUtf8(JoinTwoSidedList(TwoSidedList));
  return TPrintConfirmation::Confirmed;
}

}  // namespace qlx
