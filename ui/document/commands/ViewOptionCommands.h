// The program-wide view switches that every document window follows (formatting marks, the
// text boundaries of the pages, table gridlines, the rulers, the scroll bars, the status
// bar's width) and the commands that flip them; also the zoom box's keyboard command and
// scrolling to the selected items the window does not show yet.
#pragma once

#include <cstdint>

namespace qlx {

class TCommandManager;
struct TPagePaintOptions;

// Scroll-bar state bits: 1 horizontal, 2 vertical.
namespace ScrollBarBit {
inline constexpr uint8_t Horizontal = 1;
inline constexpr uint8_t Vertical = 2;
}  // namespace ScrollBarBit

struct TViewSwitches {
  bool SpecialSymbols = false;
  bool MarginBorders = false;
  bool Gridlines = false;
  // The status bar runs under the whole window; off, it leaves the toolbar side panel its
  // full height.
  bool StatusBarFullWidth = true;
  uint8_t ScrollBars = ScrollBarBit::Horizontal | ScrollBarBit::Vertical;
};
TViewSwitches& ViewSwitches();

// Copies the switches a page painter follows into its options.
void ApplyViewSwitches(TPagePaintOptions& options);
// Every open document window re-arranges and repaints with the current switches.
void RearrangeAllDocumentViews();

void InstallViewOptionCommands(TCommandManager& manager);

}  // namespace qlx
