// Start-up of layout: installs the paragraph line builder, the spacing pagination hands to
// the line formatter, the table source, the floating-shape service and the re-layout that
// runs after each editing operation. The program calls InitLayout once, before any document
// is laid out.
#pragma once

#include <cstdint>
#include <vector>

namespace qlx {

class TDoc;

void InitLayout();

// The start offsets of a paragraph's laid-out lines after the first, pagination carried to
// the end first: what Split Paragraphs breaks at.
std::vector<int32_t> LaidOutLineStarts(TDoc& doc, int32_t par);

}  // namespace qlx
