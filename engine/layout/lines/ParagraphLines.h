// Paragraph line building: cuts a paragraph's tagged text into its TLine list with the line
// formatter, gives a drop cap a line of its own, and flows lines around floating shapes by
// splitting a band into pieces that share one baseline. Also the paragraph-level queries of
// layout: the line that holds a character and the x where a line starts.
//
// Pagination lays a paragraph out through LayOutParagraph and reads back the lines' Height
// (twips, spacing included), their break points (Start, Count, TagStart, TagLength) and, for
// pieces beside shapes, Top with lfFixedTop.
#pragma once

#include "engine/layout/lines/LineFormatter.h"
#include "foundation/units/LayoutUnits.h"
#include "platform/Types.h"

#include <cstdint>
#include <span>
#include <vector>

namespace qlx {

class TField;

class TLine;
class TPar;

// Lays the paragraph out from line fromLine on in `width` twips (the right indent already
// taken off); lines from fromLine on are released first. With a wrap context the lines flow
// beside its exclusion rectangles (its RightLimit is set to the width).
void BuildLines(TPar& par, int32_t fromLine, int32_t width, TWrapContext* wrap = nullptr);
// Lays the paragraph out again, from its first line, after an edit that changed its text and
// nothing else (its format, the width and the spacing around it stand): the lines before the
// edited text, and those after it once a new line ends where one of them starts, are kept
// (their offsets moved, taken out of their boxes); the result is what BuildLines from line 0
// without a wrap context gives.
void RebuildLinesAfterTextEdit(TPar& par, int32_t width);

// Where floating shapes keep text away from a paragraph: rectangles in twips, relative to the
// paragraph's top-left in its flow box. Box layout provides it from the shapes of the page.
class IExclusionRects {
 public:
  virtual ~IExclusionRects() = default;
  virtual std::vector<TRect> ExclusionsFor(const TPar& par) const = 0;
};

// The entry point for box layout and pagination: releases the paragraph's lines and lays it
// out again in `width` twips less its right indent (a negative right indent counts as 0 in the
// draft views), beside the exclusion rectangles (twips, relative to the paragraph's top-left
// in its flow box; empty for none). Marks the paragraph laid out and returns its lines, each
// with its Height set.
const std::vector<TLine*>& LayOutParagraph(TPar& par, int32_t width, std::span<const TRect> exclusions = {});
// The same with the rectangles from a provider (nullptr: none).
const std::vector<TLine*>& LayOutParagraph(TPar& par, int32_t width, const IExclusionRects* exclusions);

// The line whose characters hold offset; at a line's first character the previous line is
// returned instead when that line lies at or after minLine and either preferPrevious is set or
// it does not end with a break (a caret at a soft line end shows on the upper line). When
// nothing matches, the last probed line; nullptr without lines.
TLine* FindLineOfOffset(const TPar& par, int32_t offset, int32_t minLine, bool preferPrevious);

// The x where a line starting at offset begins, in layout units (at the zoom while zoom-scaled):
// the left indent, plus the first-line indent on the paragraph's first text line. In the draft
// views outdented text is shifted right so that it stays visible.
int32_t ParLineStartX(const TPar& par, int32_t offset, const TZoomState* zoom = nullptr);

// The space a paragraph's bottom border takes below its last line: for the last paragraph of
// a run of adjacent paragraphs with the same border set, the bottom border's width and
// spacing, else the between border's; 0 for a border of style none, a paragraph without
// borders and a list label.
int32_t ParBorderSpaceBelow(const TPar& par);

// The exact line spacing kept in the paragraph's drop-cap record (negative twips); 0 when the
// paragraph has none.
int32_t ParDropCapLineSpacing(const TPar& par);
// The drop-cap object the paragraph starts with; nullptr when it has none.
const TField* ParDropCap(const TPar& par);

// Measures a line again with the fonts at the zoom (the zoom widths' measurer): positions in
// pixels at the zoom.
void MeasureLineAtZoom(TLine& line, int32_t zoomX, int32_t zoomY, std::vector<int32_t>& positions);

// Installs the line builder into paragraph re-layout and the zoom measurer into the zoom
// widths. Start-up calls it once.
void InitParagraphLines();

}  // namespace qlx
