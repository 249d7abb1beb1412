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

// Builders fill only the paragraph and offset of each position; page and line words are 0.
void MakePos(int32_t par, int32_t offset, TDocPos& out);
void MakeParStartPos(int32_t par, TDocPos& out);
void ClearRange(TDocRange& r);
void MakeRange(int32_t startPar, int32_t startOffset, int32_t endPar, int32_t endOffset, TDocRange& out);
void MakeRangeInPar(int32_t par, int32_t startOffset, int32_t endOffset, TDocRange& out);
void MakeCollapsedRange(int32_t par, int32_t offset, TDocRange& out);
void MakeCharRange(int32_t par, int32_t offset, TDocRange& out);  // offset .. offset + 1
void MakeRangeFromPositions(const TDocPos& start, const TDocPos& end, TDocRange& out);

// The word records of spelling, autocorrect and overused-words code: a position and, in the
// fifth word, a character count.
struct TPosLenRecord {
  int32_t Par = 0;
  int32_t Offset = 0;
  int32_t Reserved1 = 0;
  int32_t Reserved2 = 0;
  int32_t Length = 0;
};
void MakeRangeFromPosLen(const TPosLenRecord& word, TDocRange& out);

bool RangesEqual(const TDocRange& a, const TDocRange& b);
bool IsPosInRange(const TDocPos& pos, const TDocRange& r);           // start <= pos < end
bool IsPosInRangeInclusive(const TDocPos& pos, const TDocRange& r);  // start <= pos <= end

// The later start and the earlier end; true when start < end. out (when given) receives the
// result even when it is empty, with page and line words 0.
bool IntersectRanges(TDocRange* out, const TDocRange& a, const TDocRange& b);

// What differs between two ranges (a selection before and after a change), as 0, 1 or 2
// ranges in outA and outB, so that only that is repainted.
int RangeSymmetricDifference(TDocRange& outA, TDocRange& outB, const TDocRange& a, const TDocRange& b);

}  // namespace qlx
