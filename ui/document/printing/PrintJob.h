// Running a print job: the document's pages, chosen and ordered by the print settings, laid
// out on sheets (one page, or a grid of 2 to 16 pages reduced to fit), each page on paper of
// its own size and orientation, with the common shrink factor that keeps every page's
// margins inside the printer's printable area; then the plain, duplex, manual two-pass or
// booklet passes with copies and collation, painted by the page painter onto the printer's
// vector canvas.
#pragma once

#include "platform/Printers.h"
#include "platform/Types.h"
#include "ui/document/printing/PrintPlan.h"

#include <functional>
#include <memory>

namespace qlx {

class TDoc;

// The choices of a print job, as the Print dialog (or the command line) leaves them.
struct TPrintSettings {
  String Printer;
  String OutputFile;          // the file of a file printer; empty: beside the document
  std::vector<int32_t> Pages;  // page indices in printing order
  // Every page once and in order, one a sheet (Pages is not read): pages are printed as
  // pagination makes them, so a long document is never held laid out whole.
  bool EveryPageInOrder = false;
  int32_t PagesPerSheetIndex = 0;
  int32_t PaperIndex = 0;  // 0: the document's own page size, else 1 + a row of the paper-size table
  int32_t Copies = 1;
  bool Collate = true;
  bool TwoSided = false;
  TTwoSidedPrinterInfo TwoSidedInfo;
  bool Booklet = false;
  int32_t BookletSize = kMaxBookletSize;
  bool CutLines = false;
  platform::TPrinterOptions PrinterOptions;  // the printer's own options; empty: its defaults
  // Told after every slot printed: slots done and slots in the whole job.
  std::function<void(int32_t done, int32_t total)> Progress;
};

// The questions a job may ask; the program's own boxes by default, answers in tests.
class IPrintQuestions {
 public:
  virtual ~IPrintQuestions() = default;
  // Margins outside the printable area: ModalResult Yes (shrink), No (as is) or Cancel.
  // section is the 1-based number of the first section concerned, 0 for the general case.
  virtual int AskMarginsTooSmall(int32_t section) = 0;
  // Before each pass of manual two-sided printing; false cancels.
  virtual bool ConfirmTwoSidedPass(StringView printer, int32_t sheets, int32_t step, bool frontSide) = 0;
  virtual void RefuseLandscapeBooklet() = 0;
};
IPrintQuestions& ProgramPrintQuestions();

enum class TPrintOutcome { Printed, Cancelled, Failed };

struct TPrintResult {
  TPrintOutcome Outcome = TPrintOutcome::Failed;
  String Error;
  int32_t Sheets = 0;   // sheet sides sent to the printer
  double Shrink = 1.0;  // the common shrink factor used
};

// The PDF file a file printer writes for a document: its name with ".pdf", beside it.
String PdfFileBesideDocument(const TDoc& doc);

// Paginates the document and prints the settings' pages. The document must be complete.
// Pages are printed chunk by chunk as they are laid out, each chunk's layout given back
// before the next, when nothing needs the whole layout first (no header or footer field
// counting pages, no page that needs shrinking, one page a sheet in one pass) and the pages
// go in document order: every page in order, or a list of pages in ascending order while the
// document is not laid out whole already (then its pages are printed from that layout). The
// document's layout is then made anew on demand.
TPrintResult RunPrintJob(TDoc& doc, const TPrintSettings& settings, IPrintQuestions& questions);

// The pages of a document and the attached envelope pages at its end (see
// CountTrailingEnvelopePages), as the Print dialog offers them. A document not laid out whole
// is counted as pagination makes its pages, a few at a time, each few giving its layout back
// before the next, so that a long document is never held laid out whole for its count; its
// layout is then made anew on demand. Call it with the white space between pages shown.
struct TPrintPageCount {
  int32_t Pages = 0;
  int32_t EnvelopePages = 0;
};
TPrintPageCount CountPagesForPrinting(TDoc& doc);

}  // namespace qlx
