/*
 * Fills, merges and clamps the page settings of a section. A common format for several sections
 * starts as a copy of one and has the others folded in by MergePageFormat, which marks each
 * setting they disagree on as undefined. Clamping works on real values in twips and leaves the
 * computed pixel metrics as they are.
 */
#include "engine/model/sections/PageFormat.h"

#include "engine/model/document/ModelConstants.h"

#include <algorithm>

namespace qlx {

void SetDefaultPageFormat(TPageFormat& p) {
  p = TPageFormat{};
  p.PageWidth = 12240;
  p.PageHeight = 15840;
  p.LeftMargin = p.RightMargin = p.TopMargin = p.BottomMargin = 1440;
  p.HeaderDistance = p.FooterDistance = 720;
  // 12240 less two margins of 1440. It is stored, not derived, so it must change along with the
  // page width or the margins.
  p.TextWidth = 9360;
  p.LineNumberingStart = 1;
}

void MakePageFormatUndefined(TPageFormat& p) {
  // The fields are listed by hand: a new 32-bit field or flag must be added here, or it would keep
  // its old value and look like a chosen setting.
  for (int32_t* field : {&p.PageWidth, &p.PageHeight, &p.TextHeight, &p.LeftMargin, &p.RightMargin, &p.TopMargin,
                         &p.BottomMargin, &p.HeaderDistance, &p.FooterDistance, &p.PixWidth, &p.PixHeight,
                         &p.PixLeft, &p.PixRight, &p.PixTop, &p.PixBottom, &p.ZoomWidth, &p.ZoomHeight,
                         &p.ZoomLeft, &p.ZoomRight, &p.ZoomTop, &p.ZoomBottom, &p.TextWidth,
                         &p.LineNumberingCountBy, &p.LineNumberingDistance, &p.LineNumberingStart})
    *field = kUndefined32;
  for (int8_t* flag : {&p.Landscape, &p.MirrorMargins, &p.FacingPages, &p.DifferentFirstPage,
                       &p.EndnotesNotAtSectionEnd, &p.LineNumberingRestart})
    *flag = kUndefined8;
}

void MergePageFormat(TPageFormat& common, const TPageFormat& other) {
  // Undefined is sticky: once a setting is marked, a later section with a defined value differs
  // from the mark and sets it again. The order of merging therefore does not matter.
  const auto fold = [](auto& mine, auto theirs, auto undefined) {
    if (mine != theirs) mine = undefined;
  };
  fold(common.PageWidth, other.PageWidth, kUndefined32);
  fold(common.PageHeight, other.PageHeight, kUndefined32);
  fold(common.Landscape, other.Landscape, kUndefined8);
  fold(common.LeftMargin, other.LeftMargin, kUndefined32);
  fold(common.RightMargin, other.RightMargin, kUndefined32);
  fold(common.TopMargin, other.TopMargin, kUndefined32);
  fold(common.BottomMargin, other.BottomMargin, kUndefined32);
  fold(common.HeaderDistance, other.HeaderDistance, kUndefined32);
  fold(common.FooterDistance, other.FooterDistance, kUndefined32);
  fold(common.MirrorMargins, other.MirrorMargins, kUndefined8);
  fold(common.FacingPages, other.FacingPages, kUndefined8);
  fold(common.DifferentFirstPage, other.DifferentFirstPage, kUndefined8);
  fold(common.EndnotesNotAtSectionEnd, other.EndnotesNotAtSectionEnd, kUndefined8);
  fold(common.LineNumberingCountBy, other.LineNumberingCountBy, kUndefined32);
  fold(common.LineNumberingDistance, other.LineNumberingDistance, kUndefined32);
  fold(common.LineNumberingStart, other.LineNumberingStart, kUndefined32);
  fold(common.LineNumberingRestart, other.LineNumberingRestart, kUndefined8);
}

// Clamps in dependency order: the page first, then each margin against what the page and
// the opposite margin leave, so that 180 twips of text area always remain.
void ClampPageFormat(TPageFormat& p) {
  constexpr int32_t kMinText = 180;
  p.PageWidth = std::clamp(p.PageWidth, 1440, 31680);
  p.PageHeight = std::clamp(p.PageHeight, 1440, 31680);
  p.LeftMargin = std::clamp(p.LeftMargin, 0, p.PageWidth - kMinText);
  // The left margin is settled first and wins. On a page 12240 wide with a left margin of 12000,
  // the right margin can be at most 60.
  p.RightMargin = std::clamp(p.RightMargin, 0, p.PageWidth - kMinText - p.LeftMargin);
  p.TopMargin = std::clamp(p.TopMargin, 0, p.PageHeight - kMinText);
  p.BottomMargin = std::clamp(p.BottomMargin, 0, p.PageHeight - kMinText - p.TopMargin);
  // 40 percent of the page height, rounded to the nearest twip: 15840 allows 6336.
  const int32_t maxDistance = (p.PageHeight * 40 + 50) / 100;
  p.HeaderDistance = std::clamp(p.HeaderDistance, 0, maxDistance);
  p.FooterDistance = std::clamp(p.FooterDistance, 0, maxDistance);
}

}  // namespace qlx
