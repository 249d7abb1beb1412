// What box layout needs from paragraph line building: lay a paragraph out, from a given line
// on, within a width and around excluded rectangles, as TLine records with their heights and
// break flags. Box layout decides only which lines go into which box and where; the line
// formatter behind this interface decides where lines break.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace qlx {

class TPar;

// Rectangles (twips, in the flow box's content coordinates) that lines must avoid, and the
// y at which the paragraph's first line would start in the same coordinates.
struct TLineExclusions {
  std::vector<TRect> Rects;
  int32_t ParagraphTop = 0;
};

class IParagraphLineBuilder {
 public:
  virtual ~IParagraphLineBuilder() = default;
  // Releases the paragraph's lines from index `from` on and builds the rest of the paragraph
  // again within `width` twips (the caller has already taken off the right indent):
  // - each line is taken with NewLine and appended to par.Lines; Start and Count cover the
  //   paragraph's plain text from the first character of line `from` to the final mark;
  //   TagStart and TagLength cover the tagged text the line shows (note references are read
  //   from there), the last line reaching to the end of the text;
  // - Height is in twips and includes the paragraph's computed space before on its first
  //   line and its computed space after on its last line (ComputedSpaceBefore/After);
  // - MaxWidth records `width`, so layout can tell a line laid out for another width;
  // - a line that must stand below an excluded rectangle gets LineFlag::FixedTop with its
  //   Top in the flow box's coordinates; all others are stacked by layout;
  // - PageBreakAtEnd (0x4000) on a line that must end the page.
  // The paragraph gets ParFlag::LaidOut.
  virtual void BuildLines(TPar& par, int32_t from, int32_t width, const TLineExclusions& exclusions) = 0;
  // The same from line 0 without exclusions, after an edit that changed the paragraph's text
  // and nothing else since its lines were built; a builder may keep the lines the edit left
  // as they were.
  virtual void RebuildAfterTextEdit(TPar& par, int32_t width) { BuildLines(par, 0, width, TLineExclusions{}); }
};

// The spacing box layout works out for a paragraph (merged with its neighbours), kept in the
// paragraph so that a change is seen and the paragraph laid out again.
int32_t ComputedSpaceBefore(const TPar& par);
int32_t ComputedSpaceAfter(const TPar& par);
void SetComputedSpacing(TPar& par, int32_t before, int32_t after);

}  // namespace qlx
