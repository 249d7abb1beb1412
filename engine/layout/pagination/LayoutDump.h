// Text dumps of the layout for tests, golden files and diagnosis. Line dumps give one line
// per TLine with its character span, tagged-text span, x positions in layout units, width,
// metrics, height and marks, compact enough to write expected layouts by hand. Layout dumps
// give every page with its section, size, header and footer, then its box tree (bands,
// columns, areas, flow boxes) with each box's position and size in twips, and every placed
// line with its paragraph, character span, top and height in twips and first and last x.
#pragma once

#include "platform/Types.h"

#include <string>

namespace qlx {

class TLine;
class TPar;

// "[start+count] x=<origin> w=<width> a=<ascent> d=<descent> h=<height>" followed by the
// marks that are set (hyph, rule, band, first, last, fixed@top, dropcap, pbreak).
std::string DumpLine(const TLine& line);
// DumpLine followed by "| <x after each character, from the origin>".
std::string DumpLinePositions(const TLine& line);
// One DumpLine per line, each followed by the line's text in quotes, '\n' after each.
std::string DumpParagraphLines(const TPar& par);

class TBox;
class TDoc;

// The whole page list; "no layout" when the document has none.
std::string DumpLayout(TDoc& doc);
// One box and everything below it, indented by depth.
std::string DumpBox(const TBox& box, int depth = 0);

}  // namespace qlx
