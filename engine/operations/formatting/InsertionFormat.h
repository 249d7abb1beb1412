// The formats the toolbars and dialogs show for a selection, and the format that newly typed
// text takes: the paragraph and character formats common to a fragment (differing
// properties undefined), the character format at a position with the rules at the edges of
// fields, note marks, drop caps and hyperlinks, and the insertion state around the caret.
#pragma once

#include "engine/model/formats/CharFormat.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/DocPos.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/operations/tables/BrushedRowFormats.h"

#include <cstdint>
#include <utility>

namespace qlx {

class TDoc;

// Over the fragment, or the single range when the fragment is nullptr. End-of-row
// paragraphs are skipped; with nothing visited the engine's defaults come back.
TParFormat GetCommonParagraphFormat(TDoc& doc, const TCompoundFragment* fragment, const TDocRange* range);
TCharFormat GetCommonCharFormat(TDoc& doc, const TCompoundFragment* fragment, const TDocRange* range);

// The formats the toolbars, their buttons and the format commands start from: those common
// to the selection, or, with only the caret set, the format typed text takes there and the
// caret's paragraph's format. (A selection that holds nothing is an empty range at the
// document's start, which must not speak for the caret.)
TCharFormat SelectionCharFormat(TDoc& doc);
TParFormat SelectionParFormat(TDoc& doc);

// The format the caret takes at the offset: that of the character on its left, with the
// edge rules unless mode flag 88 is on.
TCharFormat GetCharFormatInParagraph(TDoc& doc, int32_t par, int32_t offset);
inline TCharFormat GetCharFormatAtPos(TDoc& doc, const TDocPos& pos) { return GetCharFormatInParagraph(doc, pos.Par, pos.Offset); }
int32_t GetLanguageAt(TDoc& doc, int32_t par, int32_t offset);
// The formats of the range's first character and of the character after its end, without
// the edge rules.
std::pair<TCharFormat, TCharFormat> GetRangeEdgeFormats(TDoc& doc, const TDocRange& range);

// The mouse's tool mode (process-wide): what a click paints besides selecting.
enum class TMouseTool : uint8_t { None = 0, Hand = 1, FormatBrush = 2, Magnifier = 3, Highlighter = 4, FontColorBrush = 5 };
struct TMouseToolState {
  TMouseTool Tool = TMouseTool::None;
  TCharFormat Brush{};  // the Format Brush's format (undefined properties leave text alone)
  TBrushedRows BrushRows;  // the table rows the Format Brush was picked up from
  uint32_t HighlightColor = 0;
  uint32_t FontColor = 0;
};
TMouseToolState& MouseToolState();

// Works out the insertion state (SelectionStateOf(doc).Insertion) for typing at pos.
void UpdateInsertionFormat(TDoc& doc, const TDocPos& pos, bool force);

}  // namespace qlx
