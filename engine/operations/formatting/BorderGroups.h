// Runs of neighbouring paragraphs that the layout, the painter and the writers treat as one
// block: those drawn inside one common border box, those under one shading rectangle, and
// whether two paragraphs are items of the same list (the automatic spacing between list
// items of one list is dropped).
#pragma once

#include <cstdint>

namespace qlx {

class TDoc;

struct TParGroup {
  int32_t First = 0;
  int32_t Last = 0;
};

// The paragraphs around par, within its container (its table cell, its section in the main
// text, its header or footer, or its note story), with the same border set and left, right
// and first-line indents that agree within 3 twips (first-line indents that are both
// non-negative always agree). A paragraph outside tables never groups with table
// paragraphs beside it. par alone when no neighbour matches.
TParGroup BorderGroupOfParagraph(TDoc& doc, int32_t par);
// The same walk, ended also by a neighbour without shading.
TParGroup ShadingGroupOfParagraph(TDoc& doc, int32_t par);
// True when both are paragraphs of the document and name the same list.
bool ParagraphsShareList(const TDoc& doc, int32_t a, int32_t b);

}  // namespace qlx
