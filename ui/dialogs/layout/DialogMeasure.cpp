/*
 * Turns the pixel sizes the platform measures for text into design pixels, using the scale read
 * once at construction. Results round up, so a fraction of a pixel does not make a column too
 * narrow.
 */
#include "ui/dialogs/layout/DialogMeasure.h"

#include "foundation/units/Scaling.h"
#include "platform/SystemMetrics.h"
#include "platform/Unicode.h"

#include <algorithm>

namespace qlx {

// Scale is a divisor below, hence the minimum of 1.
TDialogMeasure::TDialogMeasure() : Scale(std::max(1, ScaleDesignPixels(100))) {}

int32_t TDialogMeasure::Width(std::string_view caption) {
  std::string shown;
  // A mark is skipped and the character after it kept: "&Add" is measured as "Add", "&&" as "&". A
  // lone ampersand at the very end stays.
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    shown += caption[i];
  }
  // Rounds up: 31 pixels at a Scale of 150 give (3100 + 149) / 150 = 21.
  return (platform::MeasureUITextWidth(platform::Utf8ToUtf16(shown)) * 100 + Scale - 1) / Scale;
}

int32_t TDialogMeasure::LineHeight() { return (platform::MeasureUIFontHeight() * 100 + Scale - 1) / Scale; }

int32_t TDialogMeasure::Widest(std::initializer_list<std::string_view> captions) {
  int32_t widest = 0;
  for (const std::string_view caption : captions) widest = std::max(widest, Width(caption));
  return widest;
}

int32_t TDialogMeasure::Widest(const std::vector<std::string>& captions) {
  int32_t widest = 0;
  for (const std::string& caption : captions) widest = std::max(widest, Width(caption));
  return widest;
}

int32_t TDialogMeasure::ListItemHeight() { return ScaleDesignPixels(LineHeight() + 3); }
int32_t TDialogMeasure::ListHeight(int32_t rows) { return rows * ListItemHeight() + 4; }

int32_t TDialogMeasure::ButtonWidth(std::string_view caption) { return std::max(75, Width(caption) + 20); }

int32_t TDialogMeasure::CheckWidth(std::string_view caption) { return Width(caption) + 24; }

int32_t TDialogMeasure::RowHeight() { return std::max(21, LineHeight() + 8); }

}  // namespace qlx
