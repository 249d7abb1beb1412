// A position in a document and a range of two positions: what the caret, the selection,
// fields, found words and repaint areas all point with.
#pragma once

#include <cstdint>

namespace qlx {

struct TDocPos {
  int32_t Par = 0;     // index in the document's flat paragraph list (all stories)
  int32_t Offset = 0;  // plain-text character position in that paragraph
  // Filled on demand by caret placement; ignored by every comparison.
  int32_t Page = 0;
  int32_t Line = 0;
};

struct TDocRange {
  TDocPos Start;
  TDocPos End;
};
static_assert(sizeof(TDocRange) == 32, "fragments store ranges back to back, 32 bytes each");

// Orders by paragraph, then offset: <0, 0 or >0.
inline int ComparePos(const TDocPos& a, const TDocPos& b) {
  if (a.Par != b.Par) return a.Par < b.Par ? -1 : 1;
  if (a.Offset != b.Offset) return a.Offset < b.Offset ? -1 : 1;
  return 0;
}

inline bool SamePos(const TDocPos& a, const TDocPos& b) { return ComparePos(a, b) == 0; }
inline bool IsRangeEmpty(const TDocRange& r) { return SamePos(r.Start, r.End); }

}  // namespace qlx
