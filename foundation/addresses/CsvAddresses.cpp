/*
 * Imports addresses from a CSV file of contacts. The file becomes a table of column names and
 * records; a selection says which columns are used and on which address line each one goes, and
 * CsvAddresses applies it to the records. The selection comes from remembered names, a known
 * export or the ticked columns, and the box functions let it be drawn and rearranged by dragging.
 * Throughout, Lines holds one digit for each entry of Columns, and the digits never decrease;
 * formatting, layout and moving all depend on this.
 */
#include "foundation/addresses/CsvAddresses.h"

#include "platform/Unicode.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qlx {

namespace {

constexpr const char* kCsvRefusal =
    "Quillora cannot import addresses from \"%s\" because it is not a valid CSV file, or it contains no "
    "information to import.";
constexpr const char* kCsvTooManyColumns = "Quillora cannot import addresses from \"%s\": it has more than %d columns.";

// The contacts exports recognised without a remembered choice: the columns, which of them
// are imported in which order, and their lines.
struct TKnownCsvExport {
  // All six names must be present for the export to be recognised, including one that is not
  // imported.
  std::array<const char16_t*, 6> Columns;
  std::array<const char16_t*, 6> Imported;  // null past the last
  const char* Lines;
};
const TKnownCsvExport kKnownCsvExports[] = {
    {{u"Name", u"Home Street", u"Home City", u"Home Postal Code", u"Home State", u"Home Country/Region"},
     {u"Name", u"Home Street", u"Home City", u"Home Postal Code", u"Home State", u"Home Country/Region"},
     "011223"},
    {{u"Nom", u"Rue (domicile)", u"Ville (domicile)", u"Code postal (domicile)", u"Département (domicile)",
      u"Pays/région (domicile)"},
     {u"Nom", u"Rue (domicile)", u"Code postal (domicile)", u"Ville (domicile)", u"Pays/région (domicile)", nullptr},
     "01223"},
};

// The format must contain "%s", since the result of the search is used unchecked.
std::string CsvMessage(const char* format, const String& path) {
  std::string text = format;
  const size_t at = text.find("%s");
  text.replace(at, 2, platform::Utf16ToUtf8(path));
  return text;
}

// Comma and semicolon separate fields whatever the list separator is; a list separator above 0xFF
// is ignored.
bool IsCsvSeparator(char16_t c, char16_t listSeparator) {
  return c == u',' || c == u';' || (listSeparator <= 0xFF && c == listSeparator);
}

// The first column of that name not taken yet; -1 when there is none.
int32_t FreeCsvColumnNamed(const TCsvTable& table, StringView name, const std::vector<int32_t>& taken) {
  // Passing over taken columns lets a repeated name stand for successive columns: two remembered
  // "Phone" entries find the first and the second "Phone". Names must match exactly, including
  // case.
  for (size_t i = 0; i < table.Columns.size(); ++i)
    if (table.Columns[i] == name && std::find(taken.begin(), taken.end(), int32_t(i)) == taken.end())
      return int32_t(i);
  return -1;
}

// The columns of the names, in their order; empty unless every name is a column.
std::vector<int32_t> CsvColumnsNamed(const TCsvTable& table, const std::vector<String>& names) {
  std::vector<int32_t> columns;
  for (const String& name : names) {
    const int32_t column = FreeCsvColumnNamed(table, name, columns);
    if (column < 0) return {};
    columns.push_back(column);
  }
  return columns;
}

// Checks digits that come from outside before they are used: one for each column, each a valid
// address line, and none lower than the one before.
bool CsvLinesFit(const Bytes& lines, size_t count) {
  if (lines.size() != count) return false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] < '0' || lines[i] >= '0' + kCsvAddressLines) return false;
    if (i > 0 && lines[i] < lines[i - 1]) return false;
  }
  return true;
}

// A record may have fewer fields than the header, and a missing field reads as empty. The result
// is a reference into the table or to a static string, so it must not outlive the table. The
// record index is not checked.
const String& CsvValue(const TCsvTable& table, size_t record, int32_t column) {
  static const String empty;
  const std::vector<String>& fields = table.Records[record];
  return column >= 0 && size_t(column) < fields.size() ? fields[size_t(column)] : empty;
}

bool IsBlankCsvLine(StringView line) { return line.find_first_not_of(u' ') == StringView::npos; }

}  // namespace

std::vector<String> SplitCsvLine(StringView line, char16_t listSeparator, size_t maxFields) {
  std::vector<String> fields(1);
  for (const char16_t c : line) {
    if (IsCsvSeparator(c, listSeparator)) {
      // Stops at the separator after field maxFields + 1, which bounds the work on a very wide
      // line. With a maximum of 2, "a,b,c,d" gives "a", "b" and "c"; the extra field tells the
      // caller that the line was too wide.
      if (fields.size() > maxFields) break;
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

const TAddressFileLimits& CsvFileLimits() {
  static const TAddressFileLimits limits{16u << 20, 200'000, 65'536};
  return limits;
}

TCsvRead ParseCsvAddressFile(const TAddressFileLines& lines, const String& path, char16_t listSeparator) {
  TCsvRead read;
  if (!lines.Ok()) {
    read.Error = AddressFileErrorMessage(lines, path, CsvFileLimits());
    return read;
  }
  bool header = true;
  for (const String& line : lines.Lines) {
    // The header is thus the first line that is not empty, wherever it stands.
    if (line.empty()) continue;
    // One field more than allowed tells a table too wide from one just wide enough.
    std::vector<String> fields = SplitCsvLine(line, listSeparator, kMaxCsvColumns + 1);
    if (header) {
      if (fields.size() > kMaxCsvColumns) {
        read.Error = CsvMessage(kCsvTooManyColumns, path);
        read.Error.replace(read.Error.find("%d"), 2, std::to_string(kMaxCsvColumns));
        read.Table = {};
        return read;
      }
      read.Table.Columns = std::move(fields);
      header = false;
      continue;
    }
    // Fields without a column name are dropped. Shorter records stay short, and CsvValue fills the
    // gaps.
    if (fields.size() > read.Table.Columns.size()) fields.resize(read.Table.Columns.size());
    read.Table.Records.push_back(std::move(fields));
  }
  // A header alone, or a table of one column, is refused. The table is cleared so that an error
  // comes with no data.
  if (read.Table.Records.empty() || read.Table.Columns.size() < 2) {
    read.Table = {};
    read.Error = CsvMessage(kCsvRefusal, path);
  }
  return read;
}

// A failed read needs no test here: the parser turns its error into the message.
TCsvRead ReadCsvAddressFile(const String& path, char16_t listSeparator) {
  return ParseCsvAddressFile(ReadAddressFileLines(path, CsvFileLimits()), path, listSeparator);
}

std::string TickedCsvLines(size_t count) {
  std::string lines;
  for (size_t i = 0; i < count; ++i) {
    int32_t line = 0;
    if (i > 0 && i + 1 == count) line = std::min(kCsvAddressLines - 1, lines.back() - '0' + 1);
    else if (i > 0) line = std::min<int32_t>(kCsvAddressLines - 1, int32_t(i + 1) / 2);
    lines += char('0' + line);
  }
  return lines;
}

// The order of ticking does not matter: columns are put in table order and repeats removed.
TCsvSelection SelectionOfTickedColumns(std::vector<int32_t> columns) {
  std::sort(columns.begin(), columns.end());
  columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
  TCsvSelection selection;
  // Must come before the move below, which empties `columns`.
  selection.Lines = TickedCsvLines(columns.size());
  selection.Columns = std::move(columns);
  return selection;
}

TCsvSelection InitialCsvSelection(const TCsvTable& table, const std::vector<String>& rememberedNames,
                                  const Bytes& rememberedLines) {
  TCsvSelection selection;
  if (!rememberedNames.empty()) {
    // Remembered names count only if every one of them is a column of this table; otherwise the
    // known exports are tried.
    selection.Columns = CsvColumnsNamed(table, rememberedNames);
    if (!selection.Columns.empty()) {
      if (CsvLinesFit(rememberedLines, selection.Columns.size())) {
        selection.Lines = rememberedLines;
      } else {
        // The columns still fit but the remembered digits do not, so the columns go two to a line:
        // five give "00112", up to the last line allowed.
        for (size_t i = 0; i < selection.Columns.size(); ++i)
          selection.Lines += char('0' + std::min<size_t>(kCsvAddressLines - 1, i / 2));
      }
      return selection;
    }
  }
  for (const TKnownCsvExport& known : kKnownCsvExports) {
    const std::vector<String> all(known.Columns.begin(), known.Columns.end());
    // An empty result means that at least one of the six names is missing.
    if (CsvColumnsNamed(table, all).empty()) continue;
    std::vector<String> imported;
    for (const char16_t* name : known.Imported)
      if (name) imported.emplace_back(name);
    selection.Columns = CsvColumnsNamed(table, imported);
    selection.Lines = known.Lines;
    return selection;
  }
  return {};
}

// Gives the names in selection order, the form InitialCsvSelection takes back as rememberedNames.
// A column index outside the table throws.
std::vector<String> CsvSelectionNames(const TCsvTable& table, const TCsvSelection& selection) {
  std::vector<String> names;
  for (const int32_t column : selection.Columns) names.push_back(table.Columns.at(size_t(column)));
  return names;
}

// Tells addresses from records that hold only a name. Once more than three columns are selected, a
// record with the first column filled and all the others empty is left out, provided the table has
// records of both kinds.
std::vector<bool> CsvRecordsToImport(const TCsvTable& table, const TCsvSelection& selection) {
  std::vector<bool> imported(table.Records.size(), true);
  if (selection.Columns.size() <= 3) return imported;
  bool anyAddress = false, anyNameAlone = false;
  for (size_t r = 0; r < table.Records.size(); ++r) {
    bool othersEmpty = true;
    for (size_t i = 1; i < selection.Columns.size() && othersEmpty; ++i)
      othersEmpty = CsvValue(table, r, selection.Columns[i]).empty();
    // A record with an empty first column is kept whatever the others hold.
    imported[r] = CsvValue(table, r, selection.Columns[0]).empty() || !othersEmpty;
    anyAddress = anyAddress || imported[r];
    anyNameAlone = anyNameAlone || !imported[r];
  }
  // Without both kinds the marks say nothing about which records are addresses.
  if (!anyAddress || !anyNameAlone) std::fill(imported.begin(), imported.end(), true);
  return imported;
}

String FormatCsvRecord(const TCsvTable& table, size_t record, const TCsvSelection& selection) {
  if (selection.Columns.empty() || record >= table.Records.size()) return {};
  String text = CsvValue(table, record, selection.Columns[0]);
  for (size_t i = 1; i < selection.Columns.size(); ++i) {
    // The difference between two neighbouring digits is the number of line breaks between the
    // values, hence the need for digits that never decrease.
    const int32_t breaks = selection.Lines[i] - selection.Lines[i - 1];
    // Every break after the first is preceded by a space, so a line the layout skips is not empty
    // and survives the joining below: digits 0 and 2 give "Ann\r\n \r\nParis".
    for (int32_t b = 0; b < breaks; ++b) text += b == 0 ? u"\r\n" : u" \r\n";
    const String& value = CsvValue(table, record, selection.Columns[i]);
    if (value.empty()) continue;
    // Separates values on the same line, but puts no space at the start of a line or after an
    // existing one.
    if (!text.empty() && text.back() != u'\n' && text.back() != u' ') text += u' ';
    text += value;
  }
  String joined;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(u"\r\n", start);
    if (end == String::npos) end = text.size();
    if (end > start) {
      if (!joined.empty()) joined += u"\r\n";
      joined.append(text, start, end - start);
    }
    start = end + 2;
  }
  return joined;
}

// Falls back to 0 when nothing is imported or the table is empty; FormatCsvRecord answers an index
// past the end with an empty text.
size_t CsvSampleRecord(const TCsvTable& table, const TCsvSelection& selection) {
  const std::vector<bool> imported = CsvRecordsToImport(table, selection);
  const auto first = std::find(imported.begin(), imported.end(), true);
  return first == imported.end() ? 0 : size_t(first - imported.begin());
}

// The list is returned in record order and not normalised, so titles may repeat.
TAddressList CsvAddresses(const TCsvTable& table, const TCsvSelection& selection) {
  TAddressList list;
  const std::vector<bool> imported = CsvRecordsToImport(table, selection);
  for (size_t r = 0; r < table.Records.size(); ++r) {
    if (!imported[r]) continue;
    TEnvAddress address;
    address.Text = CutAddressField(FormatCsvRecord(table, r, selection), kMaxAddressTextLength);
    const String first = FirstAddressLine(address.Text);
    // The number is the record's place in the table, counting those left out: the third record
    // becomes "Address 3" even if the second was skipped.
    address.Title = IsBlankCsvLine(first) ? platform::Widen("Address " + std::to_string(r + 1))
                                          : CutAddressField(first, kMaxAddressTitleLength);
    list.push_back(std::move(address));
  }
  return list;
}

// Lays the boxes out in selection order, each beside the previous one unless its line digit
// changes. Text widths of 50 and 30 on one line give boxes from 10 to 64 and from 68 to 102.
std::vector<TRect> CsvItemBoxes(const TCsvSelection& selection, const std::vector<int32_t>& textWidths,
                                const TCsvBoxMetrics& metrics) {
  std::vector<TRect> boxes;
  for (size_t i = 0; i < selection.Columns.size() && i < textWidths.size(); ++i) {
    const int32_t line = selection.Lines[i] - '0';
    const bool startsLine = i == 0 || selection.Lines[i] != selection.Lines[i - 1];
    TRect box;
    box.Left = startsLine ? 10 : boxes.back().Right + 4;
    box.Top = metrics.LineTop(line);
    box.Right = box.Left + textWidths[i] + 4;
    box.Bottom = box.Top + metrics.BoxHeight();
    boxes.push_back(box);
  }
  return boxes;
}

TCsvDropTarget CsvDropTargetAt(const TCsvSelection& selection, const std::vector<TRect>& boxes, TPoint point,
                               const TCsvBoxMetrics& metrics) {
  TCsvDropTarget target;
  // Takes the rows to be a box height plus 4 apart, so LineTop has to space them the same way.
  const int32_t pitch = metrics.BoxHeight() + 4;
  // The row whose boxes' middle lies nearest the point.
  const double row = double(point.Y - metrics.LineTop(0) - metrics.BoxHeight() / 2) / pitch;
  target.Line = std::clamp(int32_t(std::lround(row)), 0, kCsvAddressLines - 1);
  int32_t markX = 8;
  for (size_t i = 0; i < boxes.size() && i < selection.Lines.size(); ++i) {
    if (selection.Lines[i] - '0' != target.Line) continue;
    // A box lies before the drop point once its middle is left of it. With boxes at 10 to 64 and
    // 68 to 102, a point at 70 passes only the first: the position is 1 and the mark stands at 66,
    // inside the gap.
    if ((boxes[i].Left + boxes[i].Right) / 2 >= point.X) continue;
    ++target.Position;
    markX = boxes[i].Right + 2;
  }
  const int32_t top = metrics.LineTop(target.Line) - 3;
  target.Mark = {markX, top, markX + 2, top + metrics.BoxHeight() + 6};
  return target;
}

// Moves one column to a place on an address line and returns the new selection. The position
// counts the boxes as drawn, the moved one included, which is how CsvDropTargetAt reports it. An
// item out of range changes nothing.
TCsvSelection MoveCsvItem(const TCsvSelection& selection, size_t item, int32_t line, int32_t position) {
  if (item >= selection.Columns.size()) return selection;
  line = std::clamp(line, 0, kCsvAddressLines - 1);
  const char from = selection.Lines[item];
  const char to = char('0' + line);
  // The place within the old line has to be found before the item is erased.
  const size_t firstOfFrom = selection.Lines.find(from);
  const int32_t placeInLine = int32_t(item - firstOfFrom);
  TCsvSelection moved = selection;
  const int32_t column = moved.Columns[item];
  moved.Columns.erase(moved.Columns.begin() + std::ptrdiff_t(item));
  moved.Lines.erase(item, 1);
  // Behind the last occupied line there is nothing to be placed among, so the position does not
  // matter.
  if (moved.Lines.empty() || to > moved.Lines.back()) {
    moved.Columns.push_back(column);
    moved.Lines += to;
  } else {
    // If the target line is empty, this is the first entry of a later line, and inserting before
    // it keeps the digits in order.
    const size_t firstOfLine = std::find_if(moved.Lines.begin(), moved.Lines.end(), [to](char c) { return c >= to; }) -
                               moved.Lines.begin();
    const int32_t onLine = int32_t(std::count(moved.Lines.begin(), moved.Lines.end(), to));
    // Taking the item out moves those behind it one place forward. With A, B and C on one line,
    // dropping A at position 2 becomes position 1, giving B, A, C.
    if (from == to && placeInLine < position) --position;
    const size_t at = firstOfLine + size_t(std::clamp(position, 0, onLine));
    moved.Columns.insert(moved.Columns.begin() + std::ptrdiff_t(at), column);
    moved.Lines.insert(at, 1, to);
  }
  while (moved.Lines.front() != '0')
    for (char& c : moved.Lines) --c;
  return moved;
}

}  // namespace qlx
