#include "foundation/units/PaperSizes.h"

#include <array>
#include <cstdlib>

namespace qlx {

namespace {

// The rows are the string tables' paper sizes; the index constants below refer to them.
static_assert(std::tuple_size_v<decltype(PaperSizes)> == kPaperSizeCount);
const std::array<TPaperSize, kPaperSizeCount>& kPaperSizes = PaperSizes;

// Paper sizes reach the program through printer drivers and documents that round their own
// way; 20 twips (1/72 inch) absorbs that.
constexpr int64_t kPaperTolerance = 20;

bool Near(int32_t a, int32_t b) { return std::llabs(int64_t{a} - int64_t{b}) <= kPaperTolerance; }

bool Matches(const TPaperSize& row, int32_t width, int32_t height) {
  return (Near(row.Width, width) && Near(row.Height, height)) || (Near(row.Width, height) && Near(row.Height, width));
}

int32_t FindInRows(int32_t first, int32_t width, int32_t height) {
  for (int32_t index = first; index < kCustomPaperSize; ++index)
    if (Matches(kPaperSizes[index], width, height)) return index;
  return -1;
}

}  // namespace


int32_t FindPaperSize(int32_t width, int32_t height) {
  const int32_t index = FindInRows(0, width, height);
  return index < 0 ? kCustomPaperSize : index;
}

int32_t FindEnvelopeSize(int32_t width, int32_t height) { return FindInRows(kFirstEnvelopeSize, width, height); }

int32_t GetPaperSizeCode(int32_t width, int32_t height) { return kPaperSizes[FindPaperSize(width, height)].PaperCode; }

std::string GetPaperSizeName(int32_t index, bool landscape) {
  if (index < 0 || index >= kPaperSizeCount) return {};
  std::string name(kPaperSizes[index].Name);
  if (landscape) {
    // Each marked part runs from its opening to its closing "^", both included.
    const size_t open1 = name.find('^');
    const size_t close1 = open1 == std::string::npos ? open1 : name.find('^', open1 + 1);
    const size_t open2 = close1 == std::string::npos ? close1 : name.find('^', close1 + 1);
    const size_t close2 = open2 == std::string::npos ? open2 : name.find('^', open2 + 1);
    if (close2 != std::string::npos) {
      const std::string first = name.substr(open1, close1 - open1 + 1);
      const std::string between = name.substr(close1 + 1, open2 - close1 - 1);
      const std::string second = name.substr(open2, close2 - open2 + 1);
      name = name.substr(0, open1) + second + between + first + name.substr(close2 + 1);
    }
  }
  std::erase(name, '^');
  return name;
}

}  // namespace qlx
