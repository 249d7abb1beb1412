// A textual dump of a document's layout for tests and diagnosis: every page with its section,
// size, header and footer, then its box tree (bands, columns, areas, flow boxes) with each
// box's position and size in twips, and every placed line with its paragraph, character
// span, top and height in twips and first and last x in layout units.
#pragma once

#include <string>

namespace qlx {

class TBox;
class TDoc;

// The whole page list; "no layout" when the document has none.
std::string DumpLayout(TDoc& doc);
// One box and everything below it, indented by depth.
std::string DumpBox(const TBox& box, int depth = 0);

}  // namespace qlx
