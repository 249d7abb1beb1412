// Pasting a column block: each copied line goes into the next line down, at the horizontal
// position the start has in its line, so that the block keeps its shape. Lines come from the
// layout; where the story (or the starting cell) runs out of lines, empty paragraphs are
// added for the rest.
#pragma once

#include "engine/model/document/DocPos.h"
#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace qlx {

class TDoc;

// A laid-out line as a column block sees it: its first character, its characters and the x
// after each of them (layout units; Positions[0] is the line's start). A line the layout has
// not made yet stands as one that does not exist.
struct TColumnBlockLine {
  bool Exists = true;
  int32_t Start = 0;
  int32_t Count = 0;
  std::vector<int32_t> Positions;
};

// What the layout, which lies above the operations, tells a column block. Layout start-up
// installs it; without it every paragraph stands for one line and an offset for its x.
class IColumnBlockLines {
 public:
  virtual ~IColumnBlockLines() = default;
  // The paragraph's lines, laid out first when they are not yet; empty without layout.
  virtual std::vector<TColumnBlockLine> LinesOf(TDoc& doc, int32_t par) = 0;
  // The index of the line that holds the offset (the upper line at a soft line end); -1
  // when the paragraph has no lines.
  virtual int32_t LineOfOffset(TDoc& doc, int32_t par, int32_t offset) = 0;
};
void SetColumnBlockLines(IColumnBlockLines* lines);  // not owned; nullptr removes it

// The places the lines of a block go to, from start down through `count` lines: the
// character nearest the start's x in each following line (row ends and merged cell
// continuations passed over). Fewer than count when the story or the starting cell ends.
std::vector<TDocPos> ColumnBlockTargets(TDoc& doc, const TDocPos& start, int32_t count);

// Pastes the source's paragraphs as a column block at the selection's start (or the caret);
// the selection is cleared. False when the source has nothing to paste.
bool PasteColumnBlock(TDoc& doc, TDoc& source, int32_t separators);
// The same for plain text: each line of the text goes in, as text typed there, at its place.
bool PasteColumnBlockText(TDoc& doc, StringView text);

}  // namespace qlx
