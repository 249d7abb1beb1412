/*
 * Prints a document, either straight to a printer named on the command line or through the print
 * dialog. The document is paginated first, because the page count sets the ranges offered and
 * expanded; the choices become one settings record, and the job runs with progress in the status
 * bar. A printed selection takes a detour through a scratch document with pages of its own. The
 * executor at the end of the chain handles the print command itself and passes other file commands
 * on to the executor it wraps.
 */
#include "ui/document/PrintCommands.h"

#include "engine/layout/DocLayout.h"
#include "engine/layout/LayoutFieldPages.h"
#include "engine/layout/Pagination.h"
#include "engine/model/Doc.h"
#include "engine/model/Section.h"
#include "engine/operations/EnvelopeOperations.h"
#include "engine/operations/FieldEvaluation.h"
#include "engine/operations/SelectionQueries.h"
#include "foundation/CommandLine.h"
#include "foundation/MessageDialogs.h"
#include "foundation/OptionRecords.h"
#include "foundation/OptionsHolder.h"
#include "foundation/PaperSizes.h"
#include "platform/Application.h"
#include "platform/Printers.h"
#include "platform/Unicode.h"
#include "ui/document/DocDispatcher.h"
#include "ui/document/PrintDialog.h"
#include "ui/document/PrintJob.h"
#include "ui/document/ScrapoBank.h"
#include "ui/document/WhiteSpaceView.h"
#include "ui/shell/MainForm.h"
#include "ui/shell/SoundEvents.h"
#include "ui/shell/StatusBar.h"

#include <algorithm>

#include <cstdio>

namespace qlx {

namespace {

constexpr int32_t kPrintSound = 2080;

// The printer a "-pt file printer" command line names: the argument after the file.
String PrintToPrinterName() {
  // Zero means the switch was not given, so the second spelling is tried before falling back to
  // the default printer.
  const size_t at = FindSwitchArgument(u"pt") ? FindSwitchArgument(u"pt") : FindSwitchArgument(u"PrintTo");
  const std::vector<String>& arguments = CommandLineArguments();
  // Positions count from 1; the file follows the switch and the printer follows the file.
  if (at == 0 || at + 1 >= arguments.size()) return platform::DefaultPrinterName();
  // With the switch as the first of three arguments, at is 1 and index 2 is the third argument,
  // the printer.
  return arguments[at + 1];
}

bool PrintingFromCommandLine() {
  return HasCmdLineSwitch(TCmdLineSwitch::Print) || HasCmdLineSwitch(TCmdLineSwitch::PrintTo);
}

bool FirstPageIsOfficePaper(TDoc& doc) {
  const TSection* first = doc.GetSectionOfPage(0);
  // A document whose first page has no section is taken as ordinary paper.
  if (!first) return true;
  const int32_t code = GetPaperSizeCode(first->PageFormat.PageWidth, first->PageFormat.PageHeight);
  return code == 1 || code == 9;
}

// The settings of a print to a named printer without a dialog: every page once, one copy,
// one page per sheet, never two-sided, whatever the saved options say.
TPrintSettings PrintToSettings(int32_t pageCount) {
  TPrintSettings settings;
  settings.Printer = PrintToPrinterName();
  // Pages count from 0, so five pages make the range 0 to 4.
  settings.Pages = ExpandPageRanges({{0, pageCount - 1}}, TPrintFilter::AllPages, false);
  return settings;
}

TPrintSettings SettingsOfDialog(const TPrintDialogResult& chosen) {
  TPrintSettings settings;
  settings.Printer = chosen.Printer;
  // Ranges, odd or even filter and reverse order are settled here into one list of pages; the
  // print job takes the pages from that list.
  settings.Pages = ExpandPageRanges(chosen.Ranges, chosen.Filter, chosen.Reverse);
  settings.PagesPerSheetIndex = chosen.PagesPerSheetIndex;
  settings.PaperIndex = chosen.PaperIndex;
  settings.Copies = chosen.Copies;
  settings.Collate = chosen.Collate;
  // A booklet implies two-sided printing even where the dialog's own two-sided choice is off.
  settings.TwoSided = chosen.TwoSided || chosen.Booklet;
  settings.TwoSidedInfo = chosen.TwoSidedInfo;
  settings.Booklet = chosen.Booklet;
  settings.BookletSize = chosen.BookletSize;
  settings.CutLines = chosen.CutLines;
  settings.PrinterOptions = chosen.PrinterOptions;
  return settings;
}

// The "Update fields on print" option.
constexpr uint32_t kUpdateFieldsOnPrintBit = 0x20000000;
bool UpdateFieldsOnPrint() { return (GeneralOptions().Flags & kUpdateFieldsOnPrintBit) != 0; }

// Fields of the main text take their current values, as one undoable step.
void UpdateMainTextFields(TDoc& doc) {
  TLayoutFieldContext fields(doc);
  const TDocRange main = GetMainTextRange(doc);
  UpdateFieldsAsOperation(doc, nullptr, &main, fields.Context);
}

// Wraps the executor that held the file commands and owns it from then on. Print is answered here;
// the rest is forwarded, and when there is nothing to forward to, a command does nothing, is
// disabled and is unchecked.
class TPrintCommands final : public ICommandExecutor {
 public:
  explicit TPrintCommands(std::unique_ptr<ICommandExecutor> fileCommands) : FileCommands(std::move(fileCommands)) {}

  void Execute(int32_t id, const TVarCommandParam* param) override {
    if (id == FileCmd::PrintDocument) {
      PlaySoundEvent(kPrintSound);
      if (TDoc* doc = GetActiveDoc()) PrintDocument(*doc);
      return;
    }
    if (FileCommands) FileCommands->Execute(id, param);
  }

  bool IsEnabled(int32_t id) override {
    if (id == FileCmd::PrintDocument) return GetActiveDoc() != nullptr;  // reason 0: no document
    return FileCommands ? FileCommands->IsEnabled(id) : false;
  }

  int CheckState(int32_t id) override { return FileCommands && id != FileCmd::PrintDocument ? FileCommands->CheckState(id) : 0; }

 private:
  std::unique_ptr<ICommandExecutor> FileCommands;
};

// Declared ahead because PrintDocument needs it; the body follows in the second unnamed namespace
// below.
void RunPrintAndReport(TDoc& doc, TPrintSettings& settings, const String& sourceName);

}  // namespace

void PrintDocument(TDoc& doc) {
  // A local kept to the end of the function, so it covers pagination, dialog and printing and is
  // undone on every return path.
  const TWhiteSpaceShownForPrint wholePages(doc);
  // The page count read next is complete only after the whole document has been laid out.
  PaginateToEnd(doc);
  const int32_t pageCount = DocLayout(doc).PageCount();
  if (pageCount <= 0) return;
  TPrintOptions& options = GetOptionsHolder().Print;
  TPrintSettings settings;
  if (HasCmdLineSwitch(TCmdLineSwitch::PrintTo)) {
    settings = PrintToSettings(pageCount);
  } else {
    TPrintDialogInput input;
    input.PageCount = pageCount;
    input.EnvelopePages = CountTrailingEnvelopePages(doc);
    input.HasSelection = HasSelection(doc);
    input.Printers = platform::PrinterNames();
    input.Printer = platform::DefaultPrinterName();
    input.DocumentOnLetterOrA4 = FirstPageIsOfficePaper(doc);
    // Printing files from the command line with "-npd" does not wait for the user, and with
    // no display there is no user to wait for.
    input.AutoConfirm = (PrintingFromCommandLine() && HasCmdLineSwitch(TCmdLineSwitch::NoPrintDialog)) ||
                        !platform::DisplayAvailable();
    TPrintDialog dialog(input, options);
    const std::optional<TPrintDialogResult> chosen = dialog.Execute();
    // No result means the user cancelled, and nothing is printed or reported.
    if (!chosen) return;
    settings = SettingsOfDialog(*chosen);
    if (chosen->Range == TPrintRangeChoice::Selection) {
      // The selection is laid out on pages of its own in a scratch copy, which is printed.
      TScrapoBank selectionCopy{String()};
      if (!selectionCopy.AppendSelection(doc)) return;
      TDoc& copy = selectionCopy.Doc();
      // Done before the copy is paginated, since new field values can change where its pages
      // break.
      if (UpdateFieldsOnPrint()) UpdateMainTextFields(copy);
      PaginateToEnd(copy);
      const int32_t copyPages = DocLayout(copy).PageCount();
      if (copyPages <= 0) return;
      // The ranges chosen in the dialog count the original's pages, so they are replaced: a copy
      // of three pages prints 0 to 2, still with the chosen filter and order.
      settings.Pages = ExpandPageRanges({{0, copyPages - 1}}, chosen->Filter, chosen->Reverse);
      // A file printer writes beside the document the selection came from.
      if (settings.OutputFile.empty()) settings.OutputFile = PdfFileBesideDocument(doc);
      // The job has to finish inside this block, because the copy belongs to selectionCopy and
      // goes with it. The report names the original file.
      RunPrintAndReport(copy, settings, doc.FileName);
      return;
    }
  }
  // Range and filter together can leave no page, for example even pages of a one-page document.
  if (settings.Pages.empty()) return;
  if (UpdateFieldsOnPrint()) UpdateMainTextFields(doc);
  RunPrintAndReport(doc, settings, doc.FileName);
}

namespace {

void RunPrintAndReport(TDoc& doc, TPrintSettings& settings, const String& sourceName) {
  // There may be no main form, in which case the job runs without a progress display.
  TStatusBar* status = GetMainForm() ? &GetMainForm()->StatusBar() : nullptr;
  if (status) {
    status->SetStatusText(1, "Printing...");
    // At least 1 as the upper end keeps the progress range from being empty when the total is 0.
    settings.Progress = [status](int32_t done, int32_t total) { status->SetProgress(done, 0, std::max(1, total)); };
  }
  const TPrintResult result = RunPrintJob(doc, settings, ProgramPrintQuestions());
  // Cleared before the outcome is looked at, so the text goes away after a failure or a cancelled
  // job too.
  if (status) status->SetStatusText(0, "");
  if (result.Outcome == TPrintOutcome::Failed) {
    ShowError(result.Error.empty() ? std::string("Cannot initialize printer.") : platform::Utf16ToUtf8(result.Error));
    return;
  }
  // An outcome that is neither failed nor printed ends without a message.
  if (result.Outcome == TPrintOutcome::Printed)
    std::printf("Quillora: printed %s to %s, %d sheet side(s)\n", platform::Utf16ToUtf8(sourceName).c_str(),
                platform::Utf16ToUtf8(settings.Printer).c_str(), static_cast<int>(result.Sheets));
}

}  // namespace

std::unique_ptr<ICommandExecutor> MakePrintCommands(std::unique_ptr<ICommandExecutor> fileCommands) {
  return std::make_unique<TPrintCommands>(std::move(fileCommands));
}

}  // namespace qlx
