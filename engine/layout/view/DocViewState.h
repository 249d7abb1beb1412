// The arithmetic of a document's view state that needs no window: the zoom a fit mode gives
// for a client area, the clamping of the scroll origin, and which paragraphs are drawn dimmed
// as inactive. The document applies the results to its window.
#pragma once

#include "platform/Types.h"

#include <cstdint>

namespace qlx {

inline constexpr int32_t kMinZoom = 10;
inline constexpr int32_t kMaxZoom = 500;

struct TFitZoomInput {
  int32_t Zoom = 100;         // the current percentage (kept for the percentage mode)
  int32_t ZoomFit = 0;        // ZoomFit::Percent .. ZoomFit::TwoPages
  int32_t ViewMode = 0;       // ViewMode::PrintLayout, Draft, DraftWrapped
  int32_t ClientWidth = 0;    // pixels
  int32_t ClientHeight = 0;
  int32_t PageWidth = 0;      // the document's largest page at 100%, pixels
  int32_t PageHeight = 0;
  int32_t TextWidth = 0;      // at 100%, pixels
  int32_t StyleAreaWidth = 0; // the draft view's style area, scaled for the screen
};
// The zoom for the fit mode, clamped to 10..500.
int32_t FitZoom(const TFitZoomInput& in);

struct TScrollLimits {
  int32_t ViewWidth = 0;
  int32_t ViewHeight = 0;
  int32_t ClientWidth = 0;
  int32_t ClientHeight = 0;
  bool Suppressed = false;  // a mode flag turns clamping off
  // Print Layout fitted to the text width: x stays at the current page's text, 20 pixels
  // left of its left margin. Unset without a current page.
  bool FixedX = false;
  int32_t PageLeft = 0;
  int32_t PageLeftMargin = 0;
};
TPoint ClampScrollPos(TPoint point, const TScrollLimits& limits);

struct TInactiveQuery {
  bool Printing = false;
  bool PrintPreview = false;
  bool DimInactiveOption = false;
  bool EditingHeaderFooter = false;
  bool InHeaderFooterStory = false;
};
// Headers and footers are inactive while the main text is edited, and the other way round.
bool IsParagraphInactive(const TInactiveQuery& q);

}  // namespace qlx
