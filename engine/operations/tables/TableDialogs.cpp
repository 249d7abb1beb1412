#include "engine/operations/tables/TableDialogs.h"
#include "platform/HookRegistry.h"

#include "engine/model/document/Doc.h"
#include "engine/model/tables/TableWidths.h"
#include "engine/model/sections/Section.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/tables/TableRowFormats.h"


#include <algorithm>

namespace qlx {

namespace {
THook<ITablePropertiesDialog*> gTablePropertiesDialog{"tables: the Table Properties dialog", THookFiller::Program};

// The width the table's section gives its text, which cells without boundaries share.
int32_t TableTextWidth(TDoc& doc, int32_t tablePar) {
  const TSection* section = doc.GetSectionOfParagraph(tablePar);
  if (section == nullptr) return 0;
  const TPageFormat& page = section->PageFormat;
  return page.TextWidth > 0 ? page.TextWidth : page.PageWidth - page.LeftMargin - page.RightMargin;
}

// A damaged section may give no width at all: then each cell is an inch wide.
constexpr int32_t kCellWidthWithoutPage = 1440;
}  // namespace

void SetTablePropertiesDialog(ITablePropertiesDialog* dialog) { gTablePropertiesDialog = dialog; }
ITablePropertiesDialog* TablePropertiesDialog() { return gTablePropertiesDialog; }

bool ExecuteTablePropertiesDialog(TDoc& doc) {
  ITablePropertiesDialog* dialog = TablePropertiesDialog();
  const TCompoundFragment& sel = doc.Selection();
  const int32_t at = !IsEmpty(&sel) ? sel.GetRange(0).Start.Par : doc.Caret.Par;
  if (dialog == nullptr || !IsTableParagraph(doc, at)) return false;
  TTablePropsEdit edit;
  edit.TablePar = TableRangeOfParagraph(doc, at).Start.Par;
  // Every row of the table is handed over: the table's width, alignment and indent are the
  // table's, and the dialog steps through its rows and columns.
  for (const TRowSpan& s : TableRowSpans(doc, at)) {
    if (s.Row == nullptr) continue;
    edit.Rows.push_back(doc.HandleOf(s.Row));
    edit.Formats.push_back(s.Row->Format);
    // A new table's cells (and a file's that named no boundaries) have none until they are
    // saved: the dialog measures, compares and moves real edges, so it gets those the
    // document shows, and OK keeps them.
    TTableRowFormat& format = edit.Formats.back();
    const int32_t width = TableTextWidth(doc, edit.TablePar);
    FitUnsetCellEdges(format, width > 0 ? width : kCellWidthWithoutPage * std::max(1, format.Count()));
  }
  if (edit.Rows.empty() || !dialog->Run(doc, edit)) return false;
  TRowFormatRequest request;
  request.Rows = edit.Rows;
  request.Formats = edit.Formats;
  request.Alignment = edit.Alignment;
  request.TablePar = edit.TablePar;
  // The changed rows may break the grid or the merges, so the operation normalises the
  // table once the formats are in.
  doc.PushModeFlagOn(TableMode::NormalizeAfterRowFormat);
  const bool ran = PerformOperation(doc, OpCode::FormatTableRows, request);
  doc.PopModeFlag();
  return ran;
}

bool THeadlessTablePropertiesDialog::Run(TDoc&, TTablePropsEdit& edit) {
  ++Calls;
  return Script ? Script(edit) : true;
}

}  // namespace qlx
