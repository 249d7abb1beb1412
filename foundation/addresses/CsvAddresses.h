// Addresses from CSV files such as the contacts a mail program exports: the file's first
// line names the columns; the user picks the columns to import and puts each on one of six
// address lines. This unit holds the rules without any window: reading and splitting the
// file, the first choice of columns (remembered, or a known English or French export), the
// line each column goes on, which records are skipped, the address made of a record, and
// what dragging a column's box to another place does to the arrangement.
#pragma once

#include "foundation/addresses/AddressBook.h"
#include "platform/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qlx {

inline constexpr int32_t kCsvAddressLines = 6;
inline constexpr size_t kMaxCsvColumns = 1024;

struct TCsvTable {
  std::vector<String> Columns;
  // Each record has at most as many fields as there are columns; missing ones are empty.
  std::vector<std::vector<String>> Records;
};

// Fields end at ",", ";" and the list separator (when it is a character up to 255).
// Quotation marks have no meaning: a separator inside them still splits.
std::vector<String> SplitCsvLine(StringView line, char16_t listSeparator, size_t maxFields);

const TAddressFileLimits& CsvFileLimits();

// Reading the file. Error is the message to show when the file is refused: it cannot be
// read, it breaks a limit, or it holds fewer than two lines or a single column.
struct TCsvRead {
  TCsvTable Table;
  std::string Error;
  bool Ok() const { return Error.empty(); }
};
TCsvRead ParseCsvAddressFile(const TAddressFileLines& lines, const String& path, char16_t listSeparator);
TCsvRead ReadCsvAddressFile(const String& path, char16_t listSeparator);

// The columns chosen (indices into the table's columns, in import order) and, for each, the
// address line it goes on ('0'..'5', never smaller than the one before).
struct TCsvSelection {
  std::vector<int32_t> Columns;
  std::string Lines;
  bool operator==(const TCsvSelection&) const = default;
};

// The lines of n columns chosen by ticking: the first on line 0, the last one line below the
// one before it, the others two to a line ("011223" for six).
std::string TickedCsvLines(size_t count);
// The ticked columns in column order, with their lines.
TCsvSelection SelectionOfTickedColumns(std::vector<int32_t> columns);
// The choice a file opens with: the remembered names (when every one is a column) with the
// remembered lines (when they fit them), else the English or French contacts export, else
// nothing.
TCsvSelection InitialCsvSelection(const TCsvTable& table, const std::vector<String>& rememberedNames,
                                  const Bytes& rememberedLines);
std::vector<String> CsvSelectionNames(const TCsvTable& table, const TCsvSelection& selection);

// Which records become addresses: with more than three columns chosen, a record holding the
// first value alone is skipped, as long as some other record holds more.
std::vector<bool> CsvRecordsToImport(const TCsvTable& table, const TCsvSelection& selection);
// The address text of a record: the values on their lines, a space between values on one
// line, a skipped line kept as a line holding one space, lines joined with CR LF.
String FormatCsvRecord(const TCsvTable& table, size_t record, const TCsvSelection& selection);
// The record the sample shows: the first one imported.
size_t CsvSampleRecord(const TCsvTable& table, const TCsvSelection& selection);
// The addresses of the records imported, in file order, each titled by its first line (or
// "Address n" for the record's number when that line is blank).
TAddressList CsvAddresses(const TCsvTable& table, const TCsvSelection& selection);

// The arrangement area: each chosen column is a box of its name's width on its line.
struct TCsvBoxMetrics {
  int32_t TextHeight = 0;
  int32_t BoxHeight() const { return TextHeight + 2; }
  int32_t LineTop(int32_t line) const { return line * (BoxHeight() + 4) + 10; }
};
std::vector<TRect> CsvItemBoxes(const TCsvSelection& selection, const std::vector<int32_t>& textWidths,
                                const TCsvBoxMetrics& metrics);
// Where a box dragged to a point of the area goes: the line whose row is nearest, and the
// number of boxes on that line whose centre lies left of the point.
struct TCsvDropTarget {
  int32_t Line = 0;
  int32_t Position = 0;
  TRect Mark;  // the insertion mark, 2 pixels wide
};
TCsvDropTarget CsvDropTargetAt(const TCsvSelection& selection, const std::vector<TRect>& boxes, TPoint point,
                               const TCsvBoxMetrics& metrics);
// The arrangement after the item was dropped there; lines then move up until the first
// column stands on line 0.
TCsvSelection MoveCsvItem(const TCsvSelection& selection, size_t item, int32_t line, int32_t position);

}  // namespace qlx
