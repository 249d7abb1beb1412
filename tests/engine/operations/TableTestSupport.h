// Small tables built in code for the table tests, in a compact notation, and a one-line
// dump of every table row (edges, header flag, cells with their merge marks and texts).
#pragma once

#include "engine/model/document/Doc.h"

#include <memory>
#include <string>
#include <vector>

namespace qlx::test {

// A cell: its paragraphs separated by "/", a leading "^" for the first cell of a vertical
// merge and "~" for a continuation cell. "" is an empty cell.
struct TRowSpec {
  int32_t Left = 0;
  std::vector<int32_t> Rights;       // one per cell
  std::vector<std::string> Cells;    // one per cell
  bool Header = false;
  bool Closed = true;                // false: no row-end paragraph (an unfinished row)
};

// "before¶", the rows, "after¶" (each optional) in the main story of a new document.
std::unique_ptr<TDoc> MakeTableDoc(const std::vector<TRowSpec>& rows, bool before = true, bool after = true);

// One line per table row: "H " for header rows, the left edge and right boundaries, then
// the cells ("^" start, "~" continuation, paragraphs joined by "/"); plain paragraphs as
// "P text". Also shows table paragraphs after the last row-end as "T text".
std::string DumpTables(TDoc& doc);

// What normalisation promises: complete rows, a row for every row-end mark, every
// continuation under a merged cell, every merge start over a continuation, header rows
// from the first row on without a gap, and every edge on the table's grid. Empty when all
// hold, else the first fault.
std::string WellFormedFault(TDoc& doc);

// The plain text of a paragraph without its final mark.
std::string ParText(const TDoc& doc, int32_t par);

}  // namespace qlx::test
