#include "ui/document/printing/PrintCommands.h"

#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/view/DocView.h"
#include "engine/layout/pagination/LayoutFieldPages.h"
#include "engine/layout/pagination/PageList.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/sections/Section.h"
#include "engine/operations/objects/FieldEvaluation.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "foundation/environment/CommandLine.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/units/PaperSizes.h"
#include "platform/Application.h"
#include "platform/Printers.h"
#include "platform/Unicode.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/printing/EnvelopeCommands.h"
#include "ui/document/printing/PrintDialog.h"
#include "ui/document/printing/PrintJob.h"
#include "ui/document/clipboard/ScrapoBank.h"
#include "ui/document/window/DocumentFrame.h"
#include "ui/document/window/WhiteSpaceView.h"
#include "ui/sounds/SoundEvents.h"

#include <algorithm>

#include <cstdio>

namespace qlx {

namespace {

constexpr int32_t kPrintSound = 2080;

// The printer a "-pt file printer" command line names: the argument after the file.
String PrintToPrinterName() {
  const size_t at = FindSwitchArgument(u"pt") ? FindSwitchArgument(u"pt") : FindSwitchArgument(u"PrintTo");
  const std::vector<String>& arguments = CommandLineArguments();
  // Positions count from 1; the file follows the switch and the printer follows the file.
  if (at == 0 || at + 1 >= arguments.size()) return platform::DefaultPrinterName();
  return arguments[at + 1];
}

bool PrintingFromCommandLine() {
  return HasCmdLineSwitch(TCmdLineSwitch::Print) || HasCmdLineSwitch(TCmdLineSwitch::PrintTo);
}

bool FirstPageIsOfficePaper(TDoc& doc) {
  const TSection* first = doc.GetSectionOfPage(0);
  if (!first) return true;
  const int32_t code = GetPaperSizeCode(first->PageFormat.PageWidth, first->PageFormat.PageHeight);
  return code == 1 || code == 9;
}

// The settings of a print to a named printer without a dialog: every page once, one copy,
// one page per sheet, never two-sided, whatever the saved options say.
TPrintSettings PrintToSettings() {
  TPrintSettings settings;
  settings.Printer = PrintToPrinterName();
  settings.EveryPageInOrder = true;
  return settings;
}

TPrintSettings SettingsOfDialog(const TPrintDialogResult& chosen) {
  TPrintSettings settings;
  settings.Printer = chosen.Printer;
  settings.Pages = ExpandPageRanges(chosen.Ranges, chosen.Filter, chosen.Reverse);
  settings.PagesPerSheetIndex = chosen.PagesPerSheetIndex;
  settings.PaperIndex = chosen.PaperIndex;
  settings.Copies = chosen.Copies;
  settings.Collate = chosen.Collate;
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
// The page the caret is on, for the Print dialog's "Current page": the document is laid out
// only as far as the caret. Headers and footers belong to no one page; with the caret in one,
// or wherever the caret is not placed, the page the window shows first stands in.
int32_t PageOfCaretForPrinting(TDoc& doc) {
  const TDocPos caret = doc.Caret;
  int32_t page = -1;
  if (caret.Par >= 0 && caret.Par < doc.ParagraphCount() &&
      doc.GetStoryOfParagraph(caret.Par) != TStory::HeadersFooters && EnsureParagraphPaginated(doc, caret.Par))
    page = TLayoutPageInfo(doc).PageOfPos(caret);
  if (page < 0) {
    TDocForm* form = GetDocDispatcher() ? GetDocDispatcher()->FormOf(doc) : nullptr;
    page = form ? form->View().FirstVisiblePage() : 0;
  }
  return std::max(0, page);
}

bool UpdateFieldsOnPrint() { return (GeneralOptions().Flags & kUpdateFieldsOnPrintBit) != 0; }

// Fields of the main text take their current values, as one undoable step. A main text
// without fields is not laid out whole for it.
void UpdateMainTextFields(TDoc& doc) {
  const TDocRange main = GetMainTextRange(doc);
  std::vector<TField*> found;
  CollectFieldsInRange(doc, nullptr, main, found, kAnyFieldType, static_cast<int>(TRangeKind::Field));
  if (found.empty()) return;
  TLayoutFieldContext fields(doc);
  UpdateFieldsAsOperation(doc, nullptr, &main, fields.Context);
}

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

bool RunPrintAndReport(TDoc& doc, TPrintSettings& settings, const String& sourceName);
void OfferToPrintAttachedEnvelopes(TDoc& doc, int32_t envelopePages);
void PrintDocumentWithWholePages(TDoc& doc);

}  // namespace

void PrintDocument(TDoc& doc) {
  // Printing from the command line without the dialog ends the program with the job, and
  // nobody looks at the document meanwhile: nothing is painted for it (printing to a named
  // printer does not even show the program's windows, see StartShell). Painting it would
  // only add the window's pictures and their code to the memory the printing needs.
  const bool unattended = HasCmdLineSwitch(TCmdLineSwitch::PrintTo) ||
                          (PrintingFromCommandLine() && HasCmdLineSwitch(TCmdLineSwitch::NoPrintDialog));
  if (unattended) doc.PushModeFlagOn(ViewFlag::PaintingSuspended);
  PrintDocumentWithWholePages(doc);
  if (unattended) doc.PopModeFlag();
}

namespace {

void PrintDocumentWithWholePages(TDoc& doc) {
  const TWhiteSpaceShownForPrint wholePages(doc);
  if (HasCmdLineSwitch(TCmdLineSwitch::PrintTo)) {
    // The job lays the pages out as it prints them: no page count is needed beforehand.
    TPrintSettings settings = PrintToSettings();
    if (UpdateFieldsOnPrint()) UpdateMainTextFields(doc);
    RunPrintAndReport(doc, settings, doc.FileName);
    return;
  }
  // The dialog needs the page count; a long document is counted without being kept laid
  // out whole, and the job then prints it the same way.
  const int32_t caretPage = PageOfCaretForPrinting(doc);
  const TPrintPageCount counted = CountPagesForPrinting(doc);
  const int32_t pageCount = counted.Pages;
  if (pageCount <= 0) return;
  TPrintOptions& options = GetOptionsHolder().Print;
  TPrintSettings settings;
  int32_t envelopePages = 0;
  TPrintDialogInput input;
  input.PageCount = pageCount;
  input.EnvelopePages = counted.EnvelopePages;
  input.CurrentPage = std::min(caretPage, pageCount - 1);
  input.HasSelection = HasSelection(doc);
  platform::TPrinterList printers = platform::PrintersAndDefault();
  input.Printers = std::move(printers.Names);
  input.Printer = std::move(printers.Default);
  input.DocumentOnLetterOrA4 = FirstPageIsOfficePaper(doc);
  // Printing files from the command line with "-npd" does not wait for the user, and with
  // no display there is no user to wait for.
  input.AutoConfirm = (PrintingFromCommandLine() && HasCmdLineSwitch(TCmdLineSwitch::NoPrintDialog)) ||
                      !platform::DisplayAvailable();
  envelopePages = input.EnvelopePages;
  // The dialog and its controls are gone before the pages are made, and one that confirms
  // itself is never built: the job needs only the choices, and a long document's printing
  // should not carry the dialog's memory too.
  const std::optional<TPrintDialogResult> chosen = ExecutePrintDialog(input, options);
  if (!chosen) return;
  settings = SettingsOfDialog(*chosen);
  if (chosen->Range == TPrintRangeChoice::Selection) {
    // The selection is laid out on pages of its own in a scratch copy, which is printed.
    TScrapoBank selectionCopy{String()};
    if (!selectionCopy.AppendSelection(doc)) return;
    TDoc& copy = selectionCopy.Doc();
    if (UpdateFieldsOnPrint()) UpdateMainTextFields(copy);
    PaginateToEnd(copy);
    const int32_t copyPages = DocLayout(copy).PageCount();
    if (copyPages <= 0) return;
    settings.Pages = ExpandPageRanges({{0, copyPages - 1}}, chosen->Filter, chosen->Reverse);
    // A file printer writes beside the document the selection came from.
    if (settings.OutputFile.empty()) settings.OutputFile = PdfFileBesideDocument(doc);
    if (RunPrintAndReport(copy, settings, doc.FileName) && envelopePages > 0)
      OfferToPrintAttachedEnvelopes(doc, envelopePages);
    return;
  }
  if (settings.Pages.empty()) return;
  if (UpdateFieldsOnPrint()) UpdateMainTextFields(doc);
  if (RunPrintAndReport(doc, settings, doc.FileName) && envelopePages > 0) OfferToPrintAttachedEnvelopes(doc, envelopePages);
}

bool RunPrintAndReport(TDoc& doc, TPrintSettings& settings, const String& sourceName) {
  TDocumentHost* status = GetDocumentHost();
  if (status) {
    status->SetStatusText(1, "Printing...");
    settings.Progress = [status](int32_t done, int32_t total) { status->SetStatusProgress(done, 0, std::max(1, total)); };
  }
  const TPrintResult result = RunPrintJob(doc, settings, ProgramPrintQuestions());
  if (status) status->SetStatusText(0, "");
  if (result.Outcome == TPrintOutcome::Failed) {
    ShowError(result.Error.empty() ? std::string("Cannot initialize printer.") : platform::Utf16ToUtf8(result.Error));
    return false;
  }
  if (result.Outcome != TPrintOutcome::Printed) return false;
  std::printf("Quillora: printed %s to %s, %d sheet side(s)\n", platform::Utf16ToUtf8(sourceName).c_str(),
              platform::Utf16ToUtf8(settings.Printer).c_str(), static_cast<int>(result.Sheets));
  return true;
}

constexpr uint8_t kAttachedEnvelopesMessage = 13;

// After a job, the envelopes at the document's end may follow: they are selected, from the
// first line of the first envelope page to the end of the last one's paragraph, and the
// Envelopes dialog opens on them; the caret then goes back to the end of the main text.
void OfferToPrintAttachedEnvelopes(TDoc& doc, int32_t envelopePages) {
  if (OptionalMessageDlg("The active document has envelope(s) attached. Would you like to print the attached "
                         "envelope(s) too?",
                         TMsgDlgType::Confirm, kAttachedEnvelopesMessage) != ModalResult::Yes)
    return;
  PaginateToEnd(doc);
  const TDocLayout& layout = DocLayout(doc);
  const TPage* firstPage = layout.Page(layout.PageCount() - envelopePages);
  const TPage* lastPage = layout.Page(layout.PageCount() - 1);
  const TLine* first = firstPage ? firstPage->FindFirstLine() : nullptr;
  const TLine* last = lastPage ? lastPage->FindLastLine() : nullptr;
  if (!first || !last || !first->Par || !last->Par) return;
  const int32_t firstPar = first->Par->GetIndex(), lastPar = last->Par->GetIndex();
  doc.Selection().SetSingleRange(firstPar, first->Start, lastPar, std::max(0, doc.Paragraph(lastPar).Length - 1));
  doc.Caret = TDocPos{lastPar, std::max(0, doc.Paragraph(lastPar).Length - 1)};
  ExecuteCommand(kEnvelopesCommand);
  doc.Selection().Clear();
  const int32_t end = doc.GetStoryEnd(TStory::Main);
  doc.Caret = TDocPos{end, std::max(0, doc.Paragraph(end).Length - 1)};
  if (TDocForm* form = GetDocDispatcher() ? GetDocDispatcher()->FormOf(doc) : nullptr) form->RepaintView();
}

}  // namespace

std::unique_ptr<ICommandExecutor> MakePrintCommands(std::unique_ptr<ICommandExecutor> fileCommands) {
  return std::make_unique<TPrintCommands>(std::move(fileCommands));
}

}  // namespace qlx
