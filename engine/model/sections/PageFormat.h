// The page settings of one section: the user's page size, margins and line numbering, and
// the pixel metrics computed from them for the current zoom.
#pragma once

#include <cstdint>

namespace qlx {

struct TPageFormat {
  int32_t PageWidth = 0;   // twips
  int32_t PageHeight = 0;
  int8_t Landscape = 0;
  int32_t TextHeight = 0;  // screen pixels at 100% (computed)
  int32_t LeftMargin = 0;  // twips
  int32_t RightMargin = 0;
  int32_t TopMargin = 0;
  int32_t BottomMargin = 0;
  int32_t HeaderDistance = 0;  // from the page edge
  int32_t FooterDistance = 0;
  int8_t MirrorMargins = 0;      // kept in the first section, applies to the document
  int8_t FacingPages = 0;        // different odd and even headers and footers
  int8_t DifferentFirstPage = 0;
  int8_t EndnotesNotAtSectionEnd = 0;
  // Computed metrics.
  int32_t PixWidth = 0, PixHeight = 0, PixLeft = 0, PixRight = 0, PixTop = 0, PixBottom = 0;
  int32_t ZoomWidth = 0, ZoomHeight = 0;
  int32_t ZoomLeft = 0, ZoomRight = 0;
  int32_t ZoomTop = 0, ZoomBottom = 0;
  int32_t TextWidth = 0;  // twips: page width less both margins
  int32_t LineNumberingCountBy = 0;
  int32_t LineNumberingDistance = 0;  // twips, 0-31680
  int32_t LineNumberingStart = 0;     // 1-32767
  int8_t LineNumberingRestart = 0;    // 0 each page, 1 each section, 2 continuous
};

// Every field 0, then US Letter with one-inch margins and half-inch header and footer.
void SetDefaultPageFormat(TPageFormat& p);
// Every 32-bit field kUndefined32 and every flag kUndefined8: a partial page set-up.
void MakePageFormatUndefined(TPageFormat& p);
// Folds another section's page format into a common one: every setting they do not share
// becomes undefined (the computed metrics are left alone).
void MergePageFormat(TPageFormat& common, const TPageFormat& other);
// Keeps at least 180 twips of text area in both directions.
void ClampPageFormat(TPageFormat& p);

}  // namespace qlx
