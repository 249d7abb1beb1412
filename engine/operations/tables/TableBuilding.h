// Making tables and unmaking them while keeping the text: Insert Table, Convert Text to
// Table, Convert Table to Text and the alignment of rows with the row directly above them.
// Cells, cell-end marks and row-end marks carrying new rows are inserted as tagged text
// through text sub-operations, so each command is one undo step; a new table never splits
// text or joins the table above, and a paragraph always follows it.
#pragma once

#include "engine/model/formats/CharFormat.h"
#include "engine/model/tables/TableRow.h"
#include "engine/operations/undo/OperationDispatcher.h"

#include <cstdint>
#include <vector>

namespace qlx {

class TDoc;

// Code 61. RowFormats, when not empty, supplies one complete format per row.
struct TInsertTableArgs final : TOperationArgs {
  int32_t Rows = 1;
  int32_t Columns = 1;
  std::vector<TTableRowFormat> RowFormats;
  // With RowFormats: the character format each cell's text starts with, per row and cell
  // (a row or cell not given takes the format where the table goes).
  std::vector<std::vector<TCharFormat>> CellCharFormats;
};
// Code 78. Separator: 2 each paragraph is a cell, 9 tabs, else that character (45 also
// matches every dash).
struct TConvertTextToTableArgs final : TOperationArgs {
  int32_t Columns = 2;
  int32_t Rows = 1;
  int32_t Separator = 9;
};
// Code 76: the first paragraph of the rows to align.
struct TAlignTableArgs final : TOperationArgs {
  int32_t FirstPar = 0;
};

// The separator Convert Table to Text uses (2 paragraph marks, 9 tabs, else a character):
// the Convert Table to Text dialog's last choice, kept in the settings.
int32_t& TableToTextSeparator();
// Whether a character separates cells for Convert Text to Table's separator (a character
// code; 45 stands for every kind of dash and hyphen).
bool IsTableTextSeparator(char16_t c, int32_t separator);

// separate: the one-row table of the typing pattern, which may follow a table directly.
void InsertTable(TDoc& doc, int32_t rows, int32_t columns, bool separate, const std::vector<TTableRowFormat>* formats,
                 const std::vector<std::vector<TCharFormat>>* cellChars = nullptr);
void ConvertTextToTable(TDoc& doc, int32_t columns, int32_t rows, int32_t separator);
void ConvertTableToText(TDoc& doc);
void AlignTableWithPrevious(TDoc& doc, int32_t firstPar);

// Registers codes 61, 76, 77 and 78 (start-up).
void RegisterTableBuildingOperations();

}  // namespace qlx
