/*
 * Answers four table commands: three that open a drop-down menu and one that turns the selected
 * rows into repeating header rows or back. The header command works on two lists of row handles,
 * the rows of the table at the selection's start and those of them that the selection touches. The
 * check, the toggle and the displayed state each rebuild both lists from the document, so nothing
 * is cached between calls. The change itself goes out as a single row-format operation, followed
 * by a form refresh.
 */
#include "ui/document/commands/TableRowCommands.h"

#include "engine/model/document/Doc.h"
#include "engine/model/tables/TableRow.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/tables/TableRowFormats.h"
#include "ui/document/commands/DocCommandSupport.h"
#include "ui/document/window/DocumentFrame.h"
#include "ui/shell/commands/BandDropDownCommands.h"
#include "ui/commands/ExecutorLayers.h"

#include <algorithm>
#include <vector>

namespace qlx {
namespace {

constexpr int32_t kInsertItemMenu = 15940, kSelectItemMenu = 15950, kCellAlignmentMenu = 16170, kHeaderRows = 16190;
// The selected rows neither are header rows nor follow on from the table's top.
constexpr uint8_t kRowsCannotRepeat = 90;

// The rows of the caret's table in order, each once.
std::vector<TObjHandle> RowsOfTable(TDoc& doc, int32_t par) {
  // A row with several paragraphs is met once for each of them, so a handle is added only if it is
  // not in the list yet.
  std::vector<TObjHandle> rows;
  const TDocRange table = TableRangeOfParagraph(doc, par);
  for (int32_t p = std::max(0, table.Start.Par); p <= table.End.Par && p < doc.ParagraphCount(); ++p)
    if (TTableRow* row = TableRowOfParagraph(doc, p)) {
      const TObjHandle handle = doc.HandleOf(row);
      if (std::find(rows.begin(), rows.end(), handle) == rows.end()) rows.push_back(handle);
    }
  return rows;
}

// The rows the selection touches (the caret's row without one), in table order.
std::vector<TObjHandle> RowsAtSelection(TDoc& doc, const std::vector<TObjHandle>& table) {
  // May hold duplicates and follows the order of the selection's ranges; filtering the table's
  // list against it below gives each row once, in table order, and drops rows of other tables.
  std::vector<TObjHandle> touched;
  const auto touch = [&](int32_t par) {
    if (TTableRow* row = TableRowOfParagraph(doc, par)) touched.push_back(doc.HandleOf(row));
  };
  if (HasSelection(doc)) {
    for (int32_t n = 0; n < doc.Selection().GetCount(); ++n) {
      const TDocRange range = doc.Selection().GetRange(n);
      for (int32_t par = std::max(0, range.Start.Par); par <= range.End.Par && par < doc.ParagraphCount(); ++par) touch(par);
    }
  } else {
    touch(doc.Caret.Par);
  }
  std::vector<TObjHandle> rows;
  for (TObjHandle handle : table)
    if (std::find(touched.begin(), touched.end(), handle) != touched.end()) rows.push_back(handle);
  return rows;
}

bool IsHeaderRow(TDoc& doc, TObjHandle row) { return doc.TableRowOf(row)->Format.HeaderRow != 0; }

// Only rows that follow one another from the table's first row, or from a header row, can
// repeat at the top of the pages.
bool RowsCanRepeat(TDoc& doc, const std::vector<TObjHandle>& table, const std::vector<TObjHandle>& rows) {
  if (rows.empty()) return false;
  // If the first row is not in the table, start equals table.size() and the loop returns false at
  // once.
  const auto first = std::find(table.begin(), table.end(), rows.front());
  const size_t start = static_cast<size_t>(first - table.begin());
  // In a table A, B, C, D, selecting A and C fails at i = 1, where B is found instead of C.
  // Selecting C and D passes the loop with start = 2, and then B must be a header row.
  for (size_t i = 0; i < rows.size(); ++i)
    if (start + i >= table.size() || table[start + i] != rows[i]) return false;
  return start == 0 || IsHeaderRow(doc, table[start - 1]);
}

void ToggleHeaderRows(TDoc& doc) {
  const int32_t par = GetSelectionStartOrCaret(doc).Par;
  const std::vector<TObjHandle> table = RowsOfTable(doc, par);
  const std::vector<TObjHandle> rows = RowsAtSelection(doc, table);
  if (rows.empty()) return;
  const bool allHeaders = std::all_of(rows.begin(), rows.end(), [&](TObjHandle row) { return IsHeaderRow(doc, row); });
  // A mixed selection that can repeat becomes all headers, and the next toggle clears them all.
  // Rows that cannot repeat are only ever cleared, so a header selected together with a detached
  // row loses its setting.
  const bool makeHeaders = RowsCanRepeat(doc, table, rows) && !allHeaders;
  TRowFormatRequest request;
  request.TablePar = par;
  for (TObjHandle row : rows) {
    // Works on a copy of the whole format, so the row's other settings are carried along and the
    // document changes only through the operation. Rows and Formats must stay parallel, one format
    // for each handle.
    TTableRowFormat format = doc.TableRowOf(row)->Format;
    format.HeaderRow = makeHeaders ? 1 : 0;
    request.Rows.push_back(row);
    request.Formats.push_back(format);
  }
  PerformOperation(doc, OpCode::FormatTableRows, request);
}

// One header row in the selection is enough to allow the command, even when the rows do not follow
// on, because it can then still be switched off.
bool HeaderRowsAllowed(TDoc& doc) {
  const std::vector<TObjHandle> table = RowsOfTable(doc, GetSelectionStartOrCaret(doc).Par);
  const std::vector<TObjHandle> rows = RowsAtSelection(doc, table);
  if (std::any_of(rows.begin(), rows.end(), [&](TObjHandle row) { return IsHeaderRow(doc, row); }) ||
      RowsCanRepeat(doc, table, rows))
    return true;
  RefuseCommand(kRowsCannotRepeat);
  return false;
}

// Returns 0 when no selected row is a header, 1 when all are and 2 for a mixture; one header among
// three rows gives 2.
int HeaderRowsState(TDoc& doc) {
  const std::vector<TObjHandle> table = RowsOfTable(doc, GetSelectionStartOrCaret(doc).Par);
  const std::vector<TObjHandle> rows = RowsAtSelection(doc, table);
  if (rows.empty()) return 0;
  const size_t headers = static_cast<size_t>(std::count_if(rows.begin(), rows.end(), [&](TObjHandle row) { return IsHeaderRow(doc, row); }));
  return headers == 0 ? 0 : headers == rows.size() ? 1 : 2;
}

void OpenTableMenu(int32_t id) {
  // The menu at the top left of the host window's client area is the fallback for when no band
  // drop-down opens.
  if (OpenBandDropDown(id)) return;
  if (TDocumentHost* host = GetDocumentHost())
    host->ShowCommandDropDownMenu(id, host->HostWindow().ClientToScreen({0, 0}));
}

class TTableRowCommands final : public TFrontExecutor {
 public:
  using TFrontExecutor::TFrontExecutor;

 protected:
  bool Claims(int32_t id) const override {
    return id == kInsertItemMenu || id == kSelectItemMenu || id == kCellAlignmentMenu || id == kHeaderRows;
  }
  // The program's rules have asked for the selection to lie in one table.
  bool Allowed(int32_t id) override {
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return false;  // reason 0: no document
    return id != kHeaderRows || HeaderRowsAllowed(*doc);
  }
  void Run(int32_t id, const TVarCommandParam*) override {
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return;
    if (id != kHeaderRows) {
      OpenTableMenu(id);
      return;
    }
    ToggleHeaderRows(*doc);
    RefreshFormAfterCommand(*doc);
  }
  int State(int32_t id) override {
    TDoc* doc = GetCommandTargetDoc();
    // The table test comes first, so the row lists are not built for a caret in ordinary text; the
    // menu commands report 0.
    return doc && id == kHeaderRows && IsTableParagraph(*doc, GetSelectionStartOrCaret(*doc).Par) ? HeaderRowsState(*doc) : 0;
  }
};

}  // namespace

void InstallTableRowCommands(TCommandManager& manager) { PutExecutorInFront<TTableRowCommands>(manager, TCommandRange::Object); }

}  // namespace qlx
