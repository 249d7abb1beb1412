/*
 * Looks up paper and envelope sizes in a fixed table and gives their codes and display names.
 * Searches compare in either orientation with a small tolerance, and the index they find leads to
 * the code or the name. FindPaperSize and FindEnvelopeSize report a miss differently, so their
 * results can't be tested alike.
 */
#include "foundation/PaperSizes.h"

#include <array>
#include <cstdlib>

namespace qlx {

namespace {

// Widths and heights are in twips, 1440 to the inch: 8 1/2 inches is 12240. Callers refer to rows
// by index, so the order matters, and sheets must stay before envelopes for the search that starts
// at kFirstEnvelopeSize. Each name but "custom" has its two measures between "^" marks, which
// GetPaperSizeName relies on.
constexpr std::array<TPaperSize, kPaperSizeCount> kPaperSizes = {{
    {12240, 15840, 1, "US Letter, ^8 1/2^ x ^11^ in"},
    {12240, 20160, 5, "US Legal, ^8 1/2^ x ^14^ in"},
    {24480, 31680, 0, "C sheet, ^17^ x ^22^ in"},
    {15840, 24480, 3, "Tabloid, ^11^ x ^17^ in"},
    {7920, 12240, 6, "Statement, ^5 1/2^ x ^8 1/2^ in"},
    {10440, 15120, 7, "Executive, ^7 1/4^ x ^10 1/2^ in"},
    {12240, 18720, 14, "Folio, ^8 1/2^ x ^13^ inch"},
    {12189, 15591, 15, "Quarto, ^215^ x ^275^ mm"},
    {16838, 23811, 8, "A3 sheet, ^297^ x ^420^ mm"},
    {11905, 16838, 9, "A4 sheet, ^210^ x ^297^ mm"},
    {8391, 11905, 11, "A5 sheet, ^148^ x ^210^ mm"},
    {14173, 20069, 12, "B4 sheet, ^250^ x ^354^ mm"},
    {10318, 14570, 13, "B5 (JIS) sheet, ^182^ x ^257^ mm"},
    {5580, 12780, 19, "#9 Envelope, ^3 7/8^ x ^8 7/8^ in"},
    {5940, 13680, 20, "#10 Envelope, ^4 1/8^ x ^9 1/2^ in"},
    {6480, 14940, 21, "#11 Envelope, ^4 1/2^ x ^10 3/8^ in"},
    {6840, 15840, 22, "#12 Envelope, ^4 3/4^ x ^11^ in"},
    {7200, 16560, 23, "#14 Envelope, ^5^ x ^11 1/2^ in"},
    {5220, 9360, 38, "6 3/4 Envelope, ^3 5/8^ x ^6 1/2^ in"},
    {5580, 10800, 37, "Monarch Envelope, ^3 7/8^ x ^7 1/2^ in"},
    {18369, 25965, 29, "C3 Envelope, ^324^ x ^458^ mm"},
    {12983, 18369, 30, "C4 Envelope, ^229^ x ^324^ mm"},
    {9184, 12983, 28, "C5 Envelope, ^162^ x ^229^ mm"},
    {6463, 9184, 31, "C6 Envelope, ^114^ x ^162^ mm"},
    {6463, 12983, 32, "C65 Envelope, ^114^ x ^229^ mm"},
    {14173, 20013, 33, "B4 Envelope, ^250^ x ^353^ mm"},
    {9978, 14173, 34, "B5 Envelope, ^176^ x ^250^ mm"},
    {7087, 9978, 35, "B6 Envelope, ^125^ x ^176^ mm"},
    {12472, 17575, 0, "E4 Envelope, ^220^ x ^310^ mm"},
    {8787, 12472, 0, "E5 Envelope, ^155^ x ^220^ mm"},
    {6236, 8787, 0, "E6 Envelope, ^110^ x ^155^ mm"},
    {6236, 12472, 27, "E65 (or DL) Envelope, ^110^ x ^220^ mm"},
    {8787, 12643, 0, "M5 Envelope, ^155^ x ^223^ mm"},
    {6350, 12643, 0, "M65 Envelope, ^112^ x ^223^ mm"},
    {6236, 13039, 36, "Italian Envelope, ^110^ x ^230^ mm"},
    {-1, -1, 0, "custom"},
}};

// Paper sizes reach the program through printer drivers and documents that round their own
// way; 20 twips (1/72 inch) absorbs that.
constexpr int64_t kPaperTolerance = 20;

// The difference is taken in 64 bits so that extreme sizes can't overflow; a difference of exactly
// 20 still counts as near.
bool Near(int32_t a, int32_t b) { return std::llabs(int64_t{a} - int64_t{b}) <= kPaperTolerance; }

// Both measures must fit in the same orientation: 16840 by 11907 matches the A4 row 11905 by
// 16838, turned, with each side 2 twips off.
bool Matches(const TPaperSize& row, int32_t width, int32_t height) {
  return (Near(row.Width, width) && Near(row.Height, height)) || (Near(row.Width, height) && Near(row.Height, width));
}

// The first matching row wins, and the search stops before kCustomPaperSize, so that row is never
// a match.
int32_t FindInRows(int32_t first, int32_t width, int32_t height) {
  for (int32_t index = first; index < kCustomPaperSize; ++index)
    if (Matches(kPaperSizes[index], width, height)) return index;
  return -1;
}

}  // namespace

std::span<const TPaperSize> PaperSizes() { return kPaperSizes; }

int32_t FindPaperSize(int32_t width, int32_t height) {
  const int32_t index = FindInRows(0, width, height);
  return index < 0 ? kCustomPaperSize : index;
}

// Unlike FindPaperSize, this returns -1 when nothing matches, which must not be used as a table
// index.
int32_t FindEnvelopeSize(int32_t width, int32_t height) { return FindInRows(kFirstEnvelopeSize, width, height); }

// An unmatched size takes the code of the row at kCustomPaperSize. Code 0 also stands in rows with
// real sizes, such as the C sheet, so it doesn't prove that a size is unknown.
int32_t GetPaperSizeCode(int32_t width, int32_t height) { return kPaperSizes[FindPaperSize(width, height)].Code; }

std::string GetPaperSizeName(int32_t index, bool landscape) {
  if (index < 0 || index >= kPaperSizeCount) return {};
  std::string name(kPaperSizes[index].Name);
  if (landscape) {
    // Each marked part runs from its opening to its closing "^", both included.
    const size_t open1 = name.find('^');
    // A missing mark is passed on as npos through the later searches. Without these checks npos +
    // 1 would wrap to 0 and the search would start again from the beginning.
    const size_t close1 = open1 == std::string::npos ? open1 : name.find('^', open1 + 1);
    const size_t open2 = close1 == std::string::npos ? close1 : name.find('^', close1 + 1);
    const size_t close2 = open2 == std::string::npos ? open2 : name.find('^', open2 + 1);
    if (close2 != std::string::npos) {
      const std::string first = name.substr(open1, close1 - open1 + 1);
      const std::string between = name.substr(close1 + 1, open2 - close1 - 1);
      const std::string second = name.substr(open2, close2 - open2 + 1);
      // Swaps the two measures and keeps the text around them: "A4 sheet, ^210^ x ^297^ mm"
      // becomes "A4 sheet, ^297^ x ^210^ mm", and the marks are erased below.
      name = name.substr(0, open1) + second + between + first + name.substr(close2 + 1);
    }
  }
  std::erase(name, '^');
  return name;
}

}  // namespace qlx
