// The idle pass's share of the statistics: the active document's characters and words are
// counted in short slices while the status bar shows a count panel, and counted again after
// the text may have changed; the status bar reads the totals.
#pragma once

#include <cstdint>

namespace qlx {

class TDoc;

// One slice of counting for the document (the active one); asks for a refresh when new
// totals are published. Does nothing while no count panel is shown.
void CountStatisticsWhenIdle(TDoc& doc, bool statusBarShown);
// Whether any of the three count panels is switched on.
bool CountPanelsShown();

}  // namespace qlx
