/*
 * Turns the choices of a print job into plain data: a page list, a sheet grid, scale factors and
 * at last a flat list of steps. Typed ranges are parsed and then expanded to 0-based page indices;
 * the later planning works on positions in that list, not on page numbers. PlanPrintPasses picks
 * between a plain, duplex, manual two-pass or booklet plan, and its helpers append their steps to
 * one TPassBuilder in the order they are to be run. The two-sided settings travel separately, as
 * name and code lines packed into one text. The functions share no mutable state, so each result
 * depends on its arguments alone.
 */
#include "ui/document/printing/PrintPlan.h"

#include <algorithm>
#include <functional>

namespace qlx {

namespace {

// A whole number as the page box reads it: anything else reads as 0, which no page is.
int32_t PageNumberOfText(StringView text) {
  // Nine digits at most keep the value at or below 999999999, so the sum below cannot overflow
  // int32_t.
  if (text.empty() || text.size() > 9) return 0;
  int32_t value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return 0;
    value = value * 10 + int32_t(c - u'0');
  }
  return value;
}

}  // namespace

// One bad item rejects the whole text, while a text of blanks only gives an empty list, so callers
// must tell nullopt from empty. With 10 pages, "1, 3-5;" gives {0,0} and {2,4}. Ranges keep the
// typed order and may overlap; nothing is sorted or merged.
std::optional<std::vector<TPageRange>> ParsePrintPageRanges(StringView text, int32_t pageCount) {
  constexpr size_t kMaxRangeText = 1024;
  String compact;
  for (char16_t c : text.substr(0, std::min(text.size(), kMaxRangeText)))
    if (c != u' ') compact += c;
  std::vector<TPageRange> ranges;
  if (compact.empty()) return ranges;
  std::vector<String> items(1);
  for (char16_t c : compact) {
    if (c == u',' || c == u';')
      items.emplace_back();
    else
      items.back() += c;
  }
  // A separator at the very end closes the last item; it opens no empty one.
  if (items.size() > 1 && items.back().empty()) items.pop_back();
  for (const String& item : items) {
    const size_t dash = item.find(u'-');
    // Without a dash, substr up to npos takes the whole item. A missing end, as in "5-" or "-5",
    // and a second dash, as in "1-2-3", read as 0 and fail the check below.
    const int32_t first = PageNumberOfText(StringView(item).substr(0, dash));
    const int32_t last = dash == String::npos ? first : PageNumberOfText(StringView(item).substr(dash + 1));
    if (first < 1 || first > last || last > pageCount) return std::nullopt;
    ranges.push_back({first - 1, last - 1});
  }
  return ranges;
}

// Indices are 0-based, so an odd page number has an even index: the range 0 to 4 with OddPages
// gives 0, 2, 4, and 4, 2, 0 when reversed. Pages in overlapping ranges come out once for each
// range.
std::vector<int32_t> ExpandPageRanges(const std::vector<TPageRange>& ranges, TPrintFilter filter, bool reverse) {
  std::vector<int32_t> pages;
  for (const TPageRange& range : ranges) {
    for (int32_t page = range.First; page <= range.Last; ++page) {
      if (filter == TPrintFilter::OddPages && page % 2 != 0) continue;
      if (filter == TPrintFilter::EvenPages && page % 2 == 0) continue;
      pages.push_back(page);
    }
  }
  if (reverse) std::reverse(pages.begin(), pages.end());
  return pages;
}

int32_t PagesPerSheetOfIndex(int32_t index) {
  static constexpr int32_t kPagesPerSheet[] = {1, 2, 4, 6, 8, 16};
  return kPagesPerSheet[std::clamp(index, 0, 5)];
}

// Tries each grid with the right page count on the upright and then the turned sheet. For two
// pages of 12240 x 15840 on paper of the same size, the upright sheet reaches 0.5, while the
// turned one with two columns reaches min(15840 / 12240 / 2, 12240 / 15840) = 0.647 and wins.
TSheetGrid ChooseSheetGrid(int32_t pagesPerSheet, int32_t maxWidth, int32_t maxHeight, int32_t paperWidth,
                           int32_t paperHeight) {
  struct TGridCandidate {
    int32_t PagesPerSheet, Cols, Rows;
  };
  static constexpr TGridCandidate kGrids[] = {{1, 1, 1}, {2, 1, 2}, {2, 2, 1}, {4, 2, 2}, {6, 2, 3}, {6, 3, 2},
                                              {8, 2, 4}, {8, 4, 2}, {16, 2, 8}, {16, 4, 4}, {16, 8, 2}};
  TSheetGrid best;
  best.SheetWidth = std::min(paperWidth, paperHeight);
  best.SheetHeight = std::max(paperWidth, paperHeight);
  // A scale below any real one lets the first matching grid win. It is also what the caller gets
  // back, with a 1 by 1 upright grid, when the page extents are not positive or no grid has the
  // count asked for.
  best.Scale = -1.0;
  if (maxWidth <= 0 || maxHeight <= 0) return best;
  for (bool landscape : {false, true}) {
    const int32_t across = landscape ? std::max(paperWidth, paperHeight) : std::min(paperWidth, paperHeight);
    const int32_t down = landscape ? std::min(paperWidth, paperHeight) : std::max(paperWidth, paperHeight);
    for (const TGridCandidate& grid : kGrids) {
      if (grid.PagesPerSheet != pagesPerSheet) continue;
      const double scale = std::min(double(across) / maxWidth / grid.Cols, double(down) / maxHeight / grid.Rows);
      // The strict comparison settles ties for the earlier candidate: upright before landscape,
      // then table order.
      if (scale > best.Scale) best = TSheetGrid{grid.Cols, grid.Rows, landscape, across, down, scale};
    }
  }
  return best;
}

// The tighter of the two directions decides, so the whole page fits its cell. Nothing caps the
// result at 1: a page smaller than its cell is enlarged.
double PageCellScale(const TPageFit& fit) {
  const int32_t across = fit.Turned ? fit.PageHeight : fit.PageWidth;
  const int32_t down = fit.Turned ? fit.PageWidth : fit.PageHeight;
  if (across <= 0 || down <= 0 || fit.Cols <= 0 || fit.Rows <= 0) return 1.0;
  return std::min(double(fit.PaperWidth) / fit.Cols / across, double(fit.PaperHeight) / fit.Rows / down);
}

// Works on one page as if it were alone in its cell, centred. Each of the four limits may lower
// the factor, and the smallest result stands, so the order of the fitEdge calls does not matter.
double PageShrinkFactor(const TPageFit& fit) {
  const double e = PageCellScale(fit);
  const double across = fit.Turned ? fit.PageHeight : fit.PageWidth;
  const double down = fit.Turned ? fit.PageWidth : fit.PageHeight;
  // Everything in twips of the sheet: the printer's border, less the gap by which the page
  // sits inside its cell, against the page's limits at its scale.
  const double gapX = (double(fit.PaperWidth) / fit.Cols - across * e) / 2;
  const double gapY = (double(fit.PaperHeight) / fit.Rows - down * e) / 2;
  // A gap wider than the printer's border makes the value negative, and a limit of zero or more
  // then asks for no reduction on that edge.
  const double borderLeft = fit.MinMargins.Left - gapX, borderRight = fit.MinMargins.Right - gapX;
  const double borderTop = fit.MinMargins.Top - gapY, borderBottom = fit.MinMargins.Bottom - gapY;
  double f = 1.0;
  auto fitEdge = [&f, e](double limit, double border, double extent) {
    const double a = limit * e;
    // Twice the shortfall is taken off the extent, because shrinking about the centre draws in
    // both sides. A limit of 200 against a border of 300 on an extent of 12000 gives 11800 /
    // 12000, about 0.983.
    if (a < border && extent > 0) f = std::min(f, (extent + 2 * a - 2 * border) / extent);
  };
  const double w = fit.PaperWidth, h = fit.PaperHeight;
  if (!fit.Turned) {
    fitEdge(fit.Left, borderLeft, w);
    fitEdge(fit.Right, borderRight, w);
    fitEdge(fit.Top, borderTop, h);
    fitEdge(fit.Bottom, borderBottom, h);
  } else {
    // The page's top edge lies on the sheet's left, its left edge at the bottom.
    fitEdge(fit.Top, borderLeft, w);
    fitEdge(fit.Bottom, borderRight, w);
    fitEdge(fit.Left, borderBottom, h);
    fitEdge(fit.Right, borderTop, h);
  }
  // The floor keeps the factor positive even when the borders take up the whole sheet.
  return std::max(f, 0.01);
}

// Tolerant of damaged text: a code shorter than three characters gives the defaults, a character
// outside its field's range reads as 0, and characters after the third are ignored. "193" gives
// Duplex 1, Binding 0, PrinterFlags 3.
TTwoSidedPrinterInfo ParseTwoSidedCode(StringView code) {
  if (code.size() < 3) return {};
  auto digit = [](char16_t c, int32_t high) { return uint8_t(c >= u'0' && c - u'0' <= high ? c - u'0' : 0); };
  return {digit(code[0], 1), digit(code[1], 1), digit(code[2], 3)};
}

String TwoSidedCode(const TTwoSidedPrinterInfo& info) {
  return String{char16_t(u'0' + info.Duplex), char16_t(u'0' + info.Binding), char16_t(u'0' + info.PrinterFlags)};
}

// The closing "||" adds no empty line at the end, but empty lines in the middle are kept, so names
// and codes stay in step. "A||103||" gives "A" and "103".
std::vector<String> SplitTwoSidedList(StringView stored) {
  std::vector<String> lines;
  size_t start = 0;
  while (start < stored.size()) {
    const size_t bar = stored.find(u"||", start);
    const size_t end = bar == StringView::npos ? stored.size() : bar;
    lines.emplace_back(stored.substr(start, end - start));
    start = bar == StringView::npos ? stored.size() : bar + 2;
  }
  return lines;
}

String JoinTwoSidedList(const std::vector<String>& lines) {
  String stored;
  for (const String& line : lines) stored += line + u"||";
  return stored;
}

std::optional<TTwoSidedPrinterInfo> FindTwoSidedPrinter(const std::vector<String>& lines, StringView printer) {
  // Steps over whole pairs, so a code is not mistaken for a printer name and a last name without a
  // code is ignored.
  for (size_t i = 0; i + 1 < lines.size(); i += 2)
    if (lines[i] == printer) return ParseTwoSidedCode(lines[i + 1]);
  return std::nullopt;
}

// Only the first matching pair is removed. As the new pair goes in front and FindTwoSidedPrinter
// takes the first match, the new code is the one found.
void SetTwoSidedPrinter(std::vector<String>& lines, StringView printer, const TTwoSidedPrinterInfo& info) {
  for (size_t i = 0; i + 1 < lines.size(); i += 2) {
    if (lines[i] == printer) {
      lines.erase(lines.begin() + ptrdiff_t(i), lines.begin() + ptrdiff_t(i) + 2);
      break;
    }
  }
  lines.insert(lines.begin(), {String(printer), TwoSidedCode(info)});
}

// With 10 pages in booklets of 8, booklet 0 has 8 pages and booklet 1 has the remaining 2 rounded
// up to 4. A full booklet returns bookletSize unrounded, and one starting past the list has 0
// pages.
int32_t BookletPageCount(int32_t listSize, int32_t bookletSize, int32_t booklet) {
  auto roundUp4 = [](int64_t n) { return int32_t((n + 3) / 4 * 4); };
  if (bookletSize == kMaxBookletSize || bookletSize <= 0) return roundUp4(listSize);
  const int64_t start = int64_t(booklet) * bookletSize;
  if (start + bookletSize <= listSize) return bookletSize;
  return roundUp4(std::max<int64_t>(0, listSize - start));
}

// Builds all spreads in a row first, then deals them out to the sheet sides. Eight pages, two to a
// side, give 7 0 | 1 6 | 5 2 | 3 4, each pair of sides being the front and back of one sheet.
std::vector<int32_t> ImposeBooklets(int32_t listSize, int32_t bookletSize, int32_t pagesPerSheet, int32_t cols) {
  if (listSize <= 0 || pagesPerSheet < 2 || cols < 2 || cols % 2 != 0) return {};
  const int32_t size = bookletSize == kMaxBookletSize || bookletSize <= 0 ? listSize : bookletSize;
  const int32_t booklets = (listSize + size - 1) / size;
  std::vector<int32_t> spreads;
  // Rounding a booklet up to a multiple of 4 makes positions past the list: with 6 pages, 6 and 7
  // become blank slots.
  auto position = [listSize](int64_t p) { return p < listSize ? int32_t(p) : kBlankSlot; };
  for (int32_t b = 0; b < booklets; ++b) {
    const int64_t start = int64_t(b) * size;
    const int32_t pages = BookletPageCount(listSize, bookletSize, b);
    for (int32_t i = 0; i < pages / 2; ++i) {
      const int64_t outer = start + pages - 1 - i, inner = start + i;
      // Spreads alternate: the last page left of the first, then the second left of the
      // one before last, and so on towards the middle.
      spreads.push_back(position(i % 2 == 0 ? outer : inner));
      spreads.push_back(position(i % 2 == 0 ? inner : outer));
    }
  }
  // Padding to two full sides makes the number of sides even, so every front has a back.
  const size_t sheet = size_t(2 * pagesPerSheet);
  while (spreads.size() % sheet != 0) spreads.push_back(kBlankSlot);
  // The sheet holds P / 2 spread places, each fed by its own stream of spreads, so that
  // cutting the stack apart gives booklets that nest; the back sides reverse each row.
  const int32_t places = pagesPerSheet / 2, perRow = cols / 2;
  const size_t sides = spreads.size() / size_t(pagesPerSheet);
  // Each side takes two entries from every stream. Eight pages, four to a side in two columns,
  // make two streams of four entries: the front gets 7 0 and 5 2, the back 1 6 and 3 4.
  const size_t stream = 2 * sides;
  std::vector<int32_t> imposed;
  imposed.reserve(spreads.size());
  for (size_t s = 0; s < sides; ++s) {
    for (int32_t i = 0; i < places; ++i) {
      // Mirrors the place within its row on back sides: with two spreads to a row, places 0 1 2 3
      // take streams 1 0 3 2. With one spread to a row nothing moves.
      const int32_t k = s % 2 == 0 ? i : i + perRow - 2 * (i % perRow) - 1;
      imposed.push_back(spreads[size_t(k) * stream + 2 * s]);
      imposed.push_back(spreads[size_t(k) * stream + 2 * s + 1]);
    }
  }
  return imposed;
}

namespace {

struct TPassBuilder {
  std::vector<TPrintStep> Steps;
  void Start() { Steps.push_back({TPrintStep::StartJob}); }
  void End() { Steps.push_back({TPrintStep::EndJob}); }
  void Slot(int32_t position, bool cutLines = false) { Steps.push_back({TPrintStep::Slot, position, 0, cutLines}); }
  void Blank() { Steps.push_back({TPrintStep::BlankSheet}); }
  void Prompt(int32_t step, int32_t sheets) { Steps.push_back({TPrintStep::Prompt, step, sheets}); }
};

// Every entry of the list, each copy in turn (collated) or each entry copies times.
void PlanPlainPass(TPassBuilder& out, int32_t listSize, int32_t copies, bool collate) {
  out.Start();
  // Two entries in two copies give 0 1 0 1 collated and 0 0 1 1 otherwise.
  if (collate) {
    for (int32_t c = 0; c < copies; ++c)
      for (int32_t i = 0; i < listSize; ++i) out.Slot(i);
  } else {
    for (int32_t i = 0; i < listSize; ++i)
      for (int32_t c = 0; c < copies; ++c) out.Slot(i);
  }
  out.End();
}

// The units of one pass of manual two-sided printing, in printing order.
std::vector<int32_t> ManualPassUnits(int32_t units, uint8_t flags, bool firstPass) {
  // Which parity the first pass prints, and whether it runs from the last unit.
  const bool firstOdd = flags == 2 || flags == 3;
  // Units count from 0, so parity 0 holds the front sides. For 5 units the passes are: flags 0, 4
  // 2 0 then 3 1; flags 1, 0 2 4 then 3 1; flags 2, 1 3 then 4 2 0; flags 3, 3 1 then 4 2 0.
  const bool firstBackwards = flags == 0 || flags == 3;
  const int32_t parity = (firstPass ? firstOdd : !firstOdd) ? 1 : 0;
  const bool backwards = firstPass ? firstBackwards : true;
  std::vector<int32_t> order;
  for (int32_t u = 0; u < units; ++u)
    if (u % 2 == parity) order.push_back(u);
  if (backwards) std::reverse(order.begin(), order.end());
  return order;
}

// What differs between booklets, single pages and page grids in a two-pass job. A unit is one
// sheet side, and PrintUnit emits all its slots.
struct TManualPasses {
  int32_t Units = 0;
  int32_t Sheets = 0;           // n of the prompts
  bool PerCopy = true;          // the pass repeats per copy; else each unit copies times
  bool BlankSheetPerCopy = false;
  bool CutLinesSecondPass = false;
  std::function<void(TPassBuilder&, int32_t unit, bool cutLines)> PrintUnit;
};

void PlanManualPasses(TPassBuilder& out, const TManualPasses& plan, uint8_t flags, int32_t copies) {
  // Must agree with firstBackwards in ManualPassUnits: the blank sheet then stands next to the end
  // of the list, whichever way the first pass runs.
  const bool blankFirst = flags == 0 || flags == 3;
  for (bool firstPass : {true, false}) {
    out.Prompt(firstPass ? 0 : 1, plan.Sheets);
    out.Start();
    const std::vector<int32_t> units = ManualPassUnits(plan.Units, flags, firstPass);
    const bool blank = firstPass && plan.BlankSheetPerCopy;
    const bool cut = !firstPass && plan.CutLinesSecondPass;
    if (plan.PerCopy) {
      for (int32_t c = 0; c < copies; ++c) {
        if (blank && blankFirst) out.Blank();
        for (int32_t u : units) plan.PrintUnit(out, u, cut);
        if (blank && !blankFirst) out.Blank();
      }
    } else {
      if (blank && blankFirst)
        for (int32_t c = 0; c < copies; ++c) out.Blank();
      for (int32_t u : units)
        for (int32_t c = 0; c < copies; ++c) plan.PrintUnit(out, u, cut);
      if (blank && !blankFirst)
        for (int32_t c = 0; c < copies; ++c) out.Blank();
    }
    out.End();
  }
}

void PlanBooklets(TPassBuilder& out, const TPrintPassInput& in) {
  const std::vector<int32_t> imposed = ImposeBooklets(in.ListSize, in.BookletSize, in.PagesPerSheet, in.Cols);
  const int32_t p = in.PagesPerSheet;
  if (in.Printer.Duplex == 1) {
    out.Start();
    // All copies fit in one job because the imposed order always fills whole sheets, so the next
    // copy starts on a front side. Cut lines go on the fronts only: with two pages a side, slots 0
    // and 1 have them, 2 and 3 do not.
    for (int32_t c = 0; c < in.Copies; ++c)
      for (size_t j = 0; j < imposed.size(); ++j) out.Slot(imposed[j], (j / size_t(p)) % 2 == 0);
    out.End();
    return;
  }
  if (in.ListSize == 1) {
    // The single page goes into the right-hand half of a spread.
    out.Start();
    for (int32_t c = 0; c < in.Copies; ++c) {
      out.Slot(kBlankSlot);
      out.Slot(0);
    }
    out.End();
    return;
  }
  TManualPasses passes;
  passes.Units = int32_t(imposed.size()) / p;
  passes.Sheets = passes.Units / 2 * in.Copies;
  passes.CutLinesSecondPass = true;
  // Holds imposed by reference, which is sound because PlanManualPasses has finished calling it
  // before this function returns.
  passes.PrintUnit = [&imposed, p](TPassBuilder& b, int32_t side, bool cut) {
    for (int32_t s = 0; s < p; ++s) b.Slot(imposed[size_t(side) * size_t(p) + size_t(s)], cut);
  };
  PlanManualPasses(out, passes, in.Printer.PrinterFlags, in.Copies);
}

}  // namespace

// Counts are first raised to usable minimums, so an empty list still gives a job with a start and
// an end in the plain case. An empty result is kept for the booklet that cannot be imposed.
std::vector<TPrintStep> PlanPrintPasses(const TPrintPassInput& in) {
  TPassBuilder out;
  const int32_t copies = std::max(1, in.Copies);
  const int32_t b = std::max(0, in.ListSize);
  const int32_t p = std::max(1, in.PagesPerSheet);
  if (in.Booklet) {
    if (in.Cols % 2 != 0) return {};
    TPrintPassInput booklet = in;
    booklet.Copies = copies;
    PlanBooklets(out, booklet);
    return out.Steps;
  }
  if (!in.TwoSided) {
    PlanPlainPass(out, b, copies, in.Collate);
    return out.Steps;
  }
  if (in.Printer.Duplex == 1) {
    if (in.Collate) {
      // Every collated copy is a job of its own, so the printer starts each on a new sheet.
      for (int32_t c = 0; c < copies; ++c) PlanPlainPass(out, b, 1, true);
    } else {
      PlanPlainPass(out, b, copies, false);
    }
    return out.Steps;
  }
  const uint8_t flags = in.Printer.PrinterFlags & 3;
  if (p == 1) {
    // With a single page there is no second side, so the paper need not be reloaded and no prompt
    // is planned.
    if (b <= 1) {
      PlanPlainPass(out, b, copies, in.Collate);
      return out.Steps;
    }
    TManualPasses passes;
    passes.Units = b;
    // Five pages in two copies need 3 * 2 = 6 sheets.
    passes.Sheets = (b + 1) / 2 * copies;
    passes.PerCopy = in.Collate;
    passes.BlankSheetPerCopy = b % 2 != 0;
    passes.PrintUnit = [](TPassBuilder& builder, int32_t page, bool) { builder.Slot(page); };
    PlanManualPasses(out, passes, flags, copies);
    return out.Steps;
  }
  if (b <= p) {
    PlanPlainPass(out, b, copies, true);
    return out.Steps;
  }
  TManualPasses passes;
  // Both counts round up. Ten pages, four to a side, make 3 sides on 2 sheets for each copy.
  passes.Units = (b + p - 1) / p;
  passes.Sheets = (b + 2 * p - 1) / (2 * p) * copies;
  // The pages left for the last sheet, 0 meaning that it is full. From 1 to p they reach only its
  // front: 10 pages at four a side leave 2, so its back is missing, while 13 leave 5 and do use
  // the back.
  const int32_t lastSheet = b % (2 * p);
  passes.BlankSheetPerCopy = lastSheet >= 1 && lastSheet <= p;
  passes.PrintUnit = [p](TPassBuilder& builder, int32_t side, bool) {
    // Emits p slots even for a part-filled side, so the next side starts on fresh paper. With 10
    // pages, side 2 asks for positions 8 to 11, and 10 and 11 print as blanks.
    for (int32_t s = 0; s < p; ++s) builder.Slot(side * p + s);
  };
  PlanManualPasses(out, passes, flags, copies);
  return out.Steps;
}

}  // namespace qlx
