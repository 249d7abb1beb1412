// The decisions of a print job that depend on no device: the page list from the typed page
// ranges, the odd/even filter and reverse order; the sheet grid for several pages per sheet;
// the shrink factor that keeps a page's margins inside the printer's printable area; the
// per-printer two-sided settings; booklet imposition; and the order of jobs, prompts, slots
// and blank sheets for plain, duplex and manual two-pass printing with copies and collation.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace qlx {

// A slot of an imposed order that prints nothing (a position past the page list is blank too).
inline constexpr int32_t kBlankSlot = 2147483647;
// The booklet size "Max": one booklet of every page.
inline constexpr int32_t kMaxBookletSize = 2147483647;

enum class TPrintFilter : uint8_t { AllPages = 0, OddPages = 1, EvenPages = 2 };

// 0-based page indices, first <= last.
struct TPageRange {
  int32_t First = 0;
  int32_t Last = 0;
  friend bool operator==(const TPageRange&, const TPageRange&) = default;
};

// The "Pages:" text: pages and ranges separated by "," or ";", blanks ignored. nullopt when
// an item is not 1 <= a <= b <= pageCount; an empty text gives no range.
std::optional<std::vector<TPageRange>> ParsePrintPageRanges(StringView text, int32_t pageCount);
// Every page of the ranges in order, filtered ("odd pages" are page numbers 1, 3, 5 ...) and
// then reversed when asked.
std::vector<int32_t> ExpandPageRanges(const std::vector<TPageRange>& ranges, TPrintFilter filter, bool reverse);

// Pages per sheet side by the dialog's index 0-5: 1, 2, 4, 6, 8, 16.
int32_t PagesPerSheetOfIndex(int32_t index);

struct TSheetGrid {
  int32_t Cols = 1;
  int32_t Rows = 1;
  bool Landscape = false;
  int32_t SheetWidth = 0;  // twips, across as the sheet is oriented
  int32_t SheetHeight = 0;
  double Scale = 1.0;
};
// The grid and sheet orientation that give the pages the largest scale. maxWidth and
// maxHeight are the largest page extents (turned pages exchanged); paper is the sheet's size
// in either orientation.
TSheetGrid ChooseSheetGrid(int32_t pagesPerSheet, int32_t maxWidth, int32_t maxHeight, int32_t paperWidth,
                           int32_t paperHeight);

// What the shrink factor needs to know of one page on its sheet, in twips.
struct TPageFit {
  int32_t PaperWidth = 0, PaperHeight = 0;  // the sheet as oriented
  int32_t Cols = 1, Rows = 1;
  int32_t PageWidth = 0, PageHeight = 0;  // the page's own extents (not exchanged)
  bool Turned = false;                    // printed a quarter turn round on a sheet of upright pages
  // The page's printing limits: left and right margins, top and bottom limits (header and
  // footer distances where the page has them).
  int32_t Left = 0, Right = 0, Top = 0, Bottom = 0;
  TRect MinMargins;  // the printer's unprintable border of this paper
};
// The page's scale in its cell.
double PageCellScale(const TPageFit& fit);
// 1.0 when the page's limits lie inside the printable area once centred in its cell, else
// the reduction about the sheet's centre that brings them inside.
double PageShrinkFactor(const TPageFit& fit);

// Per-printer two-sided settings, kept as a list of alternating lines: printer name, code.
struct TTwoSidedPrinterInfo {
  uint8_t Duplex = 0;        // 1: the printer prints both sides by itself
  uint8_t Binding = 0;       // 0 book, 1 tablet
  uint8_t PrinterFlags = 0;  // bit 0 prints on the front side; bit 1 output face up
  friend bool operator==(const TTwoSidedPrinterInfo&, const TTwoSidedPrinterInfo&) = default;
};
TTwoSidedPrinterInfo ParseTwoSidedCode(StringView code);
String TwoSidedCode(const TTwoSidedPrinterInfo& info);
// The stored text ("name||code||...") as lines, and back.
std::vector<String> SplitTwoSidedList(StringView stored);
String JoinTwoSidedList(const std::vector<String>& lines);
std::optional<TTwoSidedPrinterInfo> FindTwoSidedPrinter(const std::vector<String>& lines, StringView printer);
// Puts the printer with its code at the top of the list, replacing an older entry.
void SetTwoSidedPrinter(std::vector<String>& lines, StringView printer, const TTwoSidedPrinterInfo& info);

// The pages of booklet b of a list of n pages: Z, or for the last booklet the rest rounded up
// to a multiple of 4.
int32_t BookletPageCount(int32_t listSize, int32_t bookletSize, int32_t booklet);
// The imposed order of booklets: positions in the page list, kBlankSlot for blank slots. The
// sheet grid must have an even number of columns.
std::vector<int32_t> ImposeBooklets(int32_t listSize, int32_t bookletSize, int32_t pagesPerSheet, int32_t cols);

// One step of running a print job.
struct TPrintStep {
  enum TKind : uint8_t {
    Prompt,      // ask the user to (re)load the paper: Value = step (0, 1), Sheets = n
    StartJob,
    Slot,        // the page-list position Value (a blank slot when past the list)
    BlankSheet,  // an empty sheet of its own
    EndJob,
  };
  TKind Kind = Slot;
  int32_t Value = 0;
  int32_t Sheets = 0;
  bool CutLines = false;  // the sheet this slot belongs to is due for cut lines
  friend bool operator==(const TPrintStep&, const TPrintStep&) = default;
};

struct TPrintPassInput {
  int32_t ListSize = 0;      // pages in the page list
  int32_t PagesPerSheet = 1;
  int32_t Cols = 1;
  int32_t Copies = 1;
  bool Collate = true;
  bool TwoSided = false;
  TTwoSidedPrinterInfo Printer;
  bool Booklet = false;
  int32_t BookletSize = kMaxBookletSize;
};
// The steps of the whole job. Empty for a booklet on a grid with an odd number of columns
// (landscape booklets cannot be printed).
std::vector<TPrintStep> PlanPrintPasses(const TPrintPassInput& input);

}  // namespace qlx
