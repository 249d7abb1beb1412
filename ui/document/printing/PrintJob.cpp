/*
 * Prints a document by painting its pages onto the sheets of a printer device. RunPrintJob picks
 * one of two routes: pages printed while pagination is still making them, or the whole document
 * laid out first, its fields updated, and a plan of passes carried out step by step. Both routes
 * paint through PrintPage, which shares the device, the current paper, the open sheet and a
 * running slot count with the sheet methods. On the planned route the grid and the common shrink
 * factor must be settled before the first step runs, and on both routes a device must be open
 * before a page is painted.
 */
#include "ui/document/printing/PrintJob.h"

#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/pagination/EnvelopePages.h"
#include "engine/layout/pagination/LayoutFieldPages.h"
#include "engine/layout/pagination/PageList.h"
#include "engine/layout/painting/PagePainter.h"
#include "engine/layout/shapes/PageShapeHook.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/sections/Section.h"
#include "engine/operations/formatting/EnvelopeOperations.h"
#include "engine/operations/objects/FieldEvaluation.h"
#include "foundation/settings/DataFile.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/units/PaperSizes.h"
#include "foundation/interface/UiTables.h"
#include "platform/HeapUsage.h"
#include "platform/Canvas.h"
#include "platform/Printers.h"
#include "platform/Surface.h"
#include "ui/document/window/WhiteSpaceView.h"

#include <algorithm>
#include <cmath>

namespace qlx {

namespace {

constexpr int32_t kTwipsPerInch = 1440;

// A paper (twips) with its orientation.
struct TPrintPaper {
  int32_t Width = 0;
  int32_t Height = 0;
  bool Landscape = false;
  // Orientation takes part in the comparison, so two papers of equal size but different Landscape
  // values make PrintPage set the paper again.
  friend bool operator==(const TPrintPaper&, const TPrintPaper&) = default;
};

// Tries the section the page carries, then the section found by page index, then the default
// format, so a caller gets a usable format even for a page without a section.
TPageFormat PrintPageFormat(TDoc& doc, const TPage& page) {
  if (page.Section) return page.Section->PageFormat;
  if (const TSection* section = doc.GetSectionOfPage(page.PageIndex)) return section->PageFormat;
  TPageFormat format;
  SetDefaultPageFormat(format);
  return format;
}

// Lays the document out from its first page on, a few pages at a time, and hands each page
// to `visit` as soon as it is laid out (false from it stops); the pages visited give their
// layout back before the next few, all but those the next page's pagination still reads.
// Only FreeLayout may follow (see ReleasePageContents).
template <class TVisitPage>
void VisitPagesAsLaidOut(TDoc& doc, TVisitPage&& visit) {
  constexpr int32_t kPagesPerChunk = 8;
  TDocLayout& layout = DocLayout(doc);
  int32_t visited = 0;
  for (;;) {
    const int32_t before = layout.PageCount();
    // Both bounds are page indexes and the last is included: with 8 pages present the next call
    // asks for pages 8 to 15.
    if (!layout.Complete) Paginate(doc, before, before + kPagesPerChunk - 1);
    // The counter outlives each chunk, so a page is visited once, and pages that were laid out
    // before the call are visited first, from page 0.
    for (; visited < layout.PageCount(); ++visited)
      if (!visit(*layout.Page(visited))) return;
    // Pagination that ends, or stalls without adding a page, has nothing more to give.
    if (layout.Complete || layout.PageCount() == before) return;
    // The smaller bound wins: the next page's pagination may still read a page already visited,
    // and a page not yet visited must keep its layout.
    ReleasePageContents(doc, std::min(visited, FirstPageReadByNextPage(doc)));
  }
}

// A list of pages that can be printed as pagination makes them: ascending, one page a
// sheet, in one pass (no two-sided or booklet passes; copies of a page come in a row).
bool ListedPagesPrintAsLaidOut(const TPrintSettings& settings) {
  if (settings.Pages.empty() || settings.PagesPerSheetIndex != 0 || settings.TwoSided || settings.Booklet)
    return false;
  // Collated copies run through the whole list again for each copy (1 2 3, 1 2 3), which a single
  // pass over the pages can't give. Uncollated copies (1 1, 2 2, 3 3) can be made while the page
  // is at hand.
  if (settings.Copies > 1 && settings.Collate) return false;
  // Looks for a neighbouring pair that doesn't rise: 2, 5, 9 passes, while 2, 2, 5 and 5, 2 fail.
  // Equal neighbours must fail too, because the pass meets each page once and would wait for the
  // second 2 in vain.
  return std::adjacent_find(settings.Pages.begin(), settings.Pages.end(),
                            [](int32_t a, int32_t b) { return a >= b; }) == settings.Pages.end();
}

// The state of one print job. It keeps references to the document, the settings and the questions,
// so all three must outlive it. Run calls PrepareLayout to work out the grid and shrink;
// RunAsLaidOut skips that and relies on the initial values of one page a sheet and no shrinking.
class TPrintRun {
 public:
  TPrintRun(TDoc& doc, const TPrintSettings& settings, IPrintQuestions& questions)
      : Doc(doc), Settings(settings), Questions(questions), Layout(DocLayout(doc)) {}

  TPrintResult Run();
  // Every page in order as pagination makes it; see RunPrintJob.
  TPrintResult RunAsLaidOut();
  // No page of any section needs shrinking on this printer, one page a sheet.
  bool NoPageNeedsShrinking() const;

 private:
  // Takes a position in the list of pages to print, not a page number: with Pages holding 4 and 7,
  // position 1 is page 7. A position outside the list gives null, which callers skip.
  TPage* PageAt(int32_t listPosition) const {
    return listPosition >= 0 && listPosition < int32_t(Settings.Pages.size()) ? Layout.Page(Settings.Pages[listPosition])
                                                                              : nullptr;
  }
  // Reads PagesPerSheet and AllLandscape, so its answer holds only once PrepareLayout has set
  // both. If all listed pages are landscape none is turned, as the grid is then chosen for
  // landscape pages.
  bool IsTurned(const TPageFormat& format) const { return PagesPerSheet > 1 && format.Landscape && !AllLandscape; }
  TPrintPaper PaperOfPage(const TPageFormat& format) const;
  TPageFit FitOfPage(const TPageFormat& format) const;
  bool PrepareLayout();
  bool RunSteps(const std::vector<TPrintStep>& steps);
  bool OpenJob();
  bool CloseJob();
  void PrintSlot(int32_t position);
  void PrintPage(TPage& page);
  void StartSheetIfNeeded();
  void FinishSheet();
  void DrawCutLines(platform::TCanvas& canvas);

  TDoc& Doc;
  const TPrintSettings& Settings;
  IPrintQuestions& Questions;
  TDocLayout& Layout;
  TPrintResult Result;

  int32_t PagesPerSheet = 1;
  TSheetGrid Grid;
  bool AllLandscape = false;
  double Shrink = 1.0;
  // Slots used so far, blank ones included. The remainder by PagesPerSheet is the cell the next
  // page goes to, and a remainder of 0 after counting means the sheet is full.
  int32_t SlotCount = 0;
  bool SheetOpen = false;
  // Set by any slot on the sheet whose step asks for cut lines, and cleared when the sheet ends.
  bool CutLinesDue = false;
  TRect SheetRect;  // device pixels of the sheet's (shrunk) area
  TPrintPaper Paper;
  // False until PrintPage has set a paper on the current device; OpenJob clears it because a new
  // device knows nothing of the paper set on the one before.
  bool PaperSet = false;
  std::unique_ptr<platform::TPrintJobDevice> Device;
  bool KeepDeviceAcrossJobs = false;  // a file printer writes every pass into one file
};

// A chosen paper comes first, PaperIndex counting from 1 with 0 meaning the document's own size.
// Its sides are sorted and then laid out by orientation: a row of 12240 by 15840 twips comes back
// as 15840 by 12240 for landscape. With several pages a sheet the grid decides the orientation,
// not the page, so pages sharing a sheet agree on its paper.
TPrintPaper TPrintRun::PaperOfPage(const TPageFormat& format) const {
  if (Settings.PaperIndex > 0 && Settings.PaperIndex <= kCustomPaperSize) {
    const TPaperSize& row = PaperSizes[size_t(Settings.PaperIndex - 1)];
    const bool landscape = PagesPerSheet > 1 ? Grid.Landscape : format.Landscape != 0;
    const int32_t shorter = std::min(row.Width, row.Height), longer = std::max(row.Width, row.Height);
    return landscape ? TPrintPaper{longer, shorter, true} : TPrintPaper{shorter, longer, false};
  }
  if (PagesPerSheet > 1) return {Grid.SheetWidth, Grid.SheetHeight, Grid.Landscape};
  return {format.PageWidth, format.PageHeight, format.Landscape != 0};
}

// Gathers what PageShrinkFactor and PageCellScale need. The printer's smallest margins are asked
// for the paper the page will really go on, so the paper has to be worked out first. PrepareLayout
// and PrintPage both use this, which keeps the shrink factor and the painted size based on the
// same figures.
TPageFit TPrintRun::FitOfPage(const TPageFormat& format) const {
  const TPrintPaper paper = PaperOfPage(format);
  TPageFit fit;
  fit.PaperWidth = paper.Width;
  fit.PaperHeight = paper.Height;
  fit.Cols = Grid.Cols;
  fit.Rows = Grid.Rows;
  fit.PageWidth = format.PageWidth;
  fit.PageHeight = format.PageHeight;
  fit.Turned = IsTurned(format);
  fit.Left = format.LeftMargin;
  fit.Right = format.RightMargin;
  fit.Top = format.TopMargin;
  fit.Bottom = format.BottomMargin;
  fit.MinMargins = platform::PrinterMinMargins(Settings.Printer, paper.Width, paper.Height, paper.Landscape);
  return fit;
}

bool TPrintRun::PrepareLayout() {
  PagesPerSheet = PagesPerSheetOfIndex(Settings.PagesPerSheetIndex);
  Grid = TSheetGrid{};
  if (PagesPerSheet > 1) {
    AllLandscape = true;
    int32_t maxWidth = 0, maxHeight = 0;
    // This loop must finish before the next one starts, since IsTurned depends on whether all the
    // pages are landscape.
    for (int32_t i = 0; i < int32_t(Settings.Pages.size()); ++i)
      if (const TPage* page = PageAt(i)) AllLandscape = AllLandscape && PrintPageFormat(Doc, *page).Landscape;
    for (int32_t i = 0; i < int32_t(Settings.Pages.size()); ++i) {
      const TPage* page = PageAt(i);
      if (!page) continue;
      const TPageFormat format = PrintPageFormat(Doc, *page);
      const bool turned = IsTurned(format);
      // A turned page is measured as it will lie on the sheet. A portrait page of 12240 by 15840
      // and a landscape one of 15840 by 12240 then share a largest size of 12240 by 15840, not a
      // square of 15840.
      maxWidth = std::max(maxWidth, turned ? format.PageHeight : format.PageWidth);
      maxHeight = std::max(maxHeight, turned ? format.PageWidth : format.PageHeight);
    }
    int32_t sheetWidth = 0, sheetHeight = 0;
    if (Settings.PaperIndex > 0 && Settings.PaperIndex <= kCustomPaperSize) {
      sheetWidth = PaperSizes[size_t(Settings.PaperIndex - 1)].Width;
      sheetHeight = PaperSizes[size_t(Settings.PaperIndex - 1)].Height;
    } else if (const TPage* first = PageAt(0)) {
      sheetWidth = PrintPageFormat(Doc, *first).PageWidth;
      sheetHeight = PrintPageFormat(Doc, *first).PageHeight;
    }
    Grid = ChooseSheetGrid(PagesPerSheet, maxWidth, maxHeight, sheetWidth, sheetHeight);
  }
  // The common factor is the smallest any page needs; the section named in the question is
  // that of the earliest page that needs one.
  Shrink = 1.0;
  int32_t section = -1;
  // Going backwards lets a later assignment overwrite an earlier one, so the section left at the
  // end belongs to the first page in the list that needs shrinking.
  for (int32_t i = int32_t(Settings.Pages.size()) - 1; i >= 0; --i) {
    const TPage* page = PageAt(i);
    if (!page) continue;
    const double f = PageShrinkFactor(FitOfPage(PrintPageFormat(Doc, *page)));
    if (f < 1.0 && page->Section) section = page->Section->Index;
    Shrink = std::min(Shrink, f);
  }
  if (Shrink < 1.0) {
    const bool general = Settings.PaperIndex > 0 || PagesPerSheet > 1;
    // 0 asks for the general wording, because with a chosen paper or several pages a sheet the
    // cause is not one section's margins. Otherwise the section index goes out counted from 1:
    // index 2 is named as section 3, and pages without a section give 1.
    const int answer = Questions.AskMarginsTooSmall(general ? 0 : std::max(0, section) + 1);
    if (answer == ModalResult::Cancel) return false;
    // No prints at full size; an answer other than No or Cancel keeps the common factor. Cancel
    // has already left, before any device was opened.
    if (answer == ModalResult::No) Shrink = 1.0;
  }
  Result.Shrink = Shrink;
  return true;
}

bool TPrintRun::OpenJob() {
  // A device left open by an earlier pass is used again, so a file printer gets its later passes
  // in the same file.
  if (Device) return true;
  platform::TPrintJobSetup setup;
  setup.Printer = Settings.Printer;
  setup.OutputFile = Settings.OutputFile.empty() ? PdfFileBesideDocument(Doc) : Settings.OutputFile;
  const size_t slash = Doc.FileName.rfind(u'/');
  // The job title is the file name without its folders: "docs/letter" gives "letter".
  setup.Title = slash == String::npos ? Doc.FileName : Doc.FileName.substr(slash + 1);
  setup.Options = Settings.PrinterOptions;
  Device = platform::TPrintJobDevice::Open(setup, &Result.Error);
  KeepDeviceAcrossJobs = platform::IsPdfPrinter(Settings.Printer);
  PaperSet = false;
  return Device != nullptr;
}

bool TPrintRun::CloseJob() {
  if (!Device) return true;
  if (SheetOpen) FinishSheet();
  // A file printer's device stays open here, with its sheets not yet counted; Run counts them and
  // finishes the file after the last step. For other printers the count must be read before the
  // device is let go.
  if (KeepDeviceAcrossJobs) return true;
  Result.Sheets += Device->SheetCount();
  const bool finished = Device->Finish(&Result.Error);
  Device.reset();
  return finished;
}

void TPrintRun::StartSheetIfNeeded() {
  if (SheetOpen) return;
  Device->StartSheet();
  SheetOpen = true;
}

// Draws dotted lines where the sheet will be cut. Column lines keep pairs of columns together:
// with 4 columns on a width of 4000 pixels the one vertical line is at 2 * 1000 = 2000, and with 2
// or 3 columns there is none. The outline is added when the paper was chosen or the pages shrunk.
// SheetRect comes from PrintPage, which must have run first.
void TPrintRun::DrawCutLines(platform::TCanvas& canvas) {
  const int32_t width = SheetRect.Width(), height = SheetRect.Height();
  auto vertical = [&](int32_t x) {
    canvas.DrawLine({x, SheetRect.Top}, {x, SheetRect.Bottom}, 0, platform::TPenStyle::Dotted);
  };
  auto horizontal = [&](int32_t y) {
    canvas.DrawLine({SheetRect.Left, y}, {SheetRect.Right, y}, 0, platform::TPenStyle::Dotted);
  };
  // Between spreads: every second column line, and every row line.
  if (Grid.Cols > 3)
    for (int32_t k = 1; k <= Grid.Cols / 2 - 1; ++k) vertical(SheetRect.Left + 2 * k * (width / Grid.Cols));
  for (int32_t k = 1; k <= Grid.Rows - 1; ++k) horizontal(SheetRect.Top + k * (height / Grid.Rows));
  if (Settings.PaperIndex > 0 || Shrink < 1.0) {
    vertical(SheetRect.Left);
    vertical(SheetRect.Right - 1);
    horizontal(SheetRect.Top);
    horizontal(SheetRect.Bottom - 1);
  }
}

void TPrintRun::FinishSheet() {
  if (!SheetOpen) {
    // A side made only of blank slots is still a side of a sheet: leaving it out would
    // shift every later side of a two-sided stack.
    Device->StartSheet();
    SheetOpen = true;
  }
  // The lines are drawn last, over the finished pages, while the sheet's canvas is still open.
  if (Settings.CutLines && CutLinesDue && PagesPerSheet > 2) DrawCutLines(Device->SheetCanvas());
  CutLinesDue = false;
  Device->EndSheet();
  SheetOpen = false;
}

void TPrintRun::PrintSlot(int32_t position) {
  if (PagesPerSheet == 1 || position < int32_t(Settings.Pages.size())) {
    if (TPage* page = PageAt(position)) PrintPage(*page);
    return;
  }
  // A position past the end of the list is a blank cell, and it must still be counted so the
  // following pages keep their places. With 5 pages and 4 a sheet, positions 5, 6 and 7 are blank,
  // and the last brings the count to 8 and finishes the second sheet.
  ++SlotCount;
  if (SlotCount % PagesPerSheet == 0) FinishSheet();
}

// A landscape page among portrait pages is painted into a picture and turned a quarter
// counter-clockwise, so its top edge comes to the left.
void PaintTurnedPage(TPage& page, const TPageTarget& pageTarget, platform::TCanvas& canvas, int32_t x, int32_t y,
                     const TPagePaintOptions& options) {
  const TSize size = PagePixelSize(page, pageTarget);
  platform::TSurface upright;
  if (!upright.Allocate(size.Width, size.Height)) return;
  TPageTarget target = pageTarget;
  target.Canvas = &upright.Canvas();
  PaintPage(page, *GetFontManager(), target, 0, 0, options);
  upright.Flush();
  platform::TSurface turned;
  if (!turned.Allocate(size.Height, size.Width)) return;
  for (int32_t row = 0; row < size.Height; ++row) {
    const platform::TPixel* in = upright.Row(row);
    for (int32_t col = 0; col < size.Width; ++col) turned.Row(size.Width - 1 - col)[row] = in[col];
  }
  canvas.CopyFrom(TRect{x, y, x + size.Height, y + size.Width}, turned, TPoint{0, 0});
}

void TPrintRun::PrintPage(TPage& page) {
  const TPageFormat format = PrintPageFormat(Doc, page);
  const TPrintPaper paper = PaperOfPage(format);
  // The paper changes only between sheets; equal paper keeps the device as it is.
  if (!SheetOpen && (!PaperSet || !(paper == Paper))) {
    // Duplex is asked of the device only when two-sided printing is on and Duplex is 1. Binding 0
    // means the long edge for portrait paper and the short edge for landscape; any other binding
    // swaps the two.
    Device->SetPaper(paper.Width, paper.Height, paper.Landscape,
                     Settings.TwoSided && Settings.TwoSidedInfo.Duplex == 1
                         ? ((Settings.TwoSidedInfo.Binding == 0) != paper.Landscape ? platform::TDuplexMode::LongEdge
                                                                                      : platform::TDuplexMode::ShortEdge)
                         : platform::TDuplexMode::Simplex);
    Paper = paper;
    PaperSet = true;
  }
  const TPageFit fit = FitOfPage(format);
  const double e = PageCellScale(fit);
  // The cell's scale and the common shrink multiply. With 0.5 and 0.9 the page is painted at 0.45,
  // which on a 600 dpi device becomes 270 dpi at 100 percent zoom below.
  const double scale = e * Shrink;
  const int32_t dpi = Device->Dpi();
  auto devicePixels = [dpi](double twips) { return twips * dpi / kTwipsPerInch; };
  const bool turned = fit.Turned;
  const double across = turned ? format.PageHeight : format.PageWidth;
  const double down = turned ? format.PageWidth : format.PageHeight;

  const int32_t slot = SlotCount % PagesPerSheet;
  const double sheetW = devicePixels(Paper.Width * Shrink), sheetH = devicePixels(Paper.Height * Shrink);
  // Half of what shrinking frees goes to each side, which centres the used area. On paper 12240
  // twips wide at 600 dpi (5100 pixels) a factor of 0.9 gives an area of 4590 pixels and an offset
  // of 255.
  const double dx = devicePixels(Paper.Width * (1 - Shrink) / 2), dy = devicePixels(Paper.Height * (1 - Shrink) / 2);
  SheetRect = TRect{int32_t(std::lround(dx)), int32_t(std::lround(dy)), int32_t(std::lround(dx + sheetW)),
                    int32_t(std::lround(dy + sheetH))};
  // The page centred in its cell of the grid.
  const double cellW = sheetW / Grid.Cols, cellH = sheetH / Grid.Rows;
  // Cells fill from left to right, then down: in a grid of 4 columns slot 5 is column 1 of row 1,
  // counting from 0.
  const int32_t x = int32_t(std::lround(dx + (slot % Grid.Cols) * cellW + (cellW - devicePixels(across * scale)) / 2));
  const int32_t y = int32_t(std::lround(dy + (slot / Grid.Cols) * cellH + (cellH - devicePixels(down * scale)) / 2));

  // Comes after the paper has been set, as the paper can't change once the sheet is open.
  StartSheetIfNeeded();
  TPageTarget target;
  target.Canvas = &Device->SheetCanvas();
  target.DpiX = target.DpiY = std::max(1, int32_t(std::lround(dpi * scale)));
  target.Zoom = 100;
  target.Screen = false;
  TPagePaintOptions options;
  options.Shapes = &DocPageShapePainter();
  if (turned)
    PaintTurnedPage(page, target, *target.Canvas, x, y, options);
  else
    PaintPage(page, *GetFontManager(), target, x, y, options);
  ++SlotCount;
  if (SlotCount % PagesPerSheet == 0) FinishSheet();
}

bool TPrintRun::RunSteps(const std::vector<TPrintStep>& steps) {
  const int32_t total = int32_t(std::count_if(steps.begin(), steps.end(),
                                              [](const TPrintStep& step) { return step.Kind == TPrintStep::Slot; }));
  int32_t done = 0;
  for (const TPrintStep& step : steps) {
    switch (step.Kind) {
      case TPrintStep::Prompt:
        // Bit 0 of PrinterFlags decides whether the user is told to put the stack back with the
        // blank side up or down.
        if (!Questions.ConfirmTwoSidedPass(Settings.Printer, step.Sheets, step.Value,
                                           (Settings.TwoSidedInfo.PrinterFlags & 1) != 0))
          return true;  // what was printed stands; the rest is cancelled
        break;
      case TPrintStep::StartJob:
        if (!OpenJob()) return false;
        break;
      case TPrintStep::EndJob:
        if (!CloseJob()) return false;
        break;
      case TPrintStep::BlankSheet:
        // A half-filled sheet is ended first, so the blank one is a sheet of its own. The device
        // is used directly, so a StartJob step must have come before.
        if (SheetOpen) FinishSheet();
        Device->StartSheet();
        Device->EndSheet();
        break;
      case TPrintStep::Slot:
        // Merged before the slot is printed, because printing may fill the sheet and finish it,
        // and the lines are drawn at that moment.
        CutLinesDue = CutLinesDue || step.CutLines;
        PrintSlot(step.Value);
        if (Settings.Progress) Settings.Progress(++done, total);
        break;
    }
  }
  return true;
}

// Looks at the sections because the pages may not be laid out yet. The default format is tested as
// well, since PrintPageFormat falls back on it. If any of them needs shrinking, RunPrintJob takes
// the planned route, where the user can be asked.
bool TPrintRun::NoPageNeedsShrinking() const {
  TPageFormat fallback;
  SetDefaultPageFormat(fallback);
  if (PageShrinkFactor(FitOfPage(fallback)) < 1.0) return false;
  for (const TSection* section : Doc.SectionsInOrder())
    if (section && PageShrinkFactor(FitOfPage(section->PageFormat)) < 1.0) return false;
  return true;
}

// Every page in order, or the listed pages (ascending) each with its copies in a row, as
// pagination makes them.
TPrintResult TPrintRun::RunAsLaidOut() {
  const bool everyPage = Settings.EveryPageInOrder;
  const int32_t copies = everyPage ? 1 : std::max(1, Settings.Copies);
  const int32_t listedSlots = everyPage ? 0 : int32_t(Settings.Pages.size()) * copies;
  size_t nextListed = 0;
  int32_t done = 0;
  bool opened = true;
  VisitPagesAsLaidOut(Doc, [&](TPage& page) {
    if (!everyPage) {
      if (nextListed >= Settings.Pages.size()) return false;
      // One cursor is enough because the list rises. With pages 2 and 5 listed, pages 0, 1, 3 and
      // 4 are passed over, and the return after page 5 stops the pagination there.
      if (Settings.Pages[nextListed] != page.PageIndex) return true;
      ++nextListed;
    }
    // Opened at the first page to print, so a run that meets no such page starts no job and ends
    // as cancelled.
    if (!OpenJob()) {
      opened = false;
      return false;
    }
    for (int32_t copy = 0; copy < copies; ++copy) {
      PrintPage(page);
      ++done;
      if (Settings.Progress)
        Settings.Progress(done, !everyPage ? listedSlots : Layout.Complete ? Layout.PageCount() : done + 1);
    }
    return everyPage || nextListed < Settings.Pages.size();
  });
  if (!opened) return Result;
  if (!Device) {
    Result.Outcome = TPrintOutcome::Cancelled;  // no page: nothing to print
    return Result;
  }
  if (SheetOpen) FinishSheet();
  Result.Sheets += Device->SheetCount();
  const bool finished = Device->Finish(&Result.Error);
  Device.reset();
  Result.Outcome = finished ? TPrintOutcome::Printed : TPrintOutcome::Failed;
  return Result;
}

TPrintResult TPrintRun::Run() {
  if (!PrepareLayout()) {
    Result.Outcome = TPrintOutcome::Cancelled;
    return Result;
  }
  TPrintPassInput passes;
  passes.ListSize = int32_t(Settings.Pages.size());
  passes.PagesPerSheet = PagesPerSheet;
  passes.Cols = Grid.Cols;
  passes.Copies = Settings.Copies;
  passes.Collate = Settings.Collate;
  passes.TwoSided = Settings.TwoSided || Settings.Booklet;
  passes.Printer = Settings.TwoSidedInfo;
  passes.Booklet = Settings.Booklet;
  passes.BookletSize = Settings.BookletSize;
  // A booklet puts pages side by side in pairs, so a grid with an odd number of columns is
  // refused. The grid is known only after PrepareLayout, and no device is open yet.
  if (Settings.Booklet && Grid.Cols % 2 != 0) {
    Questions.RefuseLandscapeBooklet();
    Result.Outcome = TPrintOutcome::Cancelled;
    return Result;
  }
  const bool ran = RunSteps(PlanPrintPasses(passes));
  bool finished = ran;
  if (Device) {
    if (SheetOpen) FinishSheet();
    Result.Sheets += Device->SheetCount();
    // Finish stands first so the device is closed properly even when a step failed. Jobs already
    // ended by CloseJob have no device left here, so their sheets aren't counted twice.
    finished = Device->Finish(&Result.Error) && ran;
    Device.reset();
  }
  Result.Outcome = finished ? TPrintOutcome::Printed : TPrintOutcome::Failed;
  return Result;
}

class TProgramPrintQuestions : public IPrintQuestions {
 public:
  // Section 0 gets the general text, any other value is named in the text as it stands. The answer
  // is a ModalResult, of which PrepareLayout tells Cancel and No apart from the rest.
  int AskMarginsTooSmall(int32_t section) override {
    if (section == 0)
      return OptionalMessageDlg(
          "One or more of your document page margins are too small for the current printing options. Fragments of "
          "your document might not print if you print it as is with the current printing options.\r\rClick \"Yes\" "
          "if you want Quillora to print your document with additional scaling so that none of it gets cut off. Note "
          "that the page text and graphics will print with a slightly smaller size.\r\rClick \"No\" if you still "
          "want to print your document as is. Please bear in mind that some portions of your document might not "
          "print correctly.\r\rClick \"Cancel\" if you want to abort printing, and adjust your document margins "
          "manually.",
          TMsgDlgType::Confirm, 20);
    const std::string text =
        "The margins of section " + std::to_string(section) +
        " are set outside the printable area of your printer. Fragments of your document might not print correctly "
        "if you print it as is.\r\rClick \"Yes\" if you want Quillora to print your document with additional scaling "
        "so that none of it gets cut off. Note that the page text and graphics will print with a slightly smaller "
        "size.\r\rClick \"No\" if you still want to print your document as is. Please bear in mind that some "
        "portions of your document might not print correctly.\r\rClick \"Cancel\" if you want to abort printing, "
        "and adjust your document margins manually.";
    return OptionalMessageDlg(text, TMsgDlgType::Confirm, 19);
  }

  bool ConfirmTwoSidedPass(StringView printer, int32_t sheets, int32_t step, bool frontSide) override {
    std::string text;
    // Step 0 asks for blank paper before printing starts; later steps ask for the printed sheets
    // to be put back. Any answer but OK ends the remaining passes.
    if (step == 0) {
      text = "Please place " + std::to_string(sheets) +
             " blank paper sheet(s) in the input tray of your printer, then click OK.";
    } else if (sheets == 1) {
      text = std::string("When printing of the first side is complete, please move the sheet of paper back into the "
                         "input tray with the blank side facing ") +
             (frontSide ? "UP" : "DOWN") + ", then click OK.";
    } else {
      text = "When printing of the " + std::to_string(sheets) +
             " page(s) is complete, please move the stack of printed pages back into the input tray with the blank "
             "side facing " +
             (frontSide ? "UP" : "DOWN") + ", then click OK.";
    }
    return MessageDlg(text, TMsgDlgType::Information, MsgDlgButtons::OK | MsgDlgButtons::Cancel) == ModalResult::OK;
  }

  void RefuseLandscapeBooklet() override {
    ShowInformation(
        "Sorry but Landscape mode documents cannot be printed as booklets.\r\rTo print this document as a booklet, "
        "please change its orientation to Portrait.\rIf this document already has Portrait page orientation, please "
        "try to print again with a different number of pages per sheet side.");
  }
};

}  // namespace

IPrintQuestions& ProgramPrintQuestions() {
  static TProgramPrintQuestions questions;
  return questions;
}

String PdfFileBesideDocument(const TDoc& doc) {
  String name = doc.FileName.empty() ? String(u"Untitled") : doc.FileName;
  const size_t slash = name.rfind(u'/');
  const size_t dot = name.rfind(u'.');
  // A dot counts as the start of an extension only after the last slash: "a/b.txt" gives
  // "a/b.pdf", while "my.docs/letter" keeps its folder name and gives "my.docs/letter.pdf".
  if (dot != String::npos && (slash == String::npos || dot > slash)) name.resize(dot);
  return name + u".pdf";
}

TPrintResult RunPrintJob(TDoc& doc, const TPrintSettings& settings, IPrintQuestions& questions) {
  // Page-number fields of headers and footers take each page's number as it is laid out;
  // whatever context the document's view had is given back afterwards.
  TFieldContext* viewContext = DocLayout(doc).FieldContext;
  TPrintResult result;
  // The document remembers this printing (its print-date fields show it already); a job that
  // printed nothing leaves the earlier date.
  const double printedBefore = doc.PrintTime;
  doc.PrintTime = CurrentLocalDateTime();
  bool laidOutAnew = false;
  {
    // These two objects last for the printing alone: the block closes before the window is laid
    // out again.
    const TWhiteSpaceShownForPrint wholePages(doc);
    TLayoutFieldContext fields(doc);
    const bool inDocumentOrder =
        settings.EveryPageInOrder || (!DocLayout(doc).Complete && ListedPagesPrintAsLaidOut(settings));
    if (inDocumentOrder && !HeaderFooterFieldsNeedWholeDocument(doc)) {
      TPrintRun run(doc, settings, questions);
      if (run.NoPageNeedsShrinking()) {
        // Header and footer fields take each page's own number as it is laid out.
        doc.SetModeFlag(FieldMode::NeedsFieldUpdate, false);
        result = run.RunAsLaidOut();
        laidOutAnew = true;
      }
    }
    if (!laidOutAnew) {
      // The order matters: fields are updated once all pages exist, and the page count is read
      // after that, so it reflects the updated document.
      PaginateToEnd(doc);
      doc.SetModeFlag(FieldMode::NeedsFieldUpdate, true);
      AutoUpdateFields(doc, true, fields.Context);
      // A copy, because the caller's settings are const and the page list may have to be filled
      // in. The run keeps a reference to it, so it is declared first.
      TPrintSettings every = settings;
      if (every.EveryPageInOrder)
        every.Pages = ExpandPageRanges({{0, DocLayout(doc).PageCount() - 1}}, TPrintFilter::AllPages, false);
      TPrintRun run(doc, every, questions);
      if (every.EveryPageInOrder && every.Pages.empty())
        result.Outcome = TPrintOutcome::Cancelled;  // no page: nothing to print
      else
        result = run.Run();
    }
  }
  if (laidOutAnew) {
    // What was printed gave its layout back: pages are laid out again as they are asked for.
    FreeLayout(doc);
    // The pages of a long document were laid out and freed a few at a time: the heap they
    // spread over goes back to the system rather than staying with the process.
    platform::ReturnFreeHeapToSystem();
    LayOutWindowAgain(doc);
  }
  DocLayout(doc).FieldContext = viewContext;
  if (result.Outcome != TPrintOutcome::Printed) doc.PrintTime = printedBefore;
  return result;
}

TPrintPageCount CountPagesForPrinting(TDoc& doc) {
  TPrintPageCount count;
  TDocLayout& layout = DocLayout(doc);
  if (layout.Complete) {
    count.Pages = layout.PageCount();
    count.EnvelopePages = CountTrailingEnvelopePages(doc);
    return count;
  }
  // The first page is never an attached envelope's (see CountTrailingEnvelopePages).
  VisitPagesAsLaidOut(doc, [&](TPage& page) {
    const bool envelope = page.PageIndex >= 1 && PageHoldsEnvelopeLine(doc, page);
    // The count starts again at each page that isn't an envelope, so only the unbroken run at the
    // end remains: text, envelope, text, envelope, envelope counts 0, 1, 0, 1, 2.
    count.EnvelopePages = envelope ? count.EnvelopePages + 1 : 0;
    return true;
  });
  // Read before FreeLayout, which gives up the pages being counted.
  count.Pages = layout.PageCount();
  FreeLayout(doc);
  LayOutWindowAgain(doc);
  return count;
}

}  // namespace qlx
