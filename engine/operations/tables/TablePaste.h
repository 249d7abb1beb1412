// Pasting copied content into a table: the copied rows' cells as new columns or over the
// cells from the caret on, a copied table into a block of selected cells, text into several
// selected cells, and content into one cell with its tables dissolved. The paste engine
// builds the source document and chooses the mode; each function here records its text and
// row-format changes into the running step and leaves the table's repair to the engine.
#pragma once

#include "foundation/text/Memory.h"

#include <cstdint>
#include <vector>

namespace qlx {

class TDoc;
class TCompoundFragment;

// The source's tagged text for the target, one entry per source paragraph of its main text
// (the last without a paragraph break); empty when the source has nothing to insert. Styles,
// lists and other objects the text names are carried into the target.
struct TPasteParagraphs {
  std::vector<TMemory> Pieces;
};
TPasteParagraphs SourceParagraphsFor(TDoc& target, TDoc& source, int32_t separators);

// Tagged text (separators paragraph ends) without tables: row-end paragraphs go, cell marks
// become paragraph marks and every paragraph takes the table level; a paragraph the
// dissolved table leaves empty at the end goes too. separators is updated.
TMemory TextWithoutTables(const TPasteParagraphs& source, const TDoc& sourceDoc, int32_t tableLevel,
                          int32_t& separators);

// The source starts with table rows (at least one complete row).
bool SourceStartsWithRows(TDoc& source);
// The source is exactly one table, with at most an empty paragraph after it.
bool SourceIsOneTable(TDoc& source);

// Each source row's cells go in before the cell at the caret's horizontal position of the
// target rows from the caret's row on; empty rows are appended when the target has fewer.
// False, after the column limit message, when a row would pass 63 cells (nothing changed).
bool PasteAsNewColumns(TDoc& doc, TDoc& source, int32_t separators);
// The target rows from the caret's row take the source rows' cells from the caret's cell on:
// cell formats with the target's right edges, contents replaced, missing cells added.
bool PasteCellsOverCells(TDoc& doc, TDoc& source, int32_t separators);
// The selected cells (last to first) take the source table's cells in reading order,
// repeated when the selection has more cells: format (right edge kept) and content.
bool PasteTableIntoCells(TDoc& doc, TDoc& source, int32_t separators, const TCompoundFragment& selection);
// The selected cells (last to first) each take one source paragraph (cell index modulo the
// paragraph count); the source's tabs become breaks when every paragraph has one.
bool PasteTextIntoCells(TDoc& doc, TDoc& source, int32_t separators, const TCompoundFragment& selection);

// The content of the cell whose paragraphs are first..last is replaced by the source's
// paragraphs (tables dissolved, at the cell's table level); the last one's mark becomes the
// cell's end mark. False when the source has nothing to insert.
bool PasteIntoWholeCell(TDoc& doc, TDoc& source, int32_t separators, int32_t first, int32_t last);

}  // namespace qlx
