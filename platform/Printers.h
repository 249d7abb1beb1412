// The printers the program can print to: the system's printers (through the toolkit's print
// support over CUPS) and the built-in PDF file printer "Print to PDF", which is always listed
// and is the default when the system has no printer. A print job opens one of them and hands
// out sheets whose canvas draws onto the device as vectors, so the page painter that paints
// the screen paints the printer, with text as real text (fonts embedded in a PDF) and
// pictures at their own resolution. Paper sizes and the unprintable border come from the
// printer; the border is cached per paper and orientation.
#pragma once

#include "platform/Types.h"

#include <memory>
#include <optional>
#include <vector>

namespace qlx::platform {

class TCanvas;

inline constexpr char16_t kPdfPrinterName[] = u"Print to PDF";

bool IsPdfPrinter(StringView printer);

// The system's printers followed by the PDF printer.
std::vector<String> PrinterNames();
// The system's default printer, or the PDF printer when the system has none.
String DefaultPrinterName();
// Both with one question to the system, as a print dialog needs them.
struct TPrinterList {
  std::vector<String> Names;
  String Default;
};
TPrinterList PrintersAndDefault();
// Where the printer stands as its queue describes it (empty when it says nothing); the PDF
// printer writes a file beside the document.
String PrinterLocation(StringView printer);

// A paper a printer offers, in tenths of a millimetre (portrait: width <= height).
struct TPrinterPaper {
  String Name;
  int32_t Width = 0;
  int32_t Height = 0;
};
std::vector<TPrinterPaper> PrinterPapers(StringView printer);

// The printer's unprintable border (left, top, right, bottom, twips) for a paper of this size
// (twips) and orientation, cached per printer, size and orientation. Empty (all zero) for the
// PDF printer and for a printer that cannot be asked.
TRect PrinterMinMargins(StringView printer, int32_t widthTwips, int32_t heightTwips, bool landscape);

enum class TDuplexMode : uint8_t { Simplex, LongEdge, ShortEdge };

// The printer's own options that a job keeps (its "Properties"): where the paper comes from,
// colour or grey, and the resolution. Paper size and two-sided printing are not among them:
// every sheet's paper and duplex mode follow the document and the print settings.
enum class TPrinterOptionKind : uint8_t { PaperSource, ColorMode, Resolution };

// One option as the printer offers it: the values by name, the printer's own code of each
// (a paper-source or colour code, or dots per inch), and the one chosen.
struct TPrinterOption {
  TPrinterOptionKind Kind = TPrinterOptionKind::PaperSource;
  String Caption;
  std::vector<String> Values;
  std::vector<int32_t> Codes;
  int32_t Chosen = 0;
  friend bool operator==(const TPrinterOption&, const TPrinterOption&) = default;
};
using TPrinterOptions = std::vector<TPrinterOption>;

// The options the printer offers with more than one value, set to its defaults; empty for
// the PDF printer and for a printer the system does not know (nothing to choose).
TPrinterOptions PrinterOptions(StringView printer);

// Tests: a printer the system does not have, listed before the PDF printer and answering
// PrinterOptions with these options; an empty name removes it. Jobs never open it.
void SetTestPrinter(StringView name, TPrinterOptions options);
// Tests: the printer DefaultPrinterName answers whatever the system's default is (the PDF
// printer, so that a job run without a dialog writes a file and sends nothing to a queue);
// an empty name gives the system's default back.
void SetTestDefaultPrinter(StringView name);

struct TPrintJobSetup {
  String Printer;
  String OutputFile;  // the PDF printer's file, replaced only when the job completes
  String Title;       // the job's name in the printer's queue
  int32_t Dpi = 600;  // device pixels per inch of every sheet's canvas
  // The printer's own options chosen for this run; empty: the printer's defaults.
  TPrinterOptions Options;
};

class TPrintJobDevice {
 public:
  // Opens the printer for a job; nullptr with a reason when it cannot be opened.
  static std::unique_ptr<TPrintJobDevice> Open(const TPrintJobSetup& setup, String* error = nullptr);
  virtual ~TPrintJobDevice() = default;

  int32_t Dpi() const { return Dpi_; }
  // The paper of the sheets that start from now on (twips, the paper's own orientation).
  virtual void SetPaper(int32_t widthTwips, int32_t heightTwips, bool landscape, TDuplexMode duplex) = 0;
  // Starts a sheet; its canvas's origin is the paper's top-left corner, in device pixels.
  virtual bool StartSheet() = 0;
  virtual TCanvas& SheetCanvas() = 0;
  // The paper of the open sheet in device pixels.
  virtual TSize SheetPixels() const = 0;
  virtual void EndSheet() = 0;
  // Ends the job. For a file printer the file replaces the target only now; false when the
  // output could not be completed (the old file is then untouched).
  virtual bool Finish(String* error = nullptr) = 0;
  // Sheets printed so far.
  int32_t SheetCount() const { return Sheets; }

 protected:
  int32_t Dpi_ = 600;
  int32_t Sheets = 0;
};

}  // namespace qlx::platform
