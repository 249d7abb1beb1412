// Where a document's laid-out pages stand in its window: pages per row, each page's device
// rectangle, the rows, the scrollable extent and the scroll-bar ranges, for Print Layout,
// Print Preview and the two draft views; when a scroll may move the window's pixels instead
// of repainting; and the page margins of a left or right page. Every value is in device
// pixels at the view's zoom unless said otherwise.
#pragma once

#include "engine/model/sections/PageFormat.h"
#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace qlx {

namespace ZoomFit {
inline constexpr int32_t Percent = 0;
inline constexpr int32_t PageWidth = 1;
inline constexpr int32_t TextWidth = 2;
inline constexpr int32_t WholePage = 3;
inline constexpr int32_t TwoPages = 4;
}  // namespace ZoomFit

namespace ViewMode {
inline constexpr int32_t PrintLayout = 0;
inline constexpr int32_t Draft = 1;
inline constexpr int32_t DraftWrapped = 2;  // draft wrapped to the window
}  // namespace ViewMode

// The user's view options that shape the arrangement.
struct TArrangeOptions {
  bool OneColumnOfPages = false;       // one page per row under Print Layout
  bool TitlePageAlone = false;         // "Two pages" zoom: the title page stands alone
  bool CenteredPrintLayout = false;
  bool CenteredDraft = false;
  bool HideSpaceBetweenPages = false;  // Print Layout only
};

// One laid-out page as the arrangement sees it. The page list works the heights out from
// the page's boxes: ContentHeight is what the draft views and hidden page space show (from
// the first content to the last, cut as those modes cut it).
struct TArrangedPage {
  int32_t Width = 0;
  int32_t PageHeight = 0;
  int32_t ContentHeight = 0;
  bool Empty = false;
};

struct TArrangeInput {
  int32_t ClientWidth = 0;
  int32_t ClientHeight = 0;
  int32_t MaxPageWidth = 0;   // W: the widest page at the zoom
  int32_t MaxPageHeight = 0;  // H
  int32_t ViewMode = ViewMode::PrintLayout;
  int32_t ZoomFit = ZoomFit::Percent;
  bool PrintPreview = false;
  TArrangeOptions Options;
  int32_t DraftMargin = 0;  // pixels left of the draft text
  int32_t DraftTextWidth = 0;
  bool DocumentCentresDraft = false;
  bool FirstParagraphInTable = false;
  int32_t SpotlightPadding = 0;  // 0 unless the Spotlight pads the view
  bool PaginationComplete = false;
  int32_t PreviousTotalHeight = 0;
  int32_t FirstSectionPageHeight = 0;  // the model slot while no page is laid out
  std::vector<TArrangedPage> Pages;
  TPoint Origin;
};

struct TPageArrangement {
  int32_t PagesPerRow = 1;
  bool BlankTitleSlot = false;
  std::vector<TRect> PageRects;      // one per laid-out page
  std::vector<TRect> ReservedRects;  // positions beyond the laid-out pages
  std::vector<int32_t> RowTops;
  int32_t TotalWidth = 0;
  int32_t TotalHeight = 0;
  TPoint Origin;  // clamped to the scrollable extent
  int32_t HorizontalRange = 0, HorizontalPage = 0;
  int32_t VerticalRange = 0, VerticalPage = 0;
};

int32_t PagesPerRow(const TArrangeInput& in);
// Arranges the pages. While pagination is incomplete, reserved positions continue past the
// laid-out pages until a row would start below the previous total height (bounded, so that a
// model page without height cannot make the arrangement endless).
TPageArrangement ArrangePages(const TArrangeInput& in);

// True when a scroll from current to target may move the window's pixels: no temporary
// preview state, and a distance below 17/20 of the client extent. Otherwise the whole view
// is repainted.
bool ScrollMovesPixels(int32_t current, int32_t target, int32_t clientExtent, bool previewStateActive);

struct TPageMargins {
  int32_t Left = 0;  // twips
  int32_t Right = 0;
  int32_t ZoomLeft = 0;  // pixels at the zoom
  int32_t ZoomRight = 0;
};
// With mirror margins a left page swaps left and right.
TPageMargins GetPageMargins(const TPageFormat& format, bool leftPage);

// What the draft views' text area depends on.
struct TDraftTextAreaInput {
  bool WrapToWindow = false;         // Draft wrapped to the window
  int32_t ClientWidthTwips = 0;      // the window's client width
  int32_t SelectionBarWidth = 0;     // design pixels
  int32_t LargestTextWidth = 0;      // twips, over the sections
  std::vector<int32_t> TableWidths;  // twips: leftmost cell start (not below 0) to rightmost end
  std::vector<int32_t> ShapeWidths;  // twips: floating shapes that are shown, not inline, not rules
};
struct TDraftTextArea {
  int32_t Margin = 0;     // twips left of the text
  int32_t TextWidth = 0;  // twips
  int32_t WrapWidth = 0;  // twips: the text width widened to the widest table or shape
  friend bool operator==(const TDraftTextArea&, const TDraftTextArea&) = default;
};
// The margin is half the selection bar plus 24 design pixels; wrapped to the window the text
// takes the client width less both margins, else the widest section's text width.
TDraftTextArea ComputeDraftTextArea(const TDraftTextAreaInput& in);

}  // namespace qlx
