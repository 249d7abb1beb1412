/*
 * Keeps a scroll bar's position inside its range and turns scroll requests into new positions.
 * Every request ends in SetPosition, which clamps, then stores and reports only a real move. The
 * page size is stored and handed on but takes no part in the clamping.
 */
#include "foundation/controls/PageScrollBar.h"

#include <algorithm>

namespace qlx {

void TScrollBar95::SetPosition(int32_t position) {
  // An inverted range (Max below Min) counts as the single position Min.
  int32_t clamped = std::max(Min, std::min(position, std::max(Min, Max)));
  if (clamped == FPosition) return;
  FPosition = clamped;
  if (OnChange) OnChange();
}

void TScrollBar95::SetPageSize(int32_t pageSize) {
  FPageSize = pageSize;
  if (OnPageSize) OnPageSize(pageSize);
}

void TScrollBar95::Scroll(TScrollCode code, int32_t trackPosition) {
  // Sums in 64 bits: a step past either end of a full 32-bit range must clamp, not wrap.
  int64_t next = FPosition;
  switch (code) {
    case TScrollCode::LineUp: next -= SmallChange; break;
    case TScrollCode::LineDown: next += SmallChange; break;
    case TScrollCode::PageUp: next -= LargeChange; break;
    case TScrollCode::PageDown: next += LargeChange; break;
    case TScrollCode::ThumbPosition:
    case TScrollCode::ThumbTrack: next = trackPosition; break;
    case TScrollCode::Top: next = Min; break;
    case TScrollCode::Bottom: next = Max; break;
    case TScrollCode::EndScroll: break;
  }
  next = std::clamp<int64_t>(next, Min, std::max(Min, Max));
  SetPosition(static_cast<int32_t>(next));
}

}  // namespace qlx
