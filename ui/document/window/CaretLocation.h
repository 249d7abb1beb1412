// Where the caret stands on the laid-out pages, as the status bar reports it: its page, the
// line on that page and in the whole document, its column, and how far its line is from the
// top of the page. The Go To window numbers pages and lines the same way.
#pragma once

#include <cstdint>
#include <string>

namespace qlx {

class TDoc;
class TDocView;

struct TCaretLocation {
  bool Located = false;
  int32_t Page = 0;            // 1-based
  int32_t LineOnPage = 0;      // 1-based, among the lines of the caret's story on its page
  int32_t LineInDocument = 0;  // 1-based, the same lines counted over every page before
  int32_t Column = 0;          // caret offset minus its line's start, plus 1
  int32_t TopTwips = 0;        // the caret line's top below the page's top edge
};
// Locates the caret (paginating on until its paragraph is placed). Counting the lines of
// every page before the caret's is left out unless asked for (LineInDocument stays 0).
TCaretLocation LocateCaret(TDocView& view, bool countFromStart = true);

// The number of laid-out pages as the position panel shows it: beyond 1000 pages while the
// pagination has not finished, the count is followed by "+".
std::string PageCountText(TDoc& doc);

// "Page %d/%s   Sec %d/%d" in Print Layout, "Sec %d/%d" in the draft views.
std::string PositionPanelText(TDocView& view, const TCaretLocation& at, int32_t section, int32_t sections);
// "At %s  Line %d  Col %d" in Print Layout (the distance in the user's measurement unit),
// "Line %d   Col %d" in the draft views; empty when the caret is not placed.
std::string LinePanelText(const TDocView& view, const TCaretLocation& at);

}  // namespace qlx
